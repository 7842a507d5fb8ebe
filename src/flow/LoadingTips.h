#pragma once
#include <string>
#include <vector>

#include "platform/engine/content/Reflection.h"
#include "platform/engine/core/Component.h"

// A tip line for the loading screen: shows its tips (catalog message ids) in
// turn on the Text of its object, one every `secondsPerTip` of real time,
// from the first.
class LoadingTips : public engine::Component {
 public:
  std::vector<std::string> tips;  // message ids
  float secondsPerTip = 3.5f;

  void Start() override;
  void Update() override;
  static void Reflect(engine::TypeBuilder<LoadingTips>& t);

 private:
  void Show(size_t index);
  double startedAt_ = 0;  // real seconds
  size_t shown_ = 0;
};
