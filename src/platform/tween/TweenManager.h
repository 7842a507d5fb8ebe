#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/World.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenLanes.h"

namespace platform::tween {

// Runs every live tween once a frame, after routines and before
// LateUpdate: game-time tweens by the scaled frame time, real-time tweens by
// the unscaled one. Tweens created during the tween phase start moving on
// the next frame.
//
// A tween that is simply running (no callback due, no loop ending) is moved
// by the lanes; the rest take their own full tick, which also fires their
// callbacks and hands them back to a lane when they can go on alone.
class TweenManager : public engine::EngineSystem {
 public:
  // The manager of the running world (created on first use).
  static TweenManager& Get();

  TweenManager() = default;
  ~TweenManager() override;
  void Add(TweenPtr t);
  void OnTweens() override;
  // A dying transform takes the tweens that write to it out of the lanes.
  void OnComponentDestroyed(engine::Component* c) override { lanes_.DropTarget(c); }
  // Tweens moved by the lanes right now (for the benchmarks and tests).
  int LaneCount() const { return lanes_.size(); }

  // Top-level tweens (not the ones inside sequences) by id or by target.
  // Each returns how many tweens it touched.
  int Kill(const std::string& id, bool complete = false);
  int Kill(const engine::Object* target, bool complete = false);
  int KillAll(bool complete = false);
  int Play(const std::string& id);
  int Pause(const std::string& id);
  int PlayForward(const std::string& id);
  int PlayBackwards(const std::string& id);
  int Restart(const std::string& id);
  int Rewind(const std::string& id);
  int Complete(const std::string& id);
  int Pause(const engine::Object* target);
  int Play(const engine::Object* target);

  std::vector<TweenPtr> TweensById(const std::string& id) const;
  // A target matches itself, and a game object matches the tweens of its
  // components (its transform among them).
  std::vector<TweenPtr> TweensOfTarget(const engine::Object* target) const;
  bool IsTweening(const std::string& id) const;
  bool IsTweening(const engine::Object* target) const;
  // Live top-level tweens, and those of them playing now.
  int ActiveCount() const;
  int PlayingCount() const;

 private:
  template <class Fn>
  int ForId(const std::string& id, Fn fn);
  template <class Fn>
  int ForTarget(const engine::Object* target, Fn fn);
  static bool Matches(const Tween& t, const engine::Object* target);

  void TakeReturned();

  // Every top-level tween, in creation order; owns them.
  std::vector<TweenPtr> tweens_;
  // Those that take their full tick this frame (not in a lane).
  std::vector<Tween*> ticking_;
  std::vector<Tween*> leavers_;
  TweenLanes lanes_;
};

// Shorthands on the running world's manager, for game code.
inline int KillById(const std::string& id, bool complete = false) { return TweenManager::Get().Kill(id, complete); }
inline int KillTweensOf(const engine::Object* target, bool complete = false) {
  return TweenManager::Get().Kill(target, complete);
}
inline int PlayById(const std::string& id) { return TweenManager::Get().Play(id); }
inline int PauseById(const std::string& id) { return TweenManager::Get().Pause(id); }
inline int PlayForwardById(const std::string& id) { return TweenManager::Get().PlayForward(id); }
inline int PlayBackwardsById(const std::string& id) { return TweenManager::Get().PlayBackwards(id); }
inline int RestartById(const std::string& id) { return TweenManager::Get().Restart(id); }
inline int CompleteById(const std::string& id) { return TweenManager::Get().Complete(id); }

}  // namespace platform::tween
