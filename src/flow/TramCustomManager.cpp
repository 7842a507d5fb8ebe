#include "flow/TramCustomManager.h"

#include <memory>

#include "ads/FallbackAdsManager.h"
#include "economy/StoreManager.h"
#include "flow/GamePlay.h"
#include "flow/ShowField.h"
#include "flow/SelectionManager.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/render/MeshRenderer.h"
#include "services/FirebaseManager.h"
#include "tram/TramPlayerManager.h"

using engine::GameObject;
using engine::PlayerPrefs;

namespace {
using screens::Show;
std::string UnlockKey(int index) { return "CustomMatBuy" + std::to_string(index); }
GameObject* PlayerTram() {
  auto* players = TramPlayerManager::Instance.get();
  return players ? players->MainTramPlayer.get() : nullptr;
}
GameObject* TramOnShow() { return GamePlay::instance ? GamePlay::instance->_SelectionTram.get() : nullptr; }
}  // namespace

int TramCustomManager::MaterialPrice(int index) { return index <= 0 ? 0 : index * 1000; }

bool TramCustomManager::IsMaterialUnlocked(int index) { return index == 0 || PlayerPrefs::HasKey(UnlockKey(index)); }

int TramCustomManager::AppliedMaterial() { return PlayerPrefs::GetInt("MatBuy", 0); }

void TramCustomManager::Awake() { instance = this; }

// The tram spawned for play is already there (it is made in the spawner's
// Start, which runs first): dress it in the applied material.
void TramCustomManager::Start() { SetTramMatOnStart(); }

void TramCustomManager::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

bool TramCustomManager::PutMaterial(GameObject* tram, int index) const {
  if (!tram) return false;
  if (index < 0 || index >= int(TramCustomMaterials.size()) || !TramCustomMaterials[size_t(index)]) {
    engine::Debug::LogWarning("No tram body material " + std::to_string(index));
    return false;
  }
  engine::Transform* t = tram->transform();
  engine::Transform* body = t && t->childCount() > 0 ? t->GetChild(0) : nullptr;
  auto* renderer = body ? body->gameObject()->GetComponent<engine::MeshRenderer>() : nullptr;
  if (!renderer) {
    engine::Debug::LogWarning("Tram " + tram->name + " has no body to dress");
    return false;
  }
  renderer->SetSharedMaterial(TramCustomMaterials[size_t(index)]);
  return true;
}

void TramCustomManager::TramCustomizationActive() {
  auto* sel = SelectionManager::instance.get();
  if (!sel) return;
  Show(_tramCustomWindow, PlayerPrefs::HasKey("TramBuy" + std::to_string(sel->tramSelectionIndex)));
}

void TramCustomManager::SetMatOnTramSelection() {
  auto* sel = SelectionManager::instance.get();
  if (!sel || !SelectionManager::IsTramOwned(sel->tramSelectionIndex) || !PlayerPrefs::HasKey("MatBuy")) return;
  int applied = AppliedMaterial();
  _customMat = applied;
  MarkOnly(applied);
  PutMaterial(TramOnShow(), applied);
}

void TramCustomManager::SetTramMatOnStart() { PutMaterial(PlayerTram(), AppliedMaterial()); }

void TramCustomManager::TramCustomMat(int Index) {
  if (Index < 0 || Index >= int(TramCustomMaterials.size())) {
    engine::Debug::LogWarning("No material tile " + std::to_string(Index));
    return;
  }
  _customMat = Index;
  RefreshTiles();
  auto* sel = SelectionManager::instance.get();
  if (IsMaterialUnlocked(Index)) {
    TramPurchBtn(false);
    MarkOnly(Index);
    if (sel) {
      Show(sel->selectedText, false);
      Show(sel->selectBtn, true);
    }
  } else {
    TramPurchBtn(true);
    MatPriceAssign();
    if (sel) {
      Show(sel->selectedText, false);
      Show(sel->selectBtn, false);
    }
  }
  PutMaterial(TramOnShow(), _customMat);
}

void TramCustomManager::MatPriceAssign() {
  _matPrice = MaterialPrice(_customMat);
  if (materialPriceText) materialPriceText->SetText(std::to_string(_matPrice));
}

void TramCustomManager::TramPurchBtn(bool Check) { Show(_tramCustomPurBtn, Check); }

void TramCustomManager::TramMatOnCash() { TramMatBuy(_matPrice); }

void TramCustomManager::TramMatBuy(int buyAmount) {
  // A material already unlocked is never paid for again.
  if (IsMaterialUnlocked(_customMat)) return;
  if (_customMat < 0 || _customMat >= int(TramCustomMaterials.size())) {
    engine::Debug::LogWarning("No material " + std::to_string(_customMat) + " to buy");
    return;
  }
  auto* store = StoreManager::instance.get();
  int shown = store ? store->totalCoins : StoreManager::Balance();
  auto* sel = SelectionManager::instance.get();
  // The shown balance may lag the stored one; the stored one decides. The
  // material is unlocked and worn in the same write that pays for it.
  if (shown < buyAmount || !StoreManager::SpendCoins(buyAmount, CoinCause::MaterialPurchase,
                                                     {{UnlockKey(_customMat), 1}, {"MatBuy", _customMat}})) {
    if (sel) Show(sel->noEnoughCoins, true);
    return;
  }
  LogEvent("tram_" + std::to_string(PlayerPrefs::GetInt("TramIndex", 0)) + "_Mat" + std::to_string(_customMat) +
           "_unlock_click");
  AppliedTramCustomMat();
  if (store) store->CoinsUpdate();
}

