#pragma once

namespace app {

// What the built-in player sees of the road ahead: whether something on the
// "Traffic" physics layer stands on or beside the track in front of the
// player's tram. Reads the scene only; a level without traffic, or a
// physics layer table without "Traffic", reads as a clear road.
class TrafficSensor {
 public:
  // Metres ahead of the tram's centre that are looked at, and how far to
  // each side of the tram's heading.
  static constexpr float kNearest = 8.f;
  static constexpr float kFarthest = 26.f;
  static constexpr float kHalfWidth = 4.f;

  static bool TrafficAhead();
};

}  // namespace app
