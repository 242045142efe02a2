// Journal pragmas, passive checkpoints and the return to the rollback journal.
#include "database/write_ahead_log.h"

#include "connection/native/sqlite_connection.h"
#include "core/logger.h"
#include "database/database_errors.h"

#include <QDeadlineTimer>
#include <QThread>

#include <sqlite3.h>

namespace tamvoria {

namespace {

// Large enough for the checkpoints of a quiet spell and of a busy counter to
// reuse the log file rather than grow and shrink it (a log that grows syncs
// its new length on every commit); past it the file is cut back after a
// checkpoint.
constexpr qint64 kLogSizeLimitBytes = 16 * 1024 * 1024;

constexpr unsigned long kSwitchRetryMs = 10;

QString journalModeOf(SqliteConnection& connection, const QString& pragma) {
    return connection.select(pragma).at(0).at(0).toText().toLower();
}

// Runs f without waiting for other connections' locks.
template <class F> void withoutWaiting(SqliteConnection& connection, F&& f) {
    connection.setBusyTimeout(0);
    try {
        f();
    } catch (...) {
        connection.setBusyTimeout(SqliteConnection::kBusyTimeoutMs);
        throw;
    }
    connection.setBusyTimeout(SqliteConnection::kBusyTimeoutMs);
}

// Taking the log needs the file to itself. SQLite asks for that from inside
// the statement's read of the file and so gives up at once instead of calling
// the busy handler: the statement is tried again here, for as long as any
// other statement would wait.
QString switchToLog(SqliteConnection& connection) {
    const QDeadlineTimer deadline(SqliteConnection::kBusyTimeoutMs);
    for (;;) {
        try {
            return journalModeOf(connection, QStringLiteral("PRAGMA journal_mode = WAL"));
        } catch (const DatabaseError& e) {
            if (e.primaryCode() != SQLITE_BUSY || deadline.hasExpired())
                throw;
        }
        QThread::msleep(kSwitchRetryMs);
    }
}

// How a handle commits on the journal it runs: on the log, a commit is
// durable once the log is synced; on the rollback journal, once the journal's
// removal is synced in the folder.
JournalMode keepJournal(SqliteConnection& connection, const QString& mode) {
    if (mode == u"wal") {
        connection.executeScript(QStringLiteral("PRAGMA synchronous = FULL; PRAGMA journal_size_limit = %1")
                                     .arg(kLogSizeLimitBytes));
        return JournalMode::writeAheadLog;
    }
    connection.executeScript(QStringLiteral("PRAGMA synchronous = EXTRA"));
    return JournalMode::rollback;
}

} // namespace

JournalMode applyJournalSettings(SqliteConnection& connection, const JournalSettings& settings) {
    if (!settings.writeAheadLog) {
        connection.executeScript(QStringLiteral("PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL"));
        return JournalMode::rollback;
    }
    if (!settings.switchJournal)
        return keepJournal(connection, journalModeOf(connection, QStringLiteral("PRAGMA journal_mode")));
    QString mode;
    try {
        // Taking the log rewrites the file header, a write: it waits for
        // another connection's write like every other statement, so that
        // handles opened at the same moment all end up on the log.
        mode = switchToLog(connection);
    } catch (const DatabaseError& e) {
        Logger::info(QStringLiteral("The company file's journal could not be switched"), QString::fromUtf8(e.what()));
    }
    if (mode != u"wal") {
        // Another connection may have switched the file all the same: the
        // file's own mode decides how this one commits and checkpoints.
        try {
            mode = journalModeOf(connection, QStringLiteral("PRAGMA journal_mode"));
        } catch (const DatabaseError&) {
        }
    }
    if (mode != u"wal")
        Logger::info(QStringLiteral("The company file stays on its rollback journal"));
    return keepJournal(connection, mode);
}

CheckpointResult checkpointPassively(SqliteConnection& connection) {
    CheckpointResult result;
    int logPages = -1, copied = -1;
    const int rc =
        sqlite3_wal_checkpoint_v2(connection.handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &logPages, &copied);
    result.interrupted = (rc & 0xff) == SQLITE_INTERRUPT;
    if (rc == SQLITE_OK) {
        result.logPages = std::max(logPages, 0);
        result.copiedPages = std::max(copied, 0);
        result.complete = result.copiedPages >= result.logPages;
    }
    return result;
}

void leaveWriteAheadLog(SqliteConnection& connection) {
    try {
        if (!connection.inAutocommit() || journalModeOf(connection, QStringLiteral("PRAGMA journal_mode")) != u"wal")
            return;
        // Refused at once while another connection has the file open.
        withoutWaiting(connection, [&] { connection.select(QStringLiteral("PRAGMA journal_mode = DELETE")); });
    } catch (const std::exception&) {
        // Another connection has the file open: the log stays for the last one to close.
    }
}

} // namespace tamvoria
