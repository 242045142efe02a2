// The zone the program's local times are in, named once at start.
#pragma once

namespace tamvoria {

// Without TZ, glibc looks at /etc/localtime again at every local-time
// conversion, a stat of the file each time: Qt converts every date the
// program reads, and a year's ledger holds 150,000 of them (about half the
// time of reading it). Naming the system's zone file in TZ has the C library
// read it once; Qt takes ":/etc/localtime" for the system's zone as well. A
// zone the user gave in TZ is kept. A change of the system's zone is then
// followed from the next start. Call first thing, before any thread starts.
// Does nothing outside Linux.
void nameTheSystemZone();

} // namespace tamvoria
