#pragma once
#include "economy/CoinLedger.h"

// Credits a collectable: adds `amount` to the coin balance ("coinsIndex")
// and to this level's collected coins ("CoinsCollect"), and shows the new
// "CoinsCollect" in the in-level coin text, both in one write recorded by
// the coin ledger under `cause`. Returns the new balance.
int CreditPickup(int amount, CoinCause cause);
