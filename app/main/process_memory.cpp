#include "main/process_memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tamvoria {

namespace {
// A megabyte: the card pictures, rows and texts the screens keep stay far
// below it, so the mapping cost falls only on the few passing buffers.
constexpr int kMappedFrom = 1024 * 1024;
} // namespace

void keepLargeBlocksReturnable() {
#if defined(__GLIBC__)
    // Setting the size also stops glibc from moving it (and the trim size) on its own.
    mallopt(M_MMAP_THRESHOLD, kMappedFrom);
#endif
}

} // namespace tamvoria
