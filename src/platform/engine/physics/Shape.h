#pragma once
#include "platform/engine/core/Math.h"

namespace engine {

// A collider's shape placed in the world, with its axis-aligned bounds.
struct WorldShape {
  enum class Kind { Box, Sphere, Capsule };
  Kind kind = Kind::Box;
  Vector3 center{};
  Vector3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // box: world directions of its local axes
  Vector3 half{};                                       // box: half extents along axis[]
  float radius = 0.f;                                   // sphere, capsule
  Vector3 p0{}, p1{};                                   // capsule: ends of the core segment
  Vector3 lo{}, hi{};                                   // bounds

  static WorldShape Box(Vector3 center, Quaternion rotation, Vector3 half);
  static WorldShape Sphere(Vector3 center, float radius);
  static WorldShape Capsule(Vector3 p0, Vector3 p1, float radius);

  // A box or sphere moved to be centred on `to`, the same as made there
  // afresh. A capsule is left as it is: false.
  bool MoveCenter(Vector3 to);

 private:
  // Bounds of a box or sphere from its center and extents.
  void PlaceBounds();
};

struct Contact {
  Vector3 point{};
  Vector3 normal{};  // from the second shape towards the first
};

// Exact overlap of two shapes (touching counts); fills `contact` when given.
bool ShapesOverlap(const WorldShape& a, const WorldShape& b, Contact* contact = nullptr);
// Nearest hit of a ray with a shape within maxDistance; a ray starting inside
// the shape does not hit it.
bool RayShape(const WorldShape& s, Vector3 origin, Vector3 dir, float maxDistance, float& distance, Vector3& normal);
Vector3 ClosestPointOnShape(const WorldShape& s, Vector3 p);

}  // namespace engine
