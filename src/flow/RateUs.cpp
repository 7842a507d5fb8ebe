#include "flow/RateUs.h"

#include "flow/GamePlay.h"
#include "flow/UiManager.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "tram/TramPlayerManager.h"
#include "tram/TramTrackFollower.h"

int RateUs::Stars() { return engine::PlayerPrefs::GetInt("stars", 0); }

void RateUs::ShowStars(int count) {
  // A count of 3 activates indices 0 to 2 and clears the rest; 0 clears them all.
  for (size_t i = 0; i < starsBtn.size(); ++i)
    if (starsBtn[i]) starsBtn[i]->SetActive(int(i) < count);
}

void RateUs::Start() { ShowStars(Stars()); }

void RateUs::stars(int starscount) {
  if (answering_) return;
  engine::PlayerPrefs::SetInt("stars", starscount);
  ShowStars(starscount);
  if (_pickAStar) _pickAStar->SetActive(false);
}

void RateUs::submit() {
  if (answering_) return;  // one answer per opening
  if (Stars() <= 0) {
    // Nothing chosen yet: ask for a star rather than thank for nothing.
    if (_pickAStar) _pickAStar->SetActive(true);
    if (pickAStar_) StopCoroutine(pickAStar_);
    pickAStar_ = StartCoroutine(HidePickAStar());
    return;
  }
  // Four and five stars go to the store listing; every answer is thanked.
  if (Stars() > 3 && GamePlay::instance) GamePlay::instance->ReteUs();
  StartCoroutine(ThankAndClose());
}

void RateUs::Open() {
  UiManager* ui = UiManager::Instance.get();
  answering_ = false;
  if (Thanks) Thanks->gameObject()->SetActive(false);
  if (_pickAStar) _pickAStar->SetActive(false);
  if (ui && ui->rateUs) ui->rateUs->SetActive(true);
  if (ui && ui->mainMenu) ui->mainMenu->SetActive(false);
}

void RateUs::Close() {
  UiManager* ui = UiManager::Instance.get();
  if (ui && ui->rateUs) ui->rateUs->SetActive(false);
  if (ui && ui->mainMenu) ui->mainMenu->SetActive(true);
  if (GamePlay* gp = GamePlay::instance.get()) gp->DotweenForward();
  // Only the follow switch: the tram drives again when the player holds.
  engine::GameObject* tram = TramPlayerManager::Instance ? TramPlayerManager::Instance->MainTramPlayer.get() : nullptr;
  if (auto* follower = tram ? tram->GetComponent<TramTrackFollower>() : nullptr) follower->follow = true;
}

engine::Routine RateUs::ThankAndClose() {
  answering_ = true;
  if (Thanks) Thanks->gameObject()->SetActive(true);
  co_await engine::WaitForSeconds(_thanksSeconds);
  if (Thanks) Thanks->gameObject()->SetActive(false);
  answering_ = false;
  Close();
}

engine::Routine RateUs::HidePickAStar() {
  engine::WaitForSecondsRealtime wait(_pickAStarSeconds);
  co_await wait;
  if (_pickAStar) _pickAStar->SetActive(false);
  pickAStar_ = {};
}

void RateUs::Reflect(engine::TypeBuilder<RateUs>& t) {
  t.field<&RateUs::starsBtn>()
      .field<&RateUs::Thanks>()
      .field<&RateUs::_pickAStar>()
      .field<&RateUs::_thanksSeconds>()
      .field<&RateUs::_pickAStarSeconds>()
      .op<&RateUs::stars>()
      .op<&RateUs::submit>()
      .op<&RateUs::Open>()
      .op<&RateUs::Close>();
}

TL_REGISTER_TYPE(RateUs)
