#pragma once
#include <SDL.h>

namespace platform::desktop {

// Where no window manager runs (a bare X server, such as a virtual display),
// a request for full screen goes to a manager that is not there: SDL then
// reports the display's size while the X window keeps its own, and only part
// of the picture shows. This moves and sizes the X window itself. True when it
// did; false on other video drivers, under a window manager, or without X11
// support in the build, where SDL's own switch works.
bool PlaceWithoutWindowManager(SDL_Window* window, const SDL_Rect& bounds);

}  // namespace platform::desktop
