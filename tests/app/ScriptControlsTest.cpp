#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/GameTypes.h"
#include "app/InputScript.h"
#include "app/PlayerInput.h"
#include "app/RunRecorder.h"
#include "app/ScriptPlayer.h"
#include "app/WatchedPrefsStore.h"
#include "platform/device/NetworkReachability.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "platform/engine/ui/PointerEvents.h"
#include "platform/engine/ui/UiControlQuery.h"
#include "platform/engine/ui/UiSystem.h"
#include "platform/engine/ui/UiTestSupport.h"

using namespace engine;

namespace {

// A shop control whose click spends coins, as a store button would.
class SpendOnClick : public Component, public IPointerClickHandler {
 public:
  void OnPointerClick(const PointerEventData&) override {
    // Goes through PlayerPrefs so that the watched store sees the write: from 100, two clicks
    // leave 70 and then 40.
    PlayerPrefs::SetInt("coinsIndex", PlayerPrefs::GetInt("coinsIndex", 0) - 30);
  }
};

// Hears the app going to the background and back.
class PauseJournal : public Component {
 public:
  // One word per call in the order heard, each with a trailing space, so one trip away and back
  // reads "paused resumed ".
  std::string journal;
  void OnApplicationPause(bool paused) override { journal += paused ? "paused " : "resumed "; }
};

// A screen of controls in every state a script meets: shown, behind a
// cover, on a hidden panel, switched off, and one that costs coins.
class ScriptControlsTest : public UiTest {
 public:
  void SetUp() override {
    UiTest::SetUp();
    app::RegisterAllTypes();
    PlayerPrefs::UseStore(std::make_unique<app::WatchedPrefsStore>(std::make_unique<MemoryPrefsStore>()));
    // Written before any recorder exists, so the 100 counts as the starting balance and not as a
    // change.
    PlayerPrefs::SetInt("coinsIndex", 100);
    canvas = MakeCanvas("Menu");
    play = MakeButton(canvas, "Play", {100, 1500, 400, 200}, &playClicks);
    auto* label = Box(play, "Label", {0, 0, 400, 200})->gameObject()->AddComponent<Text>();
    label->text = "Tap to play";
    // Under spans 100 to 500 across and 1000 to 1200 up; the cover made next spans 50 to 550 and
    // 950 to 1250, so no point of the button is left showing.
    MakeButton(canvas, "Under", {100, 1000, 400, 200}, &underClicks);
    Panel(canvas, "Cover", {50, 950, 500, 300});
    auto* hiddenPanel = Box(canvas, "Pause Panel", {0, 0, 1080, 900});
    MakeButton(hiddenPanel, "Resume", {100, 100, 400, 200}, &hiddenClicks);
    // Only the panel is switched off. Resume stays active itself, which is why the refusal names
    // the panel as the cause.
    hiddenPanel->gameObject()->SetActive(false);
    MakeButton(canvas, "Locked", {600, 1500, 400, 200}, &lockedClicks)->interactable = false;
    // Not a Button: the click handler added to it is what makes this panel pressable. Cover has no
    // handler and is refused as not being a control.
    auto* shop = Panel(canvas, "Shop", {600, 1000, 400, 200});
    shop->gameObject()->AddComponent<SpendOnClick>();
    journal = GameObject::Create("Journal")->AddComponent<PauseJournal>();
    Frames(1);
  }
  // The player goes before the input and recorder it was built on, and all three go before the
  // world is torn down.
  void TearDown() override {
    player.reset();
    input.reset();
    recorder.reset();
    UiTest::TearDown();
  }

  // Plays `text` to its end (or a generous frame cap) and returns the failure.
  std::string Play(const std::string& text) {
    auto parsed = app::ParseInputScript(text, "menu.script");
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(parsed.errors.empty()) << parsed.errors.front();
    recorder = std::make_unique<app::RunRecorder>();
    input = std::make_unique<app::PlayerInput>();
    player = std::make_unique<app::ScriptPlayer>(parsed.script, *input, *recorder);
    // The player acts before the frame so the game sees its input in that frame, and the recorder
    // looks afterwards at what came of it. The cap ends a script that never finishes, and the
    // check below then reports it.
    for (int i = 0; i < 2000 && !player->Finished(); ++i) {
      player->BeforeFrame();
      Frames(1);
      recorder->AfterFrame();
    }
    EXPECT_TRUE(player->Finished());
    return player->failure();
  }

