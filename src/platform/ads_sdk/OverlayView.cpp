#include "platform/ads_sdk/OverlayView.h"

#include "platform/engine/content/TypeBuilder.h"

namespace platform::ads {

void OverlayView::Reflect(engine::TypeBuilder<OverlayView>& t) {
  t.op<&OverlayView::Close>()
      .op<&OverlayView::Click>()
      .op<&OverlayView::Accept>()
      .op<&OverlayView::Decline>();
}

void OverlayView::Press(const std::string& action) {
  auto it = actions.find(action);
  if (it == actions.end() || !it->second) return;
  // A copy: the action may dismiss the overlay and destroy this view.
  auto fn = it->second;
  fn();
}

TL_REGISTER_TYPE(OverlayView)

}  // namespace platform::ads
