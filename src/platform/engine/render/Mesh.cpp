#include "platform/engine/render/Mesh.h"

#include <map>

#include "platform/engine/content/TypeBuilder.h"

namespace engine {
namespace {

// MeshBuilder leaves the bounds alone, so a factory that skipped this step would return a mesh
// with default bounds.
std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> m, const std::string& name) {
  m->name = name;
  m->RecalculateBounds();
  return m;
}

// Angle 0 lies on +X and a quarter turn on +Z.
Vector3 Ring(float radius, float angle, float y) { return {radius * std::cos(angle), y, radius * std::sin(angle)}; }

}  // namespace

void Mesh::Reflect(TypeBuilder<Mesh>& t) {
  t.field<&Mesh::vertices>()
      .field<&Mesh::normals>()
      .field<&Mesh::colors>()
      .field<&Mesh::triangles>();
}

void Mesh::MarkChanged() {
  ++version_;
  RecalculateBounds();
}

void Mesh::Clear() {
  vertices.clear();
  normals.clear();
  colors.clear();
  triangles.clear();
  MarkChanged();
}

void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vector3{});
  // Adding 2 to i, rather than subtracting from the unsigned size, avoids wrap-around on a short
  // list. Leftover indices are ignored: with 7 entries, i takes 0 and 3 and the last entry is
  // unused.
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
    // A face with a bad index is skipped whole, before any vertex is read. Negatives need their
    // own test because the maximum can still be in range.
    if (std::min({a, b, c}) < 0 || size_t(std::max({a, b, c})) >= vertices.size()) continue;
    // Unnormalised: larger faces weigh more.
    Vector3 n = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (auto& n : normals) n = n.normalized();
  MarkChanged();
}

void Mesh::RecalculateBounds() {
  // There is no first vertex to start from, so an empty mesh gets default bounds.
  if (vertices.empty()) {
    bounds_ = Bounds{};
    return;
  }
  Vector3 lo = vertices[0], hi = vertices[0];
  for (auto& v : vertices) {
    lo = Vector3::Min(lo, v);
    hi = Vector3::Max(hi, v);
  }
  bounds_.SetMinMax(lo, hi);
}

void Mesh::Append(const Mesh& other, const Matrix4x4& m, Color tint) {
  int base = int(vertices.size());
  // Colours are stored only once something is not plain white; otherwise the list stays empty,
  // which already means white.
  bool hadColors = !colors.empty() || !other.colors.empty() || tint != Color::white();
  // Vertices that were white by omission need real entries before new ones are pushed, or the new
  // colours would land on old vertices. Appending 3 red vertices to 4 uncoloured ones first makes
  // 4 whites, then reaches 7 entries.
  if (hadColors && colors.size() < vertices.size()) colors.resize(vertices.size(), Color::white());
  for (size_t i = 0; i < other.vertices.size(); ++i) {
    vertices.push_back(m.MultiplyPoint(other.vertices[i]));
    if (hadColors) {
      // A part without its own colour for this vertex counts as white, so the product is the tint
      // itself.
      Color c = i < other.colors.size() ? other.colors[i] : Color::white();
      colors.push_back({c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a});
    }
  }
  // Pads a mesh that lacked normals, so that each appended normal gets the same index as its
  // vertex.
  if (normals.size() < size_t(base)) normals.resize(size_t(base));
  for (size_t i = 0; i < other.vertices.size(); ++i)
    normals.push_back(i < other.normals.size() ? m.MultiplyVector(other.normals[i]).normalized() : Vector3{});
  // Indices of the part count from its own first vertex; with base 4, its index 2 becomes 6.
  for (int t : other.triangles) triangles.push_back(base + t);
  // Grow the bounds by the appended vertices only: a mesh built from many
  // pieces would otherwise rescan every vertex on every append.
  if (base == 0) {
    // The stored bounds cover no vertex yet, so merging with them could include space the mesh
    // does not fill.
    RecalculateBounds();
  } else if (vertices.size() > size_t(base)) {
    // This trusts the stored bounds for the old vertices. Hand edits made without MarkChanged stay
    // unaccounted for here.
    Vector3 lo = bounds_.min(), hi = bounds_.max();
    for (size_t i = size_t(base); i < vertices.size(); ++i) {
      lo = Vector3::Min(lo, vertices[i]);
      hi = Vector3::Max(hi, vertices[i]);
    }
    bounds_.SetMinMax(lo, hi);
  }
  // Raised directly, since MarkChanged would rescan all the vertices.
  ++version_;
}

