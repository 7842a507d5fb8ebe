#include "platform/ads_sdk/HouseNetworkSettings.h"

#include <cctype>
#include <cmath>
#include <set>

#include "platform/engine/core/Debug.h"

namespace platform::ads {
namespace {

using Json = nlohmann::json;

void Warn(const std::string& where, const std::string& reason, const std::string& fallback) {
  engine::Debug::LogWarning("ads settings: " + where + ": " + reason + "; using " + fallback);
}

// Drops the padding of std::to_string, which writes six decimals: 0.95 comes as "0.950000" and
// becomes "0.95", while 5 comes as "5.000000", is cut to "5." and then loses the point.
std::string Num(double v) {
  std::string s = std::to_string(v);
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

// An empty `where` stands for the top level, so the key is then printed without a leading dot.
void WarnUnknownKeys(const Json& j, const std::string& where, const std::set<std::string>& known) {
  for (auto& [k, v] : j.items())
    if (!known.count(k))
      engine::Debug::LogWarning("ads settings: " + where + (where.empty() ? "" : ".") + k + ": unknown key, ignored");
}

// On entry `out` must already hold the fallback, because a rejected value leaves it alone and the
// warning prints it as the value in use. Both bounds are allowed values: a rate of 0 or 1 passes,
// 1.01 does not.
void ReadNumber(const Json& j, const char* key, const std::string& where, double lo, double hi, double& out) {
  if (!j.contains(key)) return;
  const Json& v = j[key];
  std::string at = where + "." + key;
  std::string range = "a number from " + Num(lo) + (std::isinf(hi) ? " up" : " to " + Num(hi));
  if (!v.is_number()) return Warn(at, "expected " + range + ", got " + v.dump(), Num(out));
  double d = v.get<double>();
  if (!std::isfinite(d) || d < lo || d > hi) return Warn(at, "expected " + range + ", got " + v.dump(), Num(out));
  out = d;
}

void ReadInt(const Json& j, const char* key, const std::string& where, int lo, int hi, int& out) {
  if (!j.contains(key)) return;
  const Json& v = j[key];
  std::string at = where.empty() ? key : where + "." + key;
  std::string range = "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
  // The type test comes first because get would throw on a text or an object. A number written as
  // 300.0 is stored as a floating-point value and is refused here. The range is checked as long
  // long, before the value is narrowed to int.
  if (!v.is_number_integer() || v.get<long long>() < lo || v.get<long long>() > hi)
    return Warn(at, "expected " + range + ", got " + v.dump(), std::to_string(out));
  out = int(v.get<long long>());
}

bool IsColour(const std::string& s) {
  if (s.size() != 7 || s[0] != '#') return false;
  // The cast matters: passing a negative char, as a non-ASCII byte can be, to isxdigit is
  // undefined.
  for (size_t i = 1; i < s.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

// A path inside the content's resources: letters, digits, spaces, '_', '-'
// and '/' between names, never leaving the resources ("..", a leading '/').
bool IsResourcePath(const std::string& s) {
  if (s.empty() || s.size() > 200 || s.front() == '/' || s.back() == '/') return false;
  for (unsigned char c : s)
    if (!std::isalnum(c) && c != '_' && c != '-' && c != ' ' && c != '/') return false;
  return s.find("//") == std::string::npos;
}

// Fields are checked one by one, so a bad fill rate does not stop a good latency in the same
// object from being applied.
void ReadFormat(const Json& j, AdFormat format, FormatSettings& f) {
  std::string where = std::string("formats.") + SettingsKey(format);
  if (!j.is_object()) return Warn(where, "expected an object, got " + j.dump(), "the defaults");
  // The known keys depend on the format, so a countdown given for a banner, or a reward for a
  // format that is not rewarded, is reported as unknown and never read.
  std::set<std::string> known = {"fillRate", "failureRate", "latencyMs", "ecpm"};
  if (format != AdFormat::Banner) known.insert({"countdownSeconds", "closeDelaySeconds"});
  if (IsRewardedFormat(format)) known.insert("reward");
  WarnUnknownKeys(j, where, known);
  ReadNumber(j, "fillRate", where, 0, 1, f.fillRate);
  ReadNumber(j, "failureRate", where, 0, 1, f.failureRate);
  ReadInt(j, "latencyMs", where, 0, 60000, f.latencyMs);
  ReadNumber(j, "ecpm", where, 0, 10000, f.ecpm);
  if (format != AdFormat::Banner) {
    ReadNumber(j, "countdownSeconds", where, 0, 120, f.countdownSeconds);
    ReadNumber(j, "closeDelaySeconds", where, 0, 120, f.closeDelaySeconds);
  }
  if (IsRewardedFormat(format) && j.contains("reward")) {
    const Json& r = j["reward"];
    std::string at = where + ".reward";
    if (!r.is_object())
      return Warn(at, "expected {\"type\": text, \"amount\": number}, got " + r.dump(), "the default");
    // Type and amount are independent: with an empty type and an amount of 5, the reward keeps its
    // default type but grants 5.
    WarnUnknownKeys(r, at, {"type", "amount"});
    if (r.contains("type")) {
      if (r["type"].is_string() && !r["type"].get<std::string>().empty())
        f.reward.type = r["type"].get<std::string>();
      else
        Warn(at + ".type", "expected a non-empty text, got " + r["type"].dump(), "\"" + f.reward.type + "\"");
    }
    ReadNumber(r, "amount", at, 0, 1e9, f.reward.amount);
  }
}

void ReadConsent(const Json& j, HouseNetworkSettings& s) {
  if (!j.is_object()) return Warn("consent", "expected an object, got " + j.dump(), "the defaults");
  WarnUnknownKeys(j, "consent", {"geography", "latencyMs"});
  if (j.contains("geography")) {
    const Json& g = j["geography"];
    // A value that is not text takes the same path as an unknown name, so both get one warning and
    // the current geography stays.
    auto named = g.is_string() ? engine::EnumFromName<ConsentGeography>(g.get<std::string>()) : std::nullopt;
    if (named)
      s.consentGeography = *named;
    else
      Warn("consent.geography", "expected \"eea\" or \"notEea\", got " + g.dump(),
           "\"" + std::string(engine::EnumName(s.consentGeography)) + "\"");
  }
  ReadInt(j, "latencyMs", "consent", 0, 60000, s.consentLatencyMs);
}

void ReadPromotions(const Json& j, HouseNetworkSettings& s) {
  if (!j.is_array()) return Warn("promotions", "expected an array, got " + j.dump(), "the built-in promotions");
  std::vector<Promotion> out;
  for (size_t i = 0; i < j.size(); ++i) {
    std::string at = "promotions[" + std::to_string(i) + "]";
    const Json& p = j[i];
    if (!p.is_object() || !p.contains("title") || !p["title"].is_string() || p["title"].get<std::string>().empty()) {
      engine::Debug::LogWarning("ads settings: " + at + ": expected {\"title\": text, \"colour\": \"#rrggbb\"}, got " +
                                p.dump() + "; skipped");
      continue;
    }
    WarnUnknownKeys(p, at, {"title", "colour", "picture"});
    Promotion promo{p["title"].get<std::string>(), "#ffffff", ""};
    if (p.contains("colour")) {
      if (p["colour"].is_string() && IsColour(p["colour"].get<std::string>()))
        promo.colour = p["colour"].get<std::string>();
      else
        Warn(at + ".colour", "expected \"#rrggbb\", got " + p["colour"].dump(), "\"#ffffff\"");
    }
    if (p.contains("picture")) {
      if (p["picture"].is_string() && IsResourcePath(p["picture"].get<std::string>()))
        promo.picture = p["picture"].get<std::string>();
      else
        Warn(at + ".picture", "expected a resource path (\"Ads/Art/name\"), got " + p["picture"].dump(),
             "its colour alone");
    }
    out.push_back(std::move(promo));
  }
  if (out.empty())
    engine::Debug::LogWarning("ads settings: promotions: no usable promotion; ads show no title");
  else
    s.promotions = std::move(out);
}

}  // namespace

std::array<FormatSettings, kAllAdFormats.size()> HouseNetworkSettings::Defaults() {
  std::array<FormatSettings, kAllAdFormats.size()> f{};
  // The values follow the field order of FormatSettings: fill rate, failure rate, latency in ms,
  // eCPM, countdown, close delay, reward. Reordering those fields would silently change what these
  // rows mean.
  f[size_t(AdFormat::Interstitial)] = {0.95, 0.02, 300, 4.0, 5.0, 2.0, {"coins", 1}};
  f[size_t(AdFormat::Rewarded)] = {0.9, 0.02, 400, 10.0, 8.0, 2.0, {"coins", 1}};
  f[size_t(AdFormat::RewardedInterstitial)] = {0.85, 0.02, 400, 8.0, 8.0, 2.0, {"coins", 1}};
  f[size_t(AdFormat::AppOpen)] = {0.9, 0.02, 300, 6.0, 4.0, 1.0, {"coins", 1}};
  f[size_t(AdFormat::Banner)] = {0.98, 0.01, 200, 0.5, 0, 0, {"coins", 1}};
  return f;
}

// The promotions themselves are the game's, in its settings; without any, ads
// show their picture area without a title.
std::vector<Promotion> HouseNetworkSettings::DefaultPromotions() { return {}; }

HouseNetworkSettings HouseNetworkSettings::FromJson(const nlohmann::json& j) {
  HouseNetworkSettings s;
  // A null value counts as no settings at all and gives the defaults without a warning.
  if (j.is_null()) return s;
  if (!j.is_object()) {
    Warn("ads", "expected an object, got " + j.dump(), "the defaults");
    return s;
  }
  // "attributionAppKey" belongs to the game's attribution set-up, read elsewhere.
  WarnUnknownKeys(j, "", {"currency", "initializationLatencyMs", "formats", "consent", "promotions", "attributionAppKey"});
  if (j.contains("currency")) {
    const Json& c = j["currency"];
    bool ok = c.is_string() && c.get<std::string>().size() == 3;
    // Only upper-case letters pass, so "EUR" is taken and "eur" is refused with a warning.
    if (ok)
      for (char ch : c.get<std::string>()) ok = ok && std::isupper(static_cast<unsigned char>(ch));
    if (ok)
      s.currencyCode = c.get<std::string>();
    else
      Warn("currency", "expected a three-letter currency code, got " + c.dump(), "\"" + s.currencyCode + "\"");
  }
  ReadInt(j, "initializationLatencyMs", "", 0, 60000, s.initializationLatencyMs);
  if (j.contains("formats")) {
    const Json& f = j["formats"];
    if (!f.is_object()) {
      Warn("formats", "expected an object, got " + f.dump(), "the defaults");
    } else {
      std::set<std::string> known;
      for (AdFormat fmt : kAllAdFormats) {
        // The set is filled from the same loop that reads the formats, so a format added to
        // kAllAdFormats is recognised without a second list to maintain.
        known.insert(SettingsKey(fmt));
        if (f.contains(SettingsKey(fmt))) ReadFormat(f[SettingsKey(fmt)], fmt, s[fmt]);
      }
      WarnUnknownKeys(f, "formats", known);
    }
  }
  if (j.contains("consent")) ReadConsent(j["consent"], s);
  if (j.contains("promotions")) ReadPromotions(j["promotions"], s);
  return s;
}

}  // namespace platform::ads
