/*
 * Produces random ids from one generator, seeded once per process and shared by all callers under
 * a mutex.
 */
#include "platform/analytics_sdk/Ids.h"

#include <mutex>
#include <random>

namespace platform::analytics {

std::string NewRandomId() {
  static std::mutex mutex;
  static std::mt19937_64 engine{[] {
    std::random_device rd;
    std::seed_seq seq{rd(), rd(), rd(), rd(), rd(), rd(), rd(), rd()};
    return std::mt19937_64(seq);
  }()};
  std::uint64_t a, b;
  {
    std::lock_guard lock(mutex);
    a = engine();
    b = engine();
  }
  static const char* digits = "0123456789abcdef";
  std::string out(32, '0');
  for (int i = 0; i < 16; ++i) {
    // Takes four bits at a time from the top: i = 0 shifts by 60, i = 15 by 0, so each 64-bit
    // number fills 16 digits.
    out[i] = digits[(a >> (60 - 4 * i)) & 0xf];
    out[16 + i] = digits[(b >> (60 - 4 * i)) & 0xf];
  }
  return out;
}

}  // namespace platform::analytics
