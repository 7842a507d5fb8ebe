#pragma once
#include <string>

#include "platform/engine/core/Object.h"
#include "platform/engine/ui/Text.h"

namespace Vantoro {

// One count of a batch: the display, the texts around the number, and the
// first and last value shown.
struct TextData {
  engine::Ref<engine::Text> targetText;
  std::string preText;
  int initialAmount = 0;
  int finalAmount = 0;
  std::string postText;

  TextData(engine::Ref<engine::Text> target, std::string before, int initial, int last, std::string after)
      : targetText(target),
        preText(std::move(before)),
        initialAmount(initial),
        finalAmount(last),
        postText(std::move(after)) {}
};

}  // namespace Vantoro
