#include <gtest/gtest.h>

#include "economy/StoreManager.h"
#include "platform/engine/content/Content.h"
#include "platform/engine/content/Resources.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/ui/Text.h"
#include "tram/TramColliderRef.h"
#include "world/BigBonusCoinEffect.h"
#include "world/BonusCurrencyPickUp.h"
#include "world/CoinCollision.h"
#include "world/WorldGame.h"

using namespace engine;

namespace {

class PickupTest : public WorldGameTest {
 protected:
  void SetUp() override {
    WorldGameTest::SetUp();
    LoadLevel(1);
    // A moving tram could run into the pickups by itself and change the distances they are placed
    // at.
    follower()->follow = false;  // the tram stands where the test puts things
    auto* store = GameObject::Create("Store")->AddComponent<StoreManager>();
    coinText = GameObject::Create("Coins Text")->AddComponent<Text>();
    store->GpCoinsText = coinText;
  }
  GameObject* Spawn(const std::string& path, Vector3 at) {
    auto prefab = Resources::Load<Prefab>(path);
    EXPECT_TRUE(prefab) << path;
    return prefab ? Instantiate(prefab, at, Quaternion{}) : nullptr;
  }
  Collider* Catcher(const char* name) {
    return tram()->transform()->Find(name)->gameObject()->GetComponent<Collider>();
  }
  Text* coinText = nullptr;
};

TEST_F(PickupTest, ASmallCoinPaysOnceWhenItsAnimationEnds) {
  PlayerPrefs::SetInt("CoinsCollect", 7);
  PlayerPrefs::SetInt("coinsIndex", 100);
  GameObject* row = Spawn("PICKUPS/Coin Row", {40, 0, 40});
  auto* coin = row->transform()->GetChild(0)->gameObject()->GetComponent<CoinCollision>();
  ASSERT_TRUE(coin);
  Ref<CoinCollision> coinRef = coin;
  Frames(2);
  const float standingY = coin->transform()->position().y;
  coin->OnTriggerEnter(Catcher("Coin Catcher"));
  coin->OnTriggerEnter(Catcher("Coin Catcher"));  // pulled through the catcher again by the magnet
  Seconds(0.2);
  EXPECT_EQ(PlayerPrefs::GetInt("coinsIndex", 0), 100) << "paid at the end of the 0.3 s pop";
  EXPECT_GT(coin->transform()->position().y, standingY + 3.f) << "popping up over the tram's roof";
  ASSERT_TRUE(coin->effect) << "a burst where the coin pops";
  EXPECT_GT(coin->effect->position().y, standingY + 3.f);
  Seconds(0.2);
  EXPECT_EQ(PlayerPrefs::GetInt("coinsIndex", 0), 101);
  EXPECT_EQ(PlayerPrefs::GetInt("CoinsCollect", 0), 8);
  EXPECT_EQ(coinText->text, "8");
  EXPECT_GT(coinText->transform()->localScale().x, 1.1f) << "the counter bumps as it takes the coin";
  Seconds(0.3);
  EXPECT_FLOAT_EQ(coinText->transform()->localScale().x, 1.f);
  Seconds(0.5);
  EXPECT_FALSE(coinRef) << "gone 0.25 s later";
  EXPECT_EQ(PlayerPrefs::GetInt("coinsIndex", 0), 101);
}

TEST_F(PickupTest, BigCoinsAndGoldCartsPayAtTheStartOfTheirFlightOnceWhateverTouchesThem) {
  PlayerPrefs::SetInt("coinsIndex", 0);
  auto* big = Spawn("PICKUPS/Big Coin", {40, 1.6f, 40})->GetComponent<BigBonusCoinEffect>();
  auto* cart = Spawn("PICKUPS/Gold Cart", {50, 0.6f, 50})->GetComponent<BonusCurrencyPickUp>();
  Frames(2);
  big->OnTriggerEnter(side("Col Front"));  // a side collider is not what takes a big coin
  Frames(2);
  EXPECT_EQ(PlayerPrefs::GetInt("coinsIndex", 0), 0);
  big->OnTriggerEnter(Catcher("Bonus Catcher"));
  Frames(2);
  EXPECT_EQ(PlayerPrefs::GetInt("coinsIndex", 0), big->bigCoinCashAmount);
  // Big coin and cart are each touched twice, and the total has to hold exactly one payment for
  // each.
  big->OnTriggerEnter(Catcher("Bonus Catcher"));
  cart->OnTriggerEnter(side("Col Front"));
  cart->OnTriggerEnter(side("Col Left"));  // the side touches it before its collider goes
  Frames(2);
  int paid = big->bigCoinCashAmount + cart->goldCartCashAmount;
  EXPECT_EQ(PlayerPrefs::GetInt("coinsIndex", 0), paid);
  EXPECT_TRUE(log.Contains("coinsIndex on Cart Hit: " + std::to_string(paid)));
  // Long enough for the flights to finish; an unchanged total shows that the landing does not pay
  // again.
  Seconds(3);
  EXPECT_EQ(PlayerPrefs::GetInt("coinsIndex", 0), paid);
  EXPECT_EQ(PlayerPrefs::GetInt("CoinsCollect", 0), paid);
  EXPECT_FALSE(cart->GetComponent<Collider>()) << "its collider is gone";
}

TEST_F(PickupTest, TheMagnetPullsOnlyTheCoinsInsideItsVolume) {
  Vector3 at = tram()->transform()->position();
  // Offsets are taken along the tram's own axes, so they hold whichever way the track points at
  // its start.
  Vector3 ahead = tram()->transform()->forward(), aside = tram()->transform()->right();
  // A row beside the tram, clear of its own catcher but inside the magnet's
  // 9 m, and one beyond it.
  GameObject* nearRow = Spawn("PICKUPS/Coin Row", at + ahead * 4 + aside * 5);
  // The near row lies sqrt(4² + 5²) = 6.4 m from the tram, inside the magnet's reach; this one is
  // about 30.3 m away.
  GameObject* farRow = Spawn("PICKUPS/Coin Row", at + ahead * 4 + aside * 30);
  Frames(3);
  // The near coin may be collected and destroyed, so it is held by a Ref. The far one is expected
  // to survive, and a plain pointer will do.
  Ref<Transform> nearCoin = nearRow->transform()->GetChild(0);
  Transform* farCoin = farRow->transform()->GetChild(0);
  Vector3 nearStart = nearCoin->position(), farStart = farCoin->position();
  int before = PlayerPrefs::GetInt("coinsIndex", 0);
  tram()->GetComponent<TramColliderRef>()->MagneticFeildOn();
  Seconds(1);
  EXPECT_GT(PlayerPrefs::GetInt("coinsIndex", 0), before) << "pulled coins land in the catcher";
  // Passes if the coin is gone or has moved at least 1 m. The Ref is tested first so that a
  // destroyed coin is not asked for its position.
  EXPECT_FALSE(nearCoin && Vector3::Distance(nearCoin->position(), nearStart) < 1)
      << "the near coin flew in";
  EXPECT_NEAR(Vector3::Distance(farCoin->position(), farStart), 0, 0.5f) << "the far coin only bobs";
}

}  // namespace
