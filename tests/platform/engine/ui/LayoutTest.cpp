#include "UiTestSupport.h"
#include "platform/engine/ui/LayoutGroup.h"

using namespace engine;

namespace {

class LayoutTest : public UiTest {};

void ExpectRect(Rect actual, Rect expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-2) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-2) << what;
  EXPECT_NEAR(actual.width, expected.width, 1e-2) << what;
  EXPECT_NEAR(actual.height, expected.height, 1e-2) << what;
}

TEST_F(LayoutTest, AnchorsFollowTheScreenUnderTheScaler) {
  Canvas* canvas = MakeCanvas("Main");
  auto* scaler = canvas->GetComponent<CanvasScaler>();
  // Inset by 50 units on every side.
  auto* frame = RectTransform::Create("Frame", canvas->transform());
  frame->SetLayout({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -100});
  // 200 x 100, 20 units in from the top-right corner.
  auto* badge = RectTransform::Create("Coins", canvas->transform());
  badge->SetLayout({1, 1}, {1, 1}, {1, 1}, {-20, -20}, {200, 100});
  // Centred inside the frame, moved up 100 units.
  auto* title = RectTransform::Create("Title", frame);
  title->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 100}, {400, 80});

  struct Case {
    int w, h;
    float match;
    Rect frame, badge, title;
    ScreenMatchMode mode = ScreenMatchMode::MatchWidthOrHeight;
  };
  const Case cases[] = {
      // Reference resolution: canvas units are pixels.
      {1080, 1920, 0.f, {50, 50, 980, 1820}, {860, 1800, 200, 100}, {340, 1020, 400, 80}},
      // Half the size: everything halves.
      {540, 960, 0.f, {25, 25, 490, 910}, {430, 900, 100, 50}, {170, 510, 200, 40}},
      // Taller phone matched on width: same scale, the top-right badge follows the top.
      {1080, 2400, 0.f, {50, 50, 980, 2300}, {860, 2280, 200, 100}, {340, 1260, 400, 80}},
      // Matched on height: 2400 / 1920 = 1.25 units per pixel.
      {1080, 2400, 1.f, {62.5f, 62.5f, 955, 2275}, {805, 2250, 250, 125}, {290, 1275, 500, 100}},
      // A landscape window expanded: the height's ratio (600 / 1920) is the
      // smaller, so the whole reference height fits and the canvas widens.
      {900, 600, 0.f, {15.625f, 15.625f, 868.75f, 568.75f}, {831.25f, 562.5f, 62.5f, 31.25f},
       {387.5f, 318.75f, 125, 25}, ScreenMatchMode::Expand},
      // The same window shrunk: the width's ratio is the larger, so the canvas
      // is the reference width and only 720 units tall.
      {900, 600, 0.f, {41.67f, 41.67f, 816.67f, 516.67f}, {716.67f, 500, 166.67f, 83.33f},
       {283.33f, 350, 333.33f, 66.67f}, ScreenMatchMode::Shrink},
  };
  for (auto& c : cases) {
    Screen::SetSize(c.w, c.h);
    scaler->matchWidthOrHeight = c.match;
    scaler->screenMatchMode = c.mode;
    Frames(1);
    ExpectRect(frame->worldRect(), c.frame, "frame");
    ExpectRect(badge->worldRect(), c.badge, "badge");
    ExpectRect(title->worldRect(), c.title, "title");
  }
}

TEST_F(LayoutTest, MovingThroughTheTransformIsKeptAsAnAnchoredOffset) {
  Canvas* canvas = MakeCanvas("Main");
  auto* label = RectTransform::Create("Label", canvas->transform());
  label->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
  Frames(1);
  // What a tween of the local position does.
  label->SetLocalPosition(label->localPosition() + Vector3{0, 200, 0});
  EXPECT_EQ(label->anchoredPosition(), Vector2(0, 200));
  Screen::SetSize(540, 960);
  Frames(1);
  EXPECT_EQ(label->anchoredPosition(), Vector2(0, 200));
  EXPECT_NEAR(label->position().y, 480 + 100, 1e-3);
}

TEST_F(LayoutTest, VerticalGroupStacksActiveChildrenFromTheTop) {
  Canvas* canvas = MakeCanvas("Main");
  auto* list = Box(canvas, "List", {100, 100, 300, 500});
  auto* group = list->gameObject()->AddComponent<VerticalLayoutGroup>();
  group->padding = {10, 10, 20, 0};
  group->spacing = 5;
  group->childControlWidth = group->childForceExpandWidth = true;
  auto* a = Box(list, "A", {0, 0, 50, 100});
  auto* hidden = Box(list, "Hidden", {0, 0, 50, 100});
  hidden->gameObject()->SetActive(false);
  auto* b = Box(list, "B", {0, 0, 50, 60});
  Frames(1);
  // List top at y = 600; padding top 20; widths stretched to 300 - 20.
  ExpectRect(a->worldRect(), {110, 480, 280, 100}, "A");
  ExpectRect(b->worldRect(), {110, 415, 280, 60}, "B");
}

}  // namespace
