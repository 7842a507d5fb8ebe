#pragma once
#include <string>

#include "platform/engine/Object.h"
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

  TextData(engine::Ref<engine::Text> targetText, std::string preText, int initialAmount, int finalAmount,
           std::string postText)
      : targetText(targetText),
        preText(std::move(preText)),
        initialAmount(initialAmount),
        finalAmount(finalAmount),
        postText(std::move(postText)) {}
};

}  // namespace Vantoro
