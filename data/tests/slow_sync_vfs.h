// A file layer for SQLite under test whose syncs of database files take as
// long as the test says, or wait until it lets them go, while the log's and
// journals' syncs stay quick: what a checkpoint's sync of a large company
// file is like on a busy disk.
// Registered as SQLite's default while it lives, so only connections opened
// meanwhile use it. One at a time.
#pragma once

#include <chrono>

namespace tamvoria::test {

class SlowDatabaseSyncs {
  public:
    SlowDatabaseSyncs();
    ~SlowDatabaseSyncs();
    SlowDatabaseSyncs(const SlowDatabaseSyncs&) = delete;
    SlowDatabaseSyncs& operator=(const SlowDatabaseSyncs&) = delete;

    // From now on every sync of a database file takes this long (0: as usual).
    void setDelay(std::chrono::milliseconds delay);
    // From now on every sync of a database file waits until letGo(): what
    // another job does meanwhile did not wait for it. A sync gives up waiting
    // after kMostHeld, so that a job that does wait for it ends the test
    // instead of hanging it; gaveUp() counts those.
    void hold();
    void letGo();
    int gaveUp() const;
    static constexpr std::chrono::seconds kMostHeld{20};
    // How many slowed syncs have begun, and whether one is under way.
    int started() const;
    bool underWay() const;
};

} // namespace tamvoria::test
