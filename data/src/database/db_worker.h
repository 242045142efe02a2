// One thread that runs queued jobs strictly in the order they were posted.
// Every statement of a database handle runs here, so SQLite never blocks the
// UI event loop and statements of one handle never interleave.
//
// 1. Running: jobs are taken in posting order.
// 2. Idle: no job queued. When the handle has asked for idle work (armIdle),
//    it runs once the queue has stayed empty for the idle delay; a job posted
//    while it runs calls its interrupt, so housekeeping never holds up a sale.
// 3. Stopping: no job is accepted any more and idle work is skipped. Stopped
//    from another thread, the queued jobs still run and the thread is joined;
//    stopped from inside one of its own jobs, the queued jobs are abandoned and
//    the thread ends by itself after that job (a thread cannot join itself).
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace tamvoria {

class DbWorker {
  public:
    DbWorker();
    ~DbWorker(); // stop()
    DbWorker(const DbWorker&) = delete;
    DbWorker& operator=(const DbWorker&) = delete;

    // Queues a job. `abandon` runs instead of `job` when the worker stops before
    // reaching it. Returns false, queuing nothing, once the worker is stopping.
    bool post(std::function<void()> job, std::function<void()> abandon = {});
    // Runs the job on the worker and waits for it; runs it inline when already
    // there. Throws DatabaseError when the worker is stopping.
    void postAndWait(const std::function<void()>& job);
    bool isCurrentThread() const { return std::this_thread::get_id() == _threadId; }
    // Runs on the worker before each queued job (not before one run inline).
    // Set it before posting the first job.
    void setBeforeEachJob(std::function<void()> hook);
    // Refuses new jobs and ends the thread as the states above say. Idempotent.
    void stop();

    // The work done when idle, and how to cut it short. `interrupt` is called
    // from the posting thread, only while `work` runs. Set before arming.
    void setIdleWork(std::chrono::milliseconds delay, std::function<void()> work,
                     std::function<void()> interrupt);
    // Asks for the idle work once (again); safe from any thread.
    void armIdle();

  private:
    struct State;
    std::shared_ptr<State> _state; // shared with the thread, which may outlive this object
    std::thread _thread;
    std::thread::id _threadId;
};

} // namespace tamvoria
