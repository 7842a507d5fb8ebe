#include "platform/ads_sdk/HouseNetwork.h"

#include <cmath>
#include <mutex>
#include <random>

#include "platform/ads_sdk/HouseAdScript.h"

namespace platform::ads {
namespace {
std::mutex mutex;
HouseNetworkSettings settings;
std::mt19937_64 rng{std::random_device{}()};
std::uint64_t responses = 0;
}  // namespace

void HouseNetwork::Configure(const HouseNetworkSettings& s) {
  std::lock_guard lock(mutex);
  settings = s;
}

HouseNetworkSettings HouseNetwork::Settings() {
  std::lock_guard lock(mutex);
  return settings;
}

void HouseNetwork::Seed(std::uint64_t seed) {
  std::lock_guard lock(mutex);
  rng.seed(seed);
  // Restarting the counter with the generator makes a seeded run repeat its response ids too, from
  // house-1.
  responses = 0;
}

HouseNetwork::Answer HouseNetwork::Decide(AdFormat format, const std::string& adUnitId) {
  // Taken before the id is checked, so a request with an empty id still uses up a scripted entry.
  auto scripted = HouseAdScript::TakeNextLoad();
  std::lock_guard lock(mutex);
  Answer a;
  a.responseInfo = {"house-" + std::to_string(++responses), kSourceName, kAdapterClassName};
  auto fail = [&](int code, const std::string& message) {
    LoadAdError e;
    e.code = code;
    e.message = message;
    e.responseInfo = a.responseInfo;
    a.error = e;
  };
  if (adUnitId.empty()) {
    fail(kErrorCodeInvalidRequest, "Invalid request: the ad unit id is empty.");
    return a;
  }
  const FormatSettings& f = settings[format];
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  // The fill draw happens only after the failure draw has passed: rates of 0.02 and 0.9 fill 0.98
  // * 0.9, about 88%.
  if (scripted) {
    if (scripted->fails) fail(scripted->code, scripted->message);
  } else if (unit(rng) < f.failureRate) {
    fail(kErrorCodeNetwork, "Network error: the house network did not answer.");
  } else if (unit(rng) >= f.fillRate) {
    fail(kErrorCodeNoFill, "No fill.");
  }
  // The upper bound of the pick is inclusive, and size() - 1 would wrap round on an empty list.
  if (!a.error && !settings.promotions.empty()) {
    std::uniform_int_distribution<size_t> pick(0, settings.promotions.size() - 1);
    a.promotion = settings.promotions[pick(rng)];
  }
  return a;
}

std::chrono::milliseconds HouseNetwork::Latency(AdFormat format) {
  std::lock_guard lock(mutex);
  return std::chrono::milliseconds(settings[format].latencyMs);
}

AdValue HouseNetwork::ImpressionValue(AdFormat format) {
  std::lock_guard lock(mutex);
  AdValue v;
  // An eCPM of 4.0 gives 4.0 * 1e6 / 1000 = 4000 micros.
  v.valueMicros = std::llround(settings[format].ecpm * 1e6 / 1000.0);
  v.currencyCode = settings.currencyCode;
  v.precision = AdValuePrecision::PublisherProvided;
  return v;
}

std::chrono::steady_clock::time_point HouseNetwork::Now() {
  return HouseAdScript::ClockNow();
}

}  // namespace platform::ads
