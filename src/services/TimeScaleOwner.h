#pragma once

// The one writer of the global time scale. Everything that stops or slows the
// game asks for a scale under its own name and withdraws it when done; the
// strongest request (the lowest scale) is applied, and with none the game runs
// at normal speed. So slow motion easing back up cannot undo the pause behind
// an ad, and an ad closing cannot end the player's own pause.
enum class TimeScaleRequester { Pause, FullScreenAd, RewardedVideo, ConsentForm, SlowMotion, Count };

class TimeScaleOwner {
 public:
  // Asks for `scale` (negative is read as 0) in place of this requester's last request.
  static void Request(TimeScaleRequester who, float scale);
  static void Release(TimeScaleRequester who);
  static bool Holds(TimeScaleRequester who);
  // This requester's standing request, or `otherwise` when it has none.
  static float Requested(TimeScaleRequester who, float otherwise = 1.f);
  // The scale the requests come to: the lowest one, or 1 with none.
  static float Resolved();
};
