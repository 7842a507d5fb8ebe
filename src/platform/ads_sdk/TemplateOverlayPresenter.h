#pragma once
#include "platform/ads_sdk/OverlayPresenter.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/content/Reflection.h"

namespace engine {
class GameObject;
}

namespace platform::ads {

// Instantiates an overlay template on top of the game and writes its texts
// and colours through the UI components' content fields ("text", "color"),
// so it only needs the UI types to be registered, not their headers. A
// template that cannot be loaded is reported once per open and the overlay
// then runs without pictures.
class TemplateOverlayPresenter : public OverlayPresenter {
 public:
  ~TemplateOverlayPresenter() override;
  void Open(const std::string& templatePath, Actions actions) override;
  void SetText(const std::string& element, const std::string& text) override;
  void SetColour(const std::string& element, const std::string& hexColour) override;
  void SetPicture(const std::string& element, const std::string& sprite) override;
  void SetRect(const std::string& element, float anchorX, float anchorY, float x, float y, float width,
               float height) override;
  void Dismiss() override;

  engine::GameObject* root() const { return root_.get(); }

 private:
  void WriteField(const std::string& element, const char* componentType, const char* field, const engine::Json& value);
  engine::Ref<engine::GameObject> root_;
  std::string template_;
};

}  // namespace platform::ads
