#pragma once
#include <cstddef>

namespace engine {

// Storage for routine frames. Frames are kept on free lists by size class
// (64-byte steps), so a routine that finishes hands its frame to the next
// one of the same size and a game that keeps starting short routines stops
// allocating once the lists have grown. Each thread has its own lists.
class RoutineFramePool {
 public:
  static void* Allocate(std::size_t size);
  static void Free(void* p, std::size_t size) noexcept;
  // Frames taken from the heap so far on this thread (for the benchmarks).
  static std::size_t heapAllocations();
};

}  // namespace engine
