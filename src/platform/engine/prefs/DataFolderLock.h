#pragma once
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

// One running game per data folder: two copies writing one save would each
// keep its own idea of the coin balance. The first copy holds an advisory
// lock on a file in the folder for as long as it runs; the lock goes with
// the process, so a crash never leaves the folder locked.
class DataFolderLock {
 public:
  static constexpr const char* kFileName = "tramline.lock";

  // Null with `heldByOther` set when another process holds the folder. A
  // folder where the lock file cannot be made (read-only, missing) gives a
  // lock that holds nothing: no copy can write there anyway.
  static std::unique_ptr<DataFolderLock> Acquire(const std::filesystem::path& folder, bool& heldByOther);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

 private:
  explicit DataFolderLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace engine
