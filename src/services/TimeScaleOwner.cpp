#include "services/TimeScaleOwner.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/engine/core/ProcessState.h"
#include "platform/engine/time/Time.h"

namespace {

constexpr size_t kRequesters = size_t(TimeScaleRequester::Count);

struct Requests {
  std::array<std::optional<float>, kRequesters> scale;
};

Requests& R() {
  static Requests r;
  return r;
}

// Requests belong to the world that made them: the next one starts at normal speed.
void Forget() { R() = {}; }

void Apply() {
  engine::ProcessState::ResetWhenWorldCloses(&Forget);
  engine::Time::timeScale = TimeScaleOwner::Resolved();
}

}  // namespace

void TimeScaleOwner::Request(TimeScaleRequester who, float scale) {
  if (who == TimeScaleRequester::Count) return;
  R().scale[size_t(who)] = std::max(0.f, scale);
  Apply();
}

void TimeScaleOwner::Release(TimeScaleRequester who) {
  if (who == TimeScaleRequester::Count) return;
  R().scale[size_t(who)].reset();
  Apply();
}

bool TimeScaleOwner::Holds(TimeScaleRequester who) {
  return who != TimeScaleRequester::Count && R().scale[size_t(who)].has_value();
}

float TimeScaleOwner::Requested(TimeScaleRequester who, float otherwise) {
  return Holds(who) ? *R().scale[size_t(who)] : otherwise;
}

float TimeScaleOwner::Resolved() {
  float s = 1.f;
  for (auto& r : R().scale)
    if (r) s = std::min(s, *r);
  return s;
}
