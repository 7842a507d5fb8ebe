#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "economy/MaterialColorChanger.h"
#include "flow/LoadingTips.h"
#include "platform/desktop/text/TextLayout.h"
#include "platform/engine/core/SceneManager.h"
#include "platform/engine/core/Screen.h"
#include "platform/engine/locale/Localization.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UiDrawList.h"
#include "services/FirebaseManager.h"
#include "support/GameFixture.h"
#include "tram/ComfortPrefs.h"

// Every screen laid out at every window size, portrait and landscape, with
// and without the larger UI: no control or text off screen, no text running
// out of its box or its plate, no two controls or texts on top of each other.
// Layout and text measuring are the renderer's own, without GL.

namespace {

using engine::GameObject;
using engine::Rect;
using engine::UiDrawItem;

// A screen of the game: the scene it lives in and the objects that bring it
// on over that scene's start (and the ones it replaces).
struct ScreenCase {
  const char* name;
  int scene;
  std::vector<const char*> show;
  std::vector<const char*> hide;
  // Stored values the screen is opened with (the level it names, say).
  std::vector<std::pair<const char*, int>> prefs = {};
};
// Failures name the screen, not its bytes.
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

const ScreenCase kScreens[] = {
    {"Loading", 0, {}, {}},
    {"Privacy", 0, {"Privacy Policy Panel"}, {}},
    {"NoInternet", 0, {"No Internet Panel"}, {}},
    {"MainMenu", 1, {}, {}},
    // The fourth level is a bonus level: the menu's level pill reads LEVEL BONUS.
    {"MainMenuOnABonusLevel", 1, {}, {}, {{"LevelCompleteFailNo", 3}}},
    {"Driving", 1, {"Game Panel"}, {"Main Menu"}},
    {"Pause", 1, {"Game Panel", "Pause Panel"}, {"Main Menu"}},
    {"Settings", 1, {"Settings Panel"}, {}},
    {"Store", 1, {"Store Panel"}, {}},
    {"TramSelection", 1, {"Tram Selection Panel"}, {"Main Menu"}},
    {"Materials", 1, {"Tram Selection Panel", "Tram Custom Window"}, {"Main Menu"}},
    {"SaveMe", 1, {"Game Panel", "Save Me Panel"}, {"Main Menu"}},
    {"Fail", 1, {"Game Panel", "Level Fail Panel"}, {"Main Menu"}},
    {"Win", 1, {"Game Panel", "Level Complete Panel"}, {"Main Menu"}},
    {"Instruction", 1, {"Instruction Panel"}, {}},
    {"Rate", 1, {"Rate Us Panel"}, {}},
    {"TramUnlock", 1, {"Tram Unlock Panel"}, {}},
    {"TryTram", 1, {"Try Tram Panel"}, {"Main Menu"}},
};

struct WindowSize {
  int w, h;
};
const WindowSize kSizes[] = {{360, 640},  {540, 960},  {720, 1280}, {1080, 1920},
                             {640, 360},  {900, 600},  {1280, 720}, {1920, 1080}};

// One thing drawn and what it belongs to.
struct Placed {
  const GameObject* go;
  Rect box;        // drawn extent: the text's lines, or the graphic's rectangle
  bool control;    // an image a player presses
  bool text;
  std::string label;
};

bool Overlap(const Rect& a, const Rect& b, float slack) {
  return std::min(a.xMax(), b.xMax()) - std::max(a.x, b.x) > slack &&
         std::min(a.yMax(), b.yMax()) - std::max(a.y, b.y) > slack;
}
bool Inside(const Rect& inner, const Rect& outer, float slack) {
  return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.xMax() <= outer.xMax() + slack &&
         inner.yMax() <= outer.yMax() + slack;
}
bool Above(const GameObject* ancestor, const GameObject* go) {
  for (const GameObject* g = go; g; g = g->Parent())
    if (g == ancestor) return true;
  return false;
}
// The control a graphic belongs to: the nearest object up the tree with one.
const GameObject* ControlOf(const GameObject* go) {
  for (const GameObject* g = go; g; g = g->Parent())
    if (auto* s = g->GetComponent<engine::Selectable>(); s && s->enabled()) return g;
  return nullptr;
}
std::string Describe(const Rect& r) {
  std::ostringstream s;
  s << "[" << r.x << ", " << r.y << " " << r.width << " x " << r.height << "]";
  return s.str();
}

class ScreenLayoutTest : public GameTest, public ::testing::WithParamInterface<std::tuple<ScreenCase, const char*>> {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::Time::timeScale = 1;
  }
  void TearDown() override {
    GameTest::TearDown();
    engine::Screen::SetSize(1080, 1920);
  }

