#include "services/GameEventTypeCaster.h"

#include "platform/engine/core/Debug.h"

namespace Vantoro::BroadcastSystem {
namespace {
template <class T>
bool Unbox(const std::any& obj, T& out, const char* type) {
  // The pointer form of any_cast gives null on a mismatch instead of throwing. The stored type
  // must match exactly: an int 3 fails as float, and a string literal, held as const char*, fails
  // as std::string.
  if (const T* v = std::any_cast<T>(&obj)) {
    out = *v;
    return true;
  }
  engine::Debug::LogError(std::string("GameEventTypeCaster: invalid cast of the payload to ") + type);
  return false;
}
}  // namespace

void GameEventTypeCaster::Broadcast(const std::any& obj) {
  switch (castType) {
    case CastType::String: {
      // A null payload passes as an empty (null) text.
      if (!obj.has_value()) return onCastToString.Invoke(std::string());
      std::string s;
      if (Unbox(obj, s, "string")) onCastToString.Invoke(s);
      return;
    }
    case CastType::Float: {
      // Left unset because it is read only after Unbox returns true. Unlike the text case, an
      // empty payload fails here and is logged.
      float f;
      if (Unbox(obj, f, "float")) onCastToFloat.Invoke(f);
      return;
    }
    case CastType::Int: {
      int i;
      if (Unbox(obj, i, "int")) onCastToInt.Invoke(i);
      return;
    }
    case CastType::Bool: {
      bool b;
      if (Unbox(obj, b, "bool")) onCastToBool.Invoke(b);
      return;
    }
  }
}

void GameEventTypeCaster::Reflect(engine::TypeBuilder<GameEventTypeCaster>& t) {
  t.field("CastType", &GameEventTypeCaster::castType)
      .field<&GameEventTypeCaster::onCastToString>()
      .field<&GameEventTypeCaster::onCastToFloat>()
      .field<&GameEventTypeCaster::onCastToInt>()
      .field<&GameEventTypeCaster::onCastToBool>()
      .op<&GameEventTypeCaster::Broadcast>();
}


TL_REGISTER_TYPE(GameEventTypeCaster)

}  // namespace Vantoro::BroadcastSystem
