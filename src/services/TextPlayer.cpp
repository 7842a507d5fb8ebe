#include "services/TextPlayer.h"

#include <cmath>

#include "platform/engine/time/Time.h"
#include "platform/engine/ui/Text.h"

namespace Vantoro {

// From 0 to 5 at t = 0.5 gives 2.5 and shows 2; from 0 to 7 gives 3.5 and shows 4.
int TextPlayer::ValueAt(int initialAmount, int finalAmount, float t) {
  float v = float(finalAmount - initialAmount) * t + float(initialAmount);
  // nearbyint rounds halves to the even neighbour in the default mode.
  return int(std::nearbyint(v));
}

void TextPlayer::StartDisplaying(std::string preText, int initialAmount, int finalAmount, std::string postText,
                                 float initialDelay, float duration, CountCurve curve, CountCallback callback) {
  StartCoroutine(DisplayText(std::move(preText), initialAmount, finalAmount, std::move(postText), initialDelay,
                             duration, std::move(curve), std::move(callback)));
}

engine::Routine TextPlayer::DisplayText(std::string preText, int initialAmount, int finalAmount,
                                        std::string postText, float initialDelay, float duration, CountCurve curve,
                                        CountCallback callback) {
  engine::Ref<engine::Text> text = GetComponent<engine::Text>();
  co_await engine::WaitForSeconds(initialDelay);
  float elapsed = 0;
  // A duration of zero or less skips the loop, so the division never meets zero and the final text
  // appears right after the delay.
  while (elapsed < duration) {
    float t = elapsed / duration;
    if (curve) t = curve(t);
    t = std::fmin(std::fmax(t, 0.f), 1.f);
    if (text) text->SetText(preText + std::to_string(ValueAt(initialAmount, finalAmount, t)) + postText);
    elapsed += engine::Time::deltaTime;
    co_await engine::NextFrame{};
  }
  // The loop stops once elapsed reaches duration, so the last value is written here from the
  // integer itself, whatever the curve returns near its end.
  if (text) text->SetText(preText + std::to_string(finalAmount) + postText);
  if (callback) callback();
  engine::Object::Destroy(this);
}


TL_REGISTER_TYPE(TextPlayer)

}  // namespace Vantoro
