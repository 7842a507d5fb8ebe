#pragma once
#include <array>
#include <string_view>

#include "ads/AdCallbacks.h"
#include "ads/AdManager.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/PersistentEvent.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/ui/Button.h"

namespace Vantoro::AdMob {

// When an ad button loads its ad.
enum class LoadingTypes {
  Custom = 0,    // never by itself: someone else loads
  Creation = 1,  // once, when the button is created
  Enable = 2,    // each time the button is enabled
  Instant = 3,   // no preload: a click loads and shows one unit
};

// What the three ad buttons share: a UI button that loads its format at the
// chosen moment, shows it on click through the facade, hands every ad
// callback to the event lists set in the scene, and stays greyed out while
// ads cannot be shown. `Self` (the button of one format) supplies that
// format's facade calls: Load, Display and Instant.
template <class Self>
class AdButton : public engine::Component {
 private:
  bool greyedForAds_ = false;  // this button, not the game, made it non-interactable

 public:
  int _adIndex = -1;
  LoadingTypes _loadingType = LoadingTypes::Custom;
  bool _reload = true;
  engine::PersistentEvent<> _onAdRequested, _onLoadSuccess, _onLoadFail, _onAdOpen, _onAdClose, _onViewSuccess,
      _onViewFail, _onRewardGranted;
  engine::Ref<engine::Button> _button;
  bool _canShowAd = false;

  void SetIndex(int adIndex) { _adIndex = adIndex; }
  void SetReload(bool reload) { _reload = reload; }

  void LoadAd() {
    if (AdManager* ads = AdManager::Main.get()) static_cast<Self*>(this)->Load(*ads);
  }
  void DisplayAd() {
    AdManager* ads = AdManager::Main.get();
    if (!ads) return;
    if (_loadingType == LoadingTypes::Instant)
      static_cast<Self*>(this)->Instant(*ads);
    else
      static_cast<Self*>(this)->Display(*ads);
  }

  void Awake() override {
    _button = gameObject()->template GetComponent<engine::Button>();
    if (_button) {
      engine::Ref<Self> self(static_cast<Self*>(this));
      _button->onClick.AddListener([self] {
        if (self) self->DisplayAd();
      });
    }
    if (_loadingType == LoadingTypes::Creation) LoadAd();
  }
  void OnEnable() override {
    if (_loadingType == LoadingTypes::Enable) LoadAd();
  }
  // Greys the button out while ads cannot be shown and gives it back when
  // they can; a button the game itself made non-interactable (a reward
  // already paid) stays so.
  void Update() override {
    _canShowAd = AdManager::Main && AdManager::Main->CanShowAd();
    if (!_button) return;
    if (!_canShowAd) {
      if (_button->interactable) {
        _button->SetInteractable(false);
        greyedForAds_ = true;
      }
    } else if (greyedForAds_) {
      _button->SetInteractable(true);
      greyedForAds_ = false;
    }
  }

 protected:
  // A callback that runs one of this button's event lists, if the button is still there.
  AdCallback Raise(engine::PersistentEvent<> AdButton::*list) {
    engine::Ref<Self> self(static_cast<Self*>(this));
    return [self, list] {
      if (self) (static_cast<AdButton*>(self.get())->*list).Invoke();
    };
  }

  template <class T>
  static void ReflectCommon(engine::TypeBuilder<T>& t) {
    t.field("_adIndex", static_cast<int T::*>(&T::_adIndex))
        .field("_loadingType", static_cast<LoadingTypes T::*>(&T::_loadingType))
        .field("_reload", static_cast<bool T::*>(&T::_reload))
        .field("_onAdRequested", static_cast<engine::PersistentEvent<> T::*>(&T::_onAdRequested))
        .field("_onLoadSuccess", static_cast<engine::PersistentEvent<> T::*>(&T::_onLoadSuccess))
        .field("_onLoadFail", static_cast<engine::PersistentEvent<> T::*>(&T::_onLoadFail))
        .field("_onAdOpen", static_cast<engine::PersistentEvent<> T::*>(&T::_onAdOpen))
        .field("_onAdClose", static_cast<engine::PersistentEvent<> T::*>(&T::_onAdClose))
        .field("_onViewSuccess", static_cast<engine::PersistentEvent<> T::*>(&T::_onViewSuccess))
        .field("_onViewFail", static_cast<engine::PersistentEvent<> T::*>(&T::_onViewFail))
        .op("SetIndex", static_cast<void (T::*)(int)>(&T::SetIndex))
        .op("SetReload", static_cast<void (T::*)(bool)>(&T::SetReload))
        .op("LoadAd", static_cast<void (T::*)()>(&T::LoadAd))
        .op("DisplayAd", static_cast<void (T::*)()>(&T::DisplayAd));
  }
};

}  // namespace Vantoro::AdMob

namespace engine {
inline constexpr std::array<std::string_view, 4> kLoadingTypesNames = {"Custom", "Creation", "Enable", "Instant"};
ENGINE_NAMED_ENUM_CODEC(Vantoro::AdMob::LoadingTypes, kLoadingTypesNames);
}  // namespace engine
