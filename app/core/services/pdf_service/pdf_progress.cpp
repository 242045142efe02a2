// The thread's current job and the share of it the running part covers.
#include "core/services/pdf_service/pdf_progress.h"

#include <algorithm>
#include <cmath>

namespace tamvoria {

// A failed exchange reloads `seen`, so a lower value never overwrites a higher one: after 400, a
// report of 300 changes nothing.
void PdfJob::report(int thousandths) {
    const int value = std::clamp(thousandths, 0, kScale);
    int seen = _done.load(std::memory_order_relaxed);
    while (value > seen && !_done.compare_exchange_weak(seen, value, std::memory_order_relaxed)) {
    }
}

namespace pdf_progress {

namespace {

struct ThreadState {
    PdfJob* job = nullptr;
    double base = 0.0;
    double span = 1.0;
};

thread_local ThreadState state;

} // namespace

JobScope::JobScope(PdfJob* job) : _previous(state.job) {
    state.job = job;
}

JobScope::~JobScope() {
    state.job = _previous;
}

// Parts multiply: (0, 0.5) inside (0.5, 1) covers 0.5 to 0.75. They must end in reverse order of
// creation, since each restores what it found.
Part::Part(double from, double to) : _base(state.base), _span(state.span) {
    state.base = _base + _span * from;
    state.span = _span * (to - from);
}

Part::~Part() {
    state.base = _base;
    state.span = _span;
}

void step(size_t done, size_t total) {
    PdfJob* job = state.job;
    if (!job)
        return;
    if (job->isCancelled())
        throw PdfCancelledError();
    // An empty total counts as finished. With base 0.5 and span 0.5, 1 of 4 reports 625.
    const double fraction = total == 0 ? 1.0 : double(std::min(done, total)) / double(total);
    job->report(int(std::floor((state.base + state.span * fraction) * PdfJob::kScale)));
}

} // namespace pdf_progress

} // namespace tamvoria
