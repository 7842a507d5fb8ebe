#pragma once
#include <functional>

// The session services' calls into the ads facade, which the ads folder fills
// in (ads/AdLinks.cpp); without the facade in the scene each answers false.
namespace ad_links {

using Callback = std::function<void()>;

// Whether an ad could be shown right now (online, the SDK ready).
bool CanShowAd();
// The preloads of the next rewarded and app-open ads, each load step told
// through its callback; false when there is no facade to ask.
bool LoadRewarded(Callback requested, Callback loaded, Callback failed);
bool LoadAppOpen(Callback requested, Callback loaded, Callback failed);

}  // namespace ad_links
