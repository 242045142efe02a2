// The promise behind a database job's future, finished exactly once.
//
// QPromise finishes its future a second time when it is destroyed and the
// future does not look finished. A reader that takes the result
// (QFuture::takeResult) resets the future's state, so a job dropped by its
// thread after such a reader ran would report "finished" again, from that
// thread, and run the continuations once more over an emptied result. This
// promise remembers that it finished instead of asking the future; it still
// cancels and finishes a future whose job was dropped without running, so no
// waiter hangs.
#pragma once

#include <QFuture>
#include <QFutureInterface>

#include <exception>
#include <utility>

namespace tamvoria {

template <class R> class JobPromise : private QFutureInterface<R> {
  public:
    JobPromise() { this->reportStarted(); }
    ~JobPromise() {
        if (!_finished) {
            this->reportCanceled();
            finish();
        }
        // A continuation holds its parent's future: let go of it, or the two keep each other.
        this->cleanContinuation();
    }
    JobPromise(const JobPromise&) = delete;
    JobPromise& operator=(const JobPromise&) = delete;

    QFuture<R> future() { return QFutureInterface<R>::future(); }
    template <class V> void addResult(V&& value) { this->reportResult(std::forward<V>(value)); }
    void setException(std::exception_ptr error) { this->reportException(error); }
    void finish() {
        _finished = true;
        QFutureInterface<R>::reportFinished();
    }

  private:
    bool _finished = false;
};

} // namespace tamvoria
