#pragma once
#include "platform/engine/content/Reflection.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/ui/Text.h"

// The settings panel's language row: its button shows the language the game
// speaks, in that language's own words, and a press steps to the next one.
class LanguageRow : public engine::Component {
 public:
  engine::Ref<engine::Text> languageValue;

  void NextLanguage();

  void OnEnable() override;
  void Update() override;
  static void Reflect(engine::TypeBuilder<LanguageRow>& t);

 private:
  void Refresh();
};
