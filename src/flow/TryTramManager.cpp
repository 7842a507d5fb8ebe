#include "flow/TryTramManager.h"

#include <memory>

#include "ads/FallbackAdsManager.h"
#include "flow/TramCustomManager.h"
#include "flow/GamePlay.h"
#include "flow/PlayerTramSwap.h"
#include "flow/SelectionManager.h"
#include "flow/ShowField.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "platform/engine/core/Random.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/tween/TransformTweens.h"
#include "services/AnalyticsCallbacks.h"
#include "services/FirebaseManager.h"
#include "tram/CameraFollow.h"
#include "tram/TramPlayerManager.h"

using engine::GameObject;
using Vantoro::Firebase::LogLater;

namespace {
using screens::Show;
using screens::ShowObject;
constexpr const char* kTryButtonTween = "GamePlayTryButton";
}  // namespace

void TryTramManager::Awake() { instance = this; }

void TryTramManager::OnDestroy() {
  // Another manager may already have registered itself, so only the current holder clears the
  // slot.
  if (instance.get() == this) instance = nullptr;
}

// Opens the pop-up without a model, which InitTramOnPopUp supplies. Later reverses the fog, panel,
// background and camera changes, but leaves the main menu hidden.
void TryTramManager::OnOffOthers() {
  engine::RenderSettings::fog = false;
  Show(_mainMenu, false);
  Show(_popUpTramPanel, true);
  Show(_TryPopBg, true);
  Show(_TramPopCam, true);
  popUpOpen_ = true;
}

void TryTramManager::InitTramOnPopUp() {
  _tramPos = kTramPos;
  int count = SelectionManager::instance ? SelectionManager::instance->TramCount() : int(_trams.size());
  int chosen = engine::PlayerPrefs::GetInt("TramIndex", 0);
  // A stored index outside the list excludes nothing from the draw, so one tram is then enough.
  // With count 1, a stored 0 leaves nothing to offer, while a stored 5 still allows tram 0.
  bool chosenInRange = chosen >= 0 && chosen < count;
  // The draw needs a tram other than the chosen one; without it there is
  // nothing to offer and the level just starts.
  if (count < (chosenInRange ? 2 : 1)) {
    engine::Debug::LogWarning("No other tram to offer; the level starts");
    Later();
    return;
  }
  // Draws again until the result differs from the chosen tram; the count check above guarantees
  // that this ends. With 3 trams and tram 1 chosen, the result is 0 or 2.
  do {
    tramIndex = engine::Random::Range(0, count);
  } while (tramIndex == chosen);
  // The count may come from the selection screen's list, so a drawn index can lie past the end of
  // _trams.
  if (tramIndex >= int(_trams.size()) || !_trams[size_t(tramIndex)]) {
    engine::Debug::LogWarning("No display model for tram " + std::to_string(tramIndex));
    return;
  }
  if (_popUpTramObj) engine::Object::Destroy(_popUpTramObj.get());
  _popUpTramObj = engine::Instantiate(_trams[size_t(tramIndex)], _tramPos, transform()->rotation());
  if (!_popUpTramObj) return;
  // Pops up a fifth past its size and settles back.
  engine::Transform* t = _popUpTramObj->transform();
  // The completion callback keeps its own reference and tests it, because Later can destroy the
  // model while it is still growing.
  engine::Ref<GameObject> model = _popUpTramObj;
  platform::tween::DOScale(t, t->localScale() * 1.2f, 0.3f)
      ->SetEase(platform::tween::Ease::OutQuad)
      ->SetTarget(model.get())
      ->OnComplete([model] {
        if (!model) return;
        // The scale is read again at the peak: a model of scale 2 grows to 2.4 and is divided back
        // to 2.
        engine::Transform* mt = model->transform();
        platform::tween::DOScale(mt, mt->localScale() / 1.2f, 0.3f)
            ->SetEase(platform::tween::Ease::InQuad)
            ->SetTarget(model.get());
      });
}

void TryTramManager::TryTramAdbtn() {
  // popUpOpen_ is true only between OnOffOthers and Later, so a late press on a closing panel asks
  // for no ad.
  if (!popUpOpen_ || IsTryTramGranted) return;
  AskForTrial("", false);
}

// IsTryTramButtonActive reads the other way round from its name: true means that the button has
// been withdrawn.
void TryTramManager::TryTramAdbtnGameplay() {
  // Taken away at the pick-up: the passengers ride in the player's tram.
  if (IsTryTramButtonActive || IsTryTramGranted) return;
  AskForTrial("GP_", true);
}

