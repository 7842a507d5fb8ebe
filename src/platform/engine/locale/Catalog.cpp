#include "platform/engine/locale/Catalog.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

namespace engine {
namespace {
using Json = nlohmann::json;

bool ReadSmallRegularFile(const std::filesystem::path& file, std::string& out, std::vector<std::string>& problems) {
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  if (ec || !std::filesystem::exists(status)) {
    problems.push_back("(file): is missing");
    return false;
  }
  if (!std::filesystem::is_regular_file(status)) {
    problems.push_back("(file): is not a regular file");
    return false;
  }
  if (std::filesystem::file_size(file, ec) > Catalog::kMaxFileBytes || ec) {
    problems.push_back("(file): is larger than " + std::to_string(Catalog::kMaxFileBytes) + " bytes");
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    problems.push_back("(file): cannot be opened");
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

void ReadNumbers(const Json& doc, NumberFormat& f, std::vector<std::string>& problems) {
  auto it = doc.find("numbers");
  if (it == doc.end()) return;
  if (!it->is_object()) {
    problems.push_back("numbers: should be an object");
    return;
  }
  if (auto g = it->find("group"); g != it->end()) {
    if (g->is_string() && g->get_ref<const std::string&>().size() <= 8)
      f.groupSeparator = g->get<std::string>();
    else
      problems.push_back("numbers.group: should be a short text");
  }
  if (auto d = it->find("groupFromDigits"); d != it->end()) {
    if (d->is_number_integer() && d->get<long long>() >= 4 && d->get<long long>() <= 19)
      f.minimumGroupingDigits = d->get<int>();
    else
      problems.push_back("numbers.groupFromDigits: should be a whole number from 4 to 19");
  }
}
}  // namespace

Catalog Catalog::Read(const std::filesystem::path& file, std::vector<std::string>& problems) {
  Catalog c;
  std::string bytes;
  if (!ReadSmallRegularFile(file, bytes, problems)) return c;
  Json doc;
  try {
    doc = Json::parse(bytes);
  } catch (const Json::exception& e) {
    problems.push_back("(file): malformed JSON (" + std::string(e.what()) + ")");
    return c;
  }
  if (!doc.is_object()) {
    problems.push_back("(file): should be a JSON object");
    return c;
  }
  if (auto l = doc.find("language"); l != doc.end() && l->is_string()) c.language = l->get<std::string>();
  if (auto n = doc.find("name"); n != doc.end() && n->is_string()) c.name = n->get<std::string>();
  ReadNumbers(doc, c.numbers, problems);
  auto m = doc.find("messages");
  if (m == doc.end() || !m->is_object()) {
    problems.push_back("messages: should be an object of message id to text");
    return c;
  }
  for (auto& [id, value] : m->items()) {
    if (!value.is_string())
      problems.push_back("messages." + id + ": should be a text");
    else if (value.get_ref<const std::string&>().empty())
      problems.push_back("messages." + id + ": is empty");
    else if (value.get_ref<const std::string&>().size() > kMaxMessageBytes)
      problems.push_back("messages." + id + ": is longer than " + std::to_string(kMaxMessageBytes) + " bytes");
    else
      c.messages.emplace(id, value.get<std::string>());
  }
  return c;
}

}  // namespace engine
