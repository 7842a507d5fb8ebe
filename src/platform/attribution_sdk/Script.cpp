/*
 * Keeps the answers tests prescribe for InitSdk behind one mutex. An empty optional means nothing
 * is scripted and InitSdk uses its own outcome. The getters return copies, so a later change does
 * not reach a caller that has already read.
 */
#include "platform/attribution_sdk/Script.h"

#include <mutex>

namespace platform::attribution {
namespace {

std::mutex g_mutex;
std::optional<int> g_initCode;
std::optional<std::pair<int, AttributionTable>> g_result;

}  // namespace

void Script::Reset() {
  std::lock_guard lock(g_mutex);
  g_initCode.reset();
  g_result.reset();
}

void Script::SetInitCode(std::optional<int> code) {
  std::lock_guard lock(g_mutex);
  g_initCode = code;
}

void Script::SetAttributionResult(int code, const AttributionTable& table) {
  std::lock_guard lock(g_mutex);
  g_result = std::make_pair(code, table);
}

std::optional<int> Script::InitCode() {
  std::lock_guard lock(g_mutex);
  return g_initCode;
}

std::optional<std::pair<int, AttributionTable>> Script::AttributionResult() {
  std::lock_guard lock(g_mutex);
  return g_result;
}

}  // namespace platform::attribution
