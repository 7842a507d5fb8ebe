#include "services/LanguageRow.h"

#include "platform/engine/locale/Localization.h"
#include "services/GameLanguage.h"

void LanguageRow::NextLanguage() {
  game_language::Next();
  Refresh();
}

void LanguageRow::OnEnable() { Refresh(); }

// Another row or a script may switch the language too.
void LanguageRow::Update() { Refresh(); }

void LanguageRow::Refresh() {
  if (!languageValue) return;
  auto& loc = engine::Localization::Get();
  for (const engine::Language& l : loc.Languages())
    if (l.code == loc.language() && languageValue->text != l.name) languageValue->SetText(l.name);
}

void LanguageRow::Reflect(engine::TypeBuilder<LanguageRow>& t) {
  t.field<&LanguageRow::languageValue>().op("NextLanguage", &LanguageRow::NextLanguage);
}

TL_REGISTER_TYPE(LanguageRow)
