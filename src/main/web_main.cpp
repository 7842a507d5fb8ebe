#include <iostream>

#include "app/AppOptions.h"
#include "app/web/WebApp.h"
#include "platform/engine/core/Debug.h"

// The page calls main with the flags its address asked for (see
// src/app/web/page/tramline-page.js); the game then runs on the page's frames.
int main(int argc, char** argv) {
  app::AppOptions options = app::ParseOptions(argc, argv);
  if (!options.errors.empty()) {
    for (auto& e : options.errors) std::cerr << "tramline: " << e << "\n";
    std::cerr << "tramline: result: bad options\n";
    return 2;
  }
  if (options.help) {
    std::cout << app::UsageText();
    return 0;
  }
  if (options.quiet) engine::Debug::SetEcho(false);
  app::StartWebApp(options);
  return 0;
}
