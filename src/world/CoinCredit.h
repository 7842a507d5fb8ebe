#pragma once

// Credits a collectable: adds `amount` to the coin balance ("coinsIndex")
// and to this level's collected coins ("CoinsCollect"), and shows the new
// "CoinsCollect" in the in-level coin text. Returns the new balance.
int CreditPickup(int amount);
