/*
 * Feeds key, pointer, touch and axis events through InputFeed and checks what Input reports once
 * frames have run. Events fed between two frames take effect in the next one, and the tests step
 * frame by frame to see states that last for a single frame. The first test samples from inside a
 * component's Update, while the others read after the frame has finished.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/input/Input.h"
#include "platform/engine/input/InputFeed.h"
#include "support/WorldFixture.h"

using engine::Input;
using engine::InputFeed;
using engine::KeyCode;
using engine::TouchPhase;
using engine::Vector2;

namespace {

// Reads input the way game code does, from Update, once per frame.
class KeyWatcher : public engine::Component {
 public:
  // Update fills these by position, so the order of the members must match the order of its three
  // calls.
  struct Sample {
    bool down, held, up;
  };
  std::vector<Sample> samples;
  void Update() override {
    samples.push_back(
        {Input::GetKeyDown(KeyCode::Space), Input::GetKey(KeyCode::Space), Input::GetKeyUp(KeyCode::Space)});
  }
};

class InputTest : public WorldTest {};

TEST_F(InputTest, KeyDownAndUpLastExactlyOneFrameAsSeenFromUpdate) {
  auto* w = engine::GameObject::Create("watcher")->AddComponent<KeyWatcher>();
  // One idle frame gives sample 0. The press then covers samples 1 to 3 and the release samples 4
  // and 5, which makes six.
  Frames(1);
  InputFeed::PressKey(KeyCode::Space);
  Frames(3);
  InputFeed::ReleaseKey(KeyCode::Space);
  Frames(2);
  ASSERT_EQ(w->samples.size(), 6u);
  auto expect = [&](size_t i, bool down, bool held, bool up) {
    EXPECT_EQ(w->samples[i].down, down) << "frame " << i;
    EXPECT_EQ(w->samples[i].held, held) << "frame " << i;
    EXPECT_EQ(w->samples[i].up, up) << "frame " << i;
  };
  expect(0, false, false, false);
  expect(1, true, true, false);
  expect(2, false, true, false);
  expect(3, false, true, false);
  expect(4, false, false, true);
  expect(5, false, false, false);
}

TEST_F(InputTest, PressAndReleaseFedTogetherSpreadOverTwoFrames) {
  // The release is held back until the frame after the press; if both landed in one frame, the
  // held state would never be seen.
  InputFeed::PressPointer({100, 200});
  InputFeed::ReleasePointer();
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  Frames(1);
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  Frames(1);
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  // The pointer keeps its last position after the button is released.
  EXPECT_EQ(Input::mousePosition().x, 100);
  EXPECT_EQ(Input::mousePosition().y, 200);
}

TEST_F(InputTest, HeldMouseButtonReadsAsOneTouchUnlessAFingerIsDown) {
  EXPECT_EQ(Input::touchCount(), 0);
  InputFeed::PressPointer({10, 20});
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  Frames(1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  InputFeed::MovePointer({15, 30});
  Frames(1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // The delta is the move since the last frame: (15, 30) less (10, 20).
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(5, 10));

  // A real finger takes over the touch list while it is down.
  InputFeed::BeginTouch(3, {500, 600});
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(500, 600));
  // A lifted finger stays listed for one frame as Ended. Only after that does the mouse button,
  // held all along, show again as finger 0.
  InputFeed::EndTouch(3, {500, 600});
  Frames(1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Frames(1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);  // the mouse again

  InputFeed::ReleasePointer();
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Frames(1);
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, TouchPhasesAndMultiTouchSwitch) {
  InputFeed::BeginTouch(1, {10, 10});
  InputFeed::BeginTouch(2, {50, 50});
  Frames(1);
  EXPECT_EQ(Input::touchCount(), 2);

  // Both fingers are still down; the one that began first is kept.
  Input::SetMultiTouchEnabled(false);
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
  // The second finger does not take over when the first lifts.
  InputFeed::EndTouch(1, {10, 10});
  // The first frame reports the end of the touch and the second removes it from the list.
  Frames(2);
  EXPECT_EQ(Input::touchCount(), 0);
  InputFeed::BeginTouch(4, {70, 70});
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 4);

  // A touch that begins and ends between two frames is still seen beginning.
  InputFeed::EndTouch(4, {70, 70});
  Frames(2);
  Input::SetMultiTouchEnabled(true);
  // Finger 2 has been down in the feed all this time, so it must be lifted here or it would add to
  // the single touch expected below.
  InputFeed::EndTouch(2, {50, 50});
  Frames(2);
  // Both events arrive before one frame, so Began is shown first and Ended a frame later, at the
  // end position (2, 2).
  InputFeed::BeginTouch(9, {1, 1});
  InputFeed::EndTouch(9, {2, 2});
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(2, 2));

  log.Clear();
  Input::GetTouch(5);
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "no such touch"));
}

TEST_F(InputTest, KeyboardAxesEaseWhileRawAxesJump) {
  InputFeed::PressKey(KeyCode::RightArrow);
  Frames(1, 0.1);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 1.f);
  // The eased axis moves 3 units per second, so a frame of 0.1 s gives 0.3.
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.3f, 1e-4);
  // Five more frames would bring it to 1.8, but the value stops at 1.
  Frames(5, 0.1);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.f);

  // Reversing snaps through zero.
  InputFeed::ReleaseKey(KeyCode::RightArrow);
  InputFeed::PressKey(KeyCode::A);
  Frames(1, 0.1);
  // Easing down from 1 would give 0.7. The opposite key starts from 0 instead, so one frame gives
  // -0.3.
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.3f, 1e-4);
  InputFeed::ReleaseKey(KeyCode::A);
  Frames(1, 0.1);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.f, 1e-4);

  InputFeed::PressKey(KeyCode::W);
  Frames(1, 0.1);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 1.f);
  InputFeed::ReleaseKey(KeyCode::W);
  // One long frame lets the eased value fall back to 0 before the stick is tried.
  Frames(1, 1.0);
  // A gamepad stick gives its value as it is.
  InputFeed::SetAxis("Vertical", -0.5f);
  Frames(1);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -0.5f);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), -0.5f);

  // An unknown axis name reads as 0 and logs a warning.
  EXPECT_EQ(Input::GetAxis("Mouse Wheel"), 0.f);
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "\"Mouse Wheel\" is not set up"));
}

TEST_F(InputTest, AnyKeyCoversKeysAndMouseButtons) {
  Frames(1);
  EXPECT_FALSE(Input::anyKey());
  InputFeed::PressPointer({0, 0}, 1);
  Frames(1);
  EXPECT_TRUE(Input::anyKey());
  EXPECT_TRUE(Input::anyKeyDown());
  EXPECT_TRUE(Input::GetKey(KeyCode::Mouse1));
  Frames(1);
  EXPECT_FALSE(Input::anyKeyDown());
  // These are different buttons, so the release and the press both show in the same frame, unlike
  // a press and release of one button.
  InputFeed::ReleasePointer(1);
  InputFeed::PressKey(KeyCode::JoystickButton0);
  Frames(1);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::JoystickButton0));
  EXPECT_FALSE(Input::GetMouseButton(1));
}

}  // namespace
