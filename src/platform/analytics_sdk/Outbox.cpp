#include "platform/analytics_sdk/Outbox.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <unordered_set>

#include "platform/analytics_sdk/DurableFile.h"
#include "platform/analytics_sdk/Ids.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/core/LocalFiles.h"

namespace platform::analytics {
namespace {

using Json = nlohmann::json;

std::string Dump(const Json& j) {
  // Invalid UTF-8 in a parameter must not cost the event.
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void Warn(const std::string& text) { engine::Debug::LogWarning("analytics outbox: " + text); }

}  // namespace

// The newest part of the outbox file: at most `maxBytes` from its end, cut
// at a line start. Lines before it are counted into `skippedLines` while
// they are read past, never held.
static bool ReadNewest(const std::filesystem::path& path, std::size_t maxBytes, std::string& text,
                       std::size_t& skippedLines, std::string& error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && std::size_t(st.st_size) > maxBytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
      error = "cannot open " + path.string() + ": " + std::strerror(errno);
      return false;
    }
    std::size_t skip = std::size_t(st.st_size) - maxBytes;
    char buf[65536];
    std::size_t at = 0;
    bool midLine = true;
    while (at < skip) {
      ssize_t n = ::read(fd, buf, std::min(sizeof buf, skip - at));
      if (n <= 0) break;
      skippedLines += std::size_t(std::count(buf, buf + n, '\n'));
      midLine = buf[n - 1] != '\n';
      at += std::size_t(n);
    }
    text.clear();
    for (;;) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n <= 0) break;
      text.append(buf, std::size_t(n));
      if (text.size() > maxBytes) break;  // it grew as it was read; the rest waits
    }
    ::close(fd);
    if (midLine) {
      // The first line read was begun before the cut: it goes with the older ones.
      const std::size_t nl = text.find('\n');
      text.erase(0, nl == std::string::npos ? text.size() : nl + 1);
      ++skippedLines;
    }
    return true;
  }
  return ReadWholeFile(path, text, error);
}

Outbox::Outbox(std::filesystem::path folder, std::size_t maxBytes) : folder_(std::move(folder)), maxBytes_(maxBytes) {}

Outbox::~Outbox() {
  if (fd_ >= 0) ::close(fd_);
}

std::unique_ptr<Outbox> Outbox::Open(const std::filesystem::path& folder, std::size_t maxBytes) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    Warn("cannot create the data folder " + folder.string() + ": " + ec.message());
    return nullptr;
  }
  std::unique_ptr<Outbox> box(new Outbox(folder, std::max<std::size_t>(maxBytes, 1024)));
  std::lock_guard lock(box->mutex_);
  if (!box->Load()) return nullptr;
  return box;
}

bool Outbox::Load() {
  const auto path = FilePath();
  std::string text, error;
  bool dirty = false;
  std::error_code ec;
  std::size_t skipped = 0;
  if (std::filesystem::exists(path, ec) && !ReadNewest(path, maxBytes_, text, skipped, error)) {
    Warn(error);
    return false;
  }
  if (skipped > 0) {
    Warn("kept the newest events of " + path.string() + " and dropped the " + std::to_string(skipped) +
         " oldest, to stay within " + std::to_string(maxBytes_ >> 10) + " KiB");
    dropped_ += skipped;
    dirty = true;
  }
  size_t start = 0, lineNo = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      // A crash in the middle of an append: that event was never confirmed.
      Warn("dropped a partial event (" + std::to_string(text.size() - start) + " bytes) at the end of " +
           path.string());
      dirty = true;
      break;
    }
    ++lineNo;
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.empty()) continue;
    Json j = Json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("id") || !j["id"].is_string()) {
      Warn("dropped unreadable line " + std::to_string(lineNo) + " of " + path.string());
      dirty = true;
      continue;
    }
    bytes_ += line.size() + 1;
    entries_.push_back({j["id"].get<std::string>(), std::move(line)});
  }

  const auto ackPath = folder_ / kAckFileName;
  if (std::filesystem::exists(ackPath, ec)) {
    std::string ack;
    if (!ReadWholeFile(ackPath, ack, error)) {
      Warn(error);
      return false;
    }
    Json ids = Json::parse(ack, nullptr, false);
    if (ids.is_array()) {
      std::unordered_set<std::string> done;
      for (const auto& id : ids)
        if (id.is_string()) done.insert(id.get<std::string>());
      std::erase_if(entries_, [&](const OutboxEntry& e) { return done.count(e.id) > 0; });
      bytes_ = 0;
      for (const auto& e : entries_) bytes_ += e.line.size() + 1;
    } else {
      // The marker is written atomically, so this is damage from outside; the
      // events stay and may reach the collector a second time.
      Warn("ignored an unreadable acknowledgement marker " + ackPath.string());
    }
    dirty = true;
  }

  if (dirty && !RewriteLocked()) return false;
  if (std::filesystem::remove(ackPath, ec)) engine::SyncFolder(folder_);
  return ReopenLocked();
}

