// The crash test: a child process posts sales in a loop and is killed with
// SIGKILL at random moments; after each kill the file is opened again and
// every invoice must be whole (lines, entry, stock movements, debt and stock
// all there, or none of them) and the ledger must balance.
#pragma once

#include <QString>

#include <cstdint>

namespace tamvoria::bench {

// Runs `rounds` kills on a new file in `folder`; returns 0 when every check
// held. `self` is this program, started again as the child.
int runCrashTest(const QString& self, const QString& folder, int rounds, std::uint64_t seed);

// The child: posts five-line sales into `file` until it is killed.
int runCrashChild(const QString& file, std::uint64_t seed);

} // namespace tamvoria::bench
