#pragma once
#include <any>
#include <string>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/PersistentEvent.h"

namespace Vantoro::BroadcastSystem {

enum class CastType { String = 0, Float = 1, Int = 2, Bool = 3 };

// Turns a broadcast's untyped payload into a typed call: the payload is cast,
// not converted, so a payload of another type is an error and runs nothing.
class GameEventTypeCaster : public engine::Component {
 public:
  CastType castType = CastType::String;
  engine::PersistentEvent<std::string> onCastToString;
  engine::PersistentEvent<float> onCastToFloat;
  engine::PersistentEvent<int> onCastToInt;
  engine::PersistentEvent<bool> onCastToBool;

  void Broadcast(const std::any& obj);

  static void Reflect(engine::TypeBuilder<GameEventTypeCaster>& t);
};

}  // namespace Vantoro::BroadcastSystem
