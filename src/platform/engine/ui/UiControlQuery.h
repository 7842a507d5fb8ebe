#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/Math.h"

namespace engine {

class GameObject;

// Finds the controls a player sees and where a finger must land to press
// one, for tools that drive the game from outside (scripts, the built-in
// player). Nothing here presses anything: the caller feeds the pointer
// through the input layer like any other input.
class UiControlQuery {
 public:
  // An object of any loaded scene by its path from the scene root
  // ("HUD/Top Bar/Level Label") or, without a '/', by its name, active or
  // not; active matches win. Null when there is none.
  static GameObject* FindObject(std::string_view pathOrName);

  // The controls whose drawn text reads exactly `label` (surrounding blanks
  // ignored), for every visible text: the nearest object at or above the
  // text that takes presses, in hierarchy order.
  static std::vector<GameObject*> FindByLabel(std::string_view label);

  // The object at or above `go` (itself included) that handles a press or a
  // click, whether or not it is active now. Null when none does.
  static GameObject* ControlOf(GameObject* go);

  // The visible, interactable controls on screen that a press can reach
  // now, in hierarchy order: what a player could tap.
  static std::vector<GameObject*> PressableControls();

  struct Aim {
    bool ok = false;
    Vector2 point;       // screen pixels, origin bottom-left, Y up
    std::string reason;  // why it cannot be pressed, when !ok
  };
  // Where a press reaches `control`: the centre of its drawn rectangle, or
  // failing that another point inside it that is not covered. Refused with
  // the reason when it is inactive, inside a hidden canvas, not
  // interactable, drawn off the screen, or covered everywhere.
  static Aim AimAt(GameObject* control);
};

}  // namespace engine
