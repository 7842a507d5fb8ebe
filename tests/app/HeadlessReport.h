#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/AppOptions.h"
#include "app/HeadlessRunner.h"

// Runs the game headless with `o` (its report path set), its printout kept
// off the test's output, and gives back the report it wrote: null when it
// wrote none.
inline nlohmann::json RunHeadlessReport(const app::AppOptions& o, int& status) {
  ::testing::internal::CaptureStdout();
  status = app::RunHeadless(o);
  ::testing::internal::GetCapturedStdout();
  std::ifstream in(o.report);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str().empty() ? nlohmann::json() : nlohmann::json::parse(text.str());
}
