#include "platform/analytics_sdk/Script.h"

#include <mutex>

#include "platform/engine/core/ProcessState.h"

namespace platform::analytics {
namespace {

struct State {
  std::optional<DependencyStatus> dependency;
  double delay = 0;
  std::optional<std::string> fetchFailure;
  std::optional<std::string> fetchAnswer;
  bool instanceIdFails = false;
};

std::mutex g_mutex;
State g_state;

}  // namespace

[[maybe_unused]] const bool kScriptResets = (engine::ProcessState::ResetWhenWorldCloses(&Script::Reset), true);

void Script::Reset() {
  std::lock_guard lock(g_mutex);
  g_state = State{};
}

void Script::SetDependencyStatus(std::optional<DependencyStatus> status) {
  std::lock_guard lock(g_mutex);
  g_state.dependency = status;
}

void Script::SetCompletionDelay(double seconds) {
  std::lock_guard lock(g_mutex);
  g_state.delay = seconds;
}

void Script::FailFetches(const std::string& reason) {
  std::lock_guard lock(g_mutex);
  g_state.fetchFailure = reason;
  // A scripted failure and a scripted answer exclude each other. The fetch checks the failure
  // first, so one left behind would hide a later answer.
  g_state.fetchAnswer.reset();
}

void Script::AnswerFetchesWith(const std::string& body) {
  std::lock_guard lock(g_mutex);
  g_state.fetchAnswer = body;
  g_state.fetchFailure.reset();
}

void Script::FailAppInstanceId(bool fail) {
  std::lock_guard lock(g_mutex);
  g_state.instanceIdFails = fail;
}

std::optional<DependencyStatus> Script::DependencyStatusOverride() {
  std::lock_guard lock(g_mutex);
  return g_state.dependency;
}

double Script::CompletionDelay() {
  std::lock_guard lock(g_mutex);
  return g_state.delay;
}

std::optional<std::string> Script::FetchFailure() {
  std::lock_guard lock(g_mutex);
  return g_state.fetchFailure;
}

std::optional<std::string> Script::FetchAnswer() {
  std::lock_guard lock(g_mutex);
  return g_state.fetchAnswer;
}

bool Script::AppInstanceIdFails() {
  std::lock_guard lock(g_mutex);
  return g_state.instanceIdFails;
}

}  // namespace platform::analytics
