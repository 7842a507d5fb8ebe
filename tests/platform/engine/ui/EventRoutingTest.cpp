/*
 * Drives pointer and touch input through the UI and checks which object hears it. The fixture
 * stacks two buttons on the same square, the upper one inside a full-screen holder, so one tap at
 * (300, 300) shows which button wins. Input is queued through InputFeed and takes effect when
 * frames run, so a test feeds events, advances and then looks at click counts, recorded calls or
 * the selection.
 */
#include <functional>
#include <vector>

#include "UiTestSupport.h"

using namespace engine;

namespace {

class EventRoutingTest : public UiTest {
 public:
  void SetUp() override {
    UiTest::SetUp();
    // SetUp runs several times on one object in the table test below, so the counters must be
    // cleared here and not only by their initializers.
    bottomClicks = topClicks = 0;
    main = MakeCanvas("Main");
    bottom = MakeButton(main, "Bottom", {100, 100, 400, 400}, &bottomClicks);
    holder = Box(main, "Holder", {0, 0, 1080, 1920});
    // Same rectangle as the bottom button, but under holder, the later sibling, so it is drawn and
    // hit first.
    top = MakeButton(holder, "Top", {100, 100, 400, 400}, &topClicks);
  }
  Canvas* main = nullptr;
  Button* bottom = nullptr;
  RectTransform* holder = nullptr;
  Button* top = nullptr;
  int bottomClicks = 0, topClicks = 0;
};

// Each case changes one thing about the stack and states the clicks expected on both buttons. In
// 0, 0 the tap was taken by something that does not click; in 1, 0 the top button was not hit at
// all.
TEST_F(EventRoutingTest, TapGoesToTheTopMostTargetThatTakesIt) {
  struct Case {
    const char* name;
    std::function<void(EventRoutingTest&)> setup;
    int bottom, top;
  };
  const std::vector<Case> cases = {
      {"later sibling draws on top", [](EventRoutingTest&) {}, 0, 1},
      {"non-interactable top swallows the tap", [](EventRoutingTest& t) { t.top->interactable = false; }, 0, 0},
      {"group that is not interactable swallows too",
       [](EventRoutingTest& t) { t.holder->gameObject()->AddComponent<CanvasGroup>()->interactable = false; }, 0, 0},
      {"inactive parent lets it through", [](EventRoutingTest& t) { t.holder->gameObject()->SetActive(false); }, 1, 0},
      {"group not blocking raycasts lets it through",
       [](EventRoutingTest& t) { t.holder->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false; }, 1, 0},
      {"image that is not a raycast target",
       [](EventRoutingTest& t) { t.top->GetComponent<Image>()->raycastTarget = false; }, 1, 0},
      {"disabled image", [](EventRoutingTest& t) { t.top->GetComponent<Image>()->SetEnabled(false); }, 1, 0},
      {"a later canvas with a lower sorting order stays below",
       [](EventRoutingTest& t) {
         t.Panel(t.MakeCanvas("Back", -1), "Cover", {0, 0, 1080, 1920});
       },
       0, 1},
      {"a higher sorting order covers an earlier canvas",
       [](EventRoutingTest& t) {
         // Front has order 0 and Main drops to -2, so Cover lies over both buttons. It has no
         // click handler, yet it still stops the tap.
         t.Panel(t.MakeCanvas("Front", 0), "Cover", {0, 0, 1080, 1920});
         t.main->sortingOrder = -2;
       },
       0, 0},
  };
  for (auto& c : cases) {
    // Gives each case a new world. The first TearDown matches the SetUp the test framework already
    // ran, and the last SetUp is matched by the framework's own TearDown.
    TearDown();
    SetUp();
    c.setup(*this);
    Frames(1);
    Tap({300, 300});
    EXPECT_EQ(bottomClicks, c.bottom) << c.name;
    EXPECT_EQ(topClicks, c.top) << c.name;
  }
}

TEST_F(EventRoutingTest, ClickNeedsPressAndReleaseOnTheSameControl) {
  int otherClicks = 0;
  MakeButton(main, "Other", {600, 600, 200, 200}, &otherClicks);
  InputFeed::PressPointer({300, 300});
  Frames(1);
  // The press landed on Top at (300, 300), but the release happens over Other at (700, 700).
  // Neither button saw both halves, so neither may click.
  InputFeed::MovePointer({700, 700});
  InputFeed::ReleasePointer();
  Frames(2);
  EXPECT_EQ(topClicks, 0);
  EXPECT_EQ(otherClicks, 0);

  // Sliding off and back onto the same button still clicks.
  InputFeed::PressPointer({300, 300});
  Frames(1);
  InputFeed::MovePointer({700, 700});
  Frames(1);
  InputFeed::MovePointer({310, 310});
  // The release at (310, 310) is inside Top again; only the controls at press and release matter,
  // not the path between them.
  InputFeed::ReleasePointer();
  Frames(2);
  EXPECT_EQ(topClicks, 1);
}

// Hears the pointer on a parent of a plain image.
class PressRecorder : public Component,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IPointerClickHandler {
 public:
  std::vector<std::string> calls;
  Vector2 pressPosition;
  void OnPointerDown(const PointerEventData& e) override {
    calls.push_back("down");
    pressPosition = e.pressPosition;
  }
  void OnPointerUp(const PointerEventData&) override { calls.push_back("up"); }
  void OnPointerClick(const PointerEventData&) override { calls.push_back("click"); }
};

TEST_F(EventRoutingTest, HandlersAreFoundUpTheHierarchyAndTouchesCount) {
  auto* area = Box(main, "Area", {600, 1000, 300, 300});
  auto* rec = area->gameObject()->AddComponent<PressRecorder>();
  // Only Face has an image to hit. The recorder sits on its parent, so the events have to climb
  // one level to reach it.
  Panel(area, "Face", {0, 0, 300, 300});
  Frames(1);
  InputFeed::BeginTouch(7, {700, 1100});
  Frames(1);
  EXPECT_TRUE(eventSystem->IsPointerOverGameObject(7));
  // Touches are told apart by finger id: no touch with id 3 was started.
  EXPECT_FALSE(eventSystem->IsPointerOverGameObject(3));
  InputFeed::EndTouch(7, {710, 1110});
  Frames(2);
  EXPECT_EQ(rec->calls, (std::vector<std::string>{"down", "up", "click"}));
  // The position is where the finger went down, not the (710, 1110) where it was lifted.
  EXPECT_EQ(rec->pressPosition, Vector2(700, 1100));

  // A released finger outside the object still gets its up, but no click.
  rec->calls.clear();
  InputFeed::BeginTouch(1, {700, 1100});
  Frames(1);
  // The area covers x 600 to 900 and y 1000 to 1300, so this release is well outside it.
  InputFeed::EndTouch(1, {50, 1800});
  Frames(2);
  EXPECT_EQ(rec->calls, (std::vector<std::string>{"down", "up"}));
}

TEST_F(EventRoutingTest, PressingAControlSelectsItUntilSomethingElseIsPressedOrItGoesAway) {
  Frames(1);
  Tap({300, 300});
  EXPECT_EQ(eventSystem->currentSelectedGameObject(), top->gameObject());
  EXPECT_EQ(EventSystem::current(), eventSystem);

  Tap({900, 1800});  // no UI there
  EXPECT_EQ(eventSystem->currentSelectedGameObject(), nullptr);

  Tap({300, 300});
  // Top is deactivated through its parent, and the selection must clear at once, without a frame
  // in between.
  holder->gameObject()->SetActive(false);
  EXPECT_EQ(eventSystem->currentSelectedGameObject(), nullptr);
  holder->gameObject()->SetActive(true);
  EXPECT_EQ(eventSystem->currentSelectedGameObject(), nullptr) << "coming back does not reselect";

  Tap({300, 300});
  ASSERT_EQ(eventSystem->currentSelectedGameObject(), top->gameObject());
  // Checked before and after the next frame, because the selection must not hand out an object
  // that is waiting to be destroyed.
  Object::Destroy(top->gameObject());
  EXPECT_EQ(eventSystem->currentSelectedGameObject(), nullptr) << "already gone for the rest of the frame";
  Frames(1);
  EXPECT_EQ(eventSystem->currentSelectedGameObject(), nullptr);

  // The bottom button is now on top; a press on it while not interactable selects nothing.
  bottom->interactable = false;
  // Something is selected first, so the null below shows that the press cleared it and not that it
  // was empty all along.
  eventSystem->SetSelectedGameObject(main->gameObject());
  Tap({300, 300});
  EXPECT_EQ(eventSystem->currentSelectedGameObject(), nullptr);
  EXPECT_EQ(bottomClicks, 0);
}

TEST_F(EventRoutingTest, SelectionIsVisibleToGameCodeWhileTheFingerIsStillDown) {
  Frames(1);
  InputFeed::BeginTouch(0, {300, 300});
  // This frame handles the touch while the finger is still down; selection and the Pressed state
  // must not wait for the release.
  Frames(1);
  EXPECT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(eventSystem->currentSelectedGameObject(), top->gameObject());
  EXPECT_TRUE(eventSystem->IsPointerOverGameObject());
  EXPECT_EQ(top->currentState(), Selectable::State::Pressed);
  InputFeed::EndTouch(0, {300, 300});
  Frames(2);
  // After the release the button falls back to Selected, not to its normal state, because the
  // press also selected it.
  EXPECT_EQ(top->currentState(), Selectable::State::Selected);
  EXPECT_EQ(topClicks, 1);
}

}  // namespace
