#pragma once
#include <cstring>

namespace engine {

// Whether two values are the same down to the bit: unlike ==, a zero and a
// negative zero differ and a no-number equals its copy. The physics step
// keeps what it worked out only for inputs that are the same in this sense,
// so what it keeps is what it would work out again.
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace engine
