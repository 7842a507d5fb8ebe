/*
 * Stores the chosen rating and acts on it when submitted. Picking a star writes the preference and
 * redraws the marks, and submit reads that stored value back, so a rating from an earlier run
 * counts even if nothing is tapped now. Above 3 the store page opens; otherwise ThankAndClose
 * shows the thanks, waits, and restores the menu and the tram's follow switch.
 */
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
  engine::PlayerPrefs::SetInt("stars", starscount);
  ShowStars(starscount);
}

void RateUs::submit() {
  if (Stars() > 3) {
    // The pop-up stays open behind the store page.
    if (GamePlay::instance) GamePlay::instance->ReteUs();
    return;
  }
  StartCoroutine(ThankAndClose());
}

engine::Routine RateUs::ThankAndClose() {
  if (Thanks) Thanks->gameObject()->SetActive(true);
  co_await engine::WaitForSeconds(_thanksSeconds);
  if (Thanks) Thanks->gameObject()->SetActive(false);
  UiManager* ui = UiManager::Instance.get();
  if (ui && ui->rateUs) ui->rateUs->SetActive(false);
  if (ui && ui->mainMenu) ui->mainMenu->SetActive(true);
  if (GamePlay* gp = GamePlay::instance.get()) gp->DotweenForward();
  // Only the follow switch: the tram drives again when the player holds.
  engine::GameObject* tram = TramPlayerManager::Instance ? TramPlayerManager::Instance->MainTramPlayer.get() : nullptr;
  if (auto* follower = tram ? tram->GetComponent<TramTrackFollower>() : nullptr) follower->follow = true;
}

void RateUs::Reflect(engine::TypeBuilder<RateUs>& t) {
  t.field<&RateUs::starsBtn>()
      .field<&RateUs::Thanks>()
      .field<&RateUs::_thanksSeconds>()
      .op("stars", &RateUs::stars)
      .op("submit", &RateUs::submit);
}
