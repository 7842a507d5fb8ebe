// Registering types: fields named after their members or explicitly, every
// operation argument kind through the one `op`, and names given twice.
#include <gtest/gtest.h>

#include "platform/engine/content/Reflection.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

class Gauge : public Component {
 public:
  float speed = 0;
  int gear = 0;
  std::vector<std::string> calls;
  void Reset() { calls.push_back("reset"); }
  void SetGear(int g) { calls.push_back("gear " + std::to_string(g)); }
  // Ten times the value, cut to a whole number, keeps the text exact: 0.5 becomes "throttle 5".
  void Throttle(float f) { calls.push_back("throttle " + std::to_string(int(f * 10))); }
  void Horn(bool on) { calls.push_back(on ? "horn on" : "horn off"); }
  void Say(const std::string& s) { calls.push_back("say " + s); }
  // The cast throws for anything but an int, so a payload wrapped or converted on the way would
  // fail here.
  void Payload(const std::any& a) { calls.push_back("payload " + std::to_string(std::any_cast<int>(a))); }
  void Follow(GameObject* g) { calls.push_back("follow " + (g ? g->name : std::string("none"))); }

  static void Reflect(TypeBuilder<Gauge>& t) {
    t.field<&Gauge::speed>()
        .field("currentGear", &Gauge::gear)
        .field("speed", &Gauge::gear)  // refused: the name is taken
        .op<&Gauge::Reset>()
        .op<&Gauge::SetGear>()
        .op<&Gauge::Throttle>()
        .op<&Gauge::Horn>()
        .op<&Gauge::Say>()
        .op<&Gauge::Payload>()
        .op<&Gauge::Follow>()
        .op("Honk", &Gauge::Horn)    // a second name for content
        .op("Reset", &Gauge::Horn);  // refused
  }
};

// Types registered beside their definitions; the derived ones are queued
// first, as a file may well do, and still find their bases registered.
class QueuedBase : public Component {
 public:
  int laps = 0;
  void Lap() { ++laps; }
  static void Reflect(TypeBuilder<QueuedBase>& t) { t.field<&QueuedBase::laps>().op<&QueuedBase::Lap>(); }
};
class QueuedDerived : public QueuedBase {
 public:
  float pace = 0;
  static void Reflect(TypeBuilder<QueuedDerived>& t) { t.field<&QueuedDerived::pace>(); }
};
class QueuedGrandchild : public QueuedDerived {
 public:
  static void Reflect(TypeBuilder<QueuedGrandchild>&) {}
};
TL_REGISTER_TYPE_WITH_BASE(QueuedGrandchild, QueuedDerived)
TL_REGISTER_TYPE_WITH_BASE(QueuedDerived, QueuedBase)
TL_REGISTER_TYPE(QueuedBase)

class RegistrationTest : public WorldTest {};

TEST_F(RegistrationTest, FieldsByMemberNameOrGivenNameAndSecondNamesRefused) {
  // A fresh entry, so the refusals are logged in this test whatever ran before.
  TypeInfo t;
  t.name = "RegistrationGauge";
  TypeBuilder<Gauge> b(t);
  Gauge::Reflect(b);
  EXPECT_TRUE(log.Contains(LogType::Error, "RegistrationGauge: a second field named \"speed\" is refused"));
  EXPECT_TRUE(log.Contains(LogType::Error, "RegistrationGauge: a second operation named \"Reset\" is refused"));
  ASSERT_EQ(t.fields.size(), 2u);
  EXPECT_EQ(t.FindOp("Reset")->arg, ArgKind::None) << "the first registration stays";
  EXPECT_EQ(t.fields[0].name, "speed") << "named after its member";
  EXPECT_EQ(MemberName<&Gauge::calls>(), "calls");
  EXPECT_EQ(MemberName<&Gauge::SetGear>(), "SetGear");
  ASSERT_NE(t.FindOp("Honk"), nullptr) << "the explicit form keeps its own name";
  EXPECT_EQ(t.FindOp("Honk")->arg, ArgKind::Bool);
  EXPECT_EQ(t.ops.size(), 8u);

  // Registering again (every test's set-up does) adds nothing.
  const TypeInfo& registered = RegisterType<Gauge>("RegistrationGauge");
  RegisterType<Gauge>("RegistrationGauge");
  EXPECT_EQ(registered.fields.size(), 2u);

  auto* g = GameObject::Create("g")->AddComponent<Gauge>();
  LoadContext ctx;
  ReadStructFields(static_cast<Object*>(g), t.fields, Json{{"speed", 4.5}, {"currentGear", 3}}, ctx);
  EXPECT_TRUE(ctx.errors.empty());
  EXPECT_FLOAT_EQ(g->speed, 4.5f);
  EXPECT_EQ(g->gear, 3);
}

TEST_F(RegistrationTest, OneOpTakesEveryArgumentKind) {
  // Registered here as well, because a test can be run on its own and must not rely on the one
  // above.
  RegisterType<Gauge>("RegistrationGauge");
  auto* g = GameObject::Create("g")->AddComponent<Gauge>();
  GameObject* other = GameObject::Create("Tram");
  struct Case {
    const char* op;
    ArgKind kind;
    Arg arg;
  };
  // One row per argument kind. The rows run in this order on the same component, so the list
  // compared at the end follows the table.
  std::vector<Case> cases = {
      {"Reset", ArgKind::None, Arg{}},          {"SetGear", ArgKind::Int, Arg{2}},
      {"Throttle", ArgKind::Float, Arg{0.5f}},  {"Horn", ArgKind::Bool, Arg{true}},
      {"Say", ArgKind::String, Arg{std::string("hi")}}, {"Payload", ArgKind::Any, Arg{std::any(7)}},
      {"Follow", ArgKind::Object, Arg{Ref<Object>(other)}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.op);
    // The kind stored at registration is deduced from the method's signature; it is compared
    // first, so that a wrong deduction is reported apart from a failed call.
    const OpInfo* info = g->typeInfo()->FindOp(c.op);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->arg, c.kind);
    std::string error;
    EXPECT_TRUE(CallOp(g, c.op, c.arg, &error)) << error;
  }
  EXPECT_EQ(g->calls, (std::vector<std::string>{"reset", "gear 2", "throttle 5", "horn on", "say hi", "payload 7",
                                                "follow Tram"}));
}

TEST_F(RegistrationTest, TypesRegisteredBesideTheirDefinitionsKnowTheirBase) {
  RegisterQueuedTypes();
  RegisterQueuedTypes();  // again, as every start-up may: nothing twice
  const TypeInfo* derived = TypeRegistry::Get().Find("QueuedDerived");
  const TypeInfo* base = TypeRegistry::Get().Find("QueuedBase");
  ASSERT_NE(derived, nullptr);
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(derived->base, base) << "the base is registered before the types built on it";
  EXPECT_TRUE(derived->IsA(base));
  EXPECT_NE(derived->FindField("laps"), nullptr) << "the base's fields reach the derived type";
  const TypeInfo* grandchild = TypeRegistry::Get().Find("QueuedGrandchild");
  ASSERT_NE(grandchild, nullptr);
  EXPECT_EQ(grandchild->base, derived) << "queued before its base's own base, and still after both";
  EXPECT_NE(grandchild->FindField("laps"), nullptr);
  auto* d = GameObject::Create("d")->AddComponent<QueuedDerived>();
  std::string error;
  EXPECT_TRUE(CallOp(d, "Lap", Arg{}, &error)) << error;
  EXPECT_EQ(d->laps, 1);
}

}  // namespace
