#include "world/CoinCredit.h"

#include <string>

#include "platform/engine/prefs/PlayerPrefs.h"
#include "world/WorldLinks.h"

using engine::PlayerPrefs;

int CreditPickup(int amount) {
  int balance = PlayerPrefs::GetInt("coinsIndex", 0) + amount;
  PlayerPrefs::SetInt("coinsIndex", balance);
  int collected = PlayerPrefs::GetInt("CoinsCollect", 0) + amount;
  PlayerPrefs::SetInt("CoinsCollect", collected);
  if (auto* text = world_links::GpCoinsText()) text->SetText(std::to_string(collected));
  return balance;
}
