#pragma once
#include <set>
#include <sstream>
#include <string>

// What the played game reports after every frame, one line on stdout. Each
// value was read back from the preferences store or the analytics outbox
// after the frame, so each one is a write the game had finished: the kill
// test holds the game to every one of them.
//
//   frame <n> coins <balance> done <completed levels> entries <ledger changes> cause <last cause>
//   pending <id> <id> ...      (the outbox's records, whenever they change)
namespace crash_report {

struct Frame {
  long long frame = -1;
  long long coins = 0;
  long long done = 0;
  long long entries = 0;
  std::string cause;
};

inline std::string FrameLine(const Frame& f) {
  return "frame " + std::to_string(f.frame) + " coins " + std::to_string(f.coins) + " done " +
         std::to_string(f.done) + " entries " + std::to_string(f.entries) + " cause " +
         (f.cause.empty() ? "-" : f.cause) + "\n";
}

inline bool ParseFrame(const std::string& line, Frame& f) {
  std::istringstream in(line);
  std::string w1, w2, w3, w4, w5;
  Frame out;
  if (!(in >> w1 >> out.frame >> w2 >> out.coins >> w3 >> out.done >> w4 >> out.entries >> w5 >> out.cause))
    return false;
  if (w1 != "frame" || w2 != "coins" || w3 != "done" || w4 != "entries" || w5 != "cause") return false;
  if (out.cause == "-") out.cause.clear();
  f = out;
  return true;
}

inline std::string PendingLine(const std::set<std::string>& ids) {
  std::string s = "pending";
  for (const auto& id : ids) s += " " + id;
  return s + "\n";
}

inline bool ParsePending(const std::string& line, std::set<std::string>& ids) {
  std::istringstream in(line);
  std::string word;
  if (!(in >> word) || word != "pending") return false;
  ids.clear();
  while (in >> word) ids.insert(word);
  return true;
}

}  // namespace crash_report
