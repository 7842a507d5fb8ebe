#include "flow/SelectionManager.h"

#include <memory>

#include "ads/FallbackAdsManager.h"
#include "economy/StoreManager.h"
#include "flow/TramCustomManager.h"
#include "flow/GamePlay.h"
#include "flow/ShowField.h"
#include "flow/LevelManager.h"
#include "flow/PlayerTramSwap.h"
#include "flow/UiManager.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/core/Transform.h"
#include "services/AnalyticsCallbacks.h"
#include "services/FirebaseManager.h"
#include "services/SoundManager.h"
#include "tram/CameraFollow.h"
#include "tram/TramPlayerManager.h"

using engine::GameObject;
using engine::PlayerPrefs;
using Vantoro::Firebase::LogLater;

namespace {
using screens::Show;
std::string OwnedKey(int tram) { return "TramBuy" + std::to_string(tram); }
int ShownLevel() { return LevelManager::PlayingLevelNo(); }
}  // namespace

// Tram 0 is owned even when its key is absent; for the others only a stored 1 counts.
bool SelectionManager::IsTramOwned(int tram) { return tram == 0 || PlayerPrefs::GetInt(OwnedKey(tram), 0) == 1; }

void SelectionManager::Awake() { instance = this; }

void SelectionManager::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

void SelectionManager::Start() {
  int n = ShownLevel();
  if (currentLevel) currentLevel->SetText(std::to_string(n));
  if (nextLevel) nextLevel->SetText(std::to_string(n + 1));
  disableArrows();
  if (PlayerPrefs::GetInt(OwnedKey(tramSelectionIndex), 0) == 1) Show(selectBtn, true);
  if (GamePlay::instance) Show(GamePlay::instance->mainCamera, true);
  // Has to follow the line that may show selectBtn: it hides the button again when the viewed tram
  // is the applied one.
  seletecBtnActive();
  LevelTramActive();
  disableArrows();
}

void SelectionManager::LevelTramActive() {
  int n = ShownLevel();
  const bool bonus = LevelManager::CanShowBonusLevel(n);
  for (engine::Text* t : {levelNoMenu.get(), levelNo.get()})
    if (t) {
      if (bonus) t->SetMessage("level.bonus");
      else t->SetMessage("level.title", {{"level", n}});
    }
  buyTramIndex = PlayerPrefs::GetInt("TramIndex", 0);
  PlayerPrefs::SetInt("TramIndex", buyTramIndex);
  PlayerPrefs::SetInt("TramBuy0", 1);
}

// --- opening and browsing ---------------------------------------------------------

void SelectionManager::InstantiateTramSelection() {
  tramPos = kTramPos;
  GamePlay* flow = GamePlay::instance.get();
  // A model left on the stage is only switched on again; creating another would leave two standing
  // there.
  if (flow && flow->_SelectionTram)
    flow->_SelectionTram->SetActive(true);
  else
    ShowDisplayModel();
  // Must come before the delayed TramEventsCall, which finds the viewed tram by its active card.
  ShowTramInfo();
  Invoke("TramEventsCall", 0.1f);
  if (customManager) {
    customManager->TramCustomizationActive();
    customManager->SetMatOnTramSelection();
  }
}

void SelectionManager::ShowDisplayModel() {
  if (tramSelectionIndex < 0 || tramSelectionIndex >= TramCount() || !TramsSelection[size_t(tramSelectionIndex)]) {
    engine::Debug::LogWarning("No display model for tram " + std::to_string(tramSelectionIndex));
    return;
  }
  GameObject* model = engine::Instantiate(TramsSelection[size_t(tramSelectionIndex)], tramPos, transform()->rotation());
  if (GamePlay::instance) GamePlay::instance->_SelectionTram = model;
}

void SelectionManager::RightButton() { Browse(+1); }
void SelectionManager::LeftButton() { Browse(-1); }

void SelectionManager::Browse(int step) {
  int next = tramSelectionIndex + step;
  // There is no wrap-around: a step past either end changes nothing.
  if (next < 0 || next >= TramCount()) return;
  GameObject* shown = GamePlay::instance ? GamePlay::instance->_SelectionTram.get() : nullptr;
  // Removes a tagged tram other than the model on show, which is destroyed further down and must
  // not be destroyed twice.
  if (GameObject* tagged = GameObject::FindWithTag("Tram"); tagged && tagged != shown) engine::Object::Destroy(tagged);
  tramSelectionIndex = next;
  tramBuyBtnValues();
  TramAdBtnValues();
  // Comes after the two button refreshes, which show selectBtn for any owned tram; the applied one
  // needs it hidden.
  seletecBtnActive();
  if (customManager) {
    customManager->TramCustomizationActive();
    customManager->TramPurchBtn(false);
  }
  disableArrows();
  ShowTramInfo();
  Show(noEnoughCoins, false);
  // The old model goes even when hidden: only one stands on the stage.
  if (shown) engine::Object::Destroy(shown);
  // Cleared before the new model is made: if ShowDisplayModel finds no template and returns early,
  // the old reference does not remain.
  if (GamePlay::instance) GamePlay::instance->_SelectionTram = nullptr;
  ShowDisplayModel();
  if (customManager) customManager->SetMatOnTramSelection();
  TramEventsCall();
}

