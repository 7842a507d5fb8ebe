#include "app/ProcessMemory.h"

#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <fstream>

namespace app {

long long ResidentBytes() {
  // statm: total and resident size, in pages.
  std::ifstream statm("/proc/self/statm");
  long long total = 0, resident = 0;
  if (!(statm >> total >> resident)) return 0;
  // With 4096-byte pages, 2500 resident pages give 10240000 bytes.
  return resident * static_cast<long long>(::sysconf(_SC_PAGESIZE));
}

long long HeapInUseBytes() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
  const struct mallinfo2 m = mallinfo2();
  // Adds blocks mapped separately, which `uordblks` leaves out.
  return static_cast<long long>(m.uordblks + m.hblkhd);
#else
  return 0;
#endif
}

void KeepLargeBlocksApart() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

void ReturnFreeHeap() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace app
