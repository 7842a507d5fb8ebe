#pragma once
#include <array>
#include <bit>
#include <cstdint>

#include "platform/engine/core/Math.h"

namespace engine {

// Whether two values are the same down to the bit: unlike ==, a zero and a
// negative zero differ and a no-number equals its copy. The physics step
// keeps what it worked out only for inputs that are the same in this sense,
// so what it keeps is what it would work out again. Compared number by
// number, as values just worked out sit in registers.
inline uint32_t BitsOf(float v) { return std::bit_cast<uint32_t>(v); }
inline bool SameBits(Vector3 a, Vector3 b) {
  return ((BitsOf(a.x) ^ BitsOf(b.x)) | (BitsOf(a.y) ^ BitsOf(b.y)) | (BitsOf(a.z) ^ BitsOf(b.z))) == 0;
}
inline bool SameBits(Quaternion a, Quaternion b) {
  return ((BitsOf(a.x) ^ BitsOf(b.x)) | (BitsOf(a.y) ^ BitsOf(b.y)) | (BitsOf(a.z) ^ BitsOf(b.z)) |
          (BitsOf(a.w) ^ BitsOf(b.w))) == 0;
}
inline bool SameBits(const std::array<float, 4>& a, const std::array<float, 4>& b) {
  return ((BitsOf(a[0]) ^ BitsOf(b[0])) | (BitsOf(a[1]) ^ BitsOf(b[1])) | (BitsOf(a[2]) ^ BitsOf(b[2])) |
          (BitsOf(a[3]) ^ BitsOf(b[3]))) == 0;
}

}  // namespace engine