void SelectionManager::disableArrows() {
  int last = TramCount() - 1;
  // With five trams, index 0 hides the left arrow, index 4 the right, and 1 to 3 show both.
  if (tramSelectionIndex <= 0) Show(LeftBtn, false);
  if (tramSelectionIndex >= last) Show(Rightbtn, false);
  if (tramSelectionIndex > 0 && tramSelectionIndex < last) {
    Show(LeftBtn, true);
    Show(Rightbtn, true);
  }
}

void SelectionManager::tramBuyBtnValues() { ShowButtonsFor(tramsBtn); }

void SelectionManager::TramAdBtnValues() { ShowButtonsFor(tramsAdBtn); }

// Tram 0 needs no buying, so these lists start at tram 1: tram 3 uses element 2. All buttons are
// hidden first, so at most the viewed tram's one remains.
void SelectionManager::ShowButtonsFor(const std::vector<engine::Ref<engine::Button>>& perTram) {
  for (auto& b : perTram) Show(b, false);
  int i = tramSelectionIndex;
  if (IsTramOwned(i)) {
    Show(selectBtn, true);
  } else {
    Show(selectBtn, false);
    if (i >= 1 && i - 1 < int(perTram.size())) Show(perTram[size_t(i - 1)], true);
  }
}

void SelectionManager::seletecBtnActive() {
  if (tramSelectionIndex == PlayerPrefs::GetInt("TramIndex", 0)) {
    Show(selectedText, true);
    Show(selectBtn, false);
  } else {
    Show(selectedText, false);
  }
}

// Each tram has its own card of facts; only the viewed one's shows.
void SelectionManager::ShowTramInfo() {
  // The cards are matched to trams by position, so a list of another length is left as it is.
  if (int(tramInfo.size()) != TramCount()) return;
  for (size_t i = 0; i < tramInfo.size(); ++i) Show(tramInfo[i], int(i) == tramSelectionIndex);
}

void SelectionManager::TramEventsCall() {
  // The event numbers cards from 1, so index 0 is logged as 1; 4 is sent when no card is active.
  int k = 4;
  for (size_t i = 0; i < tramInfo.size(); ++i)
    if (tramInfo[i] && tramInfo[i]->activeSelf()) {
      k = int(i) + 1;
      break;
    }
  LogEvent("tram_selection_tram " + std::to_string(k) + " _checked");
}

// --- owning ------------------------------------------------------------------------

void SelectionManager::TramBuy(int buyAmount) {
  int i = tramSelectionIndex;
  // An owned tram is never paid for twice (a second tap before the buttons refresh).
  if (IsTramOwned(i)) return;
  if (i < 0 || i >= TramCount()) {
    engine::Debug::LogWarning("No tram " + std::to_string(i) + " to buy");
    return;
  }
  auto* store = StoreManager::instance.get();
  // Without a store object the stored balance stands in for the displayed one, so a purchase can
  // still go through.
  int shown = store ? store->totalCoins : StoreManager::Balance();
  // The stored balance decides: the shown one may lag behind it. The tram is
  // owned in the same write that pays for it.
  if (buyAmount < 0 || shown < buyAmount ||
      !StoreManager::SpendCoins(buyAmount, CoinCause::TramPurchase, {{OwnedKey(i), 1}})) {
    // A negative price, too few displayed coins and a payment that SpendCoins refuses all end
    // here, with the tram still locked.
    Show(noEnoughCoins, true);
    return;
  }
  Unlock(i);
  if (store) store->CoinsUpdate();
}

void SelectionManager::UnlockTramAdbtn() {
  // Fixed now, because the player may browse to another tram before the reward arrives.
  int i = tramSelectionIndex;
  // These event names carry the zero-based index: tram 2 gives
  // tram_selection_tram2_unlock_RVD_click.
  auto name = [i](const char* ending) { return "tram_selection_tram" + std::to_string(i) + "_unlock_RVD_" + ending; };
  LogEvent(name("click"));
  auto* ads = FallbackAdsManager::Instance.get();
  if (!ads) {
    engine::Debug::LogWarning("No ad requests in this scene: the tram stays locked");
    return;
  }
  engine::Ref<SelectionManager> self = this;
  // Held in shared memory so that copies of the callback see one flag; a bool captured by value
  // would be separate in each.
  auto paid = std::make_shared<bool>(false);
  ads->ShowRewarded(
      -1, true,
      LogLater(this, name("showed")), LogLater(this, name("closed")), LogLater(this, name("failed")),
      [self, name, paid, i] {
        // One request unlocks once, and the tram it was asked for.
        if (!self || *paid) return;
        *paid = true;
        self->Unlock(i);
        self->LogEvent(name("received"));
      });
}

void SelectionManager::UnlockTramByAd() { Unlock(tramSelectionIndex); }

