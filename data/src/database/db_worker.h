// One thread that runs queued jobs strictly in the order they were posted.
// Every statement of a database handle runs here, so SQLite never blocks the
// UI event loop and statements of one handle never interleave.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace tamvoria {

class DbWorker {
  public:
    DbWorker();
    ~DbWorker(); // runs what is queued, then stops
    DbWorker(const DbWorker&) = delete;
    DbWorker& operator=(const DbWorker&) = delete;

    void post(std::function<void()> job);
    // Runs the job on the worker and waits for it; runs it inline when already there.
    void postAndWait(const std::function<void()>& job);
    bool isCurrentThread() const { return std::this_thread::get_id() == _thread.get_id(); }

  private:
    void loop();

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::function<void()>> _jobs;
    bool _stopping = false;
    std::thread _thread;
};

} // namespace tamvoria
