// The daily automatic backup on a thread of its own, once the main window is
// up: the copy never waits in the handle's queue and never holds a sale up.
//
// 1. Running: the copy reads the file beside the handle and reports its share
//    done to AutoBackupActivity, which the sidebar badge shows.
// 2. Ended: the future holds the written path, or none (not due, failed, or
//    stopped); the activity is idle again and tells whether the run failed.
// Destroying a run stops the copy at its next step and waits for the thread,
// so quitting leaves no half-written file and no reader on the company file;
// the backup, never recorded as done, is due again at the next start.
#pragma once

#include <QFuture>
#include <QObject>
#include <QString>

#include "backup/database_backup/database_backup.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace tamvoria {

// What the automatic backup is doing now: written from the copy's thread,
// read and announced on the UI thread.
class AutoBackupActivity final : public QObject {
    Q_OBJECT
  public:
    static AutoBackupActivity& instance();

    // The whole percent copied while a copy runs; none otherwise.
    std::optional<int> percent() const;
    // From any thread; changed() follows on this object's thread when the
    // whole percent moved.
    void report(std::optional<int> percent);
    // Whether the last run failed (a stop by quitting is none); from any
    // thread, changed() following when it turned.
    bool lastRunFailed() const { return _failed.load(); }
    void reportFailed(bool failed);

  signals:
    void changed();

  private:
    void announce();

    static constexpr int kIdle = -1;
    std::atomic<int> _percent{kIdle};
    std::atomic<bool> _failed{false};
};

class AutoBackupRun {
  public:
    // The backup's work given the progress it reports to (and is stopped by):
    // in the application, BackupService::runAutoBackupIfDue.
    using Work = std::function<std::optional<QString>(const BackupCopyProgress&)>;

    // `keepAlive` holds what `work` stands on until the thread has ended.
    AutoBackupRun(Work work, std::shared_ptr<const void> keepAlive);
    ~AutoBackupRun();
    AutoBackupRun(const AutoBackupRun&) = delete;
    AutoBackupRun& operator=(const AutoBackupRun&) = delete;

    QFuture<std::optional<QString>> future() const { return _future; }

  private:
    std::atomic<bool> _stop{false};
    QFuture<std::optional<QString>> _future;
    std::thread _thread;
};

} // namespace tamvoria