// Stops at the first failed check and writes `why` only then. An empty mesh passes.
bool Mesh::IsValid(std::string* why) const {
  auto bad = [why](const std::string& w) {
    if (why) *why = w;
    return false;
  };
  if (triangles.size() % 3 != 0) return bad("the triangle list is not a multiple of three");
  for (int t : triangles)
    if (t < 0 || size_t(t) >= vertices.size()) return bad("a triangle names vertex " + std::to_string(t));
  if (!normals.empty() && normals.size() != vertices.size()) return bad("normals and vertices differ in number");
  if (!colors.empty() && colors.size() != vertices.size()) return bad("colours and vertices differ in number");
  return true;
}

void MeshBuilder::Triangle(Vector3 a, Vector3 b, Vector3 c, Vector3 outward, Color color) {
  Vector3 n = Vector3::Cross(b - a, c - a);
  // The cross product's length is twice the area. Legs of 0.0001 at a right angle give 1e-8,
  // squared 1e-16, so that triangle is dropped; legs of 0.01 give 1e-8 squared and it stays.
  if (n.sqrMagnitude() < 1e-12f) return;  // degenerate (a pole of a sphere)
  // Only the sign counts, so `outward` need not have unit length. Swapping two corners reverses
  // the winding, and the normal is negated to match it.
  if (Vector3::Dot(n, outward) < 0) {
    std::swap(b, c);
    n = -n;
  }
  n = n.normalized();
  int base = int(m_.vertices.size());
  bool tinted = !m_.colors.empty() || color != Color::white();
  if (tinted && m_.colors.size() < m_.vertices.size()) m_.colors.resize(m_.vertices.size(), Color::white());
  for (Vector3 p : {a, b, c}) {
    m_.vertices.push_back(p);
    m_.normals.push_back(n);
    if (tinted) m_.colors.push_back(color);
  }
  // No vertex is shared between faces, so the indices simply run on.
  for (int i = 0; i < 3; ++i) m_.triangles.push_back(base + i);
}

// Splits along the a-c diagonal, so the corners must follow the outline, in either direction. If
// two neighbouring corners coincide, one triangle is dropped and the other still closes the face.
void MeshBuilder::Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 outward, Color color) {
  Triangle(a, b, c, outward, color);
  Triangle(a, c, d, outward, color);
}

void MeshBuilder::Box(const Matrix4x4& m, Vector3 size, Color color) {
  Vector3 h = size * 0.5f;
  // Corners are given as signs: with size (2, 4, 6), P(1, -1, -1) is (1, -2, -3) before `m` is
  // applied.
  auto P = [&](float x, float y, float z) { return m.MultiplyPoint({x * h.x, y * h.y, z * h.z}); };
  // The hints go through `m` as well, so they turn with the box and keep its faces pointing
  // outward.
  auto N = [&](float x, float y, float z) { return m.MultiplyVector({x, y, z}); };
  Quad(P(1, -1, -1), P(1, 1, -1), P(1, 1, 1), P(1, -1, 1), N(1, 0, 0), color);
  Quad(P(-1, -1, -1), P(-1, -1, 1), P(-1, 1, 1), P(-1, 1, -1), N(-1, 0, 0), color);
  Quad(P(-1, 1, -1), P(-1, 1, 1), P(1, 1, 1), P(1, 1, -1), N(0, 1, 0), color);
  Quad(P(-1, -1, -1), P(1, -1, -1), P(1, -1, 1), P(-1, -1, 1), N(0, -1, 0), color);
  Quad(P(-1, -1, 1), P(1, -1, 1), P(1, 1, 1), P(-1, 1, 1), N(0, 0, 1), color);
  Quad(P(-1, -1, -1), P(-1, 1, -1), P(1, 1, -1), P(1, -1, -1), N(0, 0, -1), color);
}

std::shared_ptr<Mesh> Mesh::CreateBox(Vector3 size) {
  auto m = std::make_shared<Mesh>();
  MeshBuilder(*m).Box(Matrix4x4::identity(), size);
  return Finish(m, "Cube");
}

