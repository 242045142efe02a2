// Fixtures shared by the benchmarks of one program: made on first use, ended
// by main once the run is over, while the application object still stands. A
// function-local static would end after main returns: its widgets, database
// handles and threads after the application object, and the program would
// crash on its way out.
#pragma once

#include <memory>
#include <vector>

namespace tamvoria::bench {

namespace shared_fixture_detail {
inline std::vector<std::shared_ptr<void>>& alive() {
    static std::vector<std::shared_ptr<void>> fixtures;
    return fixtures;
}
} // namespace shared_fixture_detail

// Keeps a fixture until endSharedFixtures and gives it back:
//   static Shop* shop = bench::keepForTheRun(new Shop);
template <class T> T* keepForTheRun(T* fixture) {
    shared_fixture_detail::alive().push_back(std::shared_ptr<T>(fixture));
    return fixture;
}

// Ends every shared fixture, the last made first (a later one may use an
// earlier one). main calls it before its application object goes.
inline void endSharedFixtures() {
    auto& fixtures = shared_fixture_detail::alive();
    while (!fixtures.empty())
        fixtures.pop_back();
}

} // namespace tamvoria::bench
