#include "app/ReportFile.h"

#include "platform/engine/core/LocalFiles.h"

namespace app {

bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& error) {
  return engine::ReplaceFile(path, text, error);
}

}  // namespace app
