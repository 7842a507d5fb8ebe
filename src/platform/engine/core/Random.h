#pragma once
#include <cstdint>

namespace engine {

// The game's uniform random numbers; one generator for the process, seeded
// from the system unless InitState fixes the seed (tests, --seed).
class Random {
 public:
  static void InitState(uint32_t seed);
  // Whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // Real number in [min, max].
  static float Range(float minInclusive, float maxInclusive);
  static float value();  // [0, 1]
};

}  // namespace engine
