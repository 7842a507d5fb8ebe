#include "flow/LoadingTips.h"

#include "platform/engine/core/GameObject.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/ui/Text.h"

void LoadingTips::Start() {
  startedAt_ = engine::Time::realtimeSinceStartup;
  Show(0);
}

void LoadingTips::Update() {
  if (tips.empty() || secondsPerTip <= 0.f) return;
  const double elapsed = engine::Time::realtimeSinceStartup - startedAt_;
  Show(size_t(elapsed / double(secondsPerTip)) % tips.size());
}

void LoadingTips::Show(size_t index) {
  if (index >= tips.size()) return;
  auto* text = GetComponent<engine::Text>();
  if (!text || (index == shown_ && text->messageId == tips[index])) return;
  shown_ = index;
  text->SetMessage(tips[index]);
}

void LoadingTips::Reflect(engine::TypeBuilder<LoadingTips>& t) {
  t.field<&LoadingTips::tips>().field<&LoadingTips::secondsPerTip>();
}

TL_REGISTER_TYPE(LoadingTips)
