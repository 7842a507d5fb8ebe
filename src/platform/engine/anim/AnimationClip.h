#pragma once
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/Asset.h"
#include "platform/engine/core/PersistentEvent.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/content/NamedEnum.h"

namespace engine {

enum class WrapMode { Once, Loop, PingPong, ClampForever };
inline constexpr std::array<std::string_view, 4> kWrapModeNames{"Once", "Loop", "PingPong", "ClampForever"};
ENGINE_NAMED_ENUM_CODEC(WrapMode, kWrapModeNames);

// A value at a time: [time, v] or [time, x, y(, z(, w))] in content, or
// {"time": t, "value": v}.
struct Keyframe {
  float time = 0.f;
  std::array<float, 4> value{};
  int width = 0;
};
template <>
struct FieldCodec<Keyframe> {
  static void Read(Keyframe& v, const Json& j, LoadContext& c);
  static Json Write(const Keyframe& v, SaveContext& c);
};

// One property of one object below the animated one, driven over time:
// {"path": "Circle", "type": "Image", "property": "fillAmount",
//  "keys": [[0, 1], [5, 0]], "smooth": false}. An empty path is the
// animated object itself; "type" defaults to "Transform".
struct AnimationTrack {
  std::string path;
  std::string type = "Transform";
  std::string property;
  bool smooth = false;  // eases in and out of every key instead of straight lines
  std::vector<Keyframe> keys;

  // The value at `time` (width values written to `out`).
  void Sample(float time, float* out) const;
  float endTime() const { return keys.empty() ? 0.f : keys.back().time; }
};
template <>
struct FieldCodec<AnimationTrack> {
  static void Read(AnimationTrack& v, const Json& j, LoadContext& c);
  static Json Write(const AnimationTrack& v, SaveContext& c);
};

// Calls made when the timeline passes `time`: `calls` (scene references, in
// scenes and templates) and/or `message`, an operation sent to every
// component of the animated object (works in clip assets too).
struct AnimationEvent {
  float time = 0.f;
  PersistentEvent<> calls;
  std::string message;

  static void Reflect(TypeBuilder<AnimationEvent>& t) {
    t.field<&AnimationEvent::time>()
        .field<&AnimationEvent::calls>()
        .field<&AnimationEvent::message>();
  }
};

// A reusable timeline: {"type": "AnimationClip", "fields": {"length": 2,
// "wrapMode": "Loop", "tracks": [...], "events": [...]}}.
class AnimationClip : public Asset {
 public:
  float length = 0.f;  // seconds; 0 means up to the last key or event
  WrapMode wrapMode = WrapMode::Once;
  std::vector<AnimationTrack> tracks;
  std::vector<AnimationEvent> events;

  float EffectiveLength() const;

  static void Reflect(TypeBuilder<AnimationClip>& t);
};

}  // namespace engine
