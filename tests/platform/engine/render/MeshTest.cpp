/*
 * Checks the shared primitive meshes and the ways code builds or edits a mesh. The parameterized
 * suite takes each primitive name through lookup, validation, bounds and a walk over its
 * triangles. The other tests grow a mesh through MeshBuilder or Append, feed IsValid broken index
 * lists and look at recalculated normals. Triangle lists are flat, with three vertex indices per
 * face.
 */
#include <gtest/gtest.h>

#include "platform/engine/render/Mesh.h"

using namespace engine;

namespace {

struct PrimitiveCase {
  const char* name;
  Vector3 size;    // bounds
  bool closed;     // a convex solid: every face looks away from the centre
  Vector3 facing;  // for flat shapes: the one direction every face looks
};

class Primitives : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(Primitives, AreValidSizedAndFaceOutwards) {
  const auto& c = GetParam();
  auto m = Mesh::GetPrimitive(c.name);
  ASSERT_NE(m, nullptr);
  std::string why;
  ASSERT_TRUE(m->IsValid(&why)) << why;
  ASSERT_FALSE(m->triangles.empty());
  EXPECT_EQ(m->normals.size(), m->vertices.size());
  Vector3 size = m->bounds().size();
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(size[i], c.size[i], 1e-4f) << c.name << " axis " << i;
  EXPECT_NEAR(m->bounds().center.magnitude(), 0.f, 1e-4f);
  for (size_t t = 0; t < m->triangles.size(); t += 3) {
    Vector3 a = m->vertices[size_t(m->triangles[t])], b = m->vertices[size_t(m->triangles[t + 1])],
            d = m->vertices[size_t(m->triangles[t + 2])];
    Vector3 n = Vector3::Cross(b - a, d - a);
    // The solids are centred on the origin, so a face's centroid doubles as its outward direction.
    // A flat shape passes through the origin, where the centroid may be zero, and needs the
    // direction given in the case.
    Vector3 out = c.closed ? (a + b + d) / 3.f : c.facing;
    ASSERT_GT(Vector3::Dot(n, out), 0.f) << c.name << " triangle " << t / 3 << " faces inwards";
    EXPECT_GT(Vector3::Dot(m->normals[size_t(m->triangles[t])], out), 0.f);
  }
  // The second lookup must return the same pointer, so a change made through one holder of a
  // primitive shows up for the others.
  EXPECT_EQ(Mesh::GetPrimitive(c.name), m) << "primitives are shared";
}

INSTANTIATE_TEST_SUITE_P(
    All, Primitives,
    ::testing::Values(PrimitiveCase{"Cube", {1, 1, 1}, true, {}}, PrimitiveCase{"Sphere", {1, 1, 1}, true, {}},
                      PrimitiveCase{"Capsule", {1, 2, 1}, true, {}}, PrimitiveCase{"Cylinder", {1, 2, 1}, true, {}},
                      PrimitiveCase{"Cone", {1, 1, 1}, true, {}}, PrimitiveCase{"Plane", {10, 0, 10}, false, {0, 1, 0}},
                      PrimitiveCase{"Quad", {1, 1, 0}, false, {0, 0, -1}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(MeshTest, UnknownPrimitiveIsNull) { EXPECT_EQ(Mesh::GetPrimitive("Teapot"), nullptr); }

TEST(MeshTest, GeneratedMeshGrowsAndTellsTheRendererItChanged) {
  Mesh track;
  uint64_t v0 = track.version();
  MeshBuilder b(track);
  // Two sleepers along +Z.
  for (int i = 0; i < 2; ++i)
    b.Box(Matrix4x4::TRS({0, 0, float(i) * 2.f}, Quaternion::identity(), Vector3::one()), {2.f, 0.2f, 0.4f},
          Color{0.4f, 0.25f, 0.1f});
  track.MarkChanged();
  EXPECT_GT(track.version(), v0);
  EXPECT_TRUE(track.IsValid());
  // Two boxes of six faces, two triangles per face and three indices per triangle give 72 indices.
  EXPECT_EQ(track.triangles.size(), 2u * 12u * 3u);
  EXPECT_EQ(track.colors.size(), track.vertices.size());
  // Each box is 0.4 deep and centred on its matrix: the first starts at 0 - 0.2 and the second
  // ends at 2 + 0.2.
  EXPECT_NEAR(track.bounds().min().z, -0.2f, 1e-5f);
  EXPECT_NEAR(track.bounds().max().z, 2.2f, 1e-5f);

  Mesh rail;
  rail.Append(*Mesh::GetPrimitive("Cube"), Matrix4x4::TRS({5, 0, 0}, Quaternion::identity(), {0.1f, 0.1f, 10.f}));
  EXPECT_TRUE(rail.IsValid());
  EXPECT_NEAR(rail.bounds().size().z, 10.f, 1e-4f);
  EXPECT_NEAR(rail.bounds().center.x, 5.f, 1e-4f);
}

TEST(MeshTest, InvalidIndicesAreReported) {
  Mesh m;
  m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  // Three vertices allow indices 0 to 2, so 3 is the first one out of range, and the message has
  // to name it.
  m.triangles = {0, 1, 3};
  std::string why;
  EXPECT_FALSE(m.IsValid(&why));
  EXPECT_NE(why.find("vertex 3"), std::string::npos);
  // Two indices do not make a whole triangle, though both are in range.
  m.triangles = {0, 1};
  EXPECT_FALSE(m.IsValid());
}

TEST(MeshTest, RecalculateNormalsAveragesSharedVertices) {
  Mesh m;
  // A roof ridge: two faces sharing the top edge.
  m.vertices = {{-1, 0, 0}, {0, 1, 0}, {0, 1, 1}, {1, 0, 0}};
  m.triangles = {0, 1, 2, 3, 2, 1};
  m.RecalculateNormals();
  ASSERT_EQ(m.normals.size(), 4u);
  // The face cross products are (1, -1, 0) and (-1, -1, 0): x cancels in the sum and only y is
  // left. The next check takes its absolute value, so either sign passes.
  EXPECT_NEAR(m.normals[1].x, 0.f, 1e-5f);  // the ridge points straight up
  EXPECT_NEAR(std::fabs(m.normals[1].y), 1.f, 1e-5f);
}

}  // namespace
