#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/engine/content/Reflection.h"

// The same value with the same kind at every level: Json's own == takes
// 1, 1u and 1.0 as equal, the loader's field reads do not.
inline ::testing::AssertionResult SameJson(const engine::Json& a, const engine::Json& b, const std::string& at = "(root)") {
  if (a.type() != b.type())
    return ::testing::AssertionFailure() << at << ": " << a.type_name() << " " << a.dump() << " vs " << b.type_name()
                                         << " " << b.dump();
  if (a.is_object()) {
    if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": " << a.dump() << " vs " << b.dump();
    for (auto it = a.begin(); it != a.end(); ++it) {
      if (!b.contains(it.key())) return ::testing::AssertionFailure() << at << ": no key " << it.key();
      if (auto r = SameJson(it.value(), b[it.key()], at + "." + it.key()); !r) return r;
    }
    return ::testing::AssertionSuccess();
  }
  if (a.is_array()) {
    if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": " << a.dump() << " vs " << b.dump();
    for (size_t i = 0; i < a.size(); ++i)
      if (auto r = SameJson(a[i], b[i], at + "[" + std::to_string(i) + "]"); !r) return r;
    return ::testing::AssertionSuccess();
  }
  if (a.is_number_float()) {
    // Bit for bit, so that -0.0 and 0.0 differ.
    const double x = a.get<double>(), y = b.get<double>();
    if (std::memcmp(&x, &y, sizeof x) != 0)
      return ::testing::AssertionFailure() << at << ": " << a.dump() << " vs " << b.dump();
    return ::testing::AssertionSuccess();
  }
  if (a != b) return ::testing::AssertionFailure() << at << ": " << a.dump() << " vs " << b.dump();
  return ::testing::AssertionSuccess();
}

