/*
 * Adds a pickup to the collected count and the balance through one ledger call, then shows the
 * stored count.
 */
#include "world/CoinCredit.h"

#include <algorithm>
#include <climits>
#include <string>

#include "platform/engine/prefs/PlayerPrefs.h"
#include "world/WorldLinks.h"

using engine::PlayerPrefs;

int CreditPickup(int amount, CoinCause cause) {
  // Summed in 64 bits, then clamped: 2147483647 + 5 stays 2147483647 instead of overflowing.
  long long collected = std::clamp<long long>((long long)PlayerPrefs::GetInt("CoinsCollect", 0) + amount, INT_MIN, INT_MAX);
  int balance = CoinLedger::Add(amount, cause, {{"CoinsCollect", int(collected)}});
  if (auto* text = world_links::GpCoinsText()) text->SetText(std::to_string(PlayerPrefs::GetInt("CoinsCollect", 0)));
  return balance;
}
