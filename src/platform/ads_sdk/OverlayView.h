#pragma once
#include <functional>
#include <map>
#include <string>

#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"

namespace platform::ads {

// Sits on the root of an overlay template; the template's buttons call its
// operations from their onClick lists, and it hands the press to the overlay
// that is showing.
class OverlayView : public engine::Component {
 public:
  static void Reflect(engine::TypeBuilder<OverlayView>& t);

  void Close() { Press("Close"); }
  void Click() { Press("Click"); }
  void Accept() { Press("Accept"); }
  void Decline() { Press("Decline"); }

  std::map<std::string, std::function<void()>> actions;

 private:
  void Press(const std::string& action);
};

}  // namespace platform::ads
