#pragma once
#include <memory>
#include <vector>

#include "platform/tween/Tween.h"

namespace platform::tween {

class Sequence;
using SequencePtr = std::shared_ptr<Sequence>;

// A timeline of tweens and callbacks played as one tween. Children start
// (and read their start values) when the timeline reaches them, so a move
// appended after another starts where the first one ended. Loops, delay,
// ease (linear unless set), time mode and controls apply to the whole.
//
// A child is owned by its sequence: it is taken out of the manager, its own
// time mode is ignored, and endless loops inside a sequence run once. The
// timeline is fixed once the sequence has started.
class Sequence : public Tween {
 public:
  // A new, empty sequence, running (it starts on the next tween update).
  static SequencePtr Create();
  Sequence() = default;

  // At the end of the timeline.
  SequencePtr Append(const TweenPtr& t);
  // At the same time as the last appended or inserted tween.
  SequencePtr Join(const TweenPtr& t);
  SequencePtr Insert(float atSeconds, const TweenPtr& t);
  SequencePtr AppendInterval(float seconds);
  // Moves everything later by `seconds`.
  SequencePtr PrependInterval(float seconds);
  SequencePtr AppendCallback(Callback cb);
  SequencePtr InsertCallback(float atSeconds, Callback cb);

  int childCount() const { return int(children_.size()); }
  bool AnyTargetDead() const override;
  void ResetStartup() override;

 protected:
  void Startup() override;
  void Apply(float, int64_t) override {}
  void Render(int64_t loop, double pos, bool fireCallbacks) override;
  void OnKilled() override;
  Ease defaultEase() const override { return Ease::Linear; }
  bool EnterLane(TweenLanes& lanes, const LaneClock& c) override;
  void BackFromLane(double pos) override;

 private:
  struct Child {
    double start;
    TweenPtr tween;
  };
  struct Cue {
    double at;
    Callback cb;
  };
  SequencePtr me();
  bool Accepts(const TweenPtr& t);
  void PlaceChildren(double s, bool forward, bool fireCallbacks);
  void FireCues(double from, double to, bool fireCallbacks);

  std::vector<Child> children_;
  std::vector<Cue> cues_;
  double length_ = 0;
  double lastInsert_ = 0;
  double lastS_ = -1;
  int64_t lastLoop_ = 0;
};

}  // namespace platform::tween
