#pragma once
#include <cstddef>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace platform::analytics {

struct OutboxEntry {
  std::string id;
  std::string line;  // the record as written, without its newline
};

// Events waiting for the collector, one JSON object per line in the data
// folder. An event is on disk before Append returns, and leaves only after
// the collector acknowledged it, so a crash or a restart loses nothing.
//
// Removal writes the acknowledged ids to a marker file first, then replaces
// the outbox with the remaining lines; a crash between the two is finished on
// the next Open, so an acknowledged event is never sent again.
//
// The file stays under a size of its own (with no collector, nothing ever
// leaves it): past it the oldest whole events are dropped and counted. A
// file found larger than that at Open (from an older game, or a smaller
// limit) keeps its newest events, the rest counted as dropped; only a file
// that is no regular file, or a marker that cannot be read, leaves the
// outbox closed.
// Thread-safe.
class Outbox {
 public:
  static constexpr const char* kFileName = "analytics_outbox.jsonl";
  static constexpr const char* kAckFileName = "analytics_outbox.ack";

  // What the file may hold before its oldest events are dropped; well under
  // what a reader of the data folder is allowed to read at once.
  static constexpr std::size_t kMaxBytes = 1u << 20;

  // Null (with a warning) when the folder cannot be created or the file opened.
  static std::unique_ptr<Outbox> Open(const std::filesystem::path& folder, std::size_t maxBytes = kMaxBytes);
  ~Outbox();
  Outbox(const Outbox&) = delete;
  Outbox& operator=(const Outbox&) = delete;

  // Gives the record a fresh "id" and a "ts" (milliseconds since the epoch),
  // writes it and syncs it to disk. Returns the id, or empty on failure.
  std::string Append(nlohmann::json record);

  // The oldest entries, at most `max`.
  std::vector<OutboxEntry> Oldest(size_t max) const;

  // Drops acknowledged entries durably. False (with a warning) when the
  // outbox could not be rewritten; the marker then finishes the removal on a
  // later Remove or the next Open.
  bool Remove(const std::vector<std::string>& ids);

  size_t Size() const;
  // Events dropped, oldest first, to keep the file within its size since Open
  // (those dropped at Open included).
  size_t Dropped() const;
  std::filesystem::path FilePath() const { return folder_ / kFileName; }

 private:
  Outbox(std::filesystem::path folder, std::size_t maxBytes);
  bool Load();
  void TrimLocked();
  bool RewriteLocked();
  bool ReopenLocked();

  std::filesystem::path folder_;
  mutable std::mutex mutex_;
  int fd_ = -1;
  std::deque<OutboxEntry> entries_;
  std::size_t maxBytes_;
  std::size_t bytes_ = 0;  // of the entries' lines, newlines included
  std::size_t dropped_ = 0;
  std::vector<std::string> unfinishedRemovals_;
};

}  // namespace platform::analytics
