#include "platform/engine/core/InvokeQueue.h"

#include "platform/engine/core/ActingObject.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/content/Reflection.h"

namespace engine {

void InvokeQueue::Add(Component* owner, const std::string& op, double due, float repeat) {
  const TypeInfo* t = owner->typeInfo();
  const OpInfo* info = t ? t->FindOp(op) : nullptr;
  if (!info || info->arg != ArgKind::None) {
    Debug::LogWarning("Trying to Invoke method: " + (t ? t->name : std::string("?")) + "." + op +
                      " couldn't be called.");
    return;
  }
  entries_.push_back({Ref<Component>(owner), op, due, repeat});
}

void InvokeQueue::Cancel(const Component* owner, const std::string* op) {
  std::erase_if(entries_, [&](const Entry& e) { return e.owner.get() == owner && (!op || e.op == *op); });
}

bool InvokeQueue::Has(const Component* owner, const std::string& op) const {
  for (auto& e : entries_)
    if (e.owner.get() == owner && e.op == op) return true;
  return false;
}

void InvokeQueue::Run(double now) {
  if (entries_.empty()) return;
  std::erase_if(entries_, [](const Entry& e) { return !e.owner; });
  // Take the due ones out first: the calls may change the queue.
  due_.clear();
  std::erase_if(entries_, [&](Entry& e) {
    if (e.due > now + 1e-9) return false;
    due_.push_back(e);
    if (e.repeat <= 0) return true;
    e.due += e.repeat;
    return false;
  });
  auto batch = std::move(due_);
  due_.clear();
  for (auto& e : batch)
    if (Component* c = e.owner.get()) {
      ActingObject acting(c);
      CallOp(c, e.op, {});
    }
}

}  // namespace engine
