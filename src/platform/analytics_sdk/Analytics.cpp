/*
 * Front door for logging events: a call is checked here, its parameters are turned into a JSON
 * object, and the result is submitted to the configured service. The app instance id takes another
 * path, as a task on the service's worker that reads or creates a small file. Both need the
 * service to be configured first; before that, events are dropped and an id request is answered
 * with nothing.
 */
#include "platform/analytics_sdk/Analytics.h"

#include <atomic>
#include <cctype>
#include <nlohmann/json.hpp>

#include "platform/analytics_sdk/DurableFile.h"
#include "platform/analytics_sdk/Ids.h"
#include "platform/analytics_sdk/Script.h"
#include "platform/analytics_sdk/Service.h"
#include "platform/engine/core/Debug.h"

namespace platform::analytics {
namespace {

// Atomic because the switch may be flipped on one thread while another is logging.
std::atomic<bool> g_collectionEnabled{true};
constexpr const char* kInstanceIdFile = "app_instance_id";

// Accepts the form NewRandomId produces, 32 hex digits, in either letter case.
bool IsInstanceId(const std::string& text) {
  if (text.size() != 32) return false;
  for (char c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Runs on the worker thread only, so two requests never race on the file.
std::optional<std::string> LoadOrCreateInstanceId(const std::filesystem::path& folder) {
  if (folder.empty()) return std::nullopt;
  const auto path = folder / kInstanceIdFile;
  std::string text, error;
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    if (ReadWholeFile(path, text, error)) {
      while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
      // The trailing newline has been stripped by now: the file is written as 32 digits plus a
      // newline, 33 bytes, and the check wants exactly 32.
      if (IsInstanceId(text)) return text;
      engine::Debug::LogWarning("analytics: " + path.string() + " does not hold an instance id; making a new one");
    } else {
      engine::Debug::LogWarning("analytics: " + error);
      // A file that exists but cannot be read is left alone. Making a new id here would replace
      // one that may be readable on the next run.
      return std::nullopt;
    }
  }
  std::string id = NewRandomId();
  // The id is handed out only once it is stored; otherwise the next run would report a different
  // one.
  if (!WriteFileAtomically(path, id + "\n", error)) {
    engine::Debug::LogWarning("analytics: cannot store the app instance id: " + error);
    return std::nullopt;
  }
  return id;
}

}  // namespace

void Analytics::SetAnalyticsCollectionEnabled(bool enabled) { g_collectionEnabled = enabled; }

bool Analytics::IsAnalyticsCollectionEnabled() { return g_collectionEnabled; }

void Analytics::LogEvent(const std::string& name) { LogEvent(name, {}); }

void Analytics::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
  // Tested before the name, so a nameless event is dropped without a warning while collection is
  // off.
  if (!g_collectionEnabled) return;
  if (name.empty()) {
    engine::Debug::LogWarning("analytics: an event without a name was refused");
    return;
  }
  auto service = Service::Current();
  if (!service) {
    engine::Debug::LogWarning("analytics: event " + name + " logged before the service was configured; dropped");
    return;
  }
  nlohmann::json params = nlohmann::json::object();
  for (const auto& p : parameters) {
    // Each alternative keeps its own JSON type, so the integer 3 stays a number and true stays a
    // boolean. When two parameters share a name, the later one wins.
    std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
  }
  service->Submit("analytics", name, std::move(params));
}

void Analytics::LogScreenView(const std::string& screenName, const std::string& screenClass) {
  std::vector<Parameter> params{{kParameterScreenName, screenName}};
  if (!screenClass.empty()) params.push_back({kParameterScreenClass, screenClass});
  LogEvent(kEventScreenView, params);
}

void Analytics::GetAppInstanceIdAsync(std::function<void(std::optional<std::string>)> completion) {
  auto service = Service::Current();
  if (!service) {
    engine::Debug::LogWarning("analytics: app instance id asked before the service was configured");
    // With no worker to post to, the completion runs right here on the calling thread, before this
    // method returns.
    if (completion) completion(std::nullopt);
    return;
  }
  auto folder = service->config().dataFolder;
  double delay = Script::CompletionDelay();
  // The folder is captured by value, so the task does not depend on this call's locals when it
  // runs after the delay.
  service->worker().Post(delay, [folder, completion = std::move(completion)] {
    std::optional<std::string> id;
    if (Script::AppInstanceIdFails()) {
      engine::Debug::LogWarning("analytics: the app instance id request failed");
    } else {
      id = LoadOrCreateInstanceId(folder);
    }
    if (completion) completion(id);
  });
}

std::size_t Analytics::PendingEventCount() {
  auto service = Service::Current();
  return service ? service->PendingEvents() : 0;
}

}  // namespace platform::analytics
