// Remote configuration: the file in the data folder and every value read
// back from it. A refused file keeps the defaults; every value reads as each type.
#include <future>
#include <memory>

#include "FuzzSupport.h"
#include "platform/analytics_sdk/ConfigValue.h"
#include "platform/analytics_sdk/RemoteConfig.h"

using platform::analytics::ConfigValue;
using platform::analytics::RemoteConfig;

namespace {

void ReadAll(const ConfigValue& v) {
  (void)v.BooleanValue();
  (void)v.LongValue();
  (void)v.DoubleValue();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog();
  // The bytes as one value's text.
  ReadAll(ConfigValue("k", fuzz::Text(data, size), platform::analytics::ValueSource::RemoteValue));

  static std::shared_ptr<RemoteConfig> rc = [] {
    platform::analytics::ServiceConfig c;
    c.dataFolder = fuzz::Scratch();
    auto r = std::make_shared<RemoteConfig>(c, std::make_shared<platform::analytics::Worker>());
    r->SetDefaults({{"AllAds", true}, {"Interstitial_time", std::int64_t{30}}});
    return r;
  }();
  fuzz::WriteScratch("remote_config.json", data, size);
  std::promise<void> fetched, activated;
  rc->FetchAsync(0, [&](bool) { fetched.set_value(); });
  fetched.get_future().wait();
  rc->ActivateAsync([&](bool) { activated.set_value(); });
  activated.get_future().wait();
  for (const auto& key : rc->Keys()) ReadAll(rc->GetValue(key));
  return 0;
}
