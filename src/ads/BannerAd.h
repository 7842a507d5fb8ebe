/*
 * Declares a component that holds banner units in a list and addresses them by index. A unit pairs
 * configured settings (ID, position, type, autoplay flag) with run-time state such as its view and
 * reload routine. Request counts and reload routines exist twice, once per unit and once for the
 * whole component, and the back-off helpers are split the same way. The name tables at the end
 * give the banner type and position enums their text form.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ads/AdCallbacks.h"
#include "platform/ads_sdk/AdSize.h"
#include "platform/ads_sdk/BannerView.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/content/NamedEnum.h"
#include "platform/engine/content/Reflection.h"

namespace Vantoro::AdMob {

// Banner views, one per unit: created and loaded at the unit's position in
// its size (standard, adaptive at full width, medium rectangle), shown,
// hidden, moved and destroyed on request. Collapsible requests never retry.
class BannerAd : public engine::Component {
 public:
  static constexpr const char* TEST_AD_ID = "ca-app-pub-3940256099942544/6300978111";

  struct BannerAdUnit {
    enum class BannerType { Normal = 0, Adaptive = 1, Rectangle = 2 };
    std::string AdUnitID;
    bool ExcludeFromAutoplay = false;
    platform::ads::AdPosition _adPosition = platform::ads::AdPosition::Bottom;
    BannerType _bannerType = BannerType::Normal;
    std::unique_ptr<platform::ads::BannerView> _bannerView;
    engine::Coroutine _adReloadRoutine;
    int _adRequestsSent = 0;
    uint64_t serial = 0;

    BannerAdUnit() = default;
    // Copies the settings alone: the view has a single owner, so the copy starts with a null view,
    // no routine and zero counters. Declaring this also removes the implicit move, so when the
    // vector grows it copies its units and the views of the old elements are destroyed with them.
    // Add units before any view is created.
    BannerAdUnit(const BannerAdUnit& o)
        : AdUnitID(o.AdUnitID), ExcludeFromAutoplay(o.ExcludeFromAutoplay), _adPosition(o._adPosition),
          _bannerType(o._bannerType) {}
    // Overwrites the four settings and leaves the target's own view, routine, count and serial as
    // they were, so a unit that already has a view keeps it under the new settings.
    BannerAdUnit& operator=(const BannerAdUnit& o) {
      AdUnitID = o.AdUnitID;
      ExcludeFromAutoplay = o.ExcludeFromAutoplay;
      _adPosition = o._adPosition;
      _bannerType = o._bannerType;
      return *this;
    }
    static void Reflect(engine::TypeBuilder<BannerAdUnit>& t);
  };

  std::vector<BannerAdUnit> _bannerAdUnits;
  int _adIDIndex = 0;
  int _adRequestsSent = 0;
  engine::Coroutine _adReloadRoutine;

  void LoadBannerAd(int adIndex, AdCallback onAdRequested = {}, AdCallback onLoadSuccess = {},
                    AdCallback onLoadFail = {}, AdCallback onViewSuccess = {});
  void CollapsibleBannerAd(int adIndex, AdCallback onAdRequested = {}, AdCallback onLoadSuccess = {},
                           AdCallback onLoadFail = {}, AdCallback onViewSuccess = {});
  // The three short forms take at most an index and leave all four callbacks empty.
  void LoadBannerAdAuto() { LoadBannerAd(-1); }
  void LoadBannerAdAtIndex(int adIndex) { LoadBannerAd(adIndex); }
  void LoadCollapsibleBannerAd(int adIndex) { CollapsibleBannerAd(adIndex); }
  void ToggleBannerAd(int adIndex, bool show);
  void SetBannerAdPosition(int adIndex, platform::ads::AdPosition position);
  void DestroyBannerAd(int adIndex, bool stopReloading);
  void ResetReloadRequests();

  // The view of a unit, or null.
  platform::ads::BannerView* view(int adIndex) const;

  void OnDestroy() override;
  static void Reflect(engine::TypeBuilder<BannerAd>& t);

 private:
  int AdIDIndex();
  bool ValidIndex(int i) const;
  void UnitLoad(int i, bool reload, bool collapsible, AdCallback onAdRequested, AdCallback onLoadSuccess,
                AdCallback onLoadFail, AdCallback onViewSuccess);
  void UnitReset(int i);
  void OwnerBackOff(AdCallback reload);
  void UnitBackOff(int i, AdCallback reload);
  void UnitDestroy(int i, bool stopReloading);
};

}  // namespace Vantoro::AdMob

namespace engine {
// The order follows the enum values: index 0 is Normal, 1 Adaptive, 2 Rectangle. A new type needs
// its name at the matching place and a larger array size.
inline constexpr std::array<std::string_view, 3> kBannerTypeNames = {"Normal", "Adaptive", "Rectangle"};
ENGINE_NAMED_ENUM_CODEC(Vantoro::AdMob::BannerAd::BannerAdUnit::BannerType, kBannerTypeNames);
inline constexpr std::array<std::string_view, 8> kAdPositionNames = {"Top",        "Bottom",      "TopLeft", "TopRight",
                                                                     "BottomLeft", "BottomRight", "Center",  "Custom"};
ENGINE_NAMED_ENUM_CODEC(platform::ads::AdPosition, kAdPositionNames);
}  // namespace engine
