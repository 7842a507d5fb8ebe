#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/input/InputFeed.h"
#include "support/GameFixture.h"
#include "tram/TramRotation.h"

using namespace engine;

namespace {

class TramRotationTest : public GameTest {
 protected:
  TramRotation* Model() {
    GameObject* o = GameObject::Create("Display Model");
    auto* r = o->AddComponent<TramRotation>();
    r->touchAnywhere = true;
    r->xRotation = true;
    r->yRotation = false;
    r->rotationRate = 0.5f;
    return r;
  }
};

// A finger turns the model on the selection screen just as the mouse does:
// each pixel across turns it by the rate about the upright axis.
TEST_F(TramRotationTest, AFingerOrTheMouseDragTurnsTheModel) {
  struct Drag {
    const char* name;
    std::function<void(Vector2)> press, move;
    std::function<void(Vector2)> release;
  };
  std::vector<Drag> drags = {
      {"finger", [](Vector2 p) { InputFeed::BeginTouch(3, p); }, [](Vector2 p) { InputFeed::MoveTouch(3, p); },
       [](Vector2 p) { InputFeed::EndTouch(3, p); }},
      {"mouse", [](Vector2 p) { InputFeed::PressPointer(p); }, [](Vector2 p) { InputFeed::MovePointer(p); },
       [](Vector2) { InputFeed::ReleasePointer(); }},
  };
  for (auto& d : drags) {
    SCOPED_TRACE(d.name);
    TramRotation* r = Model();
    Transform* t = r->transform();
    d.press({200, 300});
    Frames(1);
    d.move({240, 300});
    Frames(1);
    EXPECT_NEAR(t->eulerAngles().y, 360.f - 0.5f * 40, 0.05f);
    d.release({240, 300});
    Frames(1);
    float after = t->eulerAngles().y;
    // Once let go, moving on turns nothing.
    d.move({300, 300});
    Frames(2);
    EXPECT_NEAR(t->eulerAngles().y, after, 1e-3);
    Object::Destroy(r->gameObject());
    Frames(1);
  }
}

}  // namespace
