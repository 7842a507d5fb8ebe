#pragma once
#include <any>
#include <array>
#include <string>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/PersistentEvent.h"
#include "platform/engine/content/NamedEnum.h"

namespace Vantoro::BroadcastSystem {

enum class CastType { String = 0, Float = 1, Int = 2, Bool = 3 };
inline constexpr std::array<std::string_view, 4> kCastTypeNames = {"String", "Float", "Int", "Bool"};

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

namespace engine {
ENGINE_NAMED_ENUM_CODEC(Vantoro::BroadcastSystem::CastType, Vantoro::BroadcastSystem::kCastTypeNames);
}  // namespace engine