bool Outbox::ReopenLocked() {
  if (fd_ >= 0) ::close(fd_);
  // O_APPEND puts every write at the current end of the file, whatever the descriptor's position.
  fd_ = ::open(FilePath().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    Warn("cannot open " + FilePath().string() + ": " + std::strerror(errno));
    return false;
  }
  return true;
}

bool Outbox::RewriteLocked() {
  std::string text;
  for (const auto& e : entries_) {
    text += e.line;
    text += '\n';
  }
  std::string error;
  if (!WriteFileAtomically(FilePath(), text, error)) {
    Warn(error);
    return false;
  }
  return true;
}

std::string Outbox::Append(Json record) {
  std::string id = NewRandomId();
  record["id"] = id;
  record["ts"] =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  std::string line = Dump(record);
  std::string bytes = line + '\n';

  std::lock_guard lock(mutex_);
  if (fd_ < 0 && !ReopenLocked()) return {};
  off_t before = ::lseek(fd_, 0, SEEK_END);
  if (!engine::WriteAll(fd_, bytes) || ::fdatasync(fd_) != 0) {
    Warn(std::string("cannot write an event: ") + std::strerror(errno));
    // A half-written line would swallow the next event; cut it off again.
    if (before >= 0 && ::ftruncate(fd_, before) == 0) ::fdatasync(fd_);
    return {};
  }
  bytes_ += line.size() + 1;
  entries_.push_back({id, std::move(line)});
  if (bytes_ > maxBytes_) TrimLocked();
  return id;
}

void Outbox::TrimLocked() {
  // Down to three quarters, so that the file is rewritten once in many
  // events rather than at every one.
  const std::size_t target = maxBytes_ / 4 * 3;
  std::size_t n = 0;
  while (bytes_ > target && entries_.size() > 1) {
    bytes_ -= entries_.front().line.size() + 1;
    entries_.pop_front();
    ++n;
  }
  dropped_ += n;
  Warn("dropped the " + std::to_string(n) + " oldest events to stay within " + std::to_string(maxBytes_ >> 10) +
       " KiB (" + std::to_string(dropped_) + " dropped so far)");
  if (RewriteLocked()) ReopenLocked();
}

std::vector<OutboxEntry> Outbox::Oldest(size_t max) const {
  std::lock_guard lock(mutex_);
  size_t n = std::min(max, entries_.size());
  // Copies, so the caller can send them without holding the lock; they stay in the outbox until
  // Remove is called.
  return {entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(n)};
}

bool Outbox::Remove(const std::vector<std::string>& ids) {
  if (ids.empty()) return true;
  std::lock_guard lock(mutex_);
  const auto ackPath = folder_ / kAckFileName;
  // Ids of an earlier removal whose rewrite failed stay in the marker until a
  // rewrite succeeds.
  std::vector<std::string> marker = unfinishedRemovals_;
  marker.insert(marker.end(), ids.begin(), ids.end());
  std::string error;
  if (!WriteFileAtomically(ackPath, Dump(Json(marker)), error)) {
    Warn(error);
    return false;
  }
  // The collector has these events: never hand them out again, even when the
  // rewrite below fails.
  std::unordered_set<std::string> done(ids.begin(), ids.end());
  std::erase_if(entries_, [&](const OutboxEntry& e) { return done.count(e.id) > 0; });
  bytes_ = 0;
  for (const auto& e : entries_) bytes_ += e.line.size() + 1;
  if (!RewriteLocked()) {
    unfinishedRemovals_ = std::move(marker);
    return false;
  }
  unfinishedRemovals_.clear();
  std::error_code ec;
  std::filesystem::remove(ackPath, ec);
  engine::SyncFolder(folder_);
  return ReopenLocked();
}

size_t Outbox::Size() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

size_t Outbox::Dropped() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

}  // namespace platform::analytics
