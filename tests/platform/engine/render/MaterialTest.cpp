/*
 * Loads materials from JSON and checks their named colours, the reporting of missing or bad ones,
 * and who shares a material with whom. Tests write a resource through the fixture and load it by
 * its path without the extension. Loading the same path again gives the same material, so a change
 * shows everywhere, until a renderer is asked for its own copy through material().
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "platform/engine/content/Content.h"
#include "platform/engine/content/Resources.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"

using namespace engine;

namespace {

class MaterialTest : public RenderWorldTest {};

TEST_F(MaterialTest, NamedColourPropertiesComeFromJson) {
  WriteResource("Materials/Glow.json", R"({"type": "Material", "fields": {
      "shader": "Additive", "color": [1, 0, 0],
      "colors": {"_TintColor": [0.2, 0.8, 1, 0.5], "_RimColor": "#ff8000"}}})");
  auto m = Resources::Load<Material>("Materials/Glow");
  ASSERT_NE(m, nullptr);
  // The JSON gives three components, and the missing alpha becomes 1.
  EXPECT_EQ(m->GetColor("_Color"), (Color{1, 0, 0, 1}));
  EXPECT_EQ(m->GetColor("_TintColor"), (Color{0.2f, 0.8f, 1, 0.5f}));
  // Hex 80 is 128, so green is 128 / 255, about 0.502.
  EXPECT_NEAR(m->GetColor("_RimColor").g, 128.f / 255.f, 1e-3f);
  EXPECT_EQ(m->mainColor(), m->GetColor("_TintColor")) << "additive glows draw with their tint";
  EXPECT_TRUE(m->transparent());

  // The revive glow fade: keep the colour, change only alpha.
  Color c = m->GetColor("_TintColor");
  // c is a local copy, so the new alpha, about 0.016, reaches the material only through SetColor.
  c.a = 4.f / 255.f;
  m->SetColor("_TintColor", c);
  EXPECT_EQ(Resources::Load<Material>("Materials/Glow")->GetColor("_TintColor").a, 4.f / 255.f)
      << "a material asset is shared by everything that loads it";
}

TEST_F(MaterialTest, MissingPropertyWarnsAndBadColourIsAContentError) {
  Material m;
  m.name = "Body";
  EXPECT_EQ(m.GetColor("_TintColor"), Color::clear());
  EXPECT_TRUE(log.Contains(LogType::Warning, "no colour property _TintColor"));
  // The failed read above must not have added the property; only SetColor does.
  EXPECT_FALSE(m.HasProperty("_TintColor"));
  m.SetColor("_TintColor", Color::red());
  EXPECT_TRUE(m.HasProperty("_TintColor"));

  WriteResource("Materials/Bad.json", R"({"type": "Material", "fields": {"colors": {"_Tint": "purple"}}})");
  // One unreadable colour fails the whole material: the load gives null and the recorded error
  // names the property.
  EXPECT_EQ(Resources::Load<Material>("Materials/Bad"), nullptr);
  ASSERT_FALSE(Resources::errors().empty());
  EXPECT_NE(Resources::errors()[0].ToString().find("_Tint"), std::string::npos) << Resources::errors()[0].ToString();
}

TEST_F(MaterialTest, RendererOwnMaterialLeavesTheSharedOneAlone) {
  WriteResource("Materials/Livery.json", R"({"type": "Material", "fields": {"color": [0, 0, 1]}})");
  Json tree = Json::parse(R"({"name": "Tram", "components": [
      {"type": "MeshFilter", "fields": {"primitive": "Cube"}},
      {"type": "MeshRenderer", "fields": {"materials": [{"asset": "Materials/Livery"}]}}]})");
  std::vector<ContentError> errors;
  // Both objects are built from the same tree and refer to the same asset, so they start with one
  // shared material.
  GameObject* a = ContentLoader::LoadTree(tree, "tram.json", nullptr, errors);
  GameObject* b = ContentLoader::LoadTree(tree, "tram.json", nullptr, errors);
  ASSERT_TRUE(a && b) << (errors.empty() ? "" : errors[0].ToString());
  auto* ra = a->GetComponent<MeshRenderer>();
  auto* rb = b->GetComponent<MeshRenderer>();
  EXPECT_EQ(ra->sharedMaterial(), rb->sharedMaterial());
  // The first material() call gives this renderer its own copy, which its sharedMaterial() then
  // returns as well. Red therefore shows on a through both calls, while b keeps the blue asset.
  ra->material()->color = Color::red();
  EXPECT_EQ(ra->material(), ra->material()) << "the copy is made once";
  EXPECT_EQ(rb->sharedMaterial()->color, (Color{0, 0, 1, 1}));
  EXPECT_EQ(ra->sharedMaterial()->color, Color::red());
}

}  // namespace