  static GameObject* Named(const std::string& name) {
    for (auto* t : engine::FindObjectsOfType<engine::Transform>(true))
      if (t->gameObject()->name == name) return t->gameObject();
    return nullptr;
  }

  // What is drawn at this size that a player can see: whatever a
  // full-screen shade covers is behind the panel on top.
  std::vector<Placed> Lay(int w, int h) {
    engine::UiDrawList list = engine::BuildUiDrawList(w, h);
    std::map<uint64_t, const GameObject*> byId;
    for (auto* t : engine::FindObjectsOfType<engine::Transform>(true))
      byId[t->gameObject()->GetInstanceID()] = t->gameObject();
    size_t first = 0;
    for (size_t i = 0; i < list.items.size(); ++i) {
      const UiDrawItem& it = list.items[i];
      const GameObject* go = byId[it.objectId];
      auto* img = go ? go->GetComponent<engine::Image>() : nullptr;
      if (it.kind == UiDrawItem::Kind::Image && img && img->raycastTarget && Inside(Rect{0, 0, float(w), float(h)}, it.rect, 1.f) &&
          !ControlOf(go))
        first = i;
    }
    std::vector<Placed> out;
    for (size_t i = first; i < list.items.size(); ++i) {
      const UiDrawItem& it = list.items[i];
      const GameObject* go = byId[it.objectId];
      if (!go) continue;
      if (it.kind == UiDrawItem::Kind::Text) {
        auto block = measure.Measure(it);
        if (!block.ok) continue;
        out.push_back({go, block.box, false, true, "\"" + it.text + "\""});
        CheckText(go, it, block);
      } else {
        const GameObject* control = ControlOf(go);
        out.push_back({go, it.rect, control == go, false, go->name});
      }
    }
    return out;
  }

  // A text wider or taller than its own box, or out of the plate it sits on.
  void CheckText(const GameObject* go, const UiDrawItem& it, const platform::desktop::TextMeasure::Block& b) {
    const float px = it.fontSize;
    if (b.box.width > it.rect.width + 1.f || b.box.height > it.rect.height + 0.35f * px)
      faults.push_back("text \"" + it.text + "\" (" + go->name + ") " + Describe(b.box) + " does not fit its box " +
                       Describe(it.rect));
    // A plate is the nearest image above the text, the text's own object excluded.
    for (const GameObject* g = go->Parent(); g; g = g->Parent()) {
      auto* img = g->GetComponent<engine::Image>();
      if (!img || !img->enabled() || img->color.a <= 0.f) continue;
      auto* rt = g->GetComponent<engine::RectTransform>();
      if (!rt) break;
      // Clear of the plate's ends by a fifth of the type's size, so a word
      // never runs to the edge of its pill or button.
      Rect plate = rt->worldRect();
      plate.x += 0.2f * px;
      plate.width -= 0.4f * px;
      if (!Inside(b.box, plate, 0.f))
        faults.push_back("text \"" + it.text + "\" (" + go->name + ") " + Describe(b.box) + " runs out of " +
                         g->name + " " + Describe(plate));
      break;
    }
  }

