/*
 * Keeps preferences in memory for as long as the object lives. Each method holds the mutex for its
 * whole body, and Get hands out a copy, so callers never hold a reference into the container.
 */
#include "platform/engine/prefs/PrefsStore.h"

namespace engine {

std::optional<PrefValue> MemoryPrefsStore::Get(const std::string& key) {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

bool MemoryPrefsStore::Set(const std::string& key, const PrefValue& value) {
  std::lock_guard lock(mutex_);
  values_.insert_or_assign(key, value);
  return true;
}

bool MemoryPrefsStore::SetAll(const PrefWrites& values) {
  // One lock covers the group, so readers cannot see part of it.
  std::lock_guard lock(mutex_);
  for (const auto& [key, value] : values) values_.insert_or_assign(key, value);
  return true;
}

bool MemoryPrefsStore::Has(const std::string& key) {
  std::lock_guard lock(mutex_);
  return values_.contains(key);
}

bool MemoryPrefsStore::Delete(const std::string& key) {
  std::lock_guard lock(mutex_);
  // Deleting an absent key also counts as success.
  values_.erase(key);
  return true;
}

bool MemoryPrefsStore::DeleteAll() {
  std::lock_guard lock(mutex_);
  values_.clear();
  return true;
}

std::size_t MemoryPrefsStore::Size() const {
  std::lock_guard lock(mutex_);
  return values_.size();
}

}  // namespace engine
