#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/Asset.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/physics/Bounds.h"

namespace engine {

// Triangles in local space. Front faces wind clockwise seen from the front
// (left-handed): Cross(b - a, c - a) points along the face normal. An empty
// `colors` list means every vertex is white.
//
// Content may describe a mesh as a JSON asset
// {"type": "Mesh", "fields": {"vertices": [[x,y,z], ...], "triangles": [0,1,2, ...]}};
// code may fill one (the track's rails and sleepers) and call MarkChanged so
// the renderer uploads it again.
class Mesh : public Asset {
 public:
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Color> colors;
  std::vector<int> triangles;  // three vertex indices per triangle

  Bounds bounds() const { return bounds_; }
  // Changes every time the data is marked changed; renderers compare it.
  uint64_t version() const { return version_; }
  void MarkChanged();

  void Clear();
  // Smooth normals averaged from the faces around each vertex (flat-shaded
  // builders give each face its own vertices, so their normals stay flat).
  void RecalculateNormals();
  void RecalculateBounds();
  // Appends another mesh transformed by `m` (for building one mesh out of parts).
  void Append(const Mesh& other, const Matrix4x4& m, Color tint = Color::white());
  // Indices in range, a multiple of three, arrays of matching sizes.
  bool IsValid(std::string* why = nullptr) const;

  // Low-poly primitives with flat faces, sized as game engines size theirs:
  // a 1 m cube, a sphere of 1 m diameter, a capsule and a cylinder 2 m tall
  // and 1 m wide, a 10 x 10 m plane facing up, a 1 m quad facing -Z and a
  // cone 1 m tall and 1 m wide at its base; all centred on the origin.
  static std::shared_ptr<Mesh> CreateBox(Vector3 size);
  static std::shared_ptr<Mesh> CreateSphere(float radius, int slices = 12, int stacks = 8);
  static std::shared_ptr<Mesh> CreateCylinder(float radius, float height, int segments = 12);
  static std::shared_ptr<Mesh> CreateCapsule(float radius, float height, int segments = 12, int capStacks = 3);
  static std::shared_ptr<Mesh> CreateCone(float radius, float height, int segments = 12);
  static std::shared_ptr<Mesh> CreatePlane(float width, float depth, int cells = 1);
  static std::shared_ptr<Mesh> CreateQuad(float width, float height);
  // The shared primitive named "Cube", "Sphere", "Capsule", "Cylinder",
  // "Cone", "Plane" or "Quad"; null for any other name.
  static std::shared_ptr<Mesh> GetPrimitive(const std::string& name);
  static const std::vector<std::string>& PrimitiveNames();

  static void Reflect(TypeBuilder<Mesh>& t);

 private:
  Bounds bounds_;
  uint64_t version_ = 1;
};

// Helper for the builders and for code that generates meshes: adds faces
// with their own vertices and a face normal, oriented by a hint.
class MeshBuilder {
 public:
  explicit MeshBuilder(Mesh& m) : m_(m) {}
  // The triangle is flipped if needed so that its front faces `outward`.
  void Triangle(Vector3 a, Vector3 b, Vector3 c, Vector3 outward, Color color = Color::white());
  void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 outward, Color color = Color::white());
  // An axis-aligned box placed by `m` (a rail, a sleeper).
  void Box(const Matrix4x4& m, Vector3 size, Color color = Color::white());

 private:
  Mesh& m_;
};

}  // namespace engine
