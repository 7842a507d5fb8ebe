#pragma once
#include <array>
#include <memory>
#include <string_view>

#include "platform/engine/core/Math.h"
#include "platform/engine/core/Transform.h"
#include "platform/tween/Tweener.h"

namespace platform::tween {

// How a rotation tween turns towards its end angles.
//  Fast: the shortest way (never more than 180 degrees per loop).
//  FastBeyond360: Euler angles run straight to the end values, so 0 -> 360
//    is a full turn.
//  WorldAxisAdd / LocalAxisAdd: the end value is a turn added about the world
//    or the object's own axes.
enum class RotateMode { Fast, FastBeyond360, WorldAxisAdd, LocalAxisAdd };
inline constexpr std::array<std::string_view, 4> kRotateModeNames = {"Fast", "FastBeyond360", "WorldAxisAdd",
                                                                     "LocalAxisAdd"};

// Transform tweens. Each takes the transform as its target, so it dies
// quietly with it, and starts from the value found when it starts.
TweenPtr DOMove(engine::Transform* t, engine::Vector3 end, float duration);
TweenPtr DOLocalMove(engine::Transform* t, engine::Vector3 end, float duration);
TweenPtr DOMoveX(engine::Transform* t, float end, float duration);
TweenPtr DOMoveY(engine::Transform* t, float end, float duration);
TweenPtr DOMoveZ(engine::Transform* t, float end, float duration);
TweenPtr DOLocalMoveX(engine::Transform* t, float end, float duration);
TweenPtr DOLocalMoveY(engine::Transform* t, float end, float duration);
TweenPtr DOLocalMoveZ(engine::Transform* t, float end, float duration);
// Local scale.
TweenPtr DOScale(engine::Transform* t, engine::Vector3 end, float duration);
TweenPtr DOScale(engine::Transform* t, float end, float duration);
// End values are Euler angles in degrees.
TweenPtr DORotate(engine::Transform* t, engine::Vector3 endEuler, float duration, RotateMode mode = RotateMode::Fast);
TweenPtr DOLocalRotate(engine::Transform* t, engine::Vector3 endEuler, float duration,
                       RotateMode mode = RotateMode::Fast);

// Shakes around the start value and settles on it: `punch` is the largest
// offset, `vibrato` the oscillations per second, `elasticity` (0..1) how far
// it swings back past the start. Local position / local Euler angles /
// local scale.
TweenPtr DOPunchPosition(engine::Transform* t, engine::Vector3 punch, float duration, int vibrato = 10,
                         float elasticity = 1.f);
TweenPtr DOPunchRotation(engine::Transform* t, engine::Vector3 punch, float duration, int vibrato = 10,
                         float elasticity = 1.f);
TweenPtr DOPunchScale(engine::Transform* t, engine::Vector3 punch, float duration, int vibrato = 10,
                      float elasticity = 1.f);

// Moves to `end` in `numJumps` hops, each rising `jumpPower` above the
// straight line from start to end; lands exactly on `end`.
TweenPtr DOJump(engine::Transform* t, engine::Vector3 end, float jumpPower, int numJumps, float duration);
TweenPtr DOLocalJump(engine::Transform* t, engine::Vector3 end, float jumpPower, int numJumps, float duration);

// The shape of a punch over its time fraction: 0 at both ends.
float PunchShape(float t, float oscillations, float elasticity);

}  // namespace platform::tween

namespace engine {
ENGINE_NAMED_ENUM_CODEC(platform::tween::RotateMode, platform::tween::kRotateModeNames);
}  // namespace engine
