#pragma once
#include <functional>
#include <string>

#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/time/Routine.h"

namespace Vantoro {

// A weight for the count's progress (0..1 in, clamped to 0..1 out); empty
// counts linearly.
using CountCurve = std::function<float(float)>;
using CountCallback = std::function<void()>;

// Carries one running count on the display's object and removes itself when
// the count is done. Several may run on one display; the one started last
// writes last each frame.
class TextPlayer : public engine::Component {
 public:
  // Starts the count on this player (the display is this object's Text).
  void StartDisplaying(std::string preText, int initialAmount, int finalAmount, std::string postText,
                       float initialDelay, float duration, CountCurve curve, CountCallback callback);
  // The count: waits initialDelay seconds of game time, then counts over
  // duration seconds of game time (so it halts while the game is paused),
  // ends on exactly finalAmount, runs the callback and removes the player.
  engine::Routine DisplayText(std::string preText, int initialAmount, int finalAmount, std::string postText,
                              float initialDelay, float duration, CountCurve curve, CountCallback callback);

  // The value shown at progress t (0..1, after the curve): rounded to the
  // nearest integer, halves to the even neighbour.
  static int ValueAt(int initialAmount, int finalAmount, float t);

  static void Reflect(engine::TypeBuilder<TextPlayer>&) {}
};

}  // namespace Vantoro
