// For a thread that reads or copies the whole company file beside the window
// and the till: it gives way to them for the processor and the disk. Best
// effort: a system that refuses leaves the thread as it was.
#pragma once

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace tamvoria {

inline void giveWayToTheRest() {
#ifdef __linux__
    const auto thread = pid_t(::syscall(SYS_gettid));
    ::setpriority(PRIO_PROCESS, id_t(thread), 10);
    constexpr int whoProcess = 1, classBestEffort = 2, classShift = 13, lowestLevel = 7;
    ::syscall(SYS_ioprio_set, whoProcess, thread, classBestEffort << classShift | lowestLevel);
#endif
}

} // namespace tamvoria
