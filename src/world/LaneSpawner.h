#pragma once
#include <vector>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/time/Routine.h"

// The loop the car and pedestrian spawners share: one object on each spawn
// point, one a frame. The first point always takes template 1 of `prefix`
// ("CAR/Car_"), every other a random one of 2 to `kindsEnd` - 1. Each is born
// at its point, so it never stands a frame at the origin where the tram
// waits; a frame later it is put under its point and its lane runs from
// there to the point's target, unless content set the lane already.
// Plain constants only: the routine keeps its own copy across frames.
struct LaneSpawn {
  const char* owner;   // the spawner's name, for warnings
  const char* what;    // "car", "pedestrian"
  const char* prefix;  // resource path of the templates, without the number
  int kindsEnd;
  // Called on each object once it is in place (the cars' sounds), or null.
  void (*placed)(engine::GameObject*);
};

// `kind` is left at the template number last drawn; `spawned` gets every
// object made, in order. The vectors belong to the spawner, which outlives
// the routine.
template <class Mover>
engine::Routine SpawnAlongLanes(LaneSpawn plan, const std::vector<engine::Ref<engine::Transform>>& spawns,
                                const std::vector<engine::Ref<engine::Transform>>& targets, int& kind,
                                std::vector<engine::Ref<engine::GameObject>>& spawned);