std::shared_ptr<Mesh> Mesh::CreateSphere(float radius, int slices, int stacks) {
  // Three slices and two stacks are the fewest that still enclose a volume.
  slices = std::max(3, slices);
  stacks = std::max(2, stacks);
  auto m = std::make_shared<Mesh>();
  MeshBuilder b(*m);
  auto P = [&](int i, int j) {
    float phi = Mathf::PI * float(j) / float(stacks);  // from the top
    float th = 2.f * Mathf::PI * float(i) / float(slices);
    return Ring(radius * std::sin(phi), th, radius * std::cos(phi));
  };
  for (int j = 0; j < stacks; ++j)
    for (int i = 0; i < slices; ++i) {
      // In the top row a and c are both the pole, so Quad's first triangle vanishes and the second
      // remains. The default 12 by 8 sphere of radius 0.5 thus has 192 - 24 = 168 triangles.
      Vector3 a = P(i, j), c = P(i + 1, j), d = P(i + 1, j + 1), e = P(i, j + 1);
      // The sphere is centred on the origin, so the middle of a face doubles as its outward
      // direction.
      b.Quad(a, c, d, e, (a + c + d + e) * 0.25f);
    }
  return Finish(m, "Sphere");
}

std::shared_ptr<Mesh> Mesh::CreateCylinder(float radius, float height, int segments) {
  segments = std::max(3, segments);
  auto m = std::make_shared<Mesh>();
  MeshBuilder b(*m);
  float h = height * 0.5f;
  for (int i = 0; i < segments; ++i) {
    float a0 = 2.f * Mathf::PI * float(i) / float(segments), a1 = 2.f * Mathf::PI * float(i + 1) / float(segments);
    Vector3 lo0 = Ring(radius, a0, -h), lo1 = Ring(radius, a1, -h), hi0 = Ring(radius, a0, h),
            hi1 = Ring(radius, a1, h);
    // The side's hint is the horizontal direction at the segment's middle angle; the caps below
    // are fans around their centres.
    b.Quad(lo0, hi0, hi1, lo1, Ring(1, (a0 + a1) * 0.5f, 0));
    b.Triangle({0, h, 0}, hi0, hi1, Vector3::up());
    b.Triangle({0, -h, 0}, lo0, lo1, Vector3::down());
  }
  return Finish(m, "Cylinder");
}

std::shared_ptr<Mesh> Mesh::CreateCapsule(float radius, float height, int segments, int capStacks) {
  segments = std::max(3, segments);
  capStacks = std::max(1, capStacks);
  auto m = std::make_shared<Mesh>();
  MeshBuilder b(*m);
  // Radius 0.5 and height 2 give 0.5. A height below the diameter gives 0, which leaves a sphere:
  // radius 0.5 with height 0.6 comes out 1 tall.
  float half = std::max(0.f, height * 0.5f - radius);  // half the straight part
  // Rows from the top pole to the bottom pole; the straight part joins the
  // two equator rows.
  std::vector<std::pair<float, float>> rows;  // ring radius, y
  for (int j = 0; j <= capStacks; ++j) {
    float phi = 0.5f * Mathf::PI * float(j) / float(capStacks);
    rows.push_back({radius * std::sin(phi), half + radius * std::cos(phi)});
  }
  // The equator is pushed a second time, now at -half. With 3 cap stacks there are 8 rows, and
  // rows 3 and 4 bound the straight part; when half is 0 they coincide and Triangle drops the
  // faces between them.
  for (int j = 0; j <= capStacks; ++j) {
    float phi = 0.5f * Mathf::PI + 0.5f * Mathf::PI * float(j) / float(capStacks);
    rows.push_back({radius * std::sin(phi), -half + radius * std::cos(phi)});
  }
  for (size_t r = 0; r + 1 < rows.size(); ++r)
    for (int i = 0; i < segments; ++i) {
      float a0 = 2.f * Mathf::PI * float(i) / float(segments), a1 = 2.f * Mathf::PI * float(i + 1) / float(segments);
      Vector3 a = Ring(rows[r].first, a0, rows[r].second), c = Ring(rows[r].first, a1, rows[r].second);
      Vector3 d = Ring(rows[r + 1].first, a1, rows[r + 1].second), e = Ring(rows[r + 1].first, a0, rows[r + 1].second);
      Vector3 mid = (a + c + d + e) * 0.25f;
      // Outward from the axis point nearest the face, which for the caps is
      // their centre.
      Vector3 axis{0, std::clamp(mid.y, -half, half), 0};
      b.Quad(a, c, d, e, mid - axis);
    }
  return Finish(m, "Capsule");
}

