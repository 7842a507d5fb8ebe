#include <gtest/gtest.h>

#include "economy/MaterialColorChanger.h"
#include "flow/TramCustomManager.h"
#include "flow/TramScreensFixture.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/engine/ui/Text.h"

using namespace engine;

namespace {

class TramCustomTest : public TramScreensTest {
 protected:
  // Looked up at each call instead of being kept, so a test may use it on both sides of a scene
  // load.
  TramCustomManager* Custom() { return TramCustomManager::instance.get(); }
  // at() throws on an index out of range, and a negative index turns into a huge size_t and throws
  // as well.
  std::shared_ptr<Material> Mat(int i) { return Custom()->TramCustomMaterials.at(size_t(i)); }
  bool TapTile(int i) { return Tap("Material Tile " + std::to_string(i)); }
  std::string PriceShown() { return Named("Material Coin Button Caption")->GetComponent<Text>()->text; }
};

TEST_F(TramCustomTest, AFreshInstallWearsTheFreeMaterialEverywhere) {
  LoadGame();
  ASSERT_TRUE(Custom());
  ASSERT_GE(Custom()->TramCustomMaterials.size(), 8u);
  EXPECT_EQ(BodyMaterial(PlayerTram()), Mat(0));
  OpenSelection();
  EXPECT_EQ(BodyMaterial(GamePlay::instance->_SelectionTram.get()), Mat(0));
  ASSERT_TRUE(TapTile(0));
  EXPECT_FALSE(Shown("Material Purchase")) << "tile 0 is owned: no price";
  EXPECT_TRUE(Shown("Material Mark 0"));
}

TEST_F(TramCustomTest, ACoinUnlockNeedsThePriceAndThenAppliesTheMaterial) {
  // 2500 coins are 500 short of the 3000 that tile 3 costs, so the first tap on the coin button
  // has to be refused.
  LoadGame(2500);
  OpenSelection();
  ASSERT_TRUE(TapTile(3));
  EXPECT_TRUE(Shown("Material Purchase"));
  EXPECT_EQ(PriceShown(), "3000");
  EXPECT_EQ(BodyMaterial(GamePlay::instance->_SelectionTram.get()), Mat(3)) << "a preview on the tram on show";
  EXPECT_FALSE(Shown("Select Tram Button"));
  ASSERT_TRUE(Tap("Material Coin Button"));
  EXPECT_TRUE(Shown("Not Enough Coins"));
  EXPECT_EQ(Coins(), 2500);
  EXPECT_FALSE(TramCustomManager::IsMaterialUnlocked(3));
  EXPECT_EQ(BodyMaterial(PlayerTram()), Mat(0));

  // The balance is written straight into the prefs, so CoinsUpdate has to follow for the store to
  // take it up. The purchase then leaves 3500 - 3000 = 500.
  PlayerPrefs::SetInt("coinsIndex", 3500);
  StoreManager::instance->CoinsUpdate();
  ASSERT_TRUE(Tap("Material Coin Button"));
  EXPECT_EQ(Coins(), 500);
  EXPECT_TRUE(TramCustomManager::IsMaterialUnlocked(3));
  EXPECT_EQ(PlayerPrefs::GetInt("MatBuy", 0), 3);
  EXPECT_EQ(BodyMaterial(PlayerTram()), Mat(3));
  EXPECT_FALSE(Shown("Material Purchase"));
  EXPECT_TRUE(Shown("Material Mark 3"));
  EXPECT_FALSE(Shown("Material Mark 0"));
  // Unlocked for good: pressing it again costs nothing.
  Custom()->TramMatBuy(3000);
  EXPECT_EQ(Coins(), 500);

  // Owned materials and the applied one survive a reload, and the next tram wears it.
  LoadScene(1);
  EXPECT_TRUE(TramCustomManager::IsMaterialUnlocked(3));
  EXPECT_EQ(BodyMaterial(PlayerTram()), TramCustomManager::instance->TramCustomMaterials[3]);
}

TEST_F(TramCustomTest, PricesGrowByAThousandPerTile) {
  for (int i = 0; i <= 8; ++i) EXPECT_EQ(TramCustomManager::MaterialPrice(i), i * 1000);
}

TEST_F(TramCustomTest, AnAdUnlockComesOnlyWithTheRewardAndHoldsOnEveryOwnedTram) {
  // Set before the load, so the second tram counts as owned when "Next Tram Button" reaches it.
  PlayerPrefs::SetInt("TramBuy1", 1);
  LoadGame();
  OpenSelection();
  ASSERT_TRUE(TapTile(2));
  ASSERT_TRUE(Tap("Material Ad Button"));
  ASSERT_EQ(ads->requests.size(), 1u);
  // Requests are numbered in the order of the taps: 0 is closed without a reward, 1 is watched to
  // the end.
  ads->CloseEarly(0);
  EXPECT_FALSE(TramCustomManager::IsMaterialUnlocked(2));
  ASSERT_TRUE(Tap("Material Ad Button"));
  ads->Watch(1);
  // Watching has already granted the reward, so this runs the same callback a second time; the
  // unlock and "MatBuy" must come out unchanged.
  ScriptedRewardedAds::Run(ads->requests[1].onRewardGranted);
  EXPECT_TRUE(TramCustomManager::IsMaterialUnlocked(2));
  EXPECT_EQ(PlayerPrefs::GetInt("MatBuy", 0), 2);
  EXPECT_EQ(Coins(), 0);

  // The other owned tram: tile 2 is already unlocked there and it shows material 2.
  ASSERT_TRUE(Tap("Next Tram Button"));
  EXPECT_TRUE(Shown("Tram Custom Window"));
  EXPECT_EQ(BodyMaterial(GamePlay::instance->_SelectionTram.get()), Mat(2));
  EXPECT_TRUE(Shown("Material Mark 2"));
  ASSERT_TRUE(TapTile(2));
  EXPECT_FALSE(Shown("Material Purchase"));
}

TEST_F(TramCustomTest, LeavingAfterPreviewingALockedMaterialKeepsTheLastUnlockedOne) {
  PlayerPrefs::SetInt("CustomMatBuy1", 1);
  LoadGame();
  OpenSelection();
  ASSERT_TRUE(TapTile(1));
  ASSERT_TRUE(TapTile(5));
  EXPECT_EQ(BodyMaterial(GamePlay::instance->_SelectionTram.get()), Mat(5));
  // The ring follows the colour shown, the owned mark stays, locks sit on the locked tiles only.
  auto on = [&](const std::string& name) { return Named(name)->activeSelf(); };
  EXPECT_TRUE(on("Material Preview 5"));
  EXPECT_FALSE(on("Material Preview 1"));
  EXPECT_TRUE(on("Material Mark 1"));
  EXPECT_FALSE(on("Material Lock 0"));
  EXPECT_FALSE(on("Material Lock 1"));
  EXPECT_TRUE(on("Material Lock 5"));
  ASSERT_TRUE(Tap("Selection Back Button"));
  EXPECT_EQ(PlayerPrefs::GetInt("MatBuy", -1), 1);
  EXPECT_EQ(BodyMaterial(PlayerTram()), Mat(1));
  EXPECT_FALSE(TramCustomManager::IsMaterialUnlocked(5));
}

// The ad may end after the player tram is gone: the unlock is kept all the same.
TEST_F(TramCustomTest, ARewardArrivingAfterThePlayerTramIsGoneStillUnlocks) {
  LoadGame();
  OpenSelection();
  ASSERT_TRUE(TapTile(4));
  ASSERT_TRUE(Tap("Material Ad Button"));
  Object::Destroy(PlayerTram());
  // Destroy takes effect later, not at the call, so frames have to pass before the tram is gone.
  Frames(2);
  ASSERT_FALSE(PlayerTram());
  ads->Watch(0);
  EXPECT_TRUE(TramCustomManager::IsMaterialUnlocked(4));
  EXPECT_EQ(PlayerPrefs::GetInt("MatBuy", 0), 4);
}

TEST_F(TramCustomTest, ColourThemesSwitchWithinTheirEnds) {
  LoadGame();
  auto* themes = MaterialColorChanger::instance.get();
  ASSERT_TRUE(themes);
  ASSERT_GE(themes->colorCombos.size(), 3u);
  int last = int(themes->colorCombos.size()) - 1;
  themes->SetColorCombo(99);
  EXPECT_EQ(themes->currentCombo, last);
  themes->NextColorCombo();
  EXPECT_EQ(themes->currentCombo, last) << "no wrapping past the last theme";
  const ColorCombo& theme = themes->colorCombos[size_t(last)];
  EXPECT_EQ(RenderSettings::fogColor, theme.lightColor);
  ASSERT_TRUE(Camera::main());
  EXPECT_EQ(Camera::main()->backgroundColor, theme.lightColor);
  EXPECT_EQ(Mat(1)->GetColor("_RimColor"), theme.darkColor);
  ASSERT_TRUE(themes->themeCaption);
  EXPECT_EQ(themes->themeCaption->text, "MINT MORNING") << "the row names the theme shown";
  themes->SetColorCombo(-3);
  EXPECT_EQ(themes->currentCombo, 0);
  EXPECT_EQ(themes->themeCaption->text, "CLEAR SKY");
  themes->PreviousColorCombo();
  EXPECT_EQ(themes->currentCombo, 0);
}

}  // namespace
