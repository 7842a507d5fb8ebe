#pragma once

namespace Vantoro::TagSystem {

// The six contacts a tagged object can report: with a trigger volume or a
// solid collider, as it begins, lasts and ends.
enum class TagContact { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionStay, CollisionExit };

}  // namespace Vantoro::TagSystem
