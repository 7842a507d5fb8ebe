#pragma once
#include <functional>
#include <memory>
#include <optional>

#include "platform/ads_sdk/ConsentTypes.h"

namespace platform::ads {
class OverlayPresenter;
}

namespace platform::ads::consent {

using FormCompletion = std::function<void(std::optional<FormError>)>;

// The consent form. On the desktop it is an overlay with "Accept" and
// "Decline"; either answer counts as consent obtained (the choice is kept).
// Show and the answers run on the main thread.
class ConsentForm : public std::enable_shared_from_this<ConsentForm> {
 public:
  static constexpr const char* kTemplate = "Ads/ConsentForm";

  // Fails when no form is available (update the consent information first).
  static void Load(std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)> completion);
  // Loads and shows the form when consent is required; otherwise completes
  // at once without an error.
  static void LoadAndShowConsentFormIfRequired(FormCompletion completion);
  // The form again, for the player to change their answer.
  static void ShowPrivacyOptionsForm(FormCompletion completion);

  // The completion arrives when the player has answered. A form shows once.
  void Show(FormCompletion completion);
  void Accept();
  void Decline();

  // The form on screen, or null.
  static ConsentForm* Showing();
  static OverlayPresenter* ShowingPresenter();
  // Takes down the form on screen without an answer (HouseAdScript::Reset).
  static void DismissShowing();

  ~ConsentForm();

 private:
  ConsentForm() = default;
  void Answer(bool accepted);

  bool used_ = false;
  FormCompletion completion_;
  std::unique_ptr<OverlayPresenter> presenter_;
};

}  // namespace platform::ads::consent
