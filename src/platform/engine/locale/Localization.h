#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/World.h"
#include "platform/engine/locale/Catalog.h"
#include "platform/engine/locale/MessageTemplate.h"

namespace engine {

struct Language {
  std::string code;  // "pt-BR"
  std::string name;  // in its own words: "Português (Brasil)"
};

// The languages the game ships and the one it speaks now. Catalogs live in
// content/lang: languages.json lists the codes in the order the settings row
// steps through them, and <code>.json holds each language's texts. English
// is the source: a text a catalog lacks, or has with other placeholders than
// English's, is shown in English, and one warning names the file.
class Localization final : public EngineSystem {
 public:
  static constexpr std::string_view kSourceLanguage = "en";

  static Localization& Get();

  // The codes listed in <langFolder>/languages.json, English always among
  // them; what is wrong with the file goes into `problems`.
  static std::vector<std::string> ReadLanguageCodes(const std::filesystem::path& langFolder,
                                                    std::vector<std::string>& problems);

  const std::vector<Language>& Languages();
  // The shipped language that fits a locale or language tag ("de_DE.UTF-8",
  // "pt-BR", "fr"): the same language and region first, then the language
  // alone. Empty when none fits.
  std::string Match(std::string_view tag);

  // Every text switches at its next draw. False, and nothing changes, for a
  // language that is not shipped.
  bool SetLanguage(std::string_view code);
  const std::string& language() const { return current_; }

  // The text in the current language, else English's; null when English
  // lacks it too.
  const std::string* Find(std::string_view id);
  // The message filled with `args`; the id itself when no catalog has it, so
  // a control never goes blank.
  std::string Format(std::string_view id, const MessageArgs& args = {});
  // The same in English, whatever the language now.
  std::string FormatSource(std::string_view id, const MessageArgs& args = {});
  const NumberFormat& numbers();

  // Moves with every language switch in any world, so a text knows to
  // build its words again.
  static uint64_t Revision() { return revision_.load(std::memory_order_relaxed); }

 private:
  void LoadLanguages();
  const Catalog& English();
  const Catalog* CatalogOf(const std::string& code);
  // Reads a translation and leaves out the texts whose placeholders differ from English's.
  Catalog ReadChecked(const std::string& code);

  bool languagesLoaded_ = false;
  std::vector<Language> languages_;
  std::string current_{kSourceLanguage};
  std::map<std::string, std::unique_ptr<Catalog>> catalogs_;
  static inline std::atomic<uint64_t> revision_{1};
};

}  // namespace engine
