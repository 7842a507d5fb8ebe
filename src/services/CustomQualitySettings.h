#pragma once
#include <string>

#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/time/Routine.h"
#include "platform/engine/core/WorldLocal.h"

// Small jobs for the whole run of the app: counts launches and reports the
// very first one, keeps the screen awake, lowers texture resolution on
// machines with little memory, reports whether the session started online,
// and runs the gap timer that level interstitials wait for.
class CustomQualitySettings : public engine::Component {
 public:
  static inline engine::WorldRef<CustomQualitySettings> instance;

  bool internetOff = false;
  // False during the 3 s of game time after a UniqueEvent report.
  bool uniqueEvent = true;
  float IntersitalAdTimer = 0.f;  // seconds of game time counted by the gap timer
  // The gap timer has run out: a level interstitial may be shown.
  bool IsIntersitalAdTimerDeactive = false;

  // "SessionCount": launches of the app, one per process.
  int sessionCount() const;
  void setSessionCount(int v);

  // (Re)starts the gap timer from zero with the remote "InterstitalTimer" seconds.
  void StartIntersitialTimer();

  void UniqueEvent(const std::string& name);
  void LoadRewardedWithDelay();
  void LoadAppOpenWithDelay();

  // Mip levels dropped for a machine with `memoryMb` MB.
  static int TextureMipLimitFor(int memoryMb);
  // Reports sent so far by the session-connectivity report (at most two).
  int sessionReports() const { return reports_; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  static void Reflect(engine::TypeBuilder<CustomQualitySettings>& t);

 private:
  engine::Routine SessionReport();
  engine::Routine GapTimer(float duration);
  engine::Routine UniqueEventWindow();
  bool duplicate_ = false;
  int reports_ = 0;
  engine::Coroutine gapTimer_;
  engine::Coroutine uniqueWindow_;
};
