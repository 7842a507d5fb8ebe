#pragma once
#include <functional>

namespace platform::store {

// The desktop review dialog's logic: the player picks one to five stars or
// "Not now"; either way the dialog closes and reports once.
class ReviewDialog {
 public:
  // `stars` is 0 for "Not now".
  explicit ReviewDialog(std::function<void(int stars)> onClosed) : onClosed_(std::move(onClosed)) {}

  // Stars outside 1..5 are ignored (the press missed a star).
  void Rate(int stars);
  void NotNow();
  bool IsClosed() const { return closed_; }
  int stars() const { return stars_; }

 private:
  void Finish(int stars);
  std::function<void(int)> onClosed_;
  bool closed_ = false;
  int stars_ = 0;
};

}  // namespace platform::store
