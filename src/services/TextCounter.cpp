/*
 * Starts number counts on text displays, for one display or a batch. Each routine first waits,
 * frame by frame, until its displays are active in the scene, then adds a new TextPlayer to each
 * display's object and ends, so the count runs on the player and not in this routine. Batches drop
 * entries without a display before waiting and check again afterwards, because a display can be
 * destroyed during the wait.
 */
#include "services/TextCounter.h"

#include "platform/engine/core/Debug.h"
#include "platform/engine/core/GameObject.h"

namespace Vantoro {

namespace {
bool Shown(const engine::Ref<engine::Text>& t) { return t && t->gameObject()->activeInHierarchy(); }

void StartOn(engine::Text* text, std::string preText, int initialAmount, int finalAmount, std::string postText,
             float initialDelay, float duration, CountCurve curve, CountCallback callback) {
  auto* player = text->gameObject()->AddComponent<TextPlayer>();
  player->StartDisplaying(std::move(preText), initialAmount, finalAmount, std::move(postText), initialDelay,
                          duration, std::move(curve), std::move(callback));
}

// An entry without a display can never be shown; it is reported once and
// left out, so the others still count.
std::vector<TextData> WithDisplays(std::vector<TextData> data) {
  std::vector<TextData> out;
  for (size_t i = 0; i < data.size(); ++i) {
    if (!data[i].targetText) {
      engine::Debug::LogWarning("Text count entry " + std::to_string(i) + " has no display; it is skipped");
      continue;
    }
    out.push_back(std::move(data[i]));
  }
  return out;
}

// An entry whose display is gone doesn't hold the others back. An empty list counts as shown, so a
// batch with nothing left ends without waiting.
bool AllShownOrGone(const std::vector<TextData>& data) {
  for (auto& d : data)
    if (d.targetText && !d.targetText->gameObject()->activeInHierarchy()) return false;
  return true;
}
}  // namespace

engine::Routine TextCounter::DisplayTextSolo(engine::Ref<engine::Text> targetText, std::string preText,
                                             int initialAmount, int finalAmount, std::string postText,
                                             float initialDelay, float duration, CountCurve curve,
                                             CountCallback callback) {
  if (!targetText) co_return;
  // A destroyed display also fails Shown, so the loop has to check for that itself or it would
  // wait forever. The callback isn't run in that case.
  while (!Shown(targetText)) {
    if (!targetText) co_return;
    co_await engine::NextFrame{};
  }
  StartOn(targetText.get(), std::move(preText), initialAmount, finalAmount, std::move(postText), initialDelay,
          duration, std::move(curve), std::move(callback));
}

engine::Routine TextCounter::DisplayTextsConcurrently(std::vector<TextData> textsData, float initialDelay,
                                                      float duration, CountCurve curve) {
  auto data = WithDisplays(std::move(textsData));
  while (!AllShownOrGone(data)) co_await engine::NextFrame{};
  for (auto& d : data) {
    if (!d.targetText) continue;
    StartOn(d.targetText.get(), d.preText, d.initialAmount, d.finalAmount, d.postText, initialDelay, duration, curve,
            nullptr);
  }
}

engine::Routine TextCounter::DisplayTextsConsecutively(std::vector<TextData> textsData, float initialDelay,
                                                       float duration, CountCurve curve) {
  auto data = WithDisplays(std::move(textsData));
  while (!AllShownOrGone(data)) co_await engine::NextFrame{};
  // All players start in this same frame and differ only in their delay: with initialDelay 1 and
  // duration 2, three entries wait 1, 3 and 5 seconds. A display destroyed during the wait adds no
  // delay, so later entries move up.
  float delay = initialDelay;
  for (auto& d : data) {
    if (!d.targetText) continue;
    StartOn(d.targetText.get(), d.preText, d.initialAmount, d.finalAmount, d.postText, delay, duration, curve,
            nullptr);
    delay += duration;
  }
}

}  // namespace Vantoro
