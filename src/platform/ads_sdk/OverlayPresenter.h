#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace platform::ads {

// Puts an SDK overlay (a shown ad, the consent form) on screen. The overlay's
// logic lives elsewhere; a presenter only shows texts and forwards the
// player's presses as named actions ("Close", "Click", "Accept", ...).
class OverlayPresenter {
 public:
  using Actions = std::map<std::string, std::function<void()>>;
  virtual ~OverlayPresenter() = default;
  // `templatePath` is a resource path ("Ads/HouseAdOverlay").
  virtual void Open(const std::string& templatePath, Actions actions) = 0;
  // `element` is a path inside the template ("Panel/Title").
  virtual void SetText(const std::string& element, const std::string& text) = 0;
  virtual void SetColour(const std::string& element, const std::string& hexColour) = 0;
  // Shows the sprite at resource path `sprite` untinted on `element`'s image.
  // Headless presenters only keep it.
  virtual void SetPicture(const std::string& /*element*/, const std::string& /*sprite*/) {}
  // Places `element` at an anchor point of the screen (0..1 from the bottom
  // left, also its pivot), moved by `x`, `y` and sized `width` by `height`, in
  // pixels of the 1080 x 1920 reference screen. Headless presenters ignore it.
  virtual void SetRect(const std::string& /*element*/, float /*anchorX*/, float /*anchorY*/, float /*x*/,
                       float /*y*/, float /*width*/, float /*height*/) {}
  virtual void Dismiss() = 0;

  // The template presenter while a world runs, the headless one otherwise.
  // Tests may install their own factory (null restores the default).
  static std::unique_ptr<OverlayPresenter> Create();
  static void SetFactory(std::function<std::unique_ptr<OverlayPresenter>()> factory);
};

// Keeps what would be on screen, for runs without a world (and tests).
class HeadlessOverlayPresenter : public OverlayPresenter {
 public:
  void Open(const std::string& templatePath, Actions actions) override;
  void SetText(const std::string& element, const std::string& text) override;
  void SetColour(const std::string& element, const std::string& hexColour) override;
  void Dismiss() override;

  bool isOpen() const { return open_; }
  const std::string& templatePath() const { return template_; }
  std::string Text(const std::string& element) const;
  // Presses a control; false when the overlay has no such action.
  bool Press(const std::string& action);

 private:
  bool open_ = false;
  std::string template_;
  Actions actions_;
  std::map<std::string, std::string> texts_;
  std::map<std::string, std::string> colours_;
};

}  // namespace platform::ads
