/*
 * Keeps a mutex-guarded list of reset functions, free of duplicates, and runs them in order of
 * first registration whenever a world closes.
 */
#include "platform/engine/core/ProcessState.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace engine {
namespace {

struct Resets {
  std::mutex mutex;
  std::vector<ProcessState::Reset> list;
};
// Built on first use, so static initialisers in other files can register before main.
Resets& All() {
  static Resets r;
  return r;
}

}  // namespace

void ProcessState::ResetWhenWorldCloses(Reset reset) {
  Resets& r = All();
  std::lock_guard lock(r.mutex);
  if (std::find(r.list.begin(), r.list.end(), reset) == r.list.end()) r.list.push_back(reset);
}

void ProcessState::WorldClosed() {
  // The resets run from a copy with the lock released; one that registers again would otherwise
  // block on the mutex.
  std::vector<Reset> copy;
  {
    Resets& r = All();
    std::lock_guard lock(r.mutex);
    copy = r.list;
  }
  for (Reset reset : copy) reset();
}

}  // namespace engine
