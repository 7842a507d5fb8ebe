#pragma once
#include <functional>

#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"

namespace platform::store {

// On the root of the review dialog template: the star buttons call Rate
// with their number, the "Not now" button NotNow.
class ReviewDialogView : public engine::Component {
 public:
  static void Reflect(engine::TypeBuilder<ReviewDialogView>& t);

  void Rate(int stars);
  void NotNow();

  std::function<void(int)> onRate;
  std::function<void()> onNotNow;
};

}  // namespace platform::store
