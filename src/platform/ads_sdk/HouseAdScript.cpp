#include "platform/ads_sdk/HouseAdScript.h"

#include <deque>
#include <mutex>

#include "platform/ads_sdk/AdOverlayHost.h"
#include "platform/ads_sdk/AppStateEventNotifier.h"
#include "platform/ads_sdk/ConsentForm.h"
#include "platform/ads_sdk/ConsentInformation.h"
#include "platform/ads_sdk/EventDelivery.h"
#include "platform/ads_sdk/HouseNetwork.h"
#include "platform/ads_sdk/MainThreadDispatcher.h"
#include "platform/ads_sdk/MobileAds.h"
#include "platform/ads_sdk/SdkThread.h"
#include "platform/engine/core/ProcessState.h"
#include "platform/engine/time/Time.h"

namespace platform::ads {
namespace {
struct State {
  std::deque<HouseAdScript::ScriptedLoad> loads;
  std::deque<std::string> showFailures;
  bool closeBeforeReward = false;
  bool rewardAfterClose = false;
  bool rewardTwice = false;
  std::chrono::milliseconds delay{0};
  bool workerOnly = false;
  std::chrono::seconds clockOffset{0};
  std::optional<std::chrono::steady_clock::time_point> clockStoppedAt;
  std::optional<consent::ConsentStatus> consentStatus;
  std::deque<std::string> consentUpdateFailures;
  std::deque<std::string> formLoadFailures;
  bool consentSilent = false;
  std::deque<std::string> showFailuresAfterOpen;
  int dropLoads = 0;
  bool hold = false;
  std::vector<std::function<void()>> held;
  std::vector<HouseAdScript::LoadRecord> records;
};
std::mutex mutex;
State state;

// The steady clock, or on the game's clock its real seconds counted from the
// clock's epoch (only the difference of two readings means anything).
std::chrono::steady_clock::time_point RunningClock() {
  if (!EventDelivery::OnGameClock()) return std::chrono::steady_clock::now();
  const auto since = std::chrono::duration<double>(engine::Time::unscaledTimeAsDouble);
  return std::chrono::steady_clock::time_point(std::chrono::duration_cast<std::chrono::steady_clock::duration>(since));
}

// Removes and returns the oldest entry, or nothing when the queue is empty. It locks the mutex
// itself, so a caller must not hold it.
template <class T>
std::optional<T> Take(std::deque<T>& q) {
  std::lock_guard lock(mutex);
  if (q.empty()) return std::nullopt;
  T v = std::move(q.front());
  q.pop_front();
  return v;
}
}  // namespace

// A closed game leaves no scripted answers, overlays or pending completions
// behind, and the network on its defaults until the next game configures it.
[[maybe_unused]] const bool kScriptResets = (engine::ProcessState::ResetWhenWorldCloses(&HouseAdScript::Reset), true);

void HouseAdScript::Reset() {
  // Overlays first: taking them down raises their closed events, which the
  // cancel below must catch.
  AdOverlayHost::CloseAll();
  consent::ConsentForm::DismissShowing();
  SdkThread::Get().Cancel();
  EventDelivery::DropPending();
  EventDelivery::UseGameClock(false);
  MainThreadDispatcher::Clear();
  {
    std::lock_guard lock(mutex);
    state = State{};
  }
  MobileAds::ResetState();
  AppStateEventNotifier::ResetState();
  HouseNetwork::Configure(HouseNetworkSettings{});
  HouseNetwork::Seed(0);
  consent::ConsentInformation::ForgetState();
}

void HouseAdScript::Seed(std::uint64_t seed) { HouseNetwork::Seed(seed); }

void HouseAdScript::NextShowFailsAfterOpen(const std::string& message) {
  std::lock_guard lock(mutex);
  // Kept apart from showFailures, which ShowWithReward tries first; with one of each queued, the
  // plain failure comes on the first show.
  state.showFailuresAfterOpen.push_back(message);
}
std::optional<std::string> HouseAdScript::TakeShowFailureAfterOpen() { return Take(state.showFailuresAfterOpen); }

void HouseAdScript::DropNextLoad() {
  std::lock_guard lock(mutex);
  // Drops add up: two calls leave the next two loads unanswered.
  ++state.dropLoads;
}
bool HouseAdScript::TakeDropLoad() {
  std::lock_guard lock(mutex);
  if (state.dropLoads == 0) return false;
  --state.dropLoads;
  return true;
}

void HouseAdScript::HoldCompletions(bool on) {
  std::lock_guard lock(mutex);
  state.hold = on;
}
bool HouseAdScript::HoldCompletion(std::function<void()>& complete) {
  std::lock_guard lock(mutex);
  if (!state.hold) return false;
  state.held.push_back(std::move(complete));
  return true;
}
int HouseAdScript::ReleaseHeldCompletions() {
  std::vector<std::function<void()>> burst;
  {
    std::lock_guard lock(mutex);
    burst.swap(state.held);
  }
  int n = int(burst.size());
  // One task, so the answers arrive back to back.
  auto send = [burst = std::move(burst)] {
    for (auto& c : burst) c();
  };
  if (EventDelivery::OnGameClock()) {
    EventDelivery::Event(std::move(send));
    return n;
  }
  SdkThread::Get().Post(std::chrono::nanoseconds(0), std::move(send));
  return n;
}

void HouseAdScript::RecordLoad(LoadRecord record) {
  std::lock_guard lock(mutex);
  // At the limit the oldest half goes in one step, so the list stays bounded without erasing on
  // each load. With a limit of 100, the next record would drop 50 and leave 51.
  if (state.records.size() >= kRecordedLoads)
    state.records.erase(state.records.begin(), state.records.begin() + long(kRecordedLoads / 2));
  state.records.push_back(std::move(record));
}
std::vector<HouseAdScript::LoadRecord> HouseAdScript::Loads() {
  std::lock_guard lock(mutex);
  return state.records;
}

void HouseAdScript::NextLoadSucceeds() {
  std::lock_guard lock(mutex);
  // A success takes a place in the queue, so a success followed by a failure makes the second load
  // taken fail.
  state.loads.push_back({false, {}, 0});
}
void HouseAdScript::NextLoadFails(const std::string& message, int code) {
  std::lock_guard lock(mutex);
  state.loads.push_back({true, message, code});
}
void HouseAdScript::NextShowFails(const std::string& message) {
  std::lock_guard lock(mutex);
  state.showFailures.push_back(message);
}
HouseAdScript::Unused HouseAdScript::Pending() {
  std::lock_guard lock(mutex);
  // Both kinds of show failure are summed: one plain and two after-open give 3. Scripted consent
  // failures are not counted.
  return {state.loads.size(), state.showFailures.size() + state.showFailuresAfterOpen.size(), state.dropLoads,
          state.closeBeforeReward};
}

void HouseAdScript::CloseNextAdBeforeReward() {
  std::lock_guard lock(mutex);
  state.closeBeforeReward = true;
}
void HouseAdScript::GrantRewardAfterClose(bool on) {
  std::lock_guard lock(mutex);
  state.rewardAfterClose = on;
}
void HouseAdScript::DelayCompletions(std::chrono::milliseconds delay) {
  std::lock_guard lock(mutex);
  state.delay = delay;
}
void HouseAdScript::DeliverOnWorkerThread(bool on) {
  std::lock_guard lock(mutex);
  state.workerOnly = on;
}
void HouseAdScript::AdvanceClock(std::chrono::seconds by) {
  std::lock_guard lock(mutex);
  state.clockOffset += by;
}
void HouseAdScript::StopClock(bool on) {
  std::lock_guard lock(mutex);
  if (!on) state.clockStoppedAt.reset();
  else if (!state.clockStoppedAt) state.clockStoppedAt = RunningClock();
}
void HouseAdScript::ForceConsentStatus(std::optional<consent::ConsentStatus> status) {
  std::lock_guard lock(mutex);
  state.consentStatus = status;
}
void HouseAdScript::FailNextConsentUpdate(const std::string& message) {
  std::lock_guard lock(mutex);
  state.consentUpdateFailures.push_back(message);
}
void HouseAdScript::FailNextConsentFormLoad(const std::string& message) {
  std::lock_guard lock(mutex);
  state.formLoadFailures.push_back(message);
}
void HouseAdScript::ConsentNeverAnswers(bool on) {
  std::lock_guard lock(mutex);
  state.consentSilent = on;
}

std::optional<HouseAdScript::ScriptedLoad> HouseAdScript::TakeNextLoad() { return Take(state.loads); }
std::optional<std::string> HouseAdScript::TakeNextShowFailure() { return Take(state.showFailures); }
bool HouseAdScript::TakeCloseBeforeReward() {
  std::lock_guard lock(mutex);
  return std::exchange(state.closeBeforeReward, false);
}
void HouseAdScript::ReportNextRewardTwice() {
  std::lock_guard lock(mutex);
  state.rewardTwice = true;
}
bool HouseAdScript::TakeRewardTwice() {
  std::lock_guard lock(mutex);
  return std::exchange(state.rewardTwice, false);
}
bool HouseAdScript::RewardAfterClose() {
  std::lock_guard lock(mutex);
  return state.rewardAfterClose;
}
std::chrono::milliseconds HouseAdScript::CompletionDelay() {
  std::lock_guard lock(mutex);
  return state.delay;
}
bool HouseAdScript::WorkerThreadOnly() {
  std::lock_guard lock(mutex);
  return state.workerOnly;
}
std::chrono::steady_clock::time_point HouseAdScript::ClockNow() {
  std::lock_guard lock(mutex);
  return state.clockStoppedAt.value_or(RunningClock()) + state.clockOffset;
}
std::optional<consent::ConsentStatus> HouseAdScript::ForcedConsentStatus() {
  std::lock_guard lock(mutex);
  return state.consentStatus;
}
std::optional<std::string> HouseAdScript::TakeConsentUpdateFailure() { return Take(state.consentUpdateFailures); }
std::optional<std::string> HouseAdScript::TakeConsentFormLoadFailure() { return Take(state.formLoadFailures); }
bool HouseAdScript::ConsentSilent() {
  std::lock_guard lock(mutex);
  return state.consentSilent;
}

}  // namespace platform::ads
