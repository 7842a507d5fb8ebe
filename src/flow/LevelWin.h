#pragma once
#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/time/Routine.h"

// Ends a won level: moves the progress on at once, and shows the win panel
// with its reward a second of game time later.
class LevelWin : public engine::Component {
 public:
  // The listener of "OnLevelComplete".
  void LevelIsComplete();
  void LevelCompletePanel();
  engine::Routine CallWinPanel();

  bool won() const { return won_; }
  static void Reflect(engine::TypeBuilder<LevelWin>& t);

 private:
  bool won_ = false;
};
