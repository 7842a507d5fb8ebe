#pragma once
#include <typeinfo>
#include <unordered_map>

namespace engine {

// Whether `o` is a T (as dynamic_cast<T*> would find), remembered per
// concrete class: whether an object of a given class is a T never changes.
// A system that looks at every component created or destroyed in a scene
// swap then pays the full cast only once per class.
template <class T, class From>
bool IsKind(From* o) {
  if (!o) return false;
  thread_local std::unordered_map<const std::type_info*, bool> known;
  const std::type_info* type = &typeid(*o);
  auto it = known.find(type);
  if (it != known.end()) return it->second;
  const bool is = dynamic_cast<T*>(o) != nullptr;
  known.emplace(type, is);
  return is;
}

// dynamic_cast<T*>(o), quick when the answer is no.
template <class T, class From>
T* KindOf(From* o) {
  return IsKind<T>(o) ? dynamic_cast<T*>(o) : nullptr;
}

}  // namespace engine
