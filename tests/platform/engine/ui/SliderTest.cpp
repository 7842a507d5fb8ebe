/*
 * Checks a slider set from code and dragged by pointer. The fixture builds a track with a fill and
 * a handle, links them to the slider and records reported values in seen, so tests can compare
 * both the value and the number of notifications. Layout and input are applied by running frames,
 * so positions are read only after one.
 */
#include <vector>

#include "UiTestSupport.h"
#include "platform/engine/ui/Slider.h"

using namespace engine;

namespace {

class SliderTest : public UiTest {
 public:
  void SetUp() override {
    UiTest::SetUp();
    Canvas* c = MakeCanvas("Main");
    // The track runs from x 100 to 900. Pointer and handle positions in the tests follow from it
    // as 100 + 800 * value.
    auto* root = Box(c, "Volume", {100, 100, 800, 50});
    slider = root->gameObject()->AddComponent<Slider>();
    Panel(root, "Background", {0, 0, 800, 50});
    auto* fillArea = Box(root, "Fill Area", {0, 0, 800, 50});
    fillArea->SetLayout({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* fill = Box(fillArea, "Fill", {0, 0, 0, 0});
    fill->gameObject()->AddComponent<Image>();
    auto* handleArea = Box(root, "Handle Area", {0, 0, 800, 50});
    handleArea->SetLayout({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* handle = Box(handleArea, "Handle", {0, 0, 40, 60});
    handle->SetPivot({0.5f, 0.5f});
    handle->gameObject()->AddComponent<Image>();
    slider->fillRect = fill;
    slider->handleRect = handle;
    slider->onValueChanged.AddListener([this](float v) { seen.push_back(v); });
    Frames(1);
  }
  Slider* slider = nullptr;
  std::vector<float> seen;
};

TEST_F(SliderTest, ChangingTheValueNotifiesOnceAndClamps) {
  slider->SetValue(0.5f);
  slider->SetValue(0.5f);
  EXPECT_EQ(seen, std::vector<float>{0.5f});
  slider->SetValue(3.f);
  // The 3 before this was clamped to 1 and reported as 1, so setting 1 again changes nothing and
  // adds no entry.
  slider->SetValue(1.f);  // already at the clamped value
  slider->SetValue(-2.f);
  EXPECT_EQ(seen, (std::vector<float>{0.5f, 1.f, 0.f}));
  slider->SetValueWithoutNotify(0.25f);
  EXPECT_FLOAT_EQ(slider->value(), 0.25f);
  EXPECT_EQ(seen.size(), 3u);

  // The fill grows to the value and the handle sits at its end.
  Frames(1);
  EXPECT_FLOAT_EQ(slider->fillRect->anchorMax().x, 0.25f);
  // The right edge of the fill is at 100 + 0.25 * 800 = 300, which is also where the handle's
  // centred pivot must be.
  EXPECT_NEAR(slider->fillRect->worldRect().xMax(), 300.f, 1e-3);
  EXPECT_NEAR(slider->handleRect->position().x, 300.f, 1e-3);

  slider->minValue = 0;
  slider->maxValue = 10;
  slider->wholeNumbers = true;
  // With whole numbers on, 3.4 becomes 3, which is 0.3 of the 0 to 10 range.
  slider->SetValue(3.4f);
  EXPECT_FLOAT_EQ(slider->value(), 3.f);
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.3f);
  EXPECT_EQ(seen.back(), 3.f);
}

TEST_F(SliderTest, DraggingAlongTheSliderSetsTheValueWhileInteractable) {
  InputFeed::PressPointer({700, 125});
  Frames(1);
  // (700 - 100) / 800 = 0.75: a press on the track moves the value there without any drag.
  EXPECT_NEAR(slider->value(), 0.75f, 1e-4);
  InputFeed::MovePointer({300, 140});
  Frames(1);
  EXPECT_NEAR(slider->value(), 0.25f, 1e-4);
  InputFeed::MovePointer({2000, 140});  // past the end
  Frames(1);
  EXPECT_FLOAT_EQ(slider->value(), 1.f);
  InputFeed::ReleasePointer();
  Frames(1);
  // The press and the two moves each gave one notification; the release gave none.
  EXPECT_EQ(seen.size(), 3u);

  // The same gesture on a locked slider must leave the value at 1, where the first drag ended.
  slider->interactable = false;
  InputFeed::PressPointer({300, 125});
  Frames(1);
  InputFeed::MovePointer({500, 125});
  Frames(1);
  InputFeed::ReleasePointer();
  Frames(1);
  EXPECT_FLOAT_EQ(slider->value(), 1.f);
}

}  // namespace
