/*
 * Replaces a file in one step by writing a neighbour first; being in the same directory lets the
 * rename work without copying.
 */
#include "app/ReportFile.h"

#include <filesystem>
#include <fstream>

namespace app {

bool WriteFileAtomically(const std::string& path, const std::string& text, const std::string& what,
                         std::string& error) {
  const std::string temp = path + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) {
      error = "cannot create " + temp;
      return false;
    }
    out << text;
    // Flushed so that a write error shows up before the rename.
    out.flush();
    if (!out) {
      error = "cannot write " + temp;
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    error = "cannot move the " + what + " to " + path + ": " + ec.message();
    // The message is already built, so `ec` can be reused.
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace app
