#include <gtest/gtest.h>

#include "platform/engine/core/KindOf.h"

namespace {

struct KindBase {
  virtual ~KindBase() = default;
};
struct KindCamera : KindBase {};
struct KindDolly : KindCamera {};
struct KindOther : KindBase {};
// A second base puts the camera at an offset inside the object.
struct KindMixin {
  virtual ~KindMixin() = default;
  int pad = 0;
};
struct KindMounted : KindMixin, KindCamera {};

// Asked twice, so the second answer comes from what was remembered of the
// class: it must still be the answer of the cast, for the object's own
// class and not the pointer's.
TEST(KindOfTest, AnswersAsTheCastDoesForEachObjectsOwnClass) {
  KindBase base;
  KindCamera camera;
  KindDolly dolly;
  KindOther other;
  KindMounted mounted;
  KindBase* objects[] = {&base, &camera, &dolly, &other, static_cast<KindCamera*>(&mounted)};
  for (int round = 0; round < 2; ++round)
    for (KindBase* o : objects) {
      SCOPED_TRACE(typeid(*o).name());
      EXPECT_EQ(engine::IsKind<KindCamera>(o), dynamic_cast<KindCamera*>(o) != nullptr);
      EXPECT_EQ(engine::KindOf<KindCamera>(o), dynamic_cast<KindCamera*>(o));
      EXPECT_EQ(engine::KindOf<KindDolly>(o), dynamic_cast<KindDolly*>(o));
      EXPECT_EQ(engine::KindOf<KindMixin>(o), dynamic_cast<KindMixin*>(o)) << "the pointer is moved to the other base";
    }
  EXPECT_EQ(engine::KindOf<KindCamera>(static_cast<KindBase*>(nullptr)), nullptr);
}

}  // namespace
