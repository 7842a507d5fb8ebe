#pragma once
#include <string>

namespace engine {

// Facts about the machine the game runs on. Safe to read from any thread.
class SystemInfo {
 public:
  // Installed memory in MB (MemTotal of /proc/meminfo), or the override; 0
  // when it cannot be read.
  static int systemMemorySize();
  // Pretends the machine has `mb` MB (the --memory-mb flag, to try the game's
  // low-memory behaviour); 0 or less removes the override.
  static void SetSystemMemorySizeOverride(int mb);

  // The machine's product name and vendor when the firmware reports them,
  // else the hardware architecture.
  static std::string deviceModel();
  // Kernel name, release and architecture, e.g. "Linux 6.1.0-18-amd64 x86_64".
  static std::string operatingSystem();
  static int processorCount();

  // Parses the MemTotal line of a /proc/meminfo text into MB; 0 when absent.
  static int ParseMemTotalMb(const std::string& meminfo);
};

}  // namespace engine