std::string TramCustomManager::EventName(int material, const std::string& ending) const {
  return "tram_" + std::to_string(PlayerPrefs::GetInt("TramIndex", 0)) + "_Mat" + std::to_string(material) +
         "_unlock_RVD_" + ending;
}

void TramCustomManager::TramMatByAd() {
  LogEvent(EventName(_customMat, "click"));
  auto* ads = FallbackAdsManager::Instance.get();
  if (!ads) {
    engine::Debug::LogWarning("No ad requests in this scene: the material stays locked");
    return;
  }
  engine::Ref<TramCustomManager> self = this;
  // One request pays at most once, and only for the material it was asked for.
  auto paid = std::make_shared<bool>(false);
  int material = _customMat;
  ads->ShowRewarded(
      -1, true,
      [self] {
        if (self) self->LogEvent(self->EventName(self->_customMat, "showed"));
      },
      [self] {
        if (self) self->LogEvent(self->EventName(self->_customMat, "closed"));
      },
      [self] {
        if (self) self->LogEvent(self->EventName(self->_customMat, "failed"));
      },
      [self, paid, material] {
        if (!self || *paid) return;
        *paid = true;
        self->_customMat = material;
        self->AppliedTramCustomMat();
        self->LogEvent(self->EventName(self->_customMat, "received"));
      });
}

void TramCustomManager::AppliedTramCustomMat() {
  if (_customMat < 0 || _customMat >= int(TramCustomMaterials.size())) {
    engine::Debug::LogWarning("No material " + std::to_string(_customMat) + " to unlock");
    return;
  }
  // The tram may be hidden or gone while the window is open: the unlock is
  // stored all the same, and the next spawn wears it.
  PutMaterial(PlayerTram(), _customMat);
  PlayerPrefs::SetInt("MatBuy", _customMat);
  PlayerPrefs::SetInt(UnlockKey(_customMat), 1);
  TramPurchBtn(false);
  if (auto* sel = SelectionManager::instance.get()) Show(sel->selectedText, true);
  MarkOnly(_customMat);
}

int TramCustomManager::CheckSelected() const {
  for (size_t i = 0; i < _tramMatSelectedImg.size(); ++i)
    if (_tramMatSelectedImg[i] && _tramMatSelectedImg[i]->activeSelf()) return int(i);
  return -1;
}

void TramCustomManager::SetSelectedMatOnBack() {
  int marked = CheckSelected();
  if (marked < 0) return;
  PutMaterial(PlayerTram(), marked);
  PlayerPrefs::SetInt("MatBuy", marked);
}

void TramCustomManager::MarkOnly(int index) {
  for (size_t i = 0; i < _tramMatSelectedImg.size(); ++i) Show(_tramMatSelectedImg[i], int(i) == index);
  RefreshTiles();
}

void TramCustomManager::RefreshTiles() {
  for (size_t i = 0; i < _tramMatLockImg.size(); ++i) Show(_tramMatLockImg[i], !IsMaterialUnlocked(int(i)));
  for (size_t i = 0; i < _tramMatPreviewImg.size(); ++i) Show(_tramMatPreviewImg[i], int(i) == _customMat);
}

void TramCustomManager::LogEvent(const std::string& name) {
  if (auto* fb = Vantoro::Firebase::FirebaseManager::Main.get()) fb->LogEvent(name, this);
}

void TramCustomManager::Reflect(engine::TypeBuilder<TramCustomManager>& t) {
  t.field<&TramCustomManager::_tramCustomWindow>()
      .field<&TramCustomManager::_tramCustomPurBtn>()
      .field<&TramCustomManager::_tramMatSelectedImg>()
      .field<&TramCustomManager::_tramMatLockImg>()
      .field<&TramCustomManager::_tramMatPreviewImg>()
      .field<&TramCustomManager::TramCustomMaterials>()
      .field<&TramCustomManager::materialPriceText>()
      .op<&TramCustomManager::TramCustomizationActive>()
      .op<&TramCustomManager::SetMatOnTramSelection>()
      .op<&TramCustomManager::SetTramMatOnStart>()
      .op<&TramCustomManager::TramCustomMat>()
      .op<&TramCustomManager::TramMatOnCash>()
      .op<&TramCustomManager::TramMatByAd>()
      .op<&TramCustomManager::SetSelectedMatOnBack>()
      .op<&TramCustomManager::TramPurchBtn>()
      .executionOrder(50);
}

TL_REGISTER_TYPE(TramCustomManager)
