#pragma once

namespace engine {

// Frame times, set by the engine once at the start of every frame.
struct Time {
  static inline float deltaTime = 0;          // seconds of game time this frame (scaled, capped)
  static inline float unscaledDeltaTime = 0;  // real seconds this frame
  static inline float time = 0;               // seconds of game time since start-up
  static inline float unscaledTime = 0;       // real seconds since start-up, at frame start
  static inline float realtimeSinceStartup = 0;
  static inline double timeAsDouble = 0;
  static inline double unscaledTimeAsDouble = 0;
  static inline int frameCount = 0;
  // 0 pauses game time; 1 is normal play. Negative values are read as 0.
  static inline float timeScale = 1;
  // The longest scaled step a single frame may take.
  static inline float maximumDeltaTime = 1.f / 3.f;
  static void Reset();
};

}  // namespace engine
