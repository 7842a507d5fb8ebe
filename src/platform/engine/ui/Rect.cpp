/*
 * Reads a rectangle from a JSON array of exactly four numbers.
 */
#include "platform/engine/ui/Rect.h"

namespace engine {

void FieldCodec<Rect>::Read(Rect& v, const Json& j, LoadContext& c) {
  if (!j.is_array() || j.size() != 4) return c.Error("expected [x, y, width, height]");
  // Checked in full before v is assigned, so bad input leaves v unchanged.
  for (auto& e : j)
    if (!e.is_number()) return c.Error("expected [x, y, width, height]");
  v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
}

}  // namespace engine
