#pragma once
#include <memory>

#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/time/Routine.h"
#include "platform/engine/core/WorldLocal.h"
#include "platform/store/ReviewManager.h"

// Asks the store for its review dialog after some drop-offs; once a dialog
// has been shown the game never asks again on this install.
class InAppReviewManager : public engine::Component {
 public:
  // The newest live instance: each load of the game scene brings its own.
  static inline engine::WorldRef<InAppReviewManager> Instance;

  // "InAppReview" is 1 once a dialog was shown.
  static bool InAppReviewed();
  void ShowReview();
  bool asking() const { return asking_; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  static void Reflect(engine::TypeBuilder<InAppReviewManager>& t);

 private:
  engine::Routine RequestReview();
  std::unique_ptr<platform::store::ReviewManager> _reviewManager;
  std::shared_ptr<platform::store::ReviewInfo> _playReviewInfo;
  bool asking_ = false;
};
