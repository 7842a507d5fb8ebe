#include "platform/desktop/window/BareX11Placement.h"

#ifdef TRAMLINE_HAVE_X11
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace platform::desktop {

#ifdef TRAMLINE_HAVE_X11
namespace {

// A manager that follows the desktop conventions names its own window on the root.
bool WindowManagerRuns(Display* display) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                        &format, &count, &after, &data);
  if (data) XFree(data);
  return status == Success && count > 0;
}

}  // namespace

bool PlaceWithoutWindowManager(SDL_Window* window, const SDL_Rect& bounds) {
  if (!window || bounds.w <= 0 || bounds.h <= 0) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  if (!display || WindowManagerRuns(display)) return false;
  XMoveResizeWindow(display, info.info.x11.window, bounds.x, bounds.y, unsigned(bounds.w), unsigned(bounds.h));
  XSync(display, False);
  return true;
}
#else
bool PlaceWithoutWindowManager(SDL_Window*, const SDL_Rect&) { return false; }
#endif

}  // namespace platform::desktop