void SelectionManager::Unlock(int tram) {
  if (tram < 0 || tram >= TramCount()) {
    engine::Debug::LogWarning("No tram " + std::to_string(tram) + " to unlock");
    return;
  }
  if (tramBuyParticles) tramBuyParticles->Play();
  Show(glowParticles, true);
  if (SoundManager::instance) SoundManager::instance->PlaySound(kPurchaseClip);
  // Has to be stored before the refreshes below, since they ask IsTramOwned and would otherwise
  // still offer the tram for sale.
  PlayerPrefs::SetInt(OwnedKey(tram), 1);
  tramBuyBtnValues();
  TramAdBtnValues();
  if (customManager) customManager->TramCustomizationActive();
  Show(TramUnlockPanel, true);
  if (UiManager::Instance) Show(UiManager::Instance->tramSelectionPanel, false);
  // Two zooms running together would both write fieldOfView each frame, so the earlier one is
  // stopped.
  if (zoom_) StopCoroutine(zoom_);
  zoom_ = StartCoroutine(ZoomCamera(45.f));
}

void SelectionManager::TramSelectionLateBtn() {
  if (zoom_) StopCoroutine(zoom_);
  zoom_ = StartCoroutine(ZoomCamera(55.f));
}

void SelectionManager::tramParticlesStop() {
  Show(glowParticles, false);
  if (tramBuyParticles) tramBuyParticles->Stop();
}

// Moves linearly from the camera's present value, so a zoom cut short is continued without a jump.
// From 55 to 45, a quarter second in gives 50.
engine::Routine SelectionManager::ZoomCamera(float fieldOfView) {
  if (!tramSelectionCam) co_return;
  float from = tramSelectionCam->fieldOfView;
  constexpr float kSeconds = 0.5f;
  for (float t = 0; t < kSeconds;) {
    co_await engine::NextFrame{};
    t += engine::Time::deltaTime;
    // Checked again after each wait, because the camera can be destroyed while the routine is
    // suspended.
    if (!tramSelectionCam) co_return;
    tramSelectionCam->fieldOfView = from + (fieldOfView - from) * std::min(t / kSeconds, 1.f);
  }
  tramSelectionCam->fieldOfView = fieldOfView;
}

// --- choosing ---------------------------------------------------------------------

void SelectionManager::SpawnPlayerInGP() {
  auto* players = TramPlayerManager::Instance.get();
  if (!players) {
    engine::Debug::LogWarning("No tram spawner: the chosen tram waits for the next level");
    return;
  }
  // Checked against the spawner's own list, not TramsSelection; this also meets SwapPlayerTram's
  // demand that the template exists.
  if (buyTramIndex < 0 || buyTramIndex >= int(players->Trams.size()) || !players->Trams[size_t(buyTramIndex)]) {
    engine::Debug::LogWarning("No tram template " + std::to_string(buyTramIndex));
    return;
  }
  SwapPlayerTram(*players, buyTramIndex, *transform(), customManager.get());
  Show(mainMenu, true);
}

void SelectionManager::LogEvent(const std::string& name) {
  if (auto* fb = Vantoro::Firebase::FirebaseManager::Main.get()) fb->LogEvent(name, this);
}

void SelectionManager::Reflect(engine::TypeBuilder<SelectionManager>& t) {
  t.field<&SelectionManager::tramSelectionIndex>()
      .field<&SelectionManager::TramsSelection>()
      .field<&SelectionManager::LeftBtn>()
      .field<&SelectionManager::Rightbtn>()
      .field<&SelectionManager::tramsBtn>()
      .field<&SelectionManager::tramsAdBtn>()
      .field<&SelectionManager::selectBtn>()
      .field<&SelectionManager::selectedText>()
      .field<&SelectionManager::noEnoughCoins>()
      .field<&SelectionManager::TramUnlockPanel>()
      .field<&SelectionManager::tramBuyParticles>()
      .field<&SelectionManager::glowParticles>()
      .field<&SelectionManager::tramSelectionCam>()
      .field<&SelectionManager::tramInfo>()
      .field<&SelectionManager::levelNo>()
      .field<&SelectionManager::levelNoMenu>()
      .field<&SelectionManager::currentLevel>()
      .field<&SelectionManager::nextLevel>()
      .field<&SelectionManager::mainMenu>()
      .field<&SelectionManager::gamePanel>()
      .field<&SelectionManager::customManager>()
      .op<&SelectionManager::InstantiateTramSelection>()
      .op<&SelectionManager::RightButton>()
      .op<&SelectionManager::LeftButton>()
      .op<&SelectionManager::TramBuy>()
      .op<&SelectionManager::UnlockTramAdbtn>()
      .op<&SelectionManager::UnlockTramByAd>()
      .op<&SelectionManager::TramSelectionLateBtn>()
      .op<&SelectionManager::tramParticlesStop>()
      .op<&SelectionManager::LevelTramActive>()
      .op<&SelectionManager::SpawnPlayerInGP>()
      .op<&SelectionManager::seletecBtnActive>()
      .op<&SelectionManager::disableArrows>()
      .op<&SelectionManager::tramBuyBtnValues>()
      .op<&SelectionManager::TramAdBtnValues>()
      .op<&SelectionManager::TramEventsCall>();
}

TL_REGISTER_TYPE(SelectionManager)
