#pragma once
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/ui/Text.h"

namespace engine {

class RectTransform;

// Space kept free inside a layout group's rectangle.
struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  static void Reflect(TypeBuilder<RectOffset>& t);
};

// Lines up the active children of its object in a row (horizontal) or a
// column (vertical), in hierarchy order, left to right or top to bottom.
// Children keep their own size unless the group controls that size and
// forces it to fill the space; the block of children sits in the free space
// as childAlignment says.
class HorizontalOrVerticalLayoutGroup : public Component {
 public:
  RectOffset padding;
  float spacing = 0.f;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool childForceExpandWidth = false;
  bool childForceExpandHeight = false;

  // Places the children now (the UI system calls it at every layout).
  void Arrange();
  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(TypeBuilder<HorizontalOrVerticalLayoutGroup>& t);

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

 private:
  bool vertical_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

}  // namespace engine
