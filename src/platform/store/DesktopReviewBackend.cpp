#include "platform/store/DesktopReviewBackend.h"

#include "platform/engine/content/Content.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/ProcessState.h"
#include "platform/engine/content/Resources.h"
#include "platform/engine/core/World.h"
#include "platform/store/ReviewDialogView.h"

namespace platform::store {
namespace {
struct Showing {
  std::unique_ptr<ReviewDialog> dialog;
  engine::Ref<engine::GameObject> object;
};
// Main thread only.
Showing& ShowingState() {
  static Showing s;
  return s;
}
std::uint64_t nextTicket = 1;
// A dialog still up when the game closes goes with it, unanswered: the next
// game in this process may show its own.
[[maybe_unused]] const bool kShowingResets = (engine::ProcessState::ResetWhenWorldCloses([] {
                                                Showing& s = ShowingState();
                                                s.object = nullptr;
                                                s.dialog.reset();
                                              }),
                                              true);

// Returns null without a world, a template or a view on its root. The dialog then stays open until
// Rate or NotNow is called on it directly.
engine::GameObject* Present(ReviewDialog* dialog) {
  if (!engine::World::Exists()) return nullptr;
  auto prefab = engine::Resources::Load<engine::Prefab>(DesktopReviewBackend::kTemplate);
  engine::GameObject* root = prefab ? engine::Instantiate(prefab) : nullptr;
  auto* view = root ? root->GetComponent<ReviewDialogView>() : nullptr;
  if (!view) {
    engine::Debug::LogWarning(std::string("Review dialog template \"") + DesktopReviewBackend::kTemplate +
                              "\" could not be shown; the dialog waits for an answer without pictures");
    if (root) engine::Object::Destroy(root);
    return nullptr;
  }
  engine::Object::DontDestroyOnLoad(root);
  // Both handlers hold a bare pointer to a dialog that ShowingState owns, so they must not run
  // once it has closed.
  view->onRate = [dialog](int stars) { dialog->Rate(stars); };
  view->onNotNow = [dialog] { dialog->NotNow(); };
  return root;
}
}  // namespace

void DesktopReviewBackend::RequestReviewFlow(RequestDone done) {
  auto info = std::make_shared<ReviewInfo>();
  info->id = nextTicket++;
  done(info, ReviewErrorCode::NoError);
}

void DesktopReviewBackend::LaunchReviewFlow(std::shared_ptr<ReviewInfo>, LaunchDone done) {
  Showing& s = ShowingState();
  // A second launch fails at once and leaves the open dialog and its completion untouched.
  if (s.dialog) return done(ReviewErrorCode::DialogAlreadyShowing);
  s.dialog = std::make_unique<ReviewDialog>([done](int stars) {
    // Both slots are emptied before done runs, so a completion that launches another dialog finds
    // the place free.
    Showing& cur = ShowingState();
    if (auto* root = cur.object.get()) engine::Object::Destroy(root);
    cur.object = nullptr;
    // Finish touches nothing of the dialog after this call, so it may go now.
    auto finished = std::move(cur.dialog);
    if (stars > 0)
      engine::Debug::Log("Review dialog: rated " + std::to_string(stars) + " stars");
    else
      engine::Debug::Log("Review dialog: not now");
    done(ReviewErrorCode::NoError);
  });
  s.object = Present(s.dialog.get());
}

ReviewDialog* DesktopReviewBackend::ShowingDialog() { return ShowingState().dialog.get(); }

engine::GameObject* DesktopReviewBackend::ShowingObject() { return ShowingState().object.get(); }

}  // namespace platform::store
