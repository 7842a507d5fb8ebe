// Frame time of the desktop renderer on a level-sized scene (a few hundred
// meshes of about ten kinds, a HUD canvas) at 540 x 960 under Mesa's
// software GL with two threads, against a bare frame (clear and swap) timed
// in the same run: the two take turns, repetition by repetition, so a busy
// machine slows both alike. Then the resident memory of the game itself,
// playing two levels in a window from a cold and a warm shader cache. Results are printed as
//   ROW <name> <value> <unit> target <target>
// Starts its own virtual X display when Xvfb is installed, else needs DISPLAY.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/GameKeys.h"
#include "platform/desktop/window/DesktopEvents.h"
#include "platform/desktop/window/DesktopWindow.h"
#include "platform/desktop/gl/GlProgram.h"
#include "platform/desktop/gl/GlRenderer.h"
#include "platform/desktop/window/VirtualDisplay.h"
#include "platform/PlatformTypes.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Screen.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/MeshFilter.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/engine/render/RenderSystem.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"

using namespace engine;

namespace {

void Place(const std::string& primitive, std::shared_ptr<Mesh> mesh, Vector3 at, Vector3 scale, Color c) {
  auto* go = GameObject::Create(primitive);
  go->transform()->SetPosition(at);
  go->transform()->SetLocalScale(scale);
  auto* f = go->AddComponent<MeshFilter>();
  if (mesh) f->mesh = std::move(mesh);
  else f->primitive = primitive;
  auto m = std::make_shared<Material>();
  m->color = c;
  go->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
}

// A street 300 m long: ground, road, track, blocks of buildings, trees,
// lamps, cars, people, coins, a station and the tram.
int BuildLevel() {
  int count = 0;
  auto put = [&](const std::string& p, Vector3 at, Vector3 s, Color c, std::shared_ptr<Mesh> mesh = nullptr) {
    Place(p, std::move(mesh), at, s, c);
    ++count;
  };
  put("Plane", {0, 0, 150}, {8, 1, 32}, {0.55f, 0.75f, 0.45f});
  put("Cube", {0, 0.01f, 150}, {8, 0.02f, 320}, {0.35f, 0.35f, 0.38f});
  auto track = std::make_shared<Mesh>();
  MeshBuilder b(*track);
  for (int i = 0; i < 300; ++i) b.Box(Matrix4x4::TRS({0, 0.05f, float(i)}, Quaternion::identity(), {1, 1, 1}), {2.4f, 0.1f, 0.3f}, {0.45f, 0.3f, 0.2f});
  b.Box(Matrix4x4::TRS({-0.7f, 0.15f, 150}, Quaternion::identity(), {1, 1, 1}), {0.1f, 0.1f, 300}, {0.7f, 0.7f, 0.75f});
  b.Box(Matrix4x4::TRS({0.7f, 0.15f, 150}, Quaternion::identity(), {1, 1, 1}), {0.1f, 0.1f, 300}, {0.7f, 0.7f, 0.75f});
  track->RecalculateBounds();
  put("Track", {0, 0, 0}, {1, 1, 1}, Color::white(), track);
  const Color palette[] = {{0.9f, 0.6f, 0.45f}, {0.95f, 0.85f, 0.6f}, {0.6f, 0.7f, 0.85f}, {0.85f, 0.5f, 0.5f}};
  for (int i = 0; i < 60; ++i) {
    const float side = i % 2 ? 1.f : -1.f, z = float(i / 2) * 10.f;
    const float h = 8.f + float((i * 7) % 5) * 4.f;
    put("Cube", {side * 16, h / 2, z}, {8, h, 8}, palette[i % 4]);
    put("Cube", {side * 11.9f, h * 0.6f, z}, {0.2f, 1.2f, 6}, {0.55f, 0.8f, 0.95f});  // windows
  }
  for (int i = 0; i < 40; ++i) {
    const float side = i % 2 ? 1.f : -1.f, z = float(i) * 7.5f + 3;
    put("Cylinder", {side * 7, 0.75f, z}, {0.3f, 0.75f, 0.3f}, {0.45f, 0.3f, 0.2f});
    put("Cone", {side * 7, 2.5f, z}, {2, 2.5f, 2}, {0.25f, 0.6f, 0.3f});
  }
  for (int i = 0; i < 30; ++i) {
    const float side = i % 2 ? 1.f : -1.f, z = float(i) * 10 + 5;
    put("Cylinder", {side * 5, 2, z}, {0.1f, 2, 0.1f}, {0.2f, 0.2f, 0.25f});
    put("Sphere", {side * 5, 4.1f, z}, {0.4f, 0.4f, 0.4f}, {1, 0.95f, 0.7f});
  }
  for (int i = 0; i < 12; ++i) {
    const float z = float(i) * 25 + 12, x = i % 2 ? 3.5f : -3.5f;
    put("Cube", {x, 0.6f, z}, {1.8f, 0.8f, 4}, palette[(i + 1) % 4]);
    put("Cube", {x, 1.3f, z - 0.3f}, {1.6f, 0.6f, 2}, {0.8f, 0.9f, 1});
  }
  for (int i = 0; i < 30; ++i) {
    const float z = float(i) * 9 + 2, x = i % 2 ? 9.f : -9.f;
    put("Capsule", {x, 0.9f, z}, {0.5f, 0.45f, 0.5f}, palette[i % 4]);
    put("Sphere", {x, 2.f, z}, {0.35f, 0.35f, 0.35f}, {0.95f, 0.8f, 0.65f});
  }
  for (int i = 0; i < 40; ++i) put("Cylinder", {0, 1, float(i) * 6 + 20}, {0.6f, 0.05f, 0.6f}, {1, 0.8f, 0.1f});
  put("Cube", {-3.5f, 0.3f, 60}, {3, 0.6f, 20}, {0.75f, 0.75f, 0.7f});
  put("Cube", {-3.5f, 3.5f, 60}, {3.4f, 0.2f, 20}, {0.3f, 0.45f, 0.7f});
  put("Cube", {0, 1.8f, 8}, {2.8f, 3.2f, 16}, {0.95f, 0.3f, 0.35f});
  return count;
}

void BuildHud() {
  auto* root = RectTransform::Create("Hud", nullptr);
  root->gameObject()->AddComponent<Canvas>();
  root->gameObject()->AddComponent<CanvasScaler>();
  auto box = [&](const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size, Color c) {
    auto* rt = RectTransform::Create(name, root);
    rt->SetLayout(anchor, anchor, anchor, pos, size);
    auto* img = rt->gameObject()->AddComponent<Image>();
    img->color = c;
    return rt;
  };
  auto label = [&](RectTransform* parent, const std::string& s, int size) {
    auto* rt = RectTransform::Create(s, parent);
    rt->SetLayout({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->text = s;
    t->fontSize = size;
    t->alignment = TextAnchor::MiddleCenter;
    t->color = Color::white();
  };
  label(box("Coins", {1, 1}, {-180, -80}, {300, 100}, {0, 0, 0, 0.4f}), "1250", 56);
  label(box("Level", {0, 1}, {180, -80}, {300, 100}, {0, 0, 0, 0.4f}), "Level 7", 48);
  label(box("Pause", {0.5f, 1}, {0, -80}, {120, 120}, {1, 1, 1, 0.9f}), "II", 56);
  auto* bar = box("Progress", {0.5f, 1}, {0, -200}, {800, 40}, {0, 0, 0, 0.35f});
  auto* fill = RectTransform::Create("Fill", bar);
  fill->SetLayout({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  auto* img = fill->gameObject()->AddComponent<Image>();
  img->type = ImageType::Filled;
  img->fillMethod = FillMethod::Horizontal;
  img->SetFillAmount(0.4f);
  img->color = {0.3f, 0.85f, 0.4f};
  label(box("Hint", {0.5f, 0}, {0, 160}, {900, 120}, {0.1f, 0.3f, 0.2f, 0.6f}), "Hold to drive, let go to coast", 44);
}


using SteadyClock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void Row(const char* name, double value, const char* unit, const char* target) {
  std::printf("ROW %s %.3g %s target %s\n", name, value, unit, target);
  std::fflush(stdout);
}

double ProcessCpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// A GL window with one shader and nothing else, drawn for a second: the
// floor under the game's resident memory.
int BareWindow() {
  platform::desktop::DesktopWindow window;
  std::string error;
  if (!window.Open({}, error)) return 1;
  platform::desktop::GlProgram program;
  const char* vs = "#version 330 core\nvoid main() { gl_Position = vec4(0.0, 0.0, 0.0, 1.0); }\n";
  const char* fs = "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
  if (!program.Build("bare", vs, fs)) return 1;
  GLuint vao = 0;
  glGenVertexArrays(1, &vao);
  for (int i = 0; i < 60; ++i) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    program.Use();
    glBindVertexArray(vao);
    glDrawArrays(GL_POINTS, 0, 1);
    window.Swap();
  }
  return 0;
}

// Peak resident memory of a child process run with these arguments, in MB;
// negative when it could not be run or exited with anything but 0. "{dir}"
// in the arguments is a scratch folder. `shaderCache`, when given, is the
// folder the GL driver keeps its compiled shaders in for the child.
double ResidentMb(const std::filesystem::path& exe, std::vector<std::string> args, const std::string& shaderCache = "") {
  std::error_code ec;
  if (!std::filesystem::exists(exe, ec)) return -1;
  char dir[] = "/tmp/tramline-bench-XXXXXX";
  if (!mkdtemp(dir)) return -1;
  for (auto& a : args)
    if (const size_t at = a.find("{dir}"); at != std::string::npos) a.replace(at, 5, dir);
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) {
      dup2(devnull, 1);
      dup2(devnull, 2);
    }
    if (!shaderCache.empty()) setenv("MESA_SHADER_CACHE_DIR", shaderCache.c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(exe.c_str())};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  std::filesystem::remove_all(dir, ec);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::printf("render: %s exited %s %d; its memory is not counted\n", exe.filename().c_str(),
                WIFEXITED(status) ? "with" : "on signal", WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
    return -1;
  }
  return double(usage.ru_maxrss) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("LP_NUM_THREADS", "2", 1);
  if (argc > 1 && std::string(argv[1]) == "--bare-window") return BareWindow();
  Debug::SetEcho(false);
  std::unique_ptr<platform::desktop::VirtualDisplay> display;
  if (platform::desktop::VirtualDisplay::Available()) {
    display = std::make_unique<platform::desktop::VirtualDisplay>();
    std::string error;
    if (!display->Start(error)) {
      std::fprintf(stderr, "render bench skipped: Xvfb: %s\n", error.c_str());
      return 0;
    }
  } else if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "render bench skipped: needs Xvfb (apt-get install xvfb) or a DISPLAY\n");
    return 0;
  }
  platform::desktop::DesktopWindow window;
  std::string error;
  if (!window.Open({}, error)) {
    std::fprintf(stderr, "render bench skipped: %s\n", error.c_str());
    return 0;
  }
  // Vsync would measure the display, not the renderer.
  SDL_GL_SetSwapInterval(0);
  constexpr int kRepetitions = 15;
  constexpr int kFrames = 60;  // per repetition and kind
  std::vector<double> bare, game, ratio, bareCpu, gameCpu;
  int meshes = 0, drawCalls = 0, width = 0, height = 0;
  int64_t triangles = 0;
  double shaded = 0;
  {
    platform::desktop::GlRenderer renderer;
    double swapMs = 0;
    int swaps = 0;
    renderer.SetPresent([&window, &swapMs, &swaps] {
      const auto t0 = SteadyClock::now();
      window.Swap();
      swapMs += std::chrono::duration<double, std::milli>(SteadyClock::now() - t0).count();
      ++swaps;
    });
    platform::desktop::DesktopEvents events(window, app::GameEventHooks());
    platform::RegisterPlatformTypes();
    auto world = std::make_unique<World>(std::make_unique<VirtualClock>());
    events.UpdateScreenSize();
    RenderSystem::SetRenderer(&renderer);
    RenderSystem::Ensure();
    RenderSettings::fog = true;
    meshes = BuildLevel();
    BuildHud();
    auto* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>()->fieldOfView = 60;
    auto* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>();

    float z = -6;
    int64_t trianglesTotal = 0, framesTotal = 0;
    auto gameFrame = [&] {
      // Drive along the street so every frame sees a different view.
      z = z > 200 ? -6 : z + 0.15f;
      cam->transform()->SetPosition({0, 6, z});
      cam->transform()->LookAt({0, 2, z + 20});
      events.Pump();
      world->RunFrames(1);
      trianglesTotal += renderer.scenePass().triangles();
      ++framesTotal;
    };
    auto bareFrame = [&] {
      glClearColor(0.5f, 0.7f, 0.9f, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      window.Swap();
    };
    for (int i = 0; i < 30; ++i) gameFrame();  // meshes uploaded, glyphs rasterised
    renderer.Present();
    for (int i = 0; i < 10; ++i) bareFrame();
    auto timed = [&](auto&& frame, bool presentAfter, std::vector<double>& cpu) {
      const double c0 = ProcessCpuMs();
      const auto t0 = SteadyClock::now();
      for (int i = 0; i < kFrames; ++i) frame();
      if (presentAfter) renderer.Present();
      glFinish();
      const double ms = std::chrono::duration<double, std::milli>(SteadyClock::now() - t0).count() / kFrames;
      cpu.push_back((ProcessCpuMs() - c0) / kFrames);
      return ms;
    };
    for (int r = 0; r < kRepetitions; ++r) {
      // Alternate which kind goes first so neither always follows the other.
      double b, g;
      if (r % 2) {
        b = timed(bareFrame, false, bareCpu);
        g = timed(gameFrame, true, gameCpu);
      } else {
        g = timed(gameFrame, true, gameCpu);
        b = timed(bareFrame, false, bareCpu);
      }
      bare.push_back(b);
      game.push_back(g);
      ratio.push_back(g / b);
    }
    // Pixels shaded per screen pixel (what passed the depth test, UI
    // included): the overdraw, which the machine's load does not disturb.
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_SAMPLES_PASSED, query);
    for (int i = 0; i < kFrames; ++i) gameFrame();
    glEndQuery(GL_SAMPLES_PASSED);
    GLuint64 samples = 0;
    glGetQueryObjectui64v(query, GL_QUERY_RESULT, &samples);
    glDeleteQueries(1, &query);
    shaded = double(samples) / double(kFrames) / double(std::max(1, Screen::width() * Screen::height()));
    std::printf("render: waiting for the frame to be shown %.2f ms of each frame\n",
                swapMs / double(std::max(swaps, 1)));
    drawCalls = renderer.drawCalls();
    triangles = trianglesTotal / std::max<int64_t>(framesTotal, 1);
    width = Screen::width();
    height = Screen::height();
    RenderSystem::SetRenderer(nullptr);
    world.reset();
    RenderSettings::Reset();
  }
  const double gameMs = Median(game);
  // Other work on the machine slows the short bare frame more than the game
  // frame, so the ratio is only meaningful on a quiet machine; say how busy it was.
  double load[1] = {0};
  if (getloadavg(load, 1) == 1)
    std::printf("render: machine load average %.1f over the last minute, %ld processors\n", load[0],
                sysconf(_SC_NPROCESSORS_ONLN));
  std::printf("render: %d meshes, %d draw calls, %lld triangles a frame, %dx%d, %d repetitions of %d frames each\n", meshes,
              drawCalls, static_cast<long long>(triangles), width, height, kRepetitions, kFrames);
  std::printf("render: game frame median %.2f ms (%.2f..%.2f), bare frame median %.2f ms (%.2f..%.2f)\n", gameMs,
              *std::min_element(game.begin(), game.end()), *std::max_element(game.begin(), game.end()),
              Median(bare), *std::min_element(bare.begin(), bare.end()),
              *std::max_element(bare.begin(), bare.end()));
  std::printf("render: game frame / bare frame, repetition by repetition: median %.2f (%.2f..%.2f)\n", Median(ratio),
              *std::min_element(ratio.begin(), ratio.end()), *std::max_element(ratio.begin(), ratio.end()));
  // Processor time of every thread of this process (the rasterisers too),
  // which a busy machine disturbs less than the clock.
  std::printf("render: processor time per frame, all threads: game %.2f ms, bare %.2f ms\n", Median(gameCpu),
              Median(bareCpu));
  Row("render_shaded_per_pixel", shaded, "x", "-");
  Row("render_frame_ms", gameMs, "ms", "-");
  Row("render_frame_spread_ms", *std::max_element(game.begin(), game.end()) - *std::min_element(game.begin(), game.end()),
      "ms", "-");
  Row("render_fps", 1000.0 / gameMs, "fps", ">=130");
  Row("render_frame_vs_bare", Median(ratio), "x", "<=6.5");

  // --no-memory: the frame figures only, for a quick look.
  if (argc > 1 && std::string(argv[1]) == "--no-memory") return 0;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  const double floor = ResidentMb(self, {"--bare-window"});
  if (floor > 0) Row("desktop_resident_bare_window_mb", floor, "MB", "-");
  // The game plays its first two levels to their ends in a window, first
  // with an empty shader cache (a first launch), then again with the cache
  // that run left (every later launch). With a network up it also makes its
  // connection checks, so the web libraries are loaded.
  char cache[] = "/tmp/tramline-bench-shaders-XXXXXX";
  if (!mkdtemp(cache)) return 1;
  const std::vector<std::string> twoLevels{"--autoplay", "--levels", "2", "--quiet", "--data-dir", "{dir}",
                                           "--report", "{dir}/run.json"};
  const double cold = ResidentMb(self.parent_path() / "tramline", twoLevels, cache);
  const double warm = cold < 0 ? -1 : ResidentMb(self.parent_path() / "tramline", twoLevels, cache);
  std::error_code ec;
  std::filesystem::remove_all(cache, ec);
  // The goal: no more than 25 MB over the bare window.
  char goal[32];
  std::snprintf(goal, sizeof goal, floor > 0 ? "<=%.0f" : "-", floor + 25);
  if (cold < 0 || warm < 0) {
    std::printf("render: the game beside this benchmark did not play two levels to the end; no memory figure\n");
    return 1;
  }
  Row("desktop_resident_mb_two_levels_cold", cold, "MB", goal);
  Row("desktop_resident_mb_two_levels_warm", warm, "MB", goal);
  return 0;
}
