// Copies the write-ahead log back into the company file on a thread and a
// connection of its own, when the handle asks (once its worker has been quiet
// for a while, or at once when the log has grown while sales come without a
// pause). A passive checkpoint takes no lock a writer needs, so a sale
// commits while the checkpoint copies pages and syncs the file, instead of
// waiting behind those syncs on the handle's worker.
//
// It lives exactly as long as the handle's connection: its destructor cuts a
// running checkpoint short, closes its connection and joins the thread. So
// when the handle closes (to leave the log, or before a restore or an import
// replaces the file) no other connection is left on the file.
#pragma once

#include "database/write_ahead_log.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace tamvoria {

class SqliteConnection;

class LogCheckpointer {
  public:
    LogCheckpointer(QString path, std::chrono::milliseconds quietSpell);
    ~LogCheckpointer();
    LogCheckpointer(const LogCheckpointer&) = delete;
    LogCheckpointer& operator=(const LogCheckpointer&) = delete;

    // Checkpoint once no further ask came for the quiet spell. Safe from any
    // thread.
    void ask();

  private:
    using Clock = std::chrono::steady_clock;
    void loop();
    // Waits for a quiet spell after the last ask; false when stopping.
    bool waitForQuiet(std::unique_lock<std::mutex>& lock);
    CheckpointResult checkpointOnce(std::unique_lock<std::mutex>& lock, SqliteConnection*& connection);

    const QString _path;
    const std::chrono::milliseconds _quietSpell;
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _asked = false;
    bool _stopping = false;
    Clock::time_point _lastAsk;
    // The connection while a checkpoint runs on it, for the destructor to cut short.
    SqliteConnection* _running = nullptr;
    std::thread _thread; // last: started once the rest is set
};

} // namespace tamvoria
