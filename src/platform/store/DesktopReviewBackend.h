#pragma once
#include <memory>

#include "platform/engine/core/Object.h"
#include "platform/store/ReviewBackend.h"
#include "platform/store/ReviewDialog.h"

namespace engine {
class GameObject;
}

namespace platform::store {

// The review dialog of the desktop build: a panel over the game with five
// stars and "Not now" (template Store/ReviewDialog). Without a world the
// dialog runs headless and is answered through ShowingDialog().
class DesktopReviewBackend : public ReviewBackend {
 public:
  static constexpr const char* kTemplate = "Store/ReviewDialog";

  void RequestReviewFlow(RequestDone done) override;
  void LaunchReviewFlow(std::shared_ptr<ReviewInfo> info, LaunchDone done) override;

  // The dialog on screen, or null.
  static ReviewDialog* ShowingDialog();
  // The template instance on screen (null when headless).
  static engine::GameObject* ShowingObject();
};

}  // namespace platform::store
