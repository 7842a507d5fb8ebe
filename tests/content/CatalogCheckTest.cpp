#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/locale/MessageTemplate.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

const fs::path kContent = fs::path(TRAMLINE_SOURCE_DIR) / "content";

Json ReadJson(const fs::path& file) {
  std::ifstream in(file);
  EXPECT_TRUE(in) << file;
  Json j = Json::parse(in, nullptr, false);
  EXPECT_FALSE(j.is_discarded()) << file << " is not JSON";
  return j;
}

std::vector<std::string> ShippedLanguages() {
  std::vector<std::string> out;
  const Json list = ReadJson(kContent / "lang" / "languages.json");
  for (const auto& c : list["languages"]) out.push_back(c);
  return out;
}

const Json& EnglishMessages() {
  static const Json en = ReadJson(kContent / "lang" / "en.json")["messages"];
  return en;
}

std::string Join(const std::set<std::string>& s) {
  std::string out;
  for (const auto& x : s) out += (out.empty() ? "" : ", ") + x;
  return "{" + out + "}";
}

// Every language has exactly English's ids, each with English's placeholders.
TEST(CatalogCheckTest, EveryLanguageHasEnglishsIdsAndPlaceholdersAndNoOthers) {
  const Json& en = EnglishMessages();
  ASSERT_TRUE(en.is_object());
  ASSERT_GT(en.size(), 50u);
  const auto languages = ShippedLanguages();
  ASSERT_EQ(languages.front(), "en");
  for (const auto& code : languages) {
    SCOPED_TRACE(code);
    const Json doc = ReadJson(kContent / "lang" / (code + ".json"));
    EXPECT_EQ(doc.value("language", ""), code);
    EXPECT_FALSE(doc.value("name", "").empty());
    const Json& messages = doc["messages"];
    ASSERT_TRUE(messages.is_object());
    for (const auto& [id, text] : en.items()) {
      if (!messages.contains(id)) {
        ADD_FAILURE() << code << " lacks \"" << id << "\"";
        continue;
      }
      ASSERT_TRUE(messages[id].is_string()) << id;
      EXPECT_FALSE(messages[id].get<std::string>().empty()) << id;
      const auto want = engine::MessageTemplate::Placeholders(text.get<std::string>());
      const auto got = engine::MessageTemplate::Placeholders(messages[id].get<std::string>());
      EXPECT_EQ(got, want) << code << " \"" << id << "\" has placeholders " << Join(got) << ", English " << Join(want);
    }
    for (const auto& [id, text] : messages.items())
      EXPECT_TRUE(en.contains(id)) << code << " has \"" << id << "\", which English does not";
  }
}

void CollectTexts(const Json& o, std::vector<std::pair<std::string, const Json*>>& out) {
  if (o.contains("components"))
    for (const auto& c : o["components"])
      if (c.value("type", "") == "Text") out.emplace_back(o.value("name", ""), &c["fields"]);
  if (o.contains("children"))
    for (const auto& ch : o["children"]) CollectTexts(ch, out);
}

// The scenes keep the English words of each text beside its id; they must be
// the catalog's, or tests and scripts would read other words than a player.
TEST(CatalogCheckTest, EverySceneTextWithAnIdHasItInEnglishWithTheSameWords) {
  const Json& en = EnglishMessages();
  size_t checked = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kContent)) {
    if (entry.path().extension() != ".json" || entry.path().parent_path().filename() == "lang") continue;
    const Json doc = ReadJson(entry.path());
    std::vector<std::pair<std::string, const Json*>> texts;
    if (doc.is_object() && doc.contains("objects"))
      for (const auto& o : doc["objects"]) CollectTexts(o, texts);
    else if (doc.is_object())
      CollectTexts(doc, texts);
    for (const auto& [name, fields] : texts) {
      const std::string id = fields->value("messageId", "");
      if (id.empty()) continue;
      ++checked;
      SCOPED_TRACE(fs::relative(entry.path(), kContent).string() + ": " + name);
      ASSERT_TRUE(en.contains(id)) << "English has no \"" << id << "\"";
      EXPECT_EQ(fields->value("text", ""), en[id].get<std::string>()) << id;
    }
  }
  EXPECT_GT(checked, 100u);
}

// The string literals of `code` shaped like message ids: "group.name".
std::vector<std::string> DottedLiterals(const std::string& code) {
  std::vector<std::string> out;
  for (size_t i = code.find('"'); i != std::string::npos; i = code.find('"', i + 1)) {
    const size_t end = code.find('"', i + 1);
    if (end == std::string::npos) break;
    const std::string s = code.substr(i + 1, end - i - 1);
    const bool shaped = !s.empty() && s.find('.') != std::string::npos && s.front() != '.' && s.back() != '.' &&
                        std::all_of(s.begin(), s.end(), [](char c) {
                          return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
                        });
    if (shaped) out.push_back(s);
    i = end;
  }
  return out;
}

// The ids the code asks for by name.
TEST(CatalogCheckTest, EveryMessageTheCodeShowsIsInEnglish) {
  const Json& en = EnglishMessages();
  std::set<std::string> groups;
  for (const auto& [id, text] : en.items()) groups.insert(id.substr(0, id.find('.')));
  size_t found = 0;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(TRAMLINE_SOURCE_DIR) / "src")) {
    if (entry.path().extension() != ".cpp") continue;
    std::stringstream ss;
    ss << std::ifstream(entry.path()).rdbuf();
    const std::string code = ss.str();
    if (code.find("SetMessage(") == std::string::npos) continue;
    for (const std::string& id : DottedLiterals(code)) {
      if (!groups.count(id.substr(0, id.find('.')))) continue;
      ++found;
      EXPECT_TRUE(en.contains(id)) << entry.path().filename() << " shows \"" << id << "\", which English lacks";
    }
  }
  EXPECT_GT(found, 8u);
}

}  // namespace