  Canvas* canvas = nullptr;
  Button* play = nullptr;
  PauseJournal* journal = nullptr;
  // The buttons hold the addresses of these counters. Play does not reset them, so counts add up
  // over all the scripts of one test.
  int playClicks = 0, underClicks = 0, hiddenClicks = 0, lockedClicks = 0;
  std::unique_ptr<app::RunRecorder> recorder;
  std::unique_ptr<app::PlayerInput> input;
  std::unique_ptr<app::ScriptPlayer> player;
};

TEST_F(ScriptControlsTest, PressesAVisibleControlByPathOrLabelWhereItIsDrawn) {
  // The label is given bare and then quoted with blanks around it; both forms must find the same
  // button, making three clicks with the press by path.
  EXPECT_EQ(Play("press Menu/Play\n"
                 "press label Tap to play\n"
                 "press label \"  Tap to play \"\n"),
            "");
  EXPECT_EQ(playClicks, 3);
  EXPECT_EQ(underClicks + hiddenClicks + lockedClicks, 0);
}

TEST_F(ScriptControlsTest, RefusesAControlAPlayerCouldNotPressWithItsLine) {
  struct Case {
    const char* line;
    const char* error;
  };
  const Case cases[] = {
      {"press Menu/Pause Panel/Resume",
       "menu.script:2: cannot press \"Menu/Pause Panel/Resume\": it is hidden: \"Menu/Pause Panel\" is inactive"},
      {"press Menu/Under", "menu.script:2: cannot press \"Menu/Under\": it is covered by \"Menu/Cover\""},
      {"press Menu/Locked", "menu.script:2: cannot press \"Menu/Locked\": it is not interactable"},
      {"press Menu/Cover",
       "menu.script:2: press \"Menu/Cover\": it is not a control (nothing on it or above it takes a press)"},
      {"press Menu/Nowhere", "menu.script:2: press \"Menu/Nowhere\": there is no object of that path or name"},
      {"press label Resume", "menu.script:2: press label \"Resume\": no visible control shows that label"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Play(std::string("wait 1 frames\n") + c.line + "\npress Menu/Play\n"), c.error);
    // The script stops at the failing line: the press after it never comes.
    EXPECT_EQ(playClicks, 0);
  }
  EXPECT_EQ(underClicks + hiddenClicks + lockedClicks, 0);
}

TEST_F(ScriptControlsTest, APartlyCoveredControlIsPressedWhereItShows) {
  // The cover now hides the centre and the left of "Under" but not its right.
  Panel(canvas, "Half Cover", {100, 1000, 250, 200});
  // This cover lies over the whole of Under and has to go before any part of the button can show.
  canvas->transform()->Find("Cover")->gameObject()->SetActive(false);
  // Under runs from 100 to 500 with its centre at 300. Half Cover takes 100 to 350, so a press
  // must land between 350 and 500.
  EXPECT_EQ(Play("press Menu/Under\n"), "");
  EXPECT_EQ(underClicks, 1);
}

TEST_F(ScriptControlsTest, FocusAndNetworkGoThroughTheAppAndTheDevice) {
  // Starts with no override, so that the last check can tell whether the player took its own away.
  platform::device::Reachability::SetOverride(std::nullopt);
  auto parsed = app::ParseInputScript("focus lost\nnetwork off\nwait 2 frames\nfocus back\n", "menu.script");
  ASSERT_TRUE(parsed.errors.empty());
  recorder = std::make_unique<app::RunRecorder>();
  input = std::make_unique<app::PlayerInput>();
  player = std::make_unique<app::ScriptPlayer>(parsed.script, *input, *recorder);
  // One call carries out both "focus lost" and "network off": the check below comes before any
  // frame has run.
  player->BeforeFrame();
  EXPECT_EQ(platform::device::Reachability::Current(), platform::device::NetworkReachability::NotReachable);
  while (!player->Finished()) {
    // The frame comes first here because the player has already had its turn before the loop.
    Frames(1);
    player->BeforeFrame();
  }
  EXPECT_EQ(journal->journal, "paused resumed ");
  // The machine's own report comes back once the player is gone.
  player.reset();
  input.reset();
  EXPECT_FALSE(platform::device::Reachability::Override().has_value());
}

TEST_F(ScriptControlsTest, ReportNamesEachCoinSpendWithThePressThatCausedIt) {
  EXPECT_EQ(Play("press Menu/Shop\nwait 5 frames\npress Menu/Shop\n"), "");
  auto report = recorder->ToJson();
  ASSERT_EQ(report["coins"]["changes"].size(), 2u);
  EXPECT_EQ(report["coins"]["start"], 100);
  EXPECT_EQ(report["coins"]["end"], 40);
  for (auto& change : report["coins"]["changes"]) {
    EXPECT_EQ(change["change"], -30);
    EXPECT_EQ(change["trigger"], "press Menu/Shop");
  }
  EXPECT_EQ(report["coins"]["changes"][1]["balance"], 40);
  EXPECT_EQ(report["prefs"]["coinsIndex"], 40);
}

}  // namespace
