#pragma once
#include <any>
#include <string>

#include "platform/engine/core/Object.h"
#include "platform/engine/content/Variant.h"

namespace engine {

// Boxes a typed argument as an untyped payload (an object becomes its pointer).
std::any ToAny(const Arg& arg);

// Calls an operation on an object by name, checking the argument kind.
bool CallOp(Object* target, const std::string& op, const Arg& arg, std::string* error = nullptr);

}  // namespace engine
