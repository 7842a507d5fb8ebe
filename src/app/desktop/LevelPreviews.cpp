#include "app/desktop/LevelPreviews.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <map>

#include "app/Boot.h"
#include "app/GameTypes.h"
#include "platform/desktop/gl/PngFile.h"
#include "platform/desktop/gl/RenderWindow.h"
#include "world/LevelRefrence.h"
#include "platform/engine/time/Clock.h"
#include "platform/engine/content/Content.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/content/Resources.h"
#include "platform/engine/core/Screen.h"
#include "platform/engine/core/World.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/RenderSystem.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/spline/TrackSpline.h"

namespace app {
// The desktop program drives the desktop's device backends.
using namespace platform::desktop;

namespace {

namespace fs = std::filesystem;
using engine::Vector2;
using engine::Vector3;

constexpr int kSize = 512;     // each picture, square
constexpr int kColumns = 6;    // of the contact sheet
// Template names are built from these counts, not found by a search: a level numbered above them
// is not drawn, and a gap is reported as missing.
constexpr int kLevels = 30, kBonusLevels = 6;

struct Counts {
  double trackLength = 0;
  int passengers = 0, lanes = 0, pickups = 0;
};

// What a template holds, read from its components by type.
Counts CountsOf(engine::GameObject* level) {
  Counts c;
  for (auto* t : level->GetComponentsInChildren<platform::spline::TrackSpline>(true)) c.trackLength += t->length();
  for (auto* r : level->GetComponentsInChildren<LevelRefrence>(true)) {
    c.passengers += int(r->PassengersSpwanLoc.size());
    c.lanes += int(r->CarSpwanPoints.size() + r->PedSpwaners.size());
  }
  // Pickups are whatever the tram collects: the objects whose components'
  // type names say coin, pickup, magnet, shield or cart.
  for (auto* t : level->GetComponentsInChildren<engine::Transform>(true)) {
    for (auto& comp : t->gameObject()->components()) {
      const engine::TypeInfo* info = comp->typeInfo();
      if (!info) continue;
      std::string n = info->name;
      // The cast matters: std::tolower is undefined for a negative char.
      std::transform(n.begin(), n.end(), n.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
      // The name must also contain "collision": a type called CoinCollision would count, one
      // called CoinSpin would not. The break below keeps an object with two matching components at
      // one pickup.
      if (n.find("collision") != std::string::npos &&
          (n.find("coin") != std::string::npos || n.find("pickup") != std::string::npos ||
           n.find("magnet") != std::string::npos || n.find("shield") != std::string::npos ||
           n.find("cart") != std::string::npos)) {
        ++c.pickups;
        break;
      }
    }
  }
  return c;
}

// The ground plan the camera must see: the track and what stands along it
// (the scenery further out is left to the edges).
void Bounds(engine::GameObject* level, float& minX, float& maxX, float& minZ, float& maxZ) {
  // Starts inside out, so the first point sets both ends. If no point arrives, min stays above
  // max, which is what the two checks further down test for.
  minX = minZ = std::numeric_limits<float>::max();
  maxX = maxZ = std::numeric_limits<float>::lowest();
  auto add = [&](Vector3 p) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
  };
  // Each spline is sampled at 51 evenly spaced parameters, 0 to 1 inclusive, so a bend between two
  // samples can reach slightly past the box.
  for (auto* t : level->GetComponentsInChildren<platform::spline::TrackSpline>(true))
    for (int i = 0; i <= 50; ++i) add(t->GetPoint(i / 50.0));
  // Without a spline, the positions of the renderers stand in, not the extent of their meshes;
  // with none of those either, the plan collapses to the origin.
  if (minX > maxX)
    for (auto* r : level->GetComponentsInChildren<engine::MeshRenderer>()) add(r->transform()->position());
  if (minX > maxX) minX = maxX = minZ = maxZ = 0;
}

std::string Number(double v, int decimals) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

engine::Text* AddLabel(engine::Transform* canvas, const std::string& name, float fromTop, int size) {
  auto* rt = engine::RectTransform::Create(name, canvas);
  // Anchored along the whole top edge, so the size's x is relative to the canvas width: -24 leaves
  // 12 units on each side. The height of 2.6 font sizes makes room for two lines; the facts at
  // size 19 end at 46 + 49.4 = 95.4, just inside the 96 unit band.
  rt->SetAnchorMin({0, 1});
  rt->SetAnchorMax({1, 1});
  rt->SetPivot({0.5f, 1});
  rt->SetSizeDelta({-24, float(size) * 2.6f});
  rt->SetAnchoredPosition({0, -fromTop});
  auto* text = rt->gameObject()->AddComponent<engine::Text>();
  text->fontSize = size;
  text->alignment = engine::TextAnchor::UpperLeft;
  text->color = engine::Color{1, 1, 1, 1};
  text->raycastTarget = false;
  return text;
}

// Copies whole RGBA rows without clipping, so the source must fit inside the target at that
// offset. In a sheet of six rows of 512 pixel pictures, template index 7 goes to x0 = 512 and y0 =
// (6 - 1 - 1) * 512 = 2048.
void Blit(const PngImage& from, PngImage& to, int x0, int y0) {
  for (int y = 0; y < from.height; ++y)
    std::copy_n(&from.rgba[size_t(y) * from.width * 4], size_t(from.width) * 4,
                &to.rgba[(size_t(y0 + y) * to.width + x0) * 4]);
}

}  // namespace

int RunLevelPreviews(const AppOptions& options) {
  // No display: draw into an EGL pbuffer through SDL's offscreen driver.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  // With the error code this overload does not throw, and a directory that already exists is no
  // error.
  std::error_code ec;
  fs::create_directories(options.previewDir, ec);
  if (ec) {
    std::cerr << "tramline: cannot create " << options.previewDir << ": " << ec.message() << "\n";
    return 1;
  }
  RenderWindow rw;
  WindowOptions wo;
  wo.width = kSize;
  wo.height = kSize;
  wo.hidden = true;
  std::string error;
  if (!OpenRenderWindow(wo, rw, error)) {
    std::cerr << "tramline: " << error << "\n";
    return 1;
  }
  DesktopWindow& window = rw.window;
  int status = 0;
  {
    GlRenderer& renderer = *rw.renderer;
    int w = 0, h = 0;
    // The drawable can differ from the size asked for, so captures and sheet cells go by w and h.
    window.DrawableSize(w, h);
    engine::Screen::SetSize(w, h);
    engine::RenderSystem::SetRenderer(&renderer);
    ApplyOptions(options);
    RegisterAllTypes();
    auto clock = std::make_unique<engine::VirtualClock>();
    // The world takes ownership of the clock; this pointer is how `step` keeps moving it, and it
    // dangles once the world is gone.
    engine::VirtualClock* vclock = clock.get();
    auto world = std::make_unique<engine::World>(std::move(clock));
    engine::RenderSystem::Ensure();
    auto step = [&] {
      // One frame of 1/60 second, however long it really takes to draw.
      vclock->Advance(1.0 / 60.0);
      world->Step();
    };

    // A camera straight down, north (+Z) up, and the sun.
    auto* camObj = engine::GameObject::Create("Preview Camera");
    auto* cam = camObj->AddComponent<engine::Camera>();
    cam->orthographic = true;
    // From its height of 500 the camera sees down to y = -1500.
    cam->farClipPlane = 2000;
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    cam->backgroundColor = engine::Color{0.16f, 0.2f, 0.24f, 1};
    camObj->transform()->SetEulerAngles({90, 0, 0});
    auto* sun = engine::GameObject::Create("Preview Sun");
    sun->AddComponent<engine::Light>();
    sun->transform()->SetEulerAngles({60, -30, 0});
    auto* canvasObj = engine::GameObject::Create("Preview Labels");
    engine::RectTransform::AddTo(canvasObj);
    canvasObj->AddComponent<engine::Canvas>();
    canvasObj->AddComponent<engine::CanvasScaler>()->referenceResolution = {float(kSize), float(kSize)};
    {
      // A dark band under the words, so they read over any ground.
      auto* band = engine::RectTransform::Create("Band", canvasObj->transform());
      band->SetAnchorMin({0, 1});
      band->SetAnchorMax({1, 1});
      band->SetPivot({0.5f, 1});
      band->SetSizeDelta({0, 96});
      band->SetAnchoredPosition({0, 0});
      auto* img = band->gameObject()->AddComponent<engine::Image>();
      img->color = engine::Color{0, 0, 0, 0.55f};
      img->raycastTarget = false;
    }
    engine::Text* title = AddLabel(canvasObj->transform(), "Title", 6, 30);
    engine::Text* facts = AddLabel(canvasObj->transform(), "Facts", 46, 19);

    std::vector<std::string> names;
    for (int i = 1; i <= kLevels; ++i) names.push_back("LEVEL/Level " + std::to_string(i));
    for (int i = 1; i <= kBonusLevels; ++i) names.push_back("BONUSLEVELS/BLevel " + std::to_string(i));

    // Rounded up, so a part-filled last row still gets its space: (36 + 5) / 6 = 6.
    const int rows = int((names.size() + kColumns - 1) / kColumns);
    PngImage sheet;
    sheet.width = kColumns * w;
    sheet.height = rows * h;
    // The fill goes into all four channels, alpha too, and is what remains in the cell of a
    // template that fails.
    sheet.rgba.assign(size_t(sheet.width) * sheet.height * 4, 40);
    int made = 0;
    for (size_t i = 0; i < names.size(); ++i) {
      const std::string& name = names[i];
      auto prefab = engine::Resources::Load<engine::Prefab>(name);
      if (!prefab) {
        std::cerr << "tramline: level template \"" << name << "\" is missing\n";
        status = 1;
        continue;
      }
      engine::GameObject* level = engine::Instantiate(prefab);
      // One frame runs before measuring, so whatever the level's components do in it is part of
      // the plan and the counts.
      step();
      float minX, maxX, minZ, maxZ;
      Bounds(level, minX, maxX, minZ, maxZ);
      // Half the longer side plus a margin of 30, since the orthographic size is half the view's
      // height: a track 400 by 100 gives 230, a view 460 high.
      const float span = std::max(maxX - minX, maxZ - minZ) * 0.5f + 30;
      cam->orthographicSize = span;
      camObj->transform()->SetPosition({(minX + maxX) * 0.5f, 500, (minZ + maxZ) * 0.5f});
      const Counts c = CountsOf(level);
      title->text = fs::path(name).filename().string() + (i >= size_t(kLevels) ? "  (bonus)" : "");
      facts->text = "track " + Number(c.trackLength, 0) + " m\npassengers " + std::to_string(c.passengers) +
                    "   lanes " + std::to_string(c.lanes) + "   pickups " + std::to_string(c.pickups);
      // Camera and labels are set before these frames, so the capture shows this template's
      // framing and words.
      step();
      step();
      PngImage img;
      // The size is checked as well because Blit trusts it: another size would spill into
      // neighbouring cells or past the buffer.
      if (!renderer.CaptureScreen(img.width, img.height, img.rgba) || img.width != w || img.height != h) {
        std::cerr << "tramline: the picture of \"" << name << "\" could not be read back\n";
        status = 1;
      } else {
        const std::string file = (fs::path(options.previewDir) / (fs::path(name).filename().string() + ".png")).string();
        // A picture that cannot be written still goes into the sheet and into `made`, which counts
        // captures.
        if (!WritePng(file, img, error)) {
          std::cerr << "tramline: cannot write " << file << ": " << error << "\n";
          status = 1;
        }
        // Captured rows run bottom-up, as the PNG writer expects: the first
        // template's row of the sheet is the last in memory.
        Blit(img, sheet, int(i % kColumns) * w, (rows - 1 - int(i / kColumns)) * h);
        ++made;
      }
      // Removed before the next one is placed, so no two templates share a picture.
      engine::Object::DestroyImmediate(level);
      step();
    }
    const std::string sheetFile = (fs::path(options.previewDir) / "levels.png").string();
    if (!WritePng(sheetFile, sheet, error)) {
      std::cerr << "tramline: cannot write " << sheetFile << ": " << error << "\n";
      status = 1;
    }
    std::cout << "Level previews: " << made << " of " << names.size() << " templates drawn into "
              << options.previewDir << " (contact sheet: " << sheetFile << ")\n";
    // Detached before the world is torn down, while `rw`, declared outside this block, still keeps
    // the renderer alive.
    engine::RenderSystem::SetRenderer(nullptr);
    world.reset();
  }
  return status;
}

}  // namespace app
