#pragma once
#include <string>

#include "platform/engine/core/Object.h"

namespace engine {

// A loaded piece of content shared by reference: a template, a clip, a
// material, an event asset. Assets live as long as something holds them.
class Asset : public Object {
 public:
  std::string name;  // file name without extension
  std::string path;  // resource path it was loaded from
  std::string DisplayName() const override { return name; }
};

}  // namespace engine
