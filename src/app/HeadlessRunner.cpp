#include "app/HeadlessRunner.h"

#include <iostream>

#include "app/Autoplay.h"
#include "app/Boot.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Screen.h"
#include "platform/engine/SceneManager.h"

namespace app {

int RunHeadless(const AppOptions& options) {
  auto clock = std::make_unique<engine::VirtualClock>();
  engine::VirtualClock* vclock = clock.get();
  engine::Screen::SetSize(options.width, options.height);
  auto world = Boot(options, std::move(clock));

  std::unique_ptr<Autoplay> driver;
  if (options.autoplay) driver = std::make_unique<Autoplay>(options);

  // Without a frame limit, an autoplay run ends when the driver is done; a
  // plain headless run needs a limit so it cannot spin for ever.
  int limit = options.frames > 0 ? options.frames : (driver ? driver->frameBudget() : 600);
  int frame = 0;
  for (; frame < limit && !engine::Application::quitRequested(); ++frame) {
    vclock->Advance(options.fixedStep);
    if (driver) driver->BeforeFrame();
    world->Step();
    if (driver && driver->Finished()) {
      ++frame;
      break;
    }
  }
  int status = 0;
  if (driver) {
    std::cout << driver->Report(frame);
    status = driver->Succeeded() ? 0 : 1;
  } else {
    std::cout << "Ran " << frame << " frames headless; scene \"" << engine::SceneManager::GetActiveScene().name
              << "\"\n";
  }
  Shutdown(world);
  return status;
}

}  // namespace app
