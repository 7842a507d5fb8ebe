#pragma once
#include <sys/types.h>

#include <string>

namespace platform::desktop {

// An X server without a screen (Xvfb) for off-screen runs of the desktop
// front end: tests, benchmarks and screenshots on machines without a
// display. Points DISPLAY at it and asks Mesa for its software driver;
// stops the server when it goes away.
class VirtualDisplay {
 public:
  VirtualDisplay() = default;
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  static bool Available();  // an Xvfb executable is on the PATH
  // False with the reason when the server does not come up.
  bool Start(std::string& error);
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::string previousDisplay_;
  bool hadDisplay_ = false;
};

}  // namespace platform::desktop
