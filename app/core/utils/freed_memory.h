// Handing memory the process has freed back to the system. glibc keeps what a
// worker thread's arena held (the rows of a big document read on the database
// worker, the cells written on the pool) for that thread's next use, so the
// program would stay as large as its largest document ever made it.
#pragma once

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tamvoria {

// Returns freed heap pages of every arena to the system; a few milliseconds
// after a document of a hundred thousand rows. Does nothing where the C
// library returns them by itself.
inline void returnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace tamvoria
