/*
 * Checks tweens set up from content and the fades for UI components. Load builds a tree from JSON
 * and wakes it, the test then starts its TweenAnimation directly or by id, and fixed frames of 0.1
 * s make each expected value a matter of arithmetic. Content errors fail the test at once, except
 * where they are the subject.
 */
#include <gtest/gtest.h>

#include "platform/engine/content/Content.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/UiTweens.h"
#include "support/WorldFixture.h"

using namespace platform::tween;
using engine::GameObject;
using engine::Vector3;

namespace {

class TweenAnimationTest : public WorldTest {
 protected:
  // ADD_FAILURE does not stop the test, and the root may come back null, so callers assert on it
  // before use.
  GameObject* Load(const char* json) {
    std::vector<engine::ContentError> errors;
    GameObject* root = engine::ContentLoader::LoadTree(engine::Json::parse(json), "menu.json", nullptr, errors);
    for (auto& e : errors) ADD_FAILURE() << e.ToString();
    if (root) world->ActivateCreated({root});
    return root;
  }
};

TEST_F(TweenAnimationTest, ContentTweenPlaysForwardBackwardsAndRestartsById) {
  // autoKill is off so that the finished tween stays available to be played backwards and
  // restarted below.
  GameObject* root = Load(R"({
    "name": "Menu",
    "children": [
      {"name": "Done"},
      {"name": "Store", "transform": {"position": [0, 0, 0]}, "components": [{"type": "TweenAnimation", "fields": {
        "animationType": "LocalMove", "endValue": [-300, 0, 0], "duration": 0.5, "ease": "Linear",
        "autoPlay": false, "autoKill": false, "id": "GamePlayButton",
        "onComplete": [{"target": {"ref": "Done"}, "op": "SetActive", "arg": false}]}}]}]
  })");
  ASSERT_NE(root, nullptr);
  auto* store = root->transform()->Find("Store");
  auto* done = root->transform()->Find("Done")->gameObject();
  Frames(5, 0.1);
  EXPECT_EQ(store->localPosition().x, 0.f) << "autoPlay off waits";

  store->GetComponent<TweenAnimation>()->DOPlayForward();
  Frames(5, 0.1);
  EXPECT_EQ(store->localPosition().x, -300.f);
  EXPECT_FALSE(done->activeSelf()) << "onComplete ran its content call";

  // Calls the operation by its name with a loosely typed argument, the way a content call names
  // its op.
  EXPECT_TRUE(engine::CallOp(store->GetComponent<TweenAnimation>(), "DOPlayBackwardsById", std::string("GamePlayButton")));
  Frames(2, 0.1);
  // 0.2 s back from the end of a 0.5 s linear move leaves 0.3 s of it: -300 * 0.3 / 0.5 = -180.
  EXPECT_NEAR(store->localPosition().x, -180.f, 1e-3f);
  Frames(5, 0.1);
  EXPECT_EQ(store->localPosition().x, 0.f);

  store->GetComponent<TweenAnimation>()->DORestartById("GamePlayButton");
  Frames(1, 0.1);
  // Restarting plays forward from the start, so one frame gives -300 * 0.1 / 0.5 = -60.
  EXPECT_NEAR(store->localPosition().x, -60.f, 1e-3f);
}

TEST_F(TweenAnimationTest, BadContentValuesAreReported) {
  std::vector<engine::ContentError> errors;
  engine::ContentLoader::LoadTree(engine::Json::parse(R"({"name": "X", "components": [{"type": "TweenAnimation",
      "fields": {"ease": "Wobbly", "loopType": 7}}]})"),
                                  "bad.json", nullptr, errors);
  // One bad field does not hide the next: the unknown ease name and the loop type number outside
  // the enum are each reported.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].ToString().find("unknown value \"Wobbly\""), std::string::npos) << errors[0].ToString();
  EXPECT_NE(errors[1].ToString().find("out of range"), std::string::npos) << errors[1].ToString();
}

TEST_F(TweenAnimationTest, FadesOfGroupsAndImages) {
  auto* go = GameObject::Create("Panel");
  auto* group = go->AddComponent<engine::CanvasGroup>();
  auto* image = GameObject::Create("Icon")->AddComponent<engine::Image>();
  image->color = {1, 0.5f, 0, 1};
  DOFade(group, 0, 0.5f)->SetEase(Ease::Linear);
  DOFade(image, 0.2f, 0.5f);
  Frames(2, 0.1);
  // 0.2 s of a 0.5 s linear fade from 1 to 0 leaves 0.6.
  EXPECT_NEAR(group->alpha, 0.6f, 1e-4f);
  Frames(3, 0.1);
  EXPECT_EQ(group->alpha, 0.f);
  EXPECT_EQ(image->color, (engine::Color{1, 0.5f, 0, 0.2f})) << "only the alpha changes";
  // A null target still returns a tween object that can be called, only an inactive one, so
  // callers can chain settings on it.
  EXPECT_FALSE(DOFade(static_cast<engine::CanvasGroup*>(nullptr), 0, 1)->IsActive());

  auto* plain = GameObject::Create("Plain");
  plain->SetActive(false);  // configured before it wakes, as content does
  auto* anim = plain->AddComponent<TweenAnimation>();
  anim->animationType = TweenKind::Fade;
  plain->SetActive(true);
  // The object has neither a canvas group nor an image to fade, so waking it logs a warning and
  // makes no tween.
  EXPECT_EQ(anim->tween(), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "Fade needs a canvas group"));
}

}  // namespace
