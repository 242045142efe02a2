// FIFO job thread of a database handle.
#include "database/db_worker.h"

namespace tamvoria {

DbWorker::DbWorker() : _thread([this] { loop(); }) {}

DbWorker::~DbWorker() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    if (_thread.joinable())
        _thread.join();
}

void DbWorker::post(std::function<void()> job) {
    {
        std::lock_guard lock(_mutex);
        _jobs.push_back(std::move(job));
    }
    _wake.notify_one();
}

void DbWorker::postAndWait(const std::function<void()>& job) {
    if (isCurrentThread()) {
        job();
        return;
    }
    std::mutex doneMutex;
    std::condition_variable doneCv;
    bool done = false;
    post([&] {
        job(); // the job catches its own exceptions
        std::lock_guard lock(doneMutex);
        done = true;
        doneCv.notify_one();
    });
    std::unique_lock lock(doneMutex);
    doneCv.wait(lock, [&] { return done; });
}

void DbWorker::loop() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
            if (_jobs.empty())
                return; // stopping and drained
            job = std::move(_jobs.front());
            _jobs.pop_front();
        }
        job();
    }
}

} // namespace tamvoria
