#pragma once
#include <vector>

#include "platform/engine/render/RenderScene.h"

namespace platform::desktop {

// Parts of the screen a camera's large opaque boxes and planes are sure to
// hide: the outline of each on screen (a solid box's outline is the convex
// hull of its corners, cut at the near plane; a plane counts only seen from
// above, its underside being a back face). The sky, drawn behind
// everything, can leave out what they cover.
class ScreenCover {
 public:
  // Outlines smaller than `minShare` of the screen are not worth testing.
  void Build(const engine::RenderScene& scene, const engine::CameraView& cam, int width, int height,
             float minShare = 0.002f);
  // True when every pixel of the rectangle of pixels [x0, x1) x [y0, y1)
  // (origin bottom-left) lies inside the outlines taken together, a pixel
  // away from their edges.
  bool Hides(int x0, int y0, int x1, int y1);
  size_t outlines() const { return hulls_.size(); }

 private:
  struct Point {
    float x, y;
  };
  struct Hull {
    std::vector<Point> points;  // screen pixels, anticlockwise
    float bottom, top;
  };
  struct Span {
    float from, to;
  };
  // The merged spans the outlines cover along a pixel row's centre line.
  const std::vector<Span>& Row(int y);

  std::vector<Hull> hulls_;
  std::vector<Point> points_;
  std::vector<std::vector<Span>> rows_;
  std::vector<bool> rowDone_;
  int width_ = 0, height_ = 0;
};

}  // namespace platform::desktop
