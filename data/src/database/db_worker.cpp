// FIFO job thread of a database handle.
#include "database/db_worker.h"

#include "database/database_errors.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace tamvoria {

namespace {

// Runs posted jobs one at a time on a dedicated thread, in posting order, and fills quiet spells
// with optional idle work. Callers change a shared State under its mutex and signal its condition
// variable; the loop sleeps on that variable, takes one job under the lock and runs it with the
// lock released. A stop request lets the queue drain, or hands it to the abandon callbacks when
// the request came from the worker thread itself.
struct QueuedJob {
    std::function<void()> run;
    std::function<void()> abandon;
};

} // namespace

struct DbWorker::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<QueuedJob> jobs;
    bool stopping = false;
    bool abandonQueued = false;
    std::function<void()> beforeEachJob;
    // Idle work (guarded by mutex): asked for, running, and what it is.
    bool idleArmed = false;
    bool idleRunning = false;
    std::chrono::milliseconds idleDelay{0};
    std::function<void()> idleWork;
    std::function<void()> idleInterrupt;

    // Reads guarded fields, so the mutex must be held; as a wait predicate it also covers a post
    // or stop that came before the wait began.
    bool hasWork() const { return stopping || !jobs.empty(); }

    // Waits out the idle delay; runs the idle work when nothing came meanwhile.
    // Called and returns with the lock held.
    void idleTurn(std::unique_lock<std::mutex>& lock) {
        // With a 500 ms delay and a job posted at 200 ms, this returns early with idleArmed still
        // set, and a full 500 ms starts again after the queue empties.
        if (wake.wait_for(lock, idleDelay, [this] { return hasWork(); }))
            return; // a job came first: the work waits for the next quiet spell
        // Cleared before the work runs, so an armIdle() made during it survives and earns another
        // turn.
        idleArmed = false;
        idleRunning = true;
        // Copied under the lock, because setIdleWork() may replace the member while the work runs
        // unlocked.
        const auto work = idleWork;
        lock.unlock();
        try {
            work();
        } catch (...) {
            // Housekeeping that fails is tried again when next asked for.
        }
        lock.lock();
        idleRunning = false;
    }

    void loop() {
        for (;;) {
            // Declared inside the iteration, so whatever the job captured is released before the
            // thread sleeps again.
            QueuedJob job;
            std::function<void()> before;
            {
                std::unique_lock lock(mutex);
                for (;;) {
                    wake.wait(lock, [this] { return hasWork() || (idleArmed && idleWork); });
                    if (hasWork())
                        break;
                    idleTurn(lock);
                }
                if (abandonQueued) {
                    std::deque<QueuedJob> left;
                    left.swap(jobs);
                    // Unlocked first, so an abandon callback may call post(), which then returns
                    // false instead of deadlocking.
                    lock.unlock();
                    for (auto& j : left)
                        if (j.abandon)
                            j.abandon();
                    return;
                }
                // Stopping alone does not end the loop: with three jobs queued, three more passes
                // run them and the fourth returns here.
                if (jobs.empty())
                    return; // stopping and drained
                job = std::move(jobs.front());
                jobs.pop_front();
                before = beforeEachJob;
            }
            if (before)
                before();
            job.run();
        }
    }
};

DbWorker::DbWorker() : _state(std::make_shared<State>()) {
    // The thread holds its own reference to State, which keeps the mutex and queue alive after a
    // detach.
    _thread = std::thread([state = _state] { state->loop(); });
    _threadId = _thread.get_id();
}

DbWorker::~DbWorker() {
    stop();
}

void DbWorker::stop() {
    {
        std::lock_guard lock(_state->mutex);
        _state->stopping = true;
        if (isCurrentThread())
            _state->abandonQueued = true;
        // Closing does not wait for housekeeping to finish.
        if (_state->idleRunning && _state->idleInterrupt)
            _state->idleInterrupt();
    }
    _state->wake.notify_all();
    if (!_thread.joinable())
        return;
    if (isCurrentThread())
        _thread.detach(); // ends by itself once the running job returns
    else
        _thread.join();
}

void DbWorker::setBeforeEachJob(std::function<void()> hook) {
    std::lock_guard lock(_state->mutex);
    _state->beforeEachJob = std::move(hook);
}

bool DbWorker::post(std::function<void()> job, std::function<void()> abandon) {
    {
        std::lock_guard lock(_state->mutex);
        if (_state->stopping)
            return false;
        _state->jobs.push_back({std::move(job), std::move(abandon)});
        // The interrupt runs with the worker's mutex held, so it must be brief and must not call
        // back into post(), armIdle() or stop().
        if (_state->idleRunning && _state->idleInterrupt)
            _state->idleInterrupt();
    }
    _state->wake.notify_one();
    return true;
}

void DbWorker::setIdleWork(std::chrono::milliseconds delay, std::function<void()> work,
                           std::function<void()> interrupt) {
    std::lock_guard lock(_state->mutex);
    _state->idleDelay = delay;
    _state->idleWork = std::move(work);
    _state->idleInterrupt = std::move(interrupt);
}

void DbWorker::armIdle() {
    {
        std::lock_guard lock(_state->mutex);
        _state->idleArmed = true;
    }
    _state->wake.notify_one();
}

void DbWorker::postAndWait(const std::function<void()>& job) {
    // Queuing from the worker thread would wait for a job that only this same thread could run.
    if (isCurrentThread()) {
        job();
        return;
    }
    struct Wait {
        std::mutex mutex;
        std::condition_variable cv;
        bool done = false;
        bool abandoned = false;
    };
    // Shared with the callbacks, so the mutex outlives a waiter that returns while finish() is
    // still unlocking it.
    auto wait = std::make_shared<Wait>();
    const auto finish = [wait](bool abandoned) {
        std::lock_guard lock(wait->mutex);
        wait->done = true;
        wait->abandoned = abandoned;
        wait->cv.notify_one();
    };
    const bool queued = post(
        [&job, finish] {
            job(); // the job catches its own exceptions
            finish(false);
        },
        [finish] { finish(true); });
    if (!queued)
        throw handleShutDownError();
    std::unique_lock lock(wait->mutex);
    wait->cv.wait(lock, [&] { return wait->done; });
    if (wait->abandoned)
        throw handleShutDownError();
}

} // namespace tamvoria
