#pragma once
#include <memory>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/anim/AnimationClip.h"

namespace engine {

// Plays a timeline on the objects below this one: its own tracks and events
// (set inline) or those of `clip`. Starts from the beginning each time it is
// enabled (with playAutomatically). Runs on game time by default, so a
// paused game (time scale 0) holds it and its events; useUnscaledTime keeps
// it running through pauses (menus, the save-me countdown).
// A timeline that plays once stops on its last pose.
class Animation : public Component {
 public:
  std::shared_ptr<AnimationClip> clip;
  float length = 0.f;  // inline timeline; 0 means up to its last key or event
  WrapMode wrapMode = WrapMode::Once;
  std::vector<AnimationTrack> tracks;
  std::vector<AnimationEvent> events;
  bool playAutomatically = true;
  bool useUnscaledTime = false;
  float speed = 1.f;

  // From the beginning.
  void Play();
  // Stops and rewinds; the pose stays where it is.
  void Stop();
  bool isPlaying() const { return playing_; }
  // Seconds into the timeline.
  float time() const { return local_; }
  float duration() const;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  static void Reflect(TypeBuilder<Animation>& t);

 private:
  const std::vector<AnimationTrack>& Tracks() const { return clip ? clip->tracks : tracks; }
  const std::vector<AnimationEvent>& Events() const { return clip ? clip->events : events; }
  WrapMode Mode() const { return clip ? clip->wrapMode : wrapMode; }
  float LocalTime(double unrolled, float len) const;
  // Fires events passed going from `from` to `to` (unrolled seconds); false
  // when an event stopped or restarted the timeline.
  bool FireEvents(double from, double to, float len);
  void Apply(float t);
  Object* TargetOf(size_t track);

  bool playing_ = false;
  bool fresh_ = false;   // the next update samples time 0 and its events
  double unrolled_ = 0;  // seconds played, before wrapping
  float local_ = 0.f;
  uint64_t playCount_ = 0;
  std::vector<Ref<Object>> targets_;
  std::vector<bool> warned_;
};

}  // namespace engine
