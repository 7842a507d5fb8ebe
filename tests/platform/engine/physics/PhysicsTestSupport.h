#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/Collision.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"
#include "support/WorldFixture.h"

// Writes every trigger and collision callback it receives into one shared
// list as "<own object> <Event> <other collider's object>", so tests can
// compare whole sequences and so the list outlives destroyed receivers.
class EventRecorder : public engine::Component {
 public:
  static inline std::vector<std::string>* log = nullptr;
  std::function<void(engine::Collider*)> onEnter;

  void OnTriggerEnter(engine::Collider* o) override {
    Note("Enter", o);
    if (onEnter) onEnter(o);
  }
  void OnTriggerStay(engine::Collider* o) override { Note("Stay", o); }
  void OnTriggerExit(engine::Collider* o) override { Note("Exit", o); }
  void OnCollisionEnter(const engine::Collision& c) override {
    Note("CollisionEnter", c.collider);
    lastCollision = c;
  }
  void OnCollisionExit(const engine::Collision& c) override { Note("CollisionExit", c.collider); }
  engine::Collision lastCollision;

 private:
  void Note(const char* what, engine::Collider* o) {
    if (log) log->push_back(name() + " " + what + " " + (o ? o->name() : std::string("null")));
  }
};

class PhysicsTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    EventRecorder::log = &events;
  }
  void TearDown() override {
    EventRecorder::log = nullptr;
    WorldTest::TearDown();
  }

  engine::GameObject* Make(const std::string& name, engine::Vector3 pos = {}, engine::Transform* parent = nullptr) {
    auto* g = engine::GameObject::Create(name, parent);
    g->transform()->SetLocalPosition(pos);
    return g;
  }
  // A kinematic body with a solid box, like the tram's side colliders.
  engine::GameObject* Mover(const std::string& name, engine::Vector3 pos, engine::Vector3 size = {1, 1, 1}) {
    auto* g = Make(name, pos);
    g->AddComponent<engine::Rigidbody>()->isKinematic = true;
    g->AddComponent<engine::BoxCollider>()->size = size;
    g->AddComponent<EventRecorder>();
    return g;
  }
  engine::GameObject* TriggerBox(const std::string& name, engine::Vector3 pos, engine::Vector3 size = {1, 1, 1}) {
    auto* g = Make(name, pos);
    auto* b = g->AddComponent<engine::BoxCollider>();
    b->size = size;
    b->isTrigger = true;
    g->AddComponent<EventRecorder>();
    return g;
  }
  // Events recorded so far, then forgotten.
  std::vector<std::string> Take() {
    auto out = events;
    events.clear();
    return out;
  }

  std::vector<std::string> events;
};
