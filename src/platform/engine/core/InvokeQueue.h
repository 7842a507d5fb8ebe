#pragma once
#include <string>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Object.h"

namespace engine {

// Calls of a component's registered operations by name after a delay of
// scaled time, once or repeating (Invoke, InvokeRepeating).
class InvokeQueue {
 public:
  void Add(Component* owner, const std::string& op, double due, float repeat);
  void Cancel(const Component* owner, const std::string* op);
  bool Has(const Component* owner, const std::string& op) const;
  // Calls everything due by `now`. Calls may add or cancel invokes.
  void Run(double now);
  void Clear() { entries_.clear(); }

 private:
  struct Entry {
    Ref<Component> owner;
    std::string op;
    double due;
    float repeat;
  };
  std::vector<Entry> entries_;
  std::vector<Entry> due_;
};

}  // namespace engine
