#include "platform/engine/locale/Localization.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/engine/core/Application.h"
#include "platform/engine/core/PlayerErrors.h"

namespace engine {
namespace {
std::filesystem::path LangFolder() { return Application::contentPath() / "lang"; }

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

// "de_DE.UTF-8@euro" -> "de-de"; "pt-BR" -> "pt-br".
std::string NormalTag(std::string_view tag) {
  tag = tag.substr(0, tag.find_first_of(".@"));
  std::string out = Lower(tag);
  std::replace(out.begin(), out.end(), '_', '-');
  return out;
}

// The first few problems, enough to find the rest.
std::string Summary(const std::vector<std::string>& problems) {
  constexpr size_t kShown = 3;
  std::string s;
  for (size_t i = 0; i < problems.size() && i < kShown; ++i) s += (i ? "; " : "") + problems[i];
  if (problems.size() > kShown) s += " (and " + std::to_string(problems.size() - kShown) + " more)";
  return s;
}

void Warn(const std::filesystem::path& file, const std::vector<std::string>& problems) {
  if (problems.empty()) return;
  PlayerErrors::Report(
      ErrorEffect::Degrades, file.string(),
      "the catalog is incomplete or damaged: " + Summary(problems) + "; English is shown for those texts");
}
}  // namespace

Localization& Localization::Get() { return World::Get().GetSystem<Localization>(); }

std::vector<std::string> Localization::ReadLanguageCodes(const std::filesystem::path& langFolder,
                                                         std::vector<std::string>& problems) {
  std::vector<std::string> codes;
  std::string bytes;
  nlohmann::json doc;
  const auto file = langFolder / "languages.json";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec) || std::filesystem::file_size(file, ec) > Catalog::kMaxFileBytes) {
    problems.push_back("(file): is missing or not a small regular file");
  } else {
    std::ifstream in(file, std::ios::binary);
    try {
      in >> doc;
    } catch (const nlohmann::json::exception&) {
      problems.push_back("(file): malformed JSON");
    }
  }
  if (doc.is_object() && doc.contains("languages") && doc["languages"].is_array()) {
    for (const auto& c : doc["languages"])
      if (c.is_string() && !c.get_ref<const std::string&>().empty() && c.get_ref<const std::string&>().size() < 16 &&
          c.get_ref<const std::string&>().find_first_of("/\\.") == std::string::npos)
        codes.push_back(c.get<std::string>());
      else
        problems.push_back("languages: every entry should be a language code");
  } else if (problems.empty()) {
    problems.push_back("languages: should be a list of language codes");
  }
  if (std::find(codes.begin(), codes.end(), kSourceLanguage) == codes.end())
    codes.insert(codes.begin(), std::string(kSourceLanguage));
  return codes;
}

void Localization::LoadLanguages() {
  if (languagesLoaded_) return;
  languagesLoaded_ = true;
  std::vector<std::string> problems;
  const auto codes = ReadLanguageCodes(LangFolder(), problems);
  if (!problems.empty())
    PlayerErrors::Report(ErrorEffect::Degrades, (LangFolder() / "languages.json").string(),
                         "the language list is damaged (" + Summary(problems) + ")");
  for (const auto& code : codes) {
    const Catalog* c = CatalogOf(code);
    languages_.push_back({code, c && !c->name.empty() ? c->name : code});
  }
}

const std::vector<Language>& Localization::Languages() {
  LoadLanguages();
  return languages_;
}

std::string Localization::Match(std::string_view tag) {
  const std::string want = NormalTag(tag);
  if (want.empty() || want == "c" || want == "posix") return {};
  const std::string base = want.substr(0, want.find('-'));
  for (const Language& l : Languages())
    if (Lower(l.code) == want) return l.code;
  for (const Language& l : Languages())
    if (Lower(l.code) == base) return l.code;
  for (const Language& l : Languages())
    if (NormalTag(l.code).substr(0, NormalTag(l.code).find('-')) == base) return l.code;
  return {};
}

bool Localization::SetLanguage(std::string_view code) {
  const auto& langs = Languages();
  auto it = std::find_if(langs.begin(), langs.end(), [&](const Language& l) { return l.code == code; });
  if (it == langs.end()) return false;
  if (current_ != it->code) {
    current_ = it->code;
    revision_.fetch_add(1, std::memory_order_relaxed);
  }
  CatalogOf(current_);
  return true;
}

const Catalog& Localization::English() {
  static const Catalog kNone;
  const Catalog* c = CatalogOf(std::string(kSourceLanguage));
  return c ? *c : kNone;
}

const Catalog* Localization::CatalogOf(const std::string& code) {
  auto it = catalogs_.find(code);
  if (it == catalogs_.end()) it = catalogs_.emplace(code, std::make_unique<Catalog>(ReadChecked(code))).first;
  return it->second.get();
}

Catalog Localization::ReadChecked(const std::string& code) {
  const auto file = LangFolder() / (code + ".json");
  std::vector<std::string> problems;
  Catalog c = Catalog::Read(file, problems);
  if (code != kSourceLanguage) {
    const Catalog& en = English();
    for (auto it = c.messages.begin(); it != c.messages.end();) {
      auto source = en.messages.find(it->first);
      if (source != en.messages.end() &&
          MessageTemplate::Placeholders(source->second) != MessageTemplate::Placeholders(it->second)) {
        problems.push_back("messages." + it->first + ": has other placeholders than English");
        it = c.messages.erase(it);
      } else {
        ++it;
      }
    }
    size_t missing = 0;
    std::string firstMissing;
    // Texts already named as faulty are not counted again as missing.
    auto named = [&problems](const std::string& id) {
      const std::string prefix = "messages." + id + ":";
      return std::any_of(problems.begin(), problems.end(),
                         [&](const std::string& p) { return p.rfind(prefix, 0) == 0; });
    };
    for (const auto& entry : en.messages)
      if (!c.messages.count(entry.first) && !named(entry.first) && !missing++) firstMissing = entry.first;
    if (missing)
      problems.push_back(std::to_string(missing) + " text" + (missing == 1 ? "" : "s") + " missing, the first \"" +
                         firstMissing + "\"");
  }
  Warn(file, problems);
  return c;
}

const std::string* Localization::Find(std::string_view id) {
  if (const Catalog* c = CatalogOf(current_))
    if (auto it = c->messages.find(id); it != c->messages.end()) return &it->second;
  const Catalog& en = English();
  if (auto it = en.messages.find(id); it != en.messages.end()) return &it->second;
  return nullptr;
}

const NumberFormat& Localization::numbers() {
  const Catalog* c = CatalogOf(current_);
  return c ? c->numbers : English().numbers;
}

std::string Localization::Format(std::string_view id, const MessageArgs& args) {
  const std::string* t = Find(id);
  return t ? MessageTemplate::Fill(*t, args, numbers()) : std::string(id);
}

std::string Localization::FormatSource(std::string_view id, const MessageArgs& args) {
  const Catalog& en = English();
  auto it = en.messages.find(id);
  return it == en.messages.end() ? std::string(id) : MessageTemplate::Fill(it->second, args, en.numbers);
}

}  // namespace engine
