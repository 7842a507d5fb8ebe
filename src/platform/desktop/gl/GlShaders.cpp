#include "platform/desktop/gl/GlShaders.h"

namespace platform::desktop::shaders {

namespace {

// What every program starts with: the GLSL version, the camera for the
// vertex stage and the one colour a fragment writes.
#ifdef TRAMLINE_GLES
constexpr const char* kVersion = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
constexpr const char* kVersion = "#version 330 core\n";
#endif
constexpr const char* kVertexPrelude = "uniform mat4 uView;\nuniform mat4 uProj;\n";
constexpr const char* kFragmentPrelude = "out vec4 fragColor;\n";

}  // namespace

std::string Source(Stage stage, const char* body, const std::string& defines) {
  std::string s = kVersion;
  s += defines;
  s += stage == Stage::Vertex ? kVertexPrelude : kFragmentPrelude;
  s += body;
  return s;
}

// Lighting and fog are worked out per vertex: low-poly meshes give every
// face its own vertices with the face normal, so this looks the same as per
// pixel and leaves the software rasteriser nothing to do per pixel but
// write the colour.
const char* const kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iRim;
uniform vec3 uCameraPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uUnlit;
uniform int uFogMode;
uniform vec3 uFogParams;
uniform vec3 uFogColor;
out vec4 vColor;
float FogKeep(float d) {
  if (uFogMode == 1) return clamp((uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 1e-4), 0.0, 1.0);
  if (uFogMode == 2) return exp(-uFogParams.z * d);
  if (uFogMode == 3) { float x = uFogParams.z * d; return exp(-x * x); }
  return 1.0;
}
void main() {
  mat4 m = mat4(iM0, iM1, iM2, iM3);
  vec4 w = m * vec4(aPos, 1.0);
  vec4 v = uView * w;
  gl_Position = uProj * v;
  vec4 albedo = aColor * iColor;
  float keep = FogKeep(length(v.xyz));
  if (uUnlit != 0) {
    vColor = vec4(mix(uFogColor, albedo.rgb, keep), albedo.a);
    return;
  }
  vec3 toEye = normalize(uCameraPos - w.xyz);
  // Under a non-uniform scale a normal turns with the rotation but shrinks
  // along the stretched axes: R * S^-1 * n, which is M * S^-2 * n for a TRS matrix.
  mat3 r = mat3(m);
  vec3 s2 = vec3(dot(r[0], r[0]), dot(r[1], r[1]), dot(r[2], r[2]));
  vec3 n = normalize(r * (aNormal / max(s2, vec3(1e-8))));
  if (dot(n, toEye) < 0.0) n = -n;
  float diffuse = max(dot(n, -uLightDir), 0.0);
  // A touch of sky from above keeps faces in shadow from looking flat.
  vec3 light = uAmbient * (0.85 + 0.15 * n.y) + uLightColor * diffuse;
  // Sun plus a bright ambient can pass 1.5; easing the top of the range
  // keeps sunlit faces in their own colour instead of washing out to white.
  vec3 over = max(light - 0.85, 0.0);
  light = min(light, 0.85) + 0.3 * over / (over + 0.3);
  vec3 rgb = albedo.rgb * light;
  if (iRim.a > 0.0) {
    float edge = 1.0 - max(dot(n, toEye), 0.0);
    rgb += iRim.rgb * iRim.a * edge * edge * edge;
  }
  vColor = vec4(mix(uFogColor, rgb, keep), albedo.a);
}
)";

const char* const kMeshFs = R"(
in vec4 vColor;
void main() { fragColor = vColor; }
)";

// The sky is a grid over the screen whose vertices work out the colour of
// their view direction; the gradient is smooth enough for the grid to
// carry it, so each pixel only writes the colour it is given. It goes in
// last among the opaque things, at the far plane, so it is only shaded
// where nothing else was drawn.
const char* const kSkyVs = R"(
layout(location = 0) in vec2 aPos;
uniform vec3 uSky;
uniform vec3 uHorizon;
out vec3 vColor;
void main() {
  vec3 dir = transpose(mat3(uView)) * vec3(aPos.x / uProj[0][0], aPos.y / uProj[1][1], 1.0);
  float up = dir.y * inversesqrt(dot(dir, dir));
  float t = clamp(up, 0.0, 1.0);
  t = 1.0 - (1.0 - t) * (1.0 - t);
  vColor = mix(uHorizon, uSky, t) * (1.0 - 0.08 * clamp(-up * 4.0, 0.0, 1.0));
  gl_Position = vec4(aPos, 1.0, 1.0);
}
)";

const char* const kSkyFs = R"(
in vec3 vColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

const char* const kParticleVs = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPosSize;
layout(location = 2) in vec4 iColor;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vec4 center = uView * vec4(iPosSize.xyz, 1.0);
  // Camera space is screen-aligned, so spreading the corner there faces the camera.
  vec4 v = center + vec4(aCorner * iPosSize.w, 0.0, 0.0);
  vCorner = aCorner * 2.0;
  vColor = iColor;
  gl_Position = uProj * v;
}
)";

const char* const kParticleFs = R"(
in vec2 vCorner;
in vec4 vColor;
void main() {
  float r = dot(vCorner, vCorner);
  if (r > 1.0) discard;
  fragColor = vec4(vColor.rgb, vColor.a * (1.0 - r) * (1.0 - r));
}
)";

const char* const kUiVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec3 aShape;
layout(location = 5) in vec4 aFill0;
layout(location = 6) in vec4 aFill1;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec3 vShape;
out vec4 vFill0;
out vec4 vFill1;
void main() {
  vUv = aUv;
  vColor = aColor;
  vLocal = aLocal;
  vShape = aShape;
  vFill0 = aFill0;
  vFill1 = aFill1;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// One source, built in the variants an item needs (TEXTURED, ROUNDED and
// FILLED defined to 0 or 1 ahead of it): plain fills neither sample a
// texture nor work out corners, so most of the UI's pixels cost almost nothing.
const char* const kUiFs = R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec3 vShape;
in vec4 vFill0;
in vec4 vFill1;
uniform sampler2D uTex;
void main() {
#if TEXTURED
  vec4 c = texture(uTex, vUv) * vColor;
#else
  vec4 c = vColor;
#endif
#if ROUNDED
  vec2 size = vShape.xy;
  vec2 q = abs((vLocal - 0.5) * size) - (size * 0.5 - vec2(vShape.z));
  float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
  c.a *= clamp(0.5 - d, 0.0, 1.0);
#endif
#if FILLED
  int method = int(vFill1.w + 0.5);
  if (method == 1) {
    float x = vFill1.z > 0.5 ? 1.0 - vLocal.x : vLocal.x;
    if (x > vFill1.y) discard;
  } else if (method == 2) {
    float y = vFill1.z > 0.5 ? 1.0 - vLocal.y : vLocal.y;
    if (y > vFill1.y) discard;
  } else if (method == 3) {
    vec2 v = vLocal - vFill0.xy;
    vec2 s = vFill0.zw;
    float ccw = atan(s.x * v.y - s.y * v.x, dot(s, v));
    float a = vFill1.z > 0.0 ? -ccw : ccw;
    if (a < 0.0) a += 6.2831853;
    if (dot(v, v) > 1e-10 && a > vFill1.x * vFill1.y + 1e-4) discard;
  }
#endif
#if TEXTURED || ROUNDED || FILLED
  if (c.a <= 0.0) discard;
#endif
  fragColor = c;
}
)";

}  // namespace platform::desktop::shaders