void TryTramManager::AskForTrial(const std::string& prefix, bool fromGameplay) {
  // Copied now, so that every event of this request names the same tram even if tramIndex is drawn
  // again before the ad ends.
  int offered = tramIndex;
  // For tram 3 asked during play, "click" gives "GP_try_tram3_unlock_RVD_click"; from the pop-up
  // the "GP_" is absent.
  auto name = [prefix, offered](const char* ending) {
    return prefix + "try_tram" + std::to_string(offered) + "_unlock_RVD_" + ending;
  };
  LogEvent(name("click"));
  auto* ads = FallbackAdsManager::Instance.get();
  if (!ads) {
    engine::Debug::LogWarning("No ad requests in this scene: no trial");
    return;
  }
  // The reward arrives later, when this object may be gone, so the callback holds a reference it
  // can test instead of a bare pointer.
  engine::Ref<TryTramManager> self = this;
  ads->ShowRewarded(
      -1, true,
      LogLater(this, name("showed")), LogLater(this, name("closed")), LogLater(this, name("failed")),
      [self, name, fromGameplay] {
        // One trial per scene, however many rewards arrive.
        if (!self || self->IsTryTramGranted) return;
        // Tested again here because the pick-up can happen between the request and the reward.
        if (fromGameplay && self->IsTryTramButtonActive) {
          engine::Debug::LogWarning("The pick-up came first: the trial is not given");
          return;
        }
        self->SpawnPlayerInGP();
        if (fromGameplay && self->_TryPopIconButton) ShowObject(self->_TryPopIconButton->gameObject(), false);
        self->LogEvent(name("received"));
      });
}

// Serves as the refusal, as the way out when there is no tram to offer, and as the last step of a
// granted trial. It therefore has to cope with a pop-up that was never opened or has no model.
void TryTramManager::Later() {
  engine::RenderSettings::fog = true;
  Show(_popUpTramPanel, false);
  Show(_TramPopCam, false);
  Show(_TryPopBg, false);
  popUpOpen_ = false;
  if (GamePlay* flow = GamePlay::instance.get()) {
    flow->TramFollowEnableDisable(true);
    flow->DotweenForward();
    flow->OnNotShowTryPopup();
  }
  if (_popUpTramObj) engine::Object::Destroy(_popUpTramObj.get());
  _popUpTramObj = nullptr;
}

void TryTramManager::SpawnPlayerInGP() {
  auto* players = TramPlayerManager::Instance.get();
  // The index was drawn against another list, so it is checked against the player trams before the
  // trial is marked as granted.
  if (!players || tramIndex < 0 || tramIndex >= int(players->Trams.size()) || !players->Trams[size_t(tramIndex)]) {
    engine::Debug::LogWarning("No tram " + std::to_string(tramIndex) + " to lend");
    return;
  }
  // Set before the swap and never cleared here, which blocks further requests and rewards for the
  // life of this object.
  IsTryTramGranted = true;
  SwapPlayerTram(*players, tramIndex, *transform(), TramCustomManager::instance.get());
  // The swap replaces the player's tram, so the camera must be given the new one before Later
  // resumes the following.
  if (CameraFollow::instance) CameraFollow::instance->AssignPlayer();
  Later();
}

void TryTramManager::TryGPButtonOnGp() {
  if (IsTryTramGranted || IsTryTramButtonActive) return;
  StartCoroutine(TryButtonWhileOffered());
}

// Shows the button, then sleeps until TryOnGp(true) withdraws the offer and the slide is played
// backwards. A granted trial does not wake it; the reward callback hides the button itself.
engine::Routine TryTramManager::TryButtonWhileOffered() {
  if (_TryPopIconButton) {
    ShowObject(_TryPopIconButton->gameObject(), true);
    _TryPopIconButton->DOPlayForwardById(kTryButtonTween);
  }
  // tramIndex keeps the last drawn number and starts at 0; with no icon for it, the button keeps
  // its present picture.
  if (_tramButtonIcon && tramIndex >= 0 && tramIndex < int(_tramsIcon.size()))
    _tramButtonIcon->SetSprite(_tramsIcon[size_t(tramIndex)]);
  co_await engine::WaitUntil([this] { return IsTryTramButtonActive; });
  if (_TryPopIconButton) _TryPopIconButton->DOPlayBackwardsById(kTryButtonTween);
}

void TryTramManager::TryOnGp(bool check) { IsTryTramButtonActive = check; }

void TryTramManager::LogEvent(const std::string& name) {
  if (auto* fb = Vantoro::Firebase::FirebaseManager::Main.get()) fb->LogEvent(name, this);
}

void TryTramManager::Reflect(engine::TypeBuilder<TryTramManager>& t) {
  t.field<&TryTramManager::_trams>()
      .field<&TryTramManager::_tramsIcon>()
      .field<&TryTramManager::_tramButtonIcon>()
      .field<&TryTramManager::_popUpTramPanel>()
      .field<&TryTramManager::_TryPopBg>()
      .field<&TryTramManager::_TramPopCam>()
      .field<&TryTramManager::_mainMenu>()
      .field<&TryTramManager::_TryPopIconButton>()
      .field<&TryTramManager::IsTryTramButtonActive>()
      .op<&TryTramManager::OnOffOthers>()
      .op<&TryTramManager::InitTramOnPopUp>()
      .op<&TryTramManager::TryTramAdbtn>()
      .op<&TryTramManager::Later>()
      .op<&TryTramManager::SpawnPlayerInGP>()
      .op<&TryTramManager::TryGPButtonOnGp>()
      .op<&TryTramManager::TryOnGp>()
      .op<&TryTramManager::TryTramAdbtnGameplay>();
}

TL_REGISTER_TYPE(TryTramManager)