std::shared_ptr<Mesh> Mesh::CreateCone(float radius, float height, int segments) {
  segments = std::max(3, segments);
  auto m = std::make_shared<Mesh>();
  MeshBuilder b(*m);
  float h = height * 0.5f;
  Vector3 tip{0, h, 0};
  for (int i = 0; i < segments; ++i) {
    float a0 = 2.f * Mathf::PI * float(i) / float(segments), a1 = 2.f * Mathf::PI * float(i + 1) / float(segments);
    Vector3 p0 = Ring(radius, a0, -h), p1 = Ring(radius, a1, -h);
    // The hint goes outward by height and up by radius, which is perpendicular to the slope: for
    // radius 0.5 and height 1, (1, 0.5) against (0.5, -1) gives 0.
    b.Triangle(tip, p0, p1, Ring(height, (a0 + a1) * 0.5f, radius));
    b.Triangle({0, -h, 0}, p0, p1, Vector3::down());
  }
  return Finish(m, "Cone");
}

std::shared_ptr<Mesh> Mesh::CreatePlane(float width, float depth, int cells) {
  // At least one cell, which also keeps the divisions below from dividing by zero.
  cells = std::max(1, cells);
  auto m = std::make_shared<Mesh>();
  MeshBuilder b(*m);
  // `cells` counts along each side: a width of 10 with 2 cells gives columns starting at -5 and 0,
  // and 4 quads in all.
  float cw = width / float(cells), cd = depth / float(cells);
  for (int i = 0; i < cells; ++i)
    for (int j = 0; j < cells; ++j) {
      float x0 = -width * 0.5f + cw * float(i), z0 = -depth * 0.5f + cd * float(j);
      b.Quad({x0, 0, z0}, {x0, 0, z0 + cd}, {x0 + cw, 0, z0 + cd}, {x0 + cw, 0, z0}, Vector3::up());
    }
  return Finish(m, "Plane");
}

std::shared_ptr<Mesh> Mesh::CreateQuad(float width, float height) {
  auto m = std::make_shared<Mesh>();
  float w = width * 0.5f, h = height * 0.5f;
  MeshBuilder(*m).Quad({-w, -h, 0}, {-w, h, 0}, {w, h, 0}, {w, -h, 0}, Vector3::back());
  return Finish(m, "Quad");
}

// Keep this list in step with the branches of GetPrimitive; MeshFilter prints it when a name is
// not found.
const std::vector<std::string>& Mesh::PrimitiveNames() {
  static const std::vector<std::string> names{"Cube", "Sphere", "Capsule", "Cylinder", "Cone", "Plane", "Quad"};
  return names;
}

std::shared_ptr<Mesh> Mesh::GetPrimitive(const std::string& name) {
  // Never freed: shared by every world of the process, and must outlive the
  // object table at exit.
  static auto* cache = new std::map<std::string, std::shared_ptr<Mesh>>();
  // Only successful names are stored, so an unknown one runs through the comparisons again on each
  // call.
  if (auto it = cache->find(name); it != cache->end()) return it->second;
  std::shared_ptr<Mesh> m;
  if (name == "Cube")
    m = CreateBox(Vector3::one());
  else if (name == "Sphere")
    m = CreateSphere(0.5f);
  else if (name == "Capsule")
    m = CreateCapsule(0.5f, 2.f);
  else if (name == "Cylinder")
    m = CreateCylinder(0.5f, 2.f);
  else if (name == "Cone")
    m = CreateCone(0.5f, 1.f);
  else if (name == "Plane")
    m = CreatePlane(10.f, 10.f);
  else if (name == "Quad")
    m = CreateQuad(1.f, 1.f);
  else
    return nullptr;
  m->path = "primitive:" + name;
  (*cache)[name] = m;
  return m;
}

TL_REGISTER_TYPE(Mesh)

}  // namespace engine
