/*
 * Provides the components that the engine tests attach to objects to see what runs and in what
 * order. Each Recorder callback appends its label and its own name to one shared journal, while
 * Hit, Add and Say can be called by name through reflection. A fixture calls RegisterRecorders and
 * clears the journal before it creates objects.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/PersistentEvent.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/time/Routine.h"

// Components that write every callback into one shared list, so tests can
// compare the whole order of events with what they expect.
inline std::vector<std::string>& Journal() {
  // A static inside an inline function is one object for the whole program, so every test source
  // shares this list. It outlives each world and has to be cleared by the tests.
  static std::vector<std::string> j;
  return j;
}

class Recorder : public engine::Component {
 public:
  std::string label = "r";
  int hits = 0;
  engine::Ref<engine::GameObject> other;
  engine::Ref<Recorder> peer;
  std::vector<int> numbers;
  engine::PersistentEvent<> onPoke;
  engine::PersistentEvent<int> onValue;

  void Awake() override { Journal().push_back(label + ".Awake"); }
  void OnEnable() override { Journal().push_back(label + ".OnEnable"); }
  void Start() override { Journal().push_back(label + ".Start"); }
  void Update() override { Journal().push_back(label + ".Update"); }
  void LateUpdate() override { Journal().push_back(label + ".LateUpdate"); }
  void OnDisable() override { Journal().push_back(label + ".OnDisable"); }
  void OnDestroy() override { Journal().push_back(label + ".OnDestroy"); }

  void Hit() { ++hits; }
  void Add(int n) { hits += n; }
  void Say(std::string s) { Journal().push_back(label + ".Say " + s); }

  static void Reflect(engine::TypeBuilder<Recorder>& t) {
    t.field<&Recorder::label>()
        .field<&Recorder::hits>()
        .field<&Recorder::other>()
        .field<&Recorder::peer>()
        .field<&Recorder::numbers>()
        .field<&Recorder::onPoke>()
        .field<&Recorder::onValue>()
        .op("Hit", &Recorder::Hit)
        .op("Add", &Recorder::Add)
        .op("Say", &Recorder::Say);
  }
};

// Same callbacks, but runs before every other type.
class EarlyRecorder : public Recorder {
 public:
  // Lists no fields or operations of its own, since RegisterRecorders names Recorder as its base;
  // a lower number runs earlier.
  static void Reflect(engine::TypeBuilder<EarlyRecorder>& t) { t.executionOrder(-100); }
};

// Records nothing unless asked; used for routines.
class Runner : public engine::Component {
 public:
  static void Reflect(engine::TypeBuilder<Runner>&) {}
};

// Runs in the set-up of each test that uses it, so registering a type again must be harmless.
inline void RegisterRecorders() {
  engine::RegisterType<Recorder>("Recorder");
  engine::RegisterType<EarlyRecorder, Recorder>("EarlyRecorder");
  engine::RegisterType<Runner>("Runner");
}
