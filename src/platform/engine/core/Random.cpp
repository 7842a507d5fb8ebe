/*
 * Draws come from one process-wide Mersenne Twister, so the same seed followed by the same calls
 * repeats the same values.
 */
#include "platform/engine/core/Random.h"

#include <random>

namespace engine {
namespace {
std::mt19937& Gen() {
  static std::mt19937 g{std::random_device{}()};
  return g;
}
}  // namespace

void Random::InitState(uint32_t seed) { Gen().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
  // An empty or reversed range returns without drawing, so the sequence does not advance.
  if (maxExclusive <= minInclusive) return minInclusive;
  // The distribution includes both ends, hence the - 1: Range(0, 3) gives 0, 1 or 2.
  return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(Gen());
}

float Random::Range(float minInclusive, float maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  return std::uniform_real_distribution<float>(minInclusive, maxInclusive)(Gen());
}

float Random::value() { return Range(0.f, 1.f); }

}  // namespace engine
