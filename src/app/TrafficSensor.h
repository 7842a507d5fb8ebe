#pragma once

namespace app {

// What the built-in player reads of the road ahead: whether holding the
// throttle now would bring the tram's body onto the track where a car,
// pedestrian or train will be in the next few seconds, as the traffic
// spawners predict their movers, and whether something that is not moving
// along a lane stands on the "Traffic" layer just in front of the tram. A
// level without traffic reads as clear.
class TrafficSensor {
 public:
  // Seconds ahead the player looks, and the step of that look.
  static constexpr float kHorizon = 5.f;
  static constexpr float kStep = 0.2f;
  // Metres around a point of the track that count as a meeting.
  static constexpr float kReach = 2.6f;
  // Metres ahead of the tram's centre looked at for standing traffic, and
  // how far to each side of its heading.
  static constexpr float kNearest = 8.f;
  static constexpr float kFarthest = 26.f;
  static constexpr float kHalfWidth = 4.f;

  // False when the player should coast: driving on meets traffic within the
  // horizon, and coasting meets it later or not at all.
  static bool TrackAheadIsClear();
  // For a player who wants to crash: true when letting go now would bring
  // the tram to a halt where a car, pedestrian or train will pass within
  // kParkedSeconds.
  static bool StoppingNowParksInTheWay();
  static constexpr float kParkedSeconds = 20.f;
  static constexpr float kParkedReach = 0.5f;  // metres: right across the track

 private:
  // Seconds from now at which the tram's body first meets a predicted mover
  // if the player holds the throttle (`go`) or coasts (`coast`); above
  // kHorizon when it does not within the horizon.
  struct Meetings {
    float go = kHorizon + 1;
    float coast = kHorizon + 1;
  };
  static Meetings PredictMeetings();
  static bool MoversMeetTheTram();
  static bool SomethingStandsAhead();
};

}  // namespace app
