/*
 * Loads UI trees from JSON and follows them to their two results: taps that call operations on
 * components, and the flat draw list built for a screen size. One store canvas serves both the
 * button test and the draw list test, while a table of broken components checks the error reports.
 * Trees have to be loaded, activated and run for a frame before taps or drawing are checked.
 */
#include <vector>

#include "UiTestSupport.h"
#include "platform/engine/content/Content.h"
#include "platform/engine/ui/UiDrawList.h"

using namespace engine;

namespace {

// A content target with an operation taking a fixed argument.
class CoinPurse : public Component {
 public:
  int coins = 0;
  void Add(int amount) { coins += amount; }
  // Content names the operation by this string in "op", and its "arg" arrives as amount.
  static void Reflect(TypeBuilder<CoinPurse>& t) { t.op("Add", &CoinPurse::Add); }
};

class ContentAndDrawTest : public UiTest {
 public:
  void SetUp() override {
    UiTest::SetUp();
    RegisterType<CoinPurse>("UiTestCoinPurse");
  }
  // Returns null when loading fails and leaves the reasons in errors. Only a tree that loaded is
  // activated, so the broken cases never enter the world.
  GameObject* Load(const Json& tree, std::vector<ContentError>& errors) {
    GameObject* root = ContentLoader::LoadTree(tree, "store.json", nullptr, errors);
    if (root) world->ActivateCreated({root});
    return root;
  }
};

// The onClick target refers to the sibling Purse by name and picks the component by its registered
// type name. Matching on width alone (0) makes the canvas scale the screen width divided by 1080.
const char* kStore = R"({
  "name": "StoreCanvas",
  "components": [
    {"type": "RectTransform"},
    {"type": "Canvas", "fields": {"sortingOrder": 2}},
    {"type": "CanvasScaler", "fields": {"referenceResolution": [1080, 1920], "matchWidthOrHeight": 0}}
  ],
  "children": [
    {"name": "Purse", "components": [{"type": "UiTestCoinPurse"}]},
    {"name": "Buy",
     "components": [
       {"type": "RectTransform", "fields": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
                                            "anchoredPosition": [0, 200], "sizeDelta": [400, 150]}},
       {"type": "Image", "fields": {"color": "#ff8800", "type": "Filled", "fillMethod": "Horizontal", "fillAmount": 0.4}},
       {"type": "Button", "fields": {"onClick": [
         {"target": {"ref": "Purse", "component": "UiTestCoinPurse"}, "op": "Add", "arg": 250}]}}
     ],
     "children": [
       {"name": "Label", "components": [
         {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
         {"type": "Text", "fields": {"text": "BUY", "fontSize": 60, "alignment": "MiddleCenter", "fontStyle": "Bold"}}
       ]}
     ]}
  ]
})";

TEST_F(ContentAndDrawTest, ButtonFromContentCallsItsOperationWithTheFixedArgument) {
  std::vector<ContentError> errors;
  GameObject* root = Load(Json::parse(kStore), errors);
  ASSERT_NE(root, nullptr) << (errors.empty() ? "" : errors[0].ToString());
  auto* purse = root->transform()->Find("Purse")->GetComponent<CoinPurse>();
  Frames(1);
  // Bottom-centre anchor, 200 up: the button spans x 340..740, y 200..350. The label takes the tap for it.
  Tap({540, 260});
  EXPECT_EQ(purse->coins, 250);
  // At y 400 the tap is above the button's top edge at 350, so the purse must stay at 250.
  Tap({540, 400});
  EXPECT_EQ(purse->coins, 250);
}

TEST_F(ContentAndDrawTest, BadUiContentIsReportedWithItsPlace) {
  struct Case {
    const char* fields;
    const char* reason;
  };
  const Case cases[] = {
      {R"({"type": "Image", "fields": {"fillMethod": "Diagonal"}})", "unknown value \"Diagonal\""},
      {R"({"type": "Text", "fields": {"alignment": 12}})", "out of range"},
      {R"({"type": "RectTransform", "fields": {"sizeDelta": "wide"}})", "sizeDelta"},
      {R"({"type": "Button", "fields": {"onClick": [{"target": {"ref": "Nowhere"}, "op": "Add"}]}})", "Nowhere"},
  };
  for (auto& c : cases) {
    // Each case holds a single component, wrapped here in an otherwise valid object so that the
    // component is the only thing that can fail.
    Json tree = {{"name", "Broken"}, {"components", Json::array({Json::parse(c.fields)})}};
    std::vector<ContentError> errors;
    EXPECT_EQ(Load(tree, errors), nullptr) << c.fields;
    ASSERT_FALSE(errors.empty()) << c.fields;
    EXPECT_EQ(errors[0].file, "store.json");
    EXPECT_NE(errors[0].ToString().find(c.reason), std::string::npos) << errors[0].ToString();
  }
}

