// Preference writes on the SQLite store, as the game makes them: one key
// set at a time, each its own committed transaction.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "BenchRows.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/prefs/PlayerPrefs.h"

using engine::PlayerPrefs;

int main() {
  engine::Debug::SetEcho(false);
  auto dir = std::filesystem::temp_directory_path() / ("tramline-prefs-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  if (!PlayerPrefs::OpenDefault(dir)) {
    std::printf("no file store could be opened in %s\n", dir.c_str());
    return 1;
  }
  int i = 0;
  // Coins, level and settings keys in turn, values changing every time.
  auto set = [&] {
    ++i;
    switch (i % 3) {
      case 0: PlayerPrefs::SetInt("Coins", i); break;
      case 1: PlayerPrefs::SetFloat("MusicVolume", float(i % 100) / 100.f); break;
      default: PlayerPrefs::SetString("LastTram", "Tram " + std::to_string(i % 5)); break;
    }
  };
  for (int w = 0; w < 200; ++w) set();
  double perSet = bench::SecondsPerCall(set, 15, 400);
  bool ok = PlayerPrefs::GetInt("Coins", -1) > 0;
  double t0 = bench::Now();
  PlayerPrefs::Save();
  double saveMs = (bench::Now() - t0) * 1e3;
  PlayerPrefs::UseStore(nullptr);
  std::filesystem::remove_all(dir);
  if (!ok) {
    std::printf("the store did not keep the writes\n");
    return 1;
  }
  bench::Row("prefs_sets_per_second", 1.0 / perSet, "sets/s", ">=5000");
  bench::Row("prefs_save_checkpoint", saveMs, "ms", "none");
  return 0;
}
