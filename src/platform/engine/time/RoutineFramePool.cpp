#include "platform/engine/time/RoutineFramePool.h"

#include <array>
#include <new>

namespace engine {
namespace {

constexpr std::size_t kStep = 64;
constexpr std::size_t kClasses = 32;  // frames up to 2 KiB are pooled

struct FreeFrame {
  FreeFrame* next;
};

// Trivially destructible on purpose: a routine held by a static may be freed
// after this thread's other thread-locals are gone. What is still pooled at
// exit goes with the process.
struct Lists {
  std::array<FreeFrame*, kClasses> heads{};
  std::size_t heapAllocations = 0;
};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

Lists& ThreadLists() {
  thread_local Lists lists;
  return lists;
}

std::size_t ClassOf(std::size_t size) { return (size + kStep - 1) / kStep; }

}  // namespace

void* RoutineFramePool::Allocate(std::size_t size) {
  std::size_t c = ClassOf(size);
  Lists& l = ThreadLists();
  // Under AddressSanitizer every frame is its own allocation, so a use after
  // the routine ended is still caught.
  if (kPooled && c < kClasses) {
    if (FreeFrame* f = l.heads[c]) {
      l.heads[c] = f->next;
      return f;
    }
    ++l.heapAllocations;
    return ::operator new(c * kStep);
  }
  ++l.heapAllocations;
  return ::operator new(size);
}

void RoutineFramePool::Free(void* p, std::size_t size) noexcept {
  if (!p) return;
  std::size_t c = ClassOf(size);
  if (kPooled && c < kClasses) {
    Lists& l = ThreadLists();
    auto* f = static_cast<FreeFrame*>(p);
    f->next = l.heads[c];
    l.heads[c] = f;
    return;
  }
  ::operator delete(p);
}

std::size_t RoutineFramePool::heapAllocations() { return ThreadLists().heapAllocations; }

}  // namespace engine