TEST_F(ContentAndDrawTest, DrawListIsBackToFrontWithGroupAlphaAndTints) {
  std::vector<ContentError> errors;
  GameObject* store = Load(Json::parse(kStore), errors);
  ASSERT_NE(store, nullptr);
  // Created later but sorted below the store canvas.
  Canvas* hud = MakeCanvas("Hud", 0);
  auto* faded = Box(hud, "Faded", {0, 0, 1080, 1920});
  faded->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
  Panel(faded, "Back", {0, 0, 100, 100});
  auto* inner = Box(faded, "Inner", {0, 0, 100, 100});
  // Group alphas multiply down the tree: whatever sits under Inner is drawn at 0.5 * 0.5 = 0.25 of
  // its own alpha.
  inner->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
  Image* dot = Panel(inner, "Dot", {0, 0, 10, 10});
  dot->color = {1, 0, 0, 0.8f};
  // Hidden is inactive and the next panel, Clear, is fully transparent. Neither may produce a draw
  // item.
  Panel(inner, "Hidden", {0, 0, 10, 10})->gameObject()->SetActive(false);
  Panel(inner, "Clear", {0, 0, 10, 10})->color = Color::clear();
  int clicks = 0;
  Button* locked = MakeButton(hud, "Locked", {500, 500, 100, 100}, &clicks);
  locked->interactable = false;

  // Asks for more than a full bar; the list must show the amount clamped to 1.
  store->transform()->Find("Buy")->GetComponent<Image>()->SetFillAmount(1.5f);
  Frames(1);
  UiDrawList list = BuildUiDrawList(540, 960);
  std::vector<std::string> names;
  // Items carry only an object id, so names are looked up in the world. Looping over the items on
  // the outside keeps the draw order.
  for (auto& item : list.items)
    for (GameObject* g : world->AllObjects())
      if (g->GetInstanceID() == item.objectId) names.push_back(g->name);
  // The Hud canvas (order 0) comes before the store (order 2) despite being created later. Within
  // a canvas a parent is drawn before its children, as with Buy and Label.
  EXPECT_EQ(names, (std::vector<std::string>{"Back", "Dot", "Locked", "Buy", "Label"}));
  ASSERT_EQ(list.items.size(), 5u);

  EXPECT_FLOAT_EQ(list.items[0].color.a, 0.5f);
  // The panel's own alpha of 0.8 times the two nested groups gives 0.2, while the red channel
  // below is left alone.
  EXPECT_FLOAT_EQ(list.items[1].color.a, 0.8f * 0.25f);
  EXPECT_FLOAT_EQ(list.items[1].color.r, 1.f);
  // Half-size screen: canvas units become half pixels.
  EXPECT_EQ(list.items[1].rect, Rect(0, 0, 5, 5));

  const ColorBlock tints;
  // The locked button's image is white, so tinting it leaves exactly the default disabled color.
  EXPECT_FLOAT_EQ(list.items[2].color.a, tints.disabledColor.a);
  EXPECT_FLOAT_EQ(list.items[2].color.r, tints.disabledColor.r);

  const UiDrawItem& buy = list.items[3];
  EXPECT_EQ(buy.kind, UiDrawItem::Kind::Image);
  EXPECT_EQ(buy.imageType, ImageType::Filled);
  EXPECT_EQ(buy.fillMethod, FillMethod::Horizontal);
  EXPECT_FLOAT_EQ(buy.fillAmount, 1.f);
  // The button is (340, 200, 400, 150) in canvas units. At 540 / 1080 = 0.5 that becomes (170,
  // 100, 200, 75).
  EXPECT_EQ(buy.rect, Rect(170, 100, 200, 75));
  EXPECT_EQ(buy.canvasSortingOrder, 2);

  const UiDrawItem& label = list.items[4];
  EXPECT_EQ(label.kind, UiDrawItem::Kind::Text);
  EXPECT_EQ(label.text, "BUY");
  // Font sizes scale with the canvas too: 60 * 0.5 = 30.
  EXPECT_FLOAT_EQ(label.fontSize, 30.f);
  EXPECT_EQ(label.alignment, TextAnchor::MiddleCenter);
  EXPECT_EQ(label.fontStyle, FontStyle::Bold);
  // The label's anchors span its parent with a zero sizeDelta, so both rectangles are the same.
  EXPECT_EQ(label.rect, buy.rect);
}

}  // namespace
