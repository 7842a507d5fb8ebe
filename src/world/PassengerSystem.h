#pragma once
#include <memory>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/content/Content.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/time/Routine.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/core/WorldLocal.h"

// The passengers of the level: spawned at the pick-up station's points, they
// board the tram when it stops there while the cash counter adds up their
// fares, ride inside it, and leave at the drop-off station, where the fares
// are banked and the level is won. Also owns the pedestrian-hit penalty and
// the short slow motion that goes with it.
class PassengerSystem : public engine::Component {
 public:
  static inline engine::WorldRef<PassengerSystem> Instance;

  std::vector<engine::Ref<engine::GameObject>> Passes;
  std::vector<engine::Ref<engine::Transform>> PasSpwanPos;
  std::vector<engine::Ref<engine::Transform>> PasDropPos;
  std::vector<int> PassengerCash;  // each passenger's fare, in Passes order
  int _pedMinusAmount = 15;
  engine::Ref<engine::Text> PassengerCount;
  engine::Ref<engine::Text> PassengerMinusCount;
  std::shared_ptr<engine::Prefab> _vfx;
  int PassSpwanerIndex = 0;
  float slowMotionFactor = 0.5f;
  float transitionDuration = 1.f;
  float returnToNormalDuration = 0.5f;

  void PickUpPassengers();
  void DropOffPassengers();
  // Adds passenger `index`'s fare to the running total and shows the total.
  void AddCashToCounter(int index);
  void PassengerCounter(int CashAmount);
  void MinusCashFromCounter(int MinusAmount);
  void MinusCounter();
  void Vfx(engine::Transform* InitPosition);
  void StartSmoothSlowMotion();
  // Eases the global time scale to `targetScale` over `duration` seconds of
  // game time, then (unless the target is 1) back to 1 over
  // `returnToNormalDuration`.
  engine::Routine SmoothTimeScaleChange(float targetScale, float duration);
  // Starts SmoothTimeScaleChange and keeps it among the slow-motion routines.
  void StartSlowMotion(float targetScale, float duration);
  // Ends every running slow motion where it stands (pausing must win over
  // it); the caller sets the time scale it wants.
  void StopSlowMotion();
  int RunningSlowMotions() const { return runningSlowMotions_; }
  void EndAnim();

  // The fare total of this stop so far (what the counter shows).
  int CashTotal() const { return cashTotal_; }
  bool PickUpDone() const { return pickUpDone_; }
  bool DropOffDone() const { return dropOffDone_; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  static void Reflect(engine::TypeBuilder<PassengerSystem>& t);

 private:
  engine::Routine SpawnPassengers();
  engine::Routine PassengersPick();
  engine::Routine PassengersDrop();
  engine::Routine PlayVfx(engine::Ref<engine::Transform> at);
  engine::Routine SlowMotion(float targetScale, float duration);
  void SwitchToStartCam(bool start);
  void SetTramFollow(bool on, float speed);

  std::vector<int> runningTotals_;  // total after each passenger boarded
  int cashTotal_ = 0;
  bool pickUpDone_ = false;
  bool dropOffDone_ = false;
  int runningSlowMotions_ = 0;
  std::vector<engine::Coroutine> slowMotions_;
};