  void Check(const std::vector<Placed>& items, int w, int h) {
    const Rect screen{0, 0, float(w), float(h)};
    for (const Placed& p : items)
      if ((p.control || p.text) && !Inside(p.box, screen, 1.f))
        faults.push_back((p.text ? "text " : "control ") + p.label + " " + Describe(p.box) + " is off screen");
    for (size_t i = 0; i < items.size(); ++i)
      for (size_t j = i + 1; j < items.size(); ++j) {
        const Placed &a = items[i], &b = items[j];
        if (!(a.control || a.text) || !(b.control || b.text)) continue;
        if (Above(a.go, b.go) || Above(b.go, a.go)) continue;
        // Parts of one control (its caption, its icon) sit on it.
        const GameObject *ca = ControlOf(a.go), *cb = ControlOf(b.go);
        if (ca && ca == cb) continue;
        // A shadow under its own text.
        if (a.text && b.text && a.label == b.label && a.go->Parent() == b.go->Parent()) continue;
        if (Overlap(a.box, b.box, 1.f))
          faults.push_back(a.label + " " + Describe(a.box) + " overlaps " + b.label + " " + Describe(b.box));
      }
  }

  platform::desktop::TextMeasure measure;
  std::vector<std::string> faults;
};

TEST_P(ScreenLayoutTest, FitsEveryWindowWithAndWithoutTheLargerUi) {
  const ScreenCase& screen = std::get<0>(GetParam());
  const std::string lang = std::get<1>(GetParam());
  engine::Screen::SetSize(1080, 1920);
  for (const auto& [key, value] : screen.prefs) engine::PlayerPrefs::SetInt(key, value);
  ASSERT_TRUE(engine::Localization::Get().SetLanguage(lang));
  LoadScene(screen.scene, 2);
  ASSERT_EQ(engine::Localization::Get().language(), lang) << "the scene keeps the language it was opened in";
  for (const char* name : screen.hide)
    if (GameObject* go = Named(name)) go->SetActive(false);
  for (const char* name : screen.show) {
    GameObject* go = Named(name);
    ASSERT_NE(go, nullptr) << name;
    go->SetActive(true);
  }
  // Panels slide and pop in; the layout is judged once they have settled.
  Seconds(1.5);
  auto checkEverySize = [&](const std::string& what) {
    for (bool large : {false, true}) {
      comfort::SetLargeUi(large);
      for (const WindowSize& size : kSizes) {
        faults.clear();
        engine::Screen::SetSize(size.w, size.h);
        Frames(2);
        Check(Lay(size.w, size.h), size.w, size.h);
        for (const std::string& f : faults)
          ADD_FAILURE() << what << " at " << size.w << "x" << size.h << (large ? " with the larger UI" : "") << ": "
                        << f;
      }
    }
  };
  checkEverySize(screen.name);
  // The loading screen's tip line changes while it waits: every tip fits.
  for (auto* tips : engine::FindObjectsOfType<LoadingTips>(true)) {
    auto* line = tips->GetComponent<engine::Text>();
    ASSERT_NE(line, nullptr);
    tips->SetEnabled(false);  // the test turns the tips over, not the clock
    for (const std::string& id : tips->tips) {
      line->SetMessage(id);
      checkEverySize(std::string(screen.name) + " (tip " + id + ")");
    }
  }
  // The theme row names each colour theme in turn: every name fits.
  for (auto* themes : engine::FindObjectsOfType<MaterialColorChanger>(true)) {
    engine::Text* caption = themes->themeCaption.get();
    if (!caption || !caption->gameObject()->activeInHierarchy()) continue;
    for (int i = 0; i < int(themes->colorCombos.size()); ++i) {
      themes->SetColorCombo(i);
      checkEverySize(std::string(screen.name) + " (theme " + themes->colorCombos[size_t(i)].name + ")");
    }
  }
  // Measured in the screen's own typefaces, not the fallback.
  EXPECT_FALSE(log.Contains(engine::LogType::Warning, "Font \"")) << "a text fell back to the default font";
}

const char* const kLanguages[] = {"en", "de", "fr", "es", "pt-BR", "it", "pl", "tr"};

INSTANTIATE_TEST_SUITE_P(Screens, ScreenLayoutTest,
                         ::testing::Combine(::testing::ValuesIn(kScreens), ::testing::ValuesIn(kLanguages)),
                         [](const ::testing::TestParamInfo<std::tuple<ScreenCase, const char*>>& p) {
                           std::string lang = std::get<1>(p.param);
                           std::replace(lang.begin(), lang.end(), '-', '_');
                           return std::string(std::get<0>(p.param).name) + "_" + lang;
                         });

}  // namespace
