#pragma once
#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/core/WorldLocal.h"

// Marks the object that carries the background-music source. The first one
// created (on the loading screen) lives for the whole process and plays at
// the stored music volume and mute; a copy brought by a later scene load
// removes its object, so the music plays on through reloads.
class BackGroundMusic : public engine::Component {
 public:
  static inline engine::WorldRef<BackGroundMusic> backGroundMusic;

  void Awake() override;

  static void Reflect(engine::TypeBuilder<BackGroundMusic>& t);
};
