// The automatic backup's thread, its stop at quit and its progress record.
#include "core/services/auto_backup_run.h"

#include "core/utils/app_logger.h"
#include "core/utils/give_way.h"

#include <QCoreApplication>
#include <QPromise>

#include <algorithm>
#include <cmath>

namespace tamvoria {

// Runs one backup on a thread of its own and publishes its progress and failure through a single
// shared activity object. The backup thread writes the two atomics, other threads may read them,
// and the change signal is emitted from the activity's own thread. The activity is created on
// first use, moved to the application's thread when there is an application, and never deleted, so
// a thread can report to it at any time.
AutoBackupActivity& AutoBackupActivity::instance() {
    static AutoBackupActivity* activity = [] {
        auto* a = new AutoBackupActivity;
        if (QCoreApplication::instance())
            a->moveToThread(QCoreApplication::instance()->thread());
        return a;
    }();
    return *activity;
}

std::optional<int> AutoBackupActivity::percent() const {
    const int p = _percent.load();
    return p == kIdle ? std::nullopt : std::optional<int>(p);
}

void AutoBackupActivity::report(std::optional<int> percent) {
    // Values outside the range are pulled in, 137 to 100 and -5 to 0. exchange returns the
    // previous value, so reporting the same percent twice announces nothing.
    const int p = percent ? std::clamp(*percent, 0, 100) : kIdle;
    if (_percent.exchange(p) != p)
        announce();
}

void AutoBackupActivity::reportFailed(bool failed) {
    if (_failed.exchange(failed) != failed)
        announce();
}

void AutoBackupActivity::announce() {
    // Queued, so that a report from the backup thread doesn't run the listeners there.
    QMetaObject::invokeMethod(this, [this] { emit changed(); }, Qt::QueuedConnection);
}

AutoBackupRun::AutoBackupRun(Work work, std::shared_ptr<const void> keepAlive) {
    QPromise<std::optional<QString>> promise;
    promise.start();
    _future = promise.future();
    // The thread uses this object's stop flag, so the object has to outlive it; the destructor's
    // join sees to that. keep is never read: it holds its object alive as long as the thread's
    // function exists.
    _thread = std::thread([this, work = std::move(work), keep = std::move(keepAlive), promise = std::move(promise)]() mutable {
        giveWayToTheRest();
        AutoBackupActivity& activity = AutoBackupActivity::instance();
        std::optional<QString> written;
        try {
            written = work([this, &activity](double done) {
                // Rounded down, so 0.999 shows 99 and 100 appears only when the work is done. The
                // answer false tells the work to stop.
                activity.report(int(std::floor(done * 100)));
                return !_stop.load();
            });
            activity.reportFailed(false);
        } catch (const BackupCancelled&) {
            // A stop is no failure: the failed flag keeps what the last finished run left in it.
            AppLogger::i(QStringLiteral("The automatic backup was stopped by quitting; it runs at the next start"));
        } catch (const std::exception& e) {
            AppLogger::e(QStringLiteral("Automatic backup failed"), e);
            activity.reportFailed(true);
        } catch (...) {
            AppLogger::e(QStringLiteral("Automatic backup failed"));
            activity.reportFailed(true);
        }
        // Progress goes back to idle on every outcome, before the future finishes, so whoever
        // waits for the future finds no stale percent.
        activity.report(std::nullopt);
        // After a stop or a failure the result is an empty optional; the future itself doesn't
        // carry the exception.
        promise.addResult(written);
        promise.finish();
    });
}

AutoBackupRun::~AutoBackupRun() {
    // Set before the join, which would otherwise wait for the whole backup. The work learns of it
    // at its next progress call, so the destructor blocks until then at least.
    _stop = true;
    _thread.join();
}

} // namespace tamvoria
