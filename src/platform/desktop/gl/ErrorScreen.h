#pragma once
#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/window/DesktopWindow.h"
#include "platform/desktop/text/OutlineFont.h"
#include "platform/desktop/gl/PngFile.h"
#include "platform/engine/core/PlayerErrors.h"

namespace platform::desktop {

// The words of the error screen.
struct ErrorPage {
  std::string title;
  std::string label;  // above the file: what it is to the player
  std::string file;
  std::string what;
  std::string hint;
};
ErrorPage PageFor(const engine::PlayerError& error);

// Splits `text` into lines no wider than `width` pixels in `font`: at spaces
// where it can, after a '/' in a long path, anywhere in a word longer than
// the line. Joined again the lines give the text back, less the spaces the
// breaks fell on.
std::vector<std::string> WrapLines(OutlineFont& font, const std::string& text, int width);

// The first of `files` that opens as a font of `size` pixels; null with every
// file's reason when none does.
std::unique_ptr<OutlineFont> OpenFirstFont(const std::vector<std::string>& files, int size, std::string& error);

// What the player sees when the game cannot go on: a plain screen that names
// the file and what is wrong with it, in the game's typefaces (the system's
// default face where they are missing) and without anything from the game's
// content, which may be what is broken.
class ErrorScreen {
 public:
  explicit ErrorScreen(ErrorPage page);
  ~ErrorScreen();
  ErrorScreen(const ErrorScreen&) = delete;
  ErrorScreen& operator=(const ErrorScreen&) = delete;

  // The screen as a picture of `width` x `height` pixels (rows bottom-up, as
  // the window's). False with the reason when no font could be opened.
  bool Paint(int width, int height, PngImage& out, std::string& error);
  // Paints into the window's back buffer (needs its GL context current).
  bool Draw(DesktopWindow& window, std::string& error);

  // Shows the screen until the window is closed or a key, mouse or
  // controller button is pressed. With `screenshot` set, saves the first
  // frame there and returns at once instead. False when the screen could
  // not be drawn or saved (the reason is in `error`; stderr has had the
  // problem already).
  bool Run(DesktopWindow& window, const std::string& screenshot, std::string& error);
  // Whether an event answers the screen (closes it).
  static bool Dismisses(const SDL_Event& e);

 private:
  ErrorPage page_;
  unsigned texture_ = 0;
  unsigned framebuffer_ = 0;
  int paintedWidth_ = 0, paintedHeight_ = 0;
};

// Puts the first problem that lets the game go on, but not as the player
// expects (progress that will not be saved), in the window's title.
void ShowNoticeInTitle(DesktopWindow& window, const std::vector<engine::PlayerError>& errors);

}  // namespace platform::desktop
