// How the process hands freed memory back to the system.
#pragma once

namespace tamvoria {

// glibc raises the size from which it maps a block of its own to the largest
// mapped block freed so far, up to 32 MB: after a few large passing buffers
// (SQLite's statement journal takes 8 MB for each sale, a read of 50,000 rows
// grows its vector by copying) every buffer under that size comes from the
// heap, where freed room is mostly kept rather than returned, and the program
// grows with each sale. A fixed size keeps large buffers mapped and returned
// when freed. Call once, first thing, before any thread starts.
void keepLargeBlocksReturnable();

} // namespace tamvoria
