/*
 * Builds lazy, filtered walks over taggers. A sequence holds either a weak link to a registry or a
 * fixed search result, and begin turns that source into a private list which the iterator steps
 * through, skipping dead and rejected entries.
 */
#include "services/TaggerSequence.h"

#include "services/Tagger.h"

namespace Vantoro::TagSystem {

TaggerSequence TaggerSequence::Live(std::weak_ptr<const Taggers> registry, Filter filter) {
  TaggerSequence s;
  s.live_ = std::move(registry);
  return s.Where(std::move(filter));
}

TaggerSequence TaggerSequence::Found(Taggers found, Filter filter) {
  TaggerSequence s;
  s.found_ = std::make_shared<const Taggers>(std::move(found));
  return s.Where(std::move(filter));
}

TaggerSequence TaggerSequence::Where(Filter filter) const {
  TaggerSequence s = *this;
  if (!filter) return s;
  // The earlier filter runs first and the new one sees only what it passed. The pair goes into a
  // new shared filter, so the original sequence keeps its own.
  if (filter_)
    s.filter_ = std::make_shared<const Filter>(
        [first = filter_, then = std::move(filter)](const Tagger& t) { return (*first)(t) && then(t); });
  else
    s.filter_ = std::make_shared<const Filter>(std::move(filter));
  return s;
}

TaggerSequence::Iterator TaggerSequence::begin() const {
  std::shared_ptr<const Taggers> walk = found_;
  // If the registry is gone, a live sequence keeps the null found_ and the walk is empty.
  if (auto registry = live_.lock()) walk = std::make_shared<const Taggers>(*registry);
  return Iterator(std::move(walk), filter_);
}

TaggerSequence::Iterator::Iterator(std::shared_ptr<const Taggers> walk, std::shared_ptr<const Filter> filter)
    : walk_(std::move(walk)), filter_(std::move(filter)) {
  Settle();
}

void TaggerSequence::Iterator::Settle() {
  if (!walk_) return;
  for (; index_ < walk_->size(); ++index_) {
    // The list is a copy, but its references still turn null when a tagger is destroyed, so this
    // is checked at each step.
    Tagger* t = (*walk_)[index_].get();
    if (t && (!filter_ || (*filter_)(*t))) return;
  }
}

Tagger* TaggerSequence::Iterator::operator*() const { return (*walk_)[index_].get(); }

TaggerSequence::Iterator& TaggerSequence::Iterator::operator++() {
  ++index_;
  Settle();
  return *this;
}

bool TaggerSequence::Iterator::operator==(std::default_sentinel_t) const { return !walk_ || index_ >= walk_->size(); }

}  // namespace Vantoro::TagSystem
