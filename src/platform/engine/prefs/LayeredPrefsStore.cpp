/*
 * Answers reads from an in-memory layer first and from the store below when the layer has no
 * entry, while writes stop in the layer. The mutex is held through each read and write, including
 * reads passed on to the store below.
 */
#include "platform/engine/prefs/LayeredPrefsStore.h"

namespace engine {

LayeredPrefsStore::LayeredPrefsStore(std::unique_ptr<PrefsStore> below) : below_(std::move(below)) {
  if (!below_) below_ = std::make_unique<MemoryPrefsStore>();
}

std::optional<PrefValue> LayeredPrefsStore::Get(const std::string& key) {
  std::lock_guard lock(mutex_);
  if (auto it = layer_.find(key); it != layer_.end()) return it->second;
  if (belowCleared_) return std::nullopt;
  return below_->Get(key);
}

bool LayeredPrefsStore::Set(const std::string& key, const PrefValue& value) {
  std::lock_guard lock(mutex_);
  layer_[key] = value;
  return true;
}

// One lock for the whole group: no reader sees half of it.
bool LayeredPrefsStore::SetAll(const PrefWrites& values) {
  std::lock_guard lock(mutex_);
  for (const auto& [key, value] : values) layer_[key] = value;
  return true;
}

bool LayeredPrefsStore::Has(const std::string& key) {
  std::lock_guard lock(mutex_);
  if (auto it = layer_.find(key); it != layer_.end()) return it->second.has_value();
  return !belowCleared_ && below_->Has(key);
}

bool LayeredPrefsStore::Delete(const std::string& key) {
  std::lock_guard lock(mutex_);
  // The empty entry must stay: erasing it would let the value below show through again.
  layer_[key] = std::nullopt;
  return true;
}

bool LayeredPrefsStore::DeleteAll() {
  std::lock_guard lock(mutex_);
  // Deletion marks can go too, because belowCleared_ now hides the whole store below; later writes
  // still show.
  layer_.clear();
  belowCleared_ = true;
  return true;
}

std::string LayeredPrefsStore::Describe() const { return below_->Describe() + " (read-only; this run's changes in memory)"; }

}  // namespace engine
