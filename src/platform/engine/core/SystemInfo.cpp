/*
 * Gathers facts about the machine from Linux's /proc and /sys files, uname and the standard
 * library, with a fallback value where a source gives nothing. Memory size is measured once and
 * cached, while the override is looked at on each call and takes precedence.
 */
#include "platform/engine/core/SystemInfo.h"

#include <sys/utsname.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

namespace engine {
namespace {

std::atomic<int> g_memoryOverride{0};

std::string ReadFirstLine(const char* path) {
  std::ifstream in(path);
  std::string line;
  if (in) std::getline(in, line);
  // Trimming makes a line of nothing but blanks count as empty, so deviceModel falls back as it
  // does for a file that cannot be opened.
  while (!line.empty() && (line.back() == ' ' || line.back() == '\n' || line.back() == '\r'))
    line.pop_back();
  return line;
}

int ReadMemTotalMb() {
  std::ifstream in("/proc/meminfo");
  if (!in) return 0;
  std::stringstream ss;
  ss << in.rdbuf();
  return SystemInfo::ParseMemTotalMb(ss.str());
}

}  // namespace

int SystemInfo::ParseMemTotalMb(const std::string& meminfo) {
  std::istringstream in(meminfo);
  std::string line;
  while (std::getline(in, line)) {
    // rfind with position 0 tests just the start of the line; the 9 below is the length of
    // "MemTotal:".
    if (line.rfind("MemTotal:", 0) != 0) continue;
    std::istringstream fields(line.substr(9));
    long long kb = 0;
    std::string unit;
    if (!(fields >> kb) || kb < 0) return 0;
    fields >> unit;
    // "MemTotal: 16384000 kB" becomes 16777216000 bytes and then 16000 MB. A missing unit is read
    // as kB, any other unit as plain bytes.
    long long bytes = (unit == "kB" || unit.empty()) ? kb * 1024 : kb;
    // Capped at the largest int before the narrowing cast.
    return static_cast<int>(std::min<long long>(bytes / (1024 * 1024), 0x7fffffff));
  }
  return 0;
}

int SystemInfo::systemMemorySize() {
  if (int o = g_memoryOverride; o > 0) return o;
  // Measured at the first call that has no override in force; a failed read is cached as 0 too.
  static const int measured = ReadMemTotalMb();
  return measured;
}

void SystemInfo::SetSystemMemorySizeOverride(int mb) { g_memoryOverride = mb > 0 ? mb : 0; }

std::string SystemInfo::deviceModel() {
  std::string product = ReadFirstLine("/sys/devices/virtual/dmi/id/product_name");
  std::string vendor = ReadFirstLine("/sys/devices/virtual/dmi/id/sys_vendor");
  if (!product.empty()) return vendor.empty() ? product : product + " (" + vendor + ")";
  utsname u{};
  if (uname(&u) == 0) return u.machine;
  return "Unknown";
}

std::string SystemInfo::operatingSystem() {
  utsname u{};
  if (uname(&u) != 0) return "Linux";
  return std::string(u.sysname) + " " + u.release + " " + u.machine;
}

int SystemInfo::processorCount() {
  unsigned n = std::thread::hardware_concurrency();
  // The standard lets hardware_concurrency return 0 when the count is unknown; callers get at
  // least 1.
  return n ? static_cast<int>(n) : 1;
}

}  // namespace engine
