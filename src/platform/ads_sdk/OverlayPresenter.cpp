/*
 * Chooses how an ad overlay is presented and implements the variant that draws nothing. Create
 * prefers an installed factory, then the template presenter, then the headless one, which records
 * texts, colours and actions in memory so that they can be read back and pressed from code.
 */
#include "platform/ads_sdk/OverlayPresenter.h"

#include <mutex>

#include "platform/ads_sdk/TemplateOverlayPresenter.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/core/World.h"

namespace platform::ads {
namespace {
std::function<std::unique_ptr<OverlayPresenter>()>& Factory() {
  static std::function<std::unique_ptr<OverlayPresenter>()> f;
  return f;
}
}  // namespace

std::unique_ptr<OverlayPresenter> OverlayPresenter::Create() {
  if (Factory()) return Factory()();
  // The templates are made of UI components; until those types exist there
  // is nothing to instantiate, and the overlay runs headless.
  if (engine::World::Exists() && engine::TypeRegistry::Get().Find("Text"))
    return std::make_unique<TemplateOverlayPresenter>();
  return std::make_unique<HeadlessOverlayPresenter>();
}

// Passing an empty function removes the factory and brings back the built-in choice.
void OverlayPresenter::SetFactory(std::function<std::unique_ptr<OverlayPresenter>()> factory) {
  Factory() = std::move(factory);
}

void HeadlessOverlayPresenter::Open(const std::string& templatePath, Actions actions) {
  open_ = true;
  template_ = templatePath;
  actions_ = std::move(actions);
}

void HeadlessOverlayPresenter::SetText(const std::string& element, const std::string& text) { texts_[element] = text; }

void HeadlessOverlayPresenter::SetColour(const std::string& element, const std::string& hexColour) {
  colours_[element] = hexColour;
}

// Only the actions go; the recorded texts remain readable after the overlay has closed.
void HeadlessOverlayPresenter::Dismiss() {
  open_ = false;
  actions_.clear();
}

std::string HeadlessOverlayPresenter::Text(const std::string& element) const {
  auto it = texts_.find(element);
  return it == texts_.end() ? std::string() : it->second;
}

bool HeadlessOverlayPresenter::Press(const std::string& action) {
  auto it = actions_.find(action);
  if (!open_ || it == actions_.end() || !it->second) return false;
  // Called through a copy because the action may call Dismiss, which clears the map and would
  // destroy the function while it runs.
  auto fn = it->second;
  fn();
  return true;
}

}  // namespace platform::ads
