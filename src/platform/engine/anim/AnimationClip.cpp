#include "platform/engine/anim/AnimationClip.h"

#include <algorithm>

#include "platform/engine/anim/AnimatableProperties.h"
#include "platform/engine/content/TypeBuilder.h"

namespace engine {

// Both forms end up behind value, which put unpacks: [0.5, 1, 2] gives time 0.5, values 1 and 2,
// and width 2.
void FieldCodec<Keyframe>::Read(Keyframe& v, const Json& j, LoadContext& c) {
  v = Keyframe{};
  const Json* value = nullptr;
  // Lives outside the branch because value still points at it below.
  Json tail = Json::array();
  if (j.is_array()) {
    if (j.size() < 2 || j.size() > 5) return c.Error("a key is [time, value...] with one to four values");
    if (!j[0].is_number()) return c.Error("a key starts with its time in seconds");
    v.time = j[0].get<float>();
    for (size_t i = 1; i < j.size(); ++i) tail.push_back(j[i]);
    value = &tail;
  } else if (j.is_object() && j.contains("time") && j.contains("value")) {
    if (!j["time"].is_number()) return c.Error("\"time\" must be a number of seconds");
    v.time = j["time"].get<float>();
    value = &j["value"];
  } else {
    return c.Error("expected a key [time, value...] or {\"time\": t, \"value\": v}");
  }
  auto put = [&](const Json& x) {
    if (x.is_boolean()) {
      v.value[size_t(v.width++)] = x.get<bool>() ? 1.f : 0.f;
    } else if (x.is_number()) {
      v.value[size_t(v.width++)] = x.get<float>();
    } else {
      c.Error("key values must be numbers or true/false");
      return false;
    }
    return true;
  };
  if (value->is_array()) {
    // This limit keeps put from writing past the four slots, since each value advances width.
    if (value->empty() || value->size() > 4) return c.Error("a key has one to four values");
    for (auto& x : *value)
      if (!put(x)) return;
  } else {
    put(*value);
  }
}

// Writes the short array form whichever form was read; true and false come back as 1 and 0.
Json FieldCodec<Keyframe>::Write(const Keyframe& v, SaveContext&) {
  Json a = Json::array({v.time});
  for (int i = 0; i < v.width; ++i) a.push_back(v.value[size_t(i)]);
  return a;
}

void FieldCodec<AnimationTrack>::Read(AnimationTrack& v, const Json& j, LoadContext& c) {
  v = AnimationTrack{};
  if (!j.is_object()) return c.Error("expected a track {\"path\", \"type\", \"property\", \"keys\"}");
  for (auto& [k, x] : j.items()) {
    LoadContext::Scope s(c, k);
    if (k == "path")
      FieldCodec<std::string>::Read(v.path, x, c);
    else if (k == "type")
      FieldCodec<std::string>::Read(v.type, x, c);
    else if (k == "property")
      FieldCodec<std::string>::Read(v.property, x, c);
    else if (k == "smooth")
      FieldCodec<bool>::Read(v.smooth, x, c);
    else if (k == "keys")
      FieldCodec<std::vector<Keyframe>>::Read(v.keys, x, c);
    else
      c.Error("unknown key of a track");
  }
  // Checked after the loop because type, property and keys can come in any order.
  const auto* prop = AnimatableProperties::Find(v.type, v.property);
  if (!prop) {
    LoadContext::Scope s(c, "property");
    return c.Error("\"" + v.type + "." + v.property +
                   "\" cannot be animated (animatable: " + AnimatableProperties::List() + ")");
  }
  if (v.keys.empty()) {
    LoadContext::Scope s(c, "keys");
    return c.Error("a track needs at least one key");
  }
  for (size_t i = 0; i < v.keys.size(); ++i) {
    LoadContext::Scope s(c, "keys[" + std::to_string(i) + "]");
    if (v.keys[i].width != prop->width)
      c.Error(v.type + "." + v.property + " takes " + std::to_string(prop->width) + " value(s) per key, found " +
              std::to_string(v.keys[i].width));
    // Equal times pass: two keys at the same time make the value jump there.
    if (i > 0 && v.keys[i].time < v.keys[i - 1].time) c.Error("keys must be in time order");
  }
}

Json FieldCodec<AnimationTrack>::Write(const AnimationTrack& v, SaveContext& c) {
  Json o{{"path", v.path}, {"type", v.type}, {"property", v.property}};
  if (v.smooth) o["smooth"] = true;
  o["keys"] = FieldCodec<std::vector<Keyframe>>::Write(v.keys, c);
  return o;
}

void AnimationTrack::Sample(float time, float* out) const {
  if (keys.empty()) return;
  const auto* prop = AnimatableProperties::Find(type, property);
  bool stepped = prop && prop->stepped;
  // The first key's width counts for the whole track; out needs room for that many floats.
  int w = keys.front().width;
  auto copy = [&](const Keyframe& k) {
    for (int i = 0; i < w; ++i) out[i] = k.value[size_t(i)];
  };
  // Outside the keys the nearest end value holds. These two returns also guarantee that
  // upper_bound finds a key and that another one precedes it.
  if (time <= keys.front().time) return copy(keys.front());
  if (time >= keys.back().time) return copy(keys.back());
  // Finds the first key later than time, so of several keys at one time the last becomes a.
  auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& b = *next;
  const Keyframe& a = *(next - 1);
  if (stepped) return copy(a);
  float span = b.time - a.time;
  float f = span > 0 ? (time - a.time) / span : 1.f;
  // Smoothstep: between keys [0, 0] and [2, 10] at time 0.5, f is 0.25 and the value 2.5;
  // smoothed, f is 0.15625 and the value 1.5625.
  if (smooth) f = f * f * (3.f - 2.f * f);
  for (int i = 0; i < w; ++i) out[i] = a.value[size_t(i)] + (b.value[size_t(i)] - a.value[size_t(i)]) * f;
}

// A positive length wins; otherwise the later of the last key and the last event counts: keys up
// to 2 and an event at 2.5 give 2.5.
float AnimationClip::EffectiveLength() const {
  if (length > 0) return length;
  float end = 0.f;
  for (auto& t : tracks) end = std::max(end, t.endTime());
  for (auto& e : events) end = std::max(end, e.time);
  return end;
}

void AnimationClip::Reflect(TypeBuilder<AnimationClip>& t) {
  t.field<&AnimationClip::length>()
      .field<&AnimationClip::wrapMode>()
      .field<&AnimationClip::tracks>()
      .field<&AnimationClip::events>();
}

TL_REGISTER_TYPE(AnimationClip)

}  // namespace engine
