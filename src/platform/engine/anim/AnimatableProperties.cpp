/*
 * Keeps one process-wide table of animatable properties, keyed by type and property name joined
 * with a dot.
 */
#include "platform/engine/anim/AnimatableProperties.h"

#include <map>

namespace engine {
namespace {
std::map<std::string, AnimatableProperties::Property>& Table() {
  static std::map<std::string, AnimatableProperties::Property> t;
  return t;
}
}  // namespace

void AnimatableProperties::Register(const std::string& type, const std::string& property, int width, Setter set,
                                    bool stepped) {
  // The clamp to 1..4 matches the four floats a Keyframe holds; registering the same key again
  // replaces its entry.
  Table()[type + "." + property] = Property{std::max(1, std::min(4, width)), stepped, std::move(set)};
}

const AnimatableProperties::Property* AnimatableProperties::Find(const std::string& type, const std::string& property) {
  auto it = Table().find(type + "." + property);
  return it == Table().end() ? nullptr : &it->second;
}

std::string AnimatableProperties::List() {
  std::string out;
  // Map order, so the list is sorted by key.
  for (auto& [k, v] : Table()) out += (out.empty() ? "" : ", ") + k;
  return out;
}

}  // namespace engine
