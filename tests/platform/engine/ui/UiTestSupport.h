#pragma once
#include <string>

#include "platform/engine/core/Screen.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/input/InputFeed.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "support/WorldFixture.h"

// A portrait screen at the reference resolution with an event system, and
// helpers that build UI in code. Boxes are placed from the bottom-left
// corner of their parent in canvas units.
class UiTest : public WorldTest {
 public:
  void SetUp() override {
    WorldTest::SetUp();
    engine::Screen::SetSize(1080, 1920);
    eventSystem = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  }
  void TearDown() override {
    engine::Screen::SetSize(1080, 1920);
    WorldTest::TearDown();
  }

  engine::Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0) {
    auto* rt = engine::RectTransform::Create(name, nullptr);
    auto* canvas = rt->gameObject()->AddComponent<engine::Canvas>();
    canvas->sortingOrder = sortingOrder;
    rt->gameObject()->AddComponent<engine::CanvasScaler>();
    return canvas;
  }
  static engine::RectTransform* Box(engine::Component* parent, const std::string& name, engine::Rect r) {
    auto* rt = engine::RectTransform::Create(name, parent->transform());
    rt->SetLayout({0, 0}, {0, 0}, {0, 0}, {r.x, r.y}, {r.width, r.height});
    return rt;
  }
  static engine::Image* Panel(engine::Component* parent, const std::string& name, engine::Rect r) {
    return Box(parent, name, r)->gameObject()->AddComponent<engine::Image>();
  }
  // A button whose clicks add one to `*clicks`.
  static engine::Button* MakeButton(engine::Component* parent, const std::string& name, engine::Rect r, int* clicks) {
    auto* img = Panel(parent, name, r);
    auto* b = img->gameObject()->AddComponent<engine::Button>();
    b->targetGraphic = img;
    b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }
  // Press and release on one spot, as a quick tap between two frames.
  void Tap(engine::Vector2 p) {
    engine::InputFeed::PressPointer(p);
    engine::InputFeed::ReleasePointer();
    Frames(2);
  }

  engine::EventSystem* eventSystem = nullptr;
};
