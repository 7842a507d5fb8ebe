#pragma once
#include <string>
#include <vector>

#include "platform/engine/time/Routine.h"
#include "platform/engine/ui/Text.h"
#include "services/TextData.h"
#include "services/TextPlayer.h"

namespace Vantoro {

// Animated number displays: a count from one value to another with fixed
// text around the number. Each operation is a routine the caller starts on
// one of its own components; it waits until the display is shown, then
// hands the count to a TextPlayer on the display's object.
class TextCounter {
 public:
  static engine::Routine DisplayTextSolo(engine::Ref<engine::Text> targetText, std::string preText,
                                         int initialAmount, int finalAmount, std::string postText,
                                         float initialDelay, float duration, CountCurve curve,
                                         CountCallback callback);
  // All counts start together once every display is shown. An entry
  // without a display is reported and skipped.
  static engine::Routine DisplayTextsConcurrently(std::vector<TextData> textsData, float initialDelay,
                                                  float duration, CountCurve curve);
  // The counts run one after another: started entry k waits
  // initialDelay + k * duration.
  static engine::Routine DisplayTextsConsecutively(std::vector<TextData> textsData, float initialDelay,
                                                   float duration, CountCurve curve);
};

}  // namespace Vantoro
