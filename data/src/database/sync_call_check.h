// A check tests switch on to catch a synchronous call of a database handle
// (select, execute, transaction, a table write...) made from the thread that
// runs the application's event loop: the UI must go through AppDatabase::run.
// Off unless a handler is installed; then each such call reaches the handler
// on the calling thread before it runs. Asynchronous run() is never reported.
#pragma once

#include <atomic>
#include <functional>

namespace tamvoria {

class SyncCallCheck {
  public:
    using Handler = std::function<void()>;

    // Installs the handler (an empty one switches the check off); returns the
    // previous one. Install and remove it on the UI thread only.
    static Handler setHandler(Handler handler);

    // Called by a handle before a synchronous call leaves for its worker.
    static void noteSyncCall() {
        if (_on.load(std::memory_order_relaxed))
            reportIfUiThread();
    }

  private:
    static void reportIfUiThread();
    static std::atomic<bool> _on;
};

} // namespace tamvoria
