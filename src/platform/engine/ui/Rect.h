#pragma once
#include "platform/engine/core/Math.h"
#include "platform/engine/content/Reflection.h"

namespace engine {

// An axis-aligned rectangle: corner (x, y) with the smallest coordinates
// and a size. UI rectangles are in pixels with Y up.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  bool operator==(const Rect&) const = default;
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 size() const { return {width, height}; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Edges included on the low side, excluded on the high side, so two
  // touching rectangles never both contain a point.
  bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  static Rect MinMax(Vector2 lo, Vector2 hi) { return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}; }
};

// Content writes a rectangle as [x, y, width, height].
template <>
struct FieldCodec<Rect> {
  static void Read(Rect& v, const Json& j, LoadContext& c);
  static Json Write(const Rect& v, SaveContext&) { return Json::array({v.x, v.y, v.width, v.height}); }
};

}  // namespace engine
