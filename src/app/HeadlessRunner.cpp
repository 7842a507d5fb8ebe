#include "app/HeadlessRunner.h"

#include <chrono>
#include <iostream>
#include <thread>

#include "app/Boot.h"
#include "app/PlaySession.h"
#include "app/ProcessMemory.h"
#include "app/RunLoop.h"
#include "app/RunRecorder.h"
#include "app/SoakRun.h"
#include "platform/ads_sdk/EventDelivery.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/core/PlayerErrors.h"
#include "services/ConnectionDetector.h"
#include "platform/engine/core/SceneManager.h"
#include "platform/engine/core/Screen.h"
#include "platform/engine/core/TerminalText.h"

namespace app {
namespace {

// The connection probe is a real request, answered after real milliseconds
// while headless frames run as fast as the machine plays them: the frame
// waits for the answer, so it lands on the same frame in every run however
// busy the machine is. Bounded: a request that outlives its own time-out is
// left to the game.
void WaitForTheProbesAnswer() {
  using Clock = std::chrono::steady_clock;
  auto& detector = Vantoro::Networking::ConnectionDetector::Main;
  if (!detector || !detector->awaitingAnswer()) return;
  const auto giveUp = Clock::now() + std::chrono::seconds(40);
  while (detector && detector->awaitingAnswer() && Clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
}

}  // namespace

int RunHeadless(const AppOptions& options) {
  KeepLargeBlocksApart();
  auto clock = std::make_unique<engine::VirtualClock>();
  engine::VirtualClock* vclock = clock.get();
  engine::Screen::SetSize(options.width, options.height);
  // The ad network answers on the virtual clock too: frames run as fast as
  // the machine plays them, and an answer timed in real milliseconds would
  // land on a different frame each run.
  platform::ads::EventDelivery::UseGameClock(true);
  struct OffTheGameClock {
    ~OffTheGameClock() { platform::ads::EventDelivery::UseGameClock(false); }
  } offAtEnd;
  auto world = Boot(options, std::move(clock));

  std::string errors;
  auto session = PlaySession::Create(options, errors);
  if (!session) {
    std::cerr << errors;
    Shutdown(world);
    return 2;
  }

  std::unique_ptr<SoakRun> soak;
  if (options.faults) {
    soak = std::make_unique<SoakRun>(options, session->recorder());
    if (!soak->startError().empty()) {
      std::cerr << "tramline: " << soak->startError() << "\n";
      soak.reset();
      session.reset();
      Shutdown(world);
      return 1;
    }
  }

  // Without a frame limit a driven run ends when its drivers are done; a
  // plain headless run needs a limit so it cannot spin for ever.
  const int limit = options.frames > 0 ? options.frames : session->frameBudget();
  // A scene or template that cannot be loaded ends the run at once: waiting
  // on would only hang on the loading screen.
  RunLoop::Hooks hooks;
  hooks.beforeFrame = [&](int frames) {
    return frames < limit && !session->Finished() && !(soak && soak->Stuck());
  };
  hooks.beforeStep = [&] {
    if (soak) soak->BeforeFrame();
    WaitForTheProbesAnswer();
  };
  // Each level leaves the pages of the one before (its objects, its parsed
  // template) free but kept by the allocator: handed back as the next level
  // starts, they do not add up over a long run.
  size_t levelsSeen = 0;
  hooks.afterStep = [&] {
    if (soak) soak->AfterFrame();
    if (const size_t started = session->recorder().levelsStarted(); started != levelsSeen) {
      levelsSeen = started;
      ReturnFreeHeap();
    }
  };
  RunLoop loop(*world, *session, vclock, options.fixedStep, std::move(hooks));
  loop.Run();
  const int frame = loop.frames();
  const std::optional<engine::PlayerError>& stop = loop.stop();
  int status = 0;
  if (stop) session->Stop("the game cannot go on: " + stop->Text());
  if (soak) {
    soak->Finish();
    session->AddReportSection("soak", soak->ToJson());
  }
  if (session->Drives() || !options.report.empty() || !options.record.empty()) {
    status = session->End(frame, !session->Finished());
    if (soak) {
      std::cout << soak->Summary();
      if (!soak->Passed()) status = 1;
    }
  } else if (stop) {
    std::cerr << "tramline: the game cannot go on: " << engine::TerminalSafe(stop->Text()) << "\n";
    status = 1;
  } else {
    std::cout << "Ran " << frame << " frames headless; scene \"" << engine::SceneManager::GetActiveScene().name
              << "\"\n";
  }
  soak.reset();
  session.reset();
  Shutdown(world);
  return status;
}

}  // namespace app
