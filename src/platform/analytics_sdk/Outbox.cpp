/*
 * Keeps events on disk, one JSON object per line, until they are removed as delivered, with a copy
 * of the entries in memory. Append adds a synced line; Oldest hands out the front of the list;
 * Remove takes entries out through a marker file and a rewrite. Load replays whatever a crash left
 * behind, so removed events do not come back. The mutex guards the entries and the descriptor, and
 * the helpers ending in Locked expect it to be held.
 */
#include "platform/analytics_sdk/Outbox.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <unordered_set>

#include "platform/analytics_sdk/DurableFile.h"
#include "platform/analytics_sdk/Ids.h"
#include "platform/engine/core/Debug.h"

namespace platform::analytics {
namespace {

using Json = nlohmann::json;

std::string Dump(const Json& j) {
  // Invalid UTF-8 in a parameter must not cost the event.
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void Warn(const std::string& text) { engine::Debug::LogWarning("analytics outbox: " + text); }

}  // namespace

Outbox::Outbox(std::filesystem::path folder) : folder_(std::move(folder)) {}

Outbox::~Outbox() {
  if (fd_ >= 0) ::close(fd_);
}

std::unique_ptr<Outbox> Outbox::Open(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    Warn("cannot create the data folder " + folder.string() + ": " + ec.message());
    return nullptr;
  }
  std::unique_ptr<Outbox> box(new Outbox(folder));
  std::lock_guard lock(box->mutex_);
  if (!box->Load()) return nullptr;
  return box;
}

bool Outbox::Load() {
  const auto path = FilePath();
  std::string text, error;
  bool dirty = false;
  std::error_code ec;
  if (std::filesystem::exists(path, ec) && !ReadWholeFile(path, text, error)) {
    Warn(error);
    // Opening fails instead of starting empty, so an unreadable file is not overwritten.
    return false;
  }
  size_t start = 0, lineNo = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      // A crash in the middle of an append: that event was never confirmed.
      Warn("dropped a partial event (" + std::to_string(text.size() - start) + " bytes) at the end of " +
           path.string());
      // The fragment has to go from the file too, or the next append would continue on the same
      // line and make both unreadable.
      dirty = true;
      break;
    }
    ++lineNo;
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.empty()) continue;
    // Parsing without exceptions: bad text yields a discarded value, and just that line is lost.
    Json j = Json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("id") || !j["id"].is_string()) {
      Warn("dropped unreadable line " + std::to_string(lineNo) + " of " + path.string());
      dirty = true;
      continue;
    }
    entries_.push_back({j["id"].get<std::string>(), std::move(line)});
  }

  const auto ackPath = folder_ / kAckFileName;
  // A marker still present means a removal was cut short. With A, B and C in the file and
  // ["A","B"] in the marker, only C is kept.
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
    } else {
      // The marker is written atomically, so this is damage from outside; the
      // events stay and may reach the collector a second time.
      Warn("ignored an unreadable acknowledgement marker " + ackPath.string());
    }
    dirty = true;
  }

  if (dirty && !RewriteLocked()) return false;
  // Deleted only after the rewrite succeeded; the other way round, a crash in between would bring
  // the removed events back.
  if (std::filesystem::remove(ackPath, ec)) SyncFolder(folder_);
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

// Returns the new event's id, or an empty string when it could not be stored. The id and time are
// set before the lock is taken, so with several threads the times may be slightly out of file
// order.
std::string Outbox::Append(Json record) {
  std::string id = NewRandomId();
  record["id"] = id;
  record["ts"] =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  std::string line = Dump(record);
  std::string bytes = line + '\n';

  std::lock_guard lock(mutex_);
  // The descriptor can be closed here if the reopen at the end of an earlier Remove failed; each
  // append then tries again.
  if (fd_ < 0 && !ReopenLocked()) return {};
  // Remembers the length so that a failed write can be undone.
  off_t before = ::lseek(fd_, 0, SEEK_END);
  if (!WriteAll(fd_, bytes) || ::fdatasync(fd_) != 0) {
    Warn(std::string("cannot write an event: ") + std::strerror(errno));
    // A half-written line would swallow the next event; cut it off again.
    if (before >= 0 && ::ftruncate(fd_, before) == 0) ::fdatasync(fd_);
    return {};
  }
  // Added to memory only after the sync, so Oldest does not return an event that is not yet on
  // disk.
  entries_.push_back({id, std::move(line)});
  return id;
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
  // Writing the marker replaces the previous one. If the rewrite failed after removing A, A's line
  // is still in the file, so a later removal of B must write both A and B.
  marker.insert(marker.end(), ids.begin(), ids.end());
  std::string error;
  // The marker comes first: from here on, a crash before the rewrite is repaired by Load. If it
  // cannot be written, nothing has changed and the ids may be removed again later.
  if (!WriteFileAtomically(ackPath, Dump(Json(marker)), error)) {
    Warn(error);
    return false;
  }
  // The collector has these events: never hand them out again, even when the
  // rewrite below fails.
  std::unordered_set<std::string> done(ids.begin(), ids.end());
  std::erase_if(entries_, [&](const OutboxEntry& e) { return done.count(e.id) > 0; });
  if (!RewriteLocked()) {
    unfinishedRemovals_ = std::move(marker);
    // The old file and its descriptor are still in place, so appends go on working, and the marker
    // stays on disk for the next attempt or the next start.
    return false;
  }
  unfinishedRemovals_.clear();
  std::error_code ec;
  std::filesystem::remove(ackPath, ec);
  SyncFolder(folder_);
  // The rewrite renamed a new file over the path while fd_ still refers to the replaced one;
  // without reopening, later appends would go to a file that no longer has a name.
  return ReopenLocked();
}

size_t Outbox::Size() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

}  // namespace platform::analytics
