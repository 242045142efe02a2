// The process's resident memory as the kernel counts it, for the benchmarks
// that report what a screen or a job holds.
#pragma once

#include <QFile>

#include <cstring>

namespace tamvoria::bench {

// The process's resident memory (VmRSS) or its peak since the last reset
// (VmHWM), in megabytes; 0 where /proc is not there.
inline double residentMb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(std::strlen(field))).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// From here on the peak counts anew (the kernel's "clear_refs" 5).
inline void resetPeakResident() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

} // namespace tamvoria::bench
