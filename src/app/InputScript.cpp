#include "app/InputScript.h"

#include "platform/engine/core/AsciiText.h"
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

#include "platform/engine/core/LocalFiles.h"

namespace app {
namespace {

using Kind = ScriptStep::Kind;
using FeedKind = ScriptStep::FeedKind;

// Longest wait a script may ask for: a day, in seconds or in frames.
constexpr double kMaxSeconds = 86400;
// 86400 seconds at 240 frames each, which is 20,736,000 frames.
constexpr double kMaxFrames = 86400.0 * 240;

std::string Lower(const std::string& s) { return engine::AsciiLower(s); }

// The quoted flag lets the parser tell a name from a keyword of the same spelling, such as a
// control called "label".
struct Word {
  std::string text;
  bool quoted = false;
};

// Words split on blanks; "double quotes" keep blanks and '#' inside a word.
// A '#' starting a word begins a comment. Returns false on an open quote.
bool SplitWords(const std::string& line, std::vector<Word>& out) {
  // The line press "Play now" # go gives two words, press and Play now, the second one marked as
  // quoted.
  size_t i = 0;
  while (i < line.size()) {
    if (std::isspace(static_cast<unsigned char>(line[i]))) {
      ++i;
      continue;
    }
    if (line[i] == '#') break;
    Word w;
    if (line[i] == '"') {
      size_t end = line.find('"', i + 1);
      if (end == std::string::npos) return false;
      w.text = line.substr(i + 1, end - i - 1);
      w.quoted = true;
      i = end + 1;
    } else {
      // Quotes and '#' count only at the start of a word, so Button#2 stays whole.
      size_t end = i;
      while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
      w.text = line.substr(i, end - i);
      i = end;
    }
    out.push_back(std::move(w));
  }
  return true;
}

// The whole word must be a finite number: 5x is refused because text is left over, and inf and nan
// by the last test. from_chars ignores the locale, so the decimal sign is always a point.
std::optional<double> Number(const std::string& s) {
  double v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<engine::KeyCode> KeyNamed(const std::string& name) {
  // Aliases are tried before the engine's own key names, and case does not matter for either.
  static const std::pair<const char*, engine::KeyCode> kAliases[] = {
      {"esc", engine::KeyCode::Escape},     {"enter", engine::KeyCode::Return},
      {"up", engine::KeyCode::UpArrow},     {"down", engine::KeyCode::DownArrow},
      {"left", engine::KeyCode::LeftArrow}, {"right", engine::KeyCode::RightArrow},
  };
  std::string lower = Lower(name);
  for (auto& [alias, key] : kAliases)
    if (lower == alias) return key;
  for (int i = 1; i < engine::kKeyCodeCount; ++i) {
    auto k = engine::KeyCode(i);
    if (Lower(std::string(engine::KeyCodeName(k))) == lower) return k;
  }
  return std::nullopt;
}

class LineParser {
 public:
  // Keeps a reference to the step, which must outlive the parser. A step may be half filled when
  // Parse fails, so the caller must drop it then.
  LineParser(std::vector<Word> words, ScriptStep& step) : w_(std::move(words)), step_(step) {}

  // Empty when the line is good, else what was expected.
  std::string Parse() {
    // Needs at least one word; ParseInputScript skips blank and comment lines before it gets here.
    const std::string verb = Lower(w_[0].text);
    if (verb == "hold") return Hold();
    if (verb == "release") return Done(Kind::Release, 1);
    if (verb == "tap") {
      step_.kind = Kind::Tap;
      if (w_.size() != 3) return "tap needs a point: tap X% Y% (from the top-left corner)";
      return Point(1);
    }
    if (verb == "press") return Press();
    // Three words mean one edge of a key, as in key down Esc. With two words the line falls
    // through to the full key press further down, so key down alone presses the down arrow.
    if (verb == "key" && w_.size() == 3) return KeyEdge();
    if (verb == "pointer") return PointerMove();
    if (verb == "touch") return TouchEdge();
    if (verb == "axis") return Axis();
    if (verb == "pressed") {
      step_.kind = Kind::Pressed;
      step_.text = Rest(1, w_.size());
      if (step_.text.empty()) return "pressed needs the path of the control a recorded click was aimed at";
      return "";
    }
    if (verb == "key") {
      step_.kind = Kind::Key;
      if (w_.size() != 2) return "key needs one key name, e.g. key Esc or key F11";
      auto k = KeyNamed(w_[1].text);
      if (!k) return "unknown key \"" + w_[1].text + "\" (names as in Esc, F11, Space, Up, A, Alpha1)";
      step_.key = *k;
      return "";
    }
    if (verb == "focus") {
      step_.kind = Kind::Focus;
      // A wrong number of words becomes an empty string, which matches no state and so ends in the
      // same message as a wrong word.
      const std::string a = w_.size() == 2 ? Lower(w_[1].text) : "";
      if (a == "lost")
        step_.on = false;
      else if (a == "back" || a == "regained")
        step_.on = true;
      else
        return "focus needs lost or back";
      return "";
    }
    if (verb == "network") {
      step_.kind = Kind::Network;
      const std::string a = w_.size() == 2 ? Lower(w_[1].text) : "";
      if (a == "off")
        step_.on = false;
      else if (a == "on")
        step_.on = true;
      else if (a == "system")
        step_.kind = Kind::NetworkSystem;
      else
        return "network needs off, on or system";
      return "";
    }
    if (verb == "wait") return Wait();
    return "unknown action \"" + w_[0].text + "\" (expected hold, release, tap, press, key, focus, network or wait)";
  }

 private:
  // The lines of a recorded run: one input event each, fed as it was.
  std::string KeyEdge() {
    step_.kind = Kind::Feed;
    const std::string edge = Lower(w_[1].text);
    if (edge != "down" && edge != "up") return "key takes one key name, or down or up and a key name";
    step_.feed = edge == "down" ? FeedKind::KeyDown : FeedKind::KeyUp;
    auto k = KeyNamed(w_[2].text);
    if (!k) return "unknown key \"" + w_[2].text + "\" (names as in Esc, F11, Space, Up, A, Alpha1, Mouse0)";
    step_.key = *k;
    return "";
  }

  std::string PointerMove() {
    step_.kind = Kind::Feed;
    step_.feed = FeedKind::PointerMove;
    if (w_.size() != 4 || Lower(w_[1].text) != "move") return "pointer needs move X% Y%";
    return Point(2);
  }

  std::string TouchEdge() {
    step_.kind = Kind::Feed;
    const std::string what = w_.size() > 1 ? Lower(w_[1].text) : "";
    const std::pair<const char*, FeedKind> kinds[] = {{"begin", FeedKind::TouchBegin},
                                                      {"move", FeedKind::TouchMove},
                                                      {"end", FeedKind::TouchEnd},
                                                      {"cancel", FeedKind::TouchCancel}};
    auto it = std::find_if(std::begin(kinds), std::end(kinds), [&](auto& k) { return what == k.first; });
    if (it == std::end(kinds)) return "touch needs begin, move, end or cancel, a finger and (but for cancel) a point";
    step_.feed = it->second;
    // The count includes the verb: touch cancel 1 is 3 words, touch begin 1 50% 50% is 5. It must
    // be right before the finger and the point are read by index.
    const size_t words = step_.feed == FeedKind::TouchCancel ? 3 : 5;
    if (w_.size() != words) return "touch " + what + (words == 3 ? " needs a finger: touch cancel 1" : " needs a finger and a point: touch " + what + " 1 50% 50%");
    auto f = Number(w_[2].text);
    // Range and wholeness are checked before the cast to int, so 1.5 is refused rather than cut to
    // 1.
    if (!f || *f < 0 || *f > 1000 || *f != std::floor(*f)) return "a finger is a whole number from 0 to 1000, not \"" + w_[2].text + "\"";
    step_.finger = int(*f);
    return words == 5 ? Point(3) : "";
  }

  std::string Axis() {
    step_.kind = Kind::Feed;
    step_.feed = FeedKind::Axis;
    if (w_.size() != 3) return "axis needs a name and a value: axis Horizontal -0.5";
    step_.text = w_[1].text;
    auto v = Number(w_[2].text);
    if (!v || *v < -1 || *v > 1) return "an axis value is a number from -1 to 1, not \"" + w_[2].text + "\"";
    step_.amount = *v;
    return "";
  }

  std::string Done(Kind k, size_t words) {
    step_.kind = k;
    if (w_.size() != words) return w_[0].text + " takes nothing after it";
    return "";
  }

  // Gives the fraction of the screen twice, as a float and as the double it was rounded from: 25%
  // becomes 0.25. The double keeps the digits that a recorded position was written with.
  std::string Percent(const Word& w, float& out, double& exact) {
    if (w.text.size() < 2 || w.text.back() != '%') return "a point is two percentages, e.g. 50% 80%";
    auto v = Number(w.text.substr(0, w.text.size() - 1));
    if (!v || *v < 0 || *v > 100) return "a percentage of the screen between 0% and 100%, not \"" + w.text + "\"";
    exact = *v / 100.0;
    out = float(exact);
    return "";
  }

  // Reads two words without looking at the count, so callers must have checked that both are
  // there.
  std::string Point(size_t at) {
    if (auto e = Percent(w_[at], step_.x, step_.exactX); !e.empty()) return e;
    return Percent(w_[at + 1], step_.y, step_.exactY);
  }

  std::string Hold() {
    step_.kind = Kind::Hold;
    // Only hold space clears the touch flag; a bare hold and hold touch leave it at the step's
    // default.
    if (w_.size() == 1) return "";
    const std::string how = Lower(w_[1].text);
    if (how == "space" && w_.size() == 2) {
      step_.touch = false;
      return "";
    }
    if (how == "touch" && w_.size() == 2) return "";
    if (how == "touch" && w_.size() == 5 && Lower(w_[2].text) == "at") return Point(3);
    return "hold takes nothing, space, touch or touch at X% Y%";
  }

  // Everything from word `from` on, as one name.
  std::string Rest(size_t from, size_t to) const {
    // Words are joined by single blanks, so a path with a blank in it works without quotes. Runs
    // of several blanks survive only inside quotes.
    std::string s;
    for (size_t i = from; i < to; ++i) s += (s.empty() ? "" : " ") + w_[i].text;
    return s;
  }

  std::string Press() {
    step_.kind = Kind::Press;
    size_t from = 1;
    // A quoted "label" is taken as the control's path, not as the keyword.
    if (w_.size() > 1 && !w_[1].quoted && Lower(w_[1].text) == "label") {
      step_.kind = Kind::PressLabel;
      from = 2;
    }
    step_.text = Rest(from, w_.size());
    if (step_.text.empty())
      return step_.kind == Kind::PressLabel ? "press label needs the text the control shows"
                                            : "press needs a control's path (Canvas/Panel/Button) or label TEXT";
    return "";
  }

  // "timeout N s|frames" at the end of a wait; returns the words before it.
  std::string Timeout(size_t& end) {
    // Without a timeout the end stays at the word count. In wait event Level Done timeout 10 s the
    // keyword is word 4 of 7, so end becomes 4 and the name is read from words 2 and 3.
    end = w_.size();
    for (size_t i = 1; i < w_.size(); ++i) {
      if (w_[i].quoted || Lower(w_[i].text) != "timeout") continue;
      // The keyword, its number and its unit must be the last three words; anything after them is
      // an error.
      if (i + 3 != w_.size())
        return "timeout needs a length at the end of the line: timeout 10 s or timeout 600 frames";
      auto v = Number(w_[i + 1].text);
      const std::string unit = Lower(w_[i + 2].text);
      const bool frames = unit == "frames" || unit == "frame";
      if (!frames && unit != "s") return "timeout counts real seconds (s) or frames, not \"" + w_[i + 2].text + "\"";
      if (!v || *v <= 0 || *v > (frames ? kMaxFrames : kMaxSeconds))
        return "timeout needs a positive length of at most a day, not \"" + w_[i + 1].text + "\"";
      // Frames are rounded down, so 2.7 becomes 2, and 0.5 becomes 0, which the check below
      // refuses.
      step_.timeout = frames ? std::floor(*v) : *v;
      step_.timeoutInFrames = frames;
      if (frames && step_.timeout < 1) return "timeout needs at least one frame";
      end = i;
      return "";
    }
    return "";
  }

  std::string Wait() {
    // Time is the starting assumption; a target word or a unit of frames changes the kind further
    // down.
    step_.kind = Kind::WaitTime;
    size_t end = 0;
    if (auto e = Timeout(end); !e.empty()) return e;
    // Also catches wait timeout 5 s, where nothing stands between the verb and the timeout.
    if (end < 2) return "wait needs a length (2 s, 2 real s, 30 frames) or event, analytics or panel NAME";
    const std::string what = Lower(w_[1].text);
    const std::pair<const char*, Kind> targets[] = {
        {"event", Kind::WaitEvent}, {"analytics", Kind::WaitAnalytics}, {"panel", Kind::WaitPanel}};
    for (auto& [word, kind] : targets) {
      if (what != word || w_[1].quoted) continue;
      step_.kind = kind;
      step_.text = Rest(2, end);
      if (step_.text.empty()) return std::string("wait ") + word + " needs a name";
      // Timeout() refuses zero, so 0 here means that none was written.
      if (step_.timeout == 0) step_.timeout = kDefaultWaitTimeout;
      return "";
    }
    auto v = Number(w_[1].text);
    std::string unit;
    // The unit may be two words, so real and s are joined before they are compared.
    for (size_t i = 2; i < end; ++i) unit += (unit.empty() ? "" : " ") + Lower(w_[i].text);
    if (!v || *v < 0) return "wait needs a length that is a number of at least 0, not \"" + w_[1].text + "\"";
    if (unit == "frames" || unit == "frame") {
      if (*v > kMaxFrames || *v != std::floor(*v))
        return "wait N frames needs a whole number of at most a day of frames";
      step_.kind = Kind::WaitFrames;
    } else if (unit == "s" || unit == "real s") {
      if (*v > kMaxSeconds) return "wait may last at most a day (86400 s)";
      step_.real = unit == "real s";
    } else {
      return "wait N needs a unit: s (game time), real s or frames";
    }
    step_.amount = *v;
    // A wait in game time is limited by a timeout in real seconds, so its default is its own
    // length plus the usual allowance: wait 5 s gets 5 + kDefaultWaitTimeout. Waits in real
    // seconds or frames get no default.
    if (step_.timeout == 0 && step_.kind == Kind::WaitTime && !step_.real)
      step_.timeout = step_.amount + kDefaultWaitTimeout;
    return "";
  }

  std::vector<Word> w_;
  ScriptStep& step_;
};

}  // namespace

ScriptParseResult ParseInputScript(const std::string& text, const std::string& fileName) {
  ScriptParseResult r;
  r.script.file = fileName;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // LoadInputScript reads in binary, so the carriage return of a Windows line ending is still
    // there and would otherwise end up in the kept source line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<Word> words;
    auto where = fileName + ":" + std::to_string(number) + ": ";
    if (!SplitWords(line, words)) {
      r.errors.push_back(where + "a quote is not closed");
      continue;
    }
    // Blank and comment lines add no step but are still counted, so line numbers match the file.
    if (words.empty()) continue;
    ScriptStep step;
    step.line = number;
    step.source = line;
    if (auto e = LineParser(std::move(words), step).Parse(); !e.empty()) {
      r.errors.push_back(where + e);
      continue;
    }
    r.script.steps.push_back(std::move(step));
  }
  return r;
}

ScriptParseResult LoadInputScript(const std::string& path) {
  std::string text, why;
  if (!engine::ReadRegularFile(path, engine::kMaxScriptFileBytes, text, why)) {
    ScriptParseResult r;
    r.script.file = path;
    r.errors.push_back(path + ": the script " + why);
    return r;
  }
  return ParseInputScript(text, path);
}

}  // namespace app
