#include "app/Autoplay.h"

#include <sstream>

#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"

namespace app {

Autoplay::Autoplay(const AppOptions& options) : options_(options) {}

int Autoplay::frameBudget() const { return int(120.0 / options_.fixedStep) * std::max(1, options_.autoplayLevels); }

void Autoplay::BeforeFrame() {}

std::string Autoplay::Report(int framesRun) const {
  std::ostringstream out;
  out << "Autoplay report\n"
      << "  frames run: " << framesRun << " (" << engine::Time::unscaledTime << " s of game clock)\n"
      << "  scene: " << engine::SceneManager::GetActiveScene().name << "\n";
  return out.str();
}

}  // namespace app
