/*
 * Points TZ at the system's zone file on Linux unless TZ is already set.
 */
#include "main/local_zone.h"

#include <QtGlobal>

#include <cstdlib>
#include <ctime>

namespace tamvoria {

void nameTheSystemZone() {
#if defined(Q_OS_LINUX)
    if (std::getenv("TZ"))
        return;
    setenv("TZ", ":/etc/localtime", 0);
    tzset();
#endif
}

} // namespace tamvoria
