#pragma once
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/engine/core/Object.h"

namespace Vantoro::TagSystem {

class Tagger;

// Taggers read from one of the registries or from a scene search, optionally
// filtered, and evaluated when walked: a sequence kept from an earlier query
// sees taggers enabled since then.
//
// Each walk goes over a copy of the source taken when it begins, so the loop
// body may enable, disable or destroy taggers (its own included) without
// disturbing the walk; taggers destroyed during the walk are skipped.
class TaggerSequence {
 public:
  using Taggers = std::vector<engine::Ref<Tagger>>;
  using Filter = std::function<bool(const Tagger&)>;

  // Walks as empty.
  TaggerSequence() = default;
  // A view of a registry; walks as empty once the registry is gone.
  static TaggerSequence Live(std::weak_ptr<const Taggers> registry, Filter filter = {});
  // The result of a search, fixed when the search ran.
  static TaggerSequence Found(Taggers found, Filter filter = {});

  // The same source, keeping only the taggers that also pass `filter`.
  TaggerSequence Where(Filter filter) const;

  class Iterator {
   public:
    using value_type = Tagger*;
    using difference_type = std::ptrdiff_t;
    using iterator_concept = std::input_iterator_tag;

    Tagger* operator*() const;
    Iterator& operator++();
    void operator++(int) { ++*this; }
    bool operator==(std::default_sentinel_t) const;

   private:
    friend class TaggerSequence;
    Iterator(std::shared_ptr<const Taggers> walk, std::shared_ptr<const Filter> filter);
    // Moves to the next live tagger that passes the filter, from index_ on.
    void Settle();
    std::shared_ptr<const Taggers> walk_;
    std::shared_ptr<const Filter> filter_;
    size_t index_ = 0;
  };

  Iterator begin() const;
  std::default_sentinel_t end() const { return {}; }
  bool Any() const { return !(begin() == end()); }

 private:
  std::weak_ptr<const Taggers> live_;
  std::shared_ptr<const Taggers> found_;
  std::shared_ptr<const Filter> filter_;
};

}  // namespace Vantoro::TagSystem
