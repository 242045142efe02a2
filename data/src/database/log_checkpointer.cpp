// The quiet-spell checkpoint's own thread and connection.
#include "database/log_checkpointer.h"

#include "connection/native/sqlite_connection.h"
#include "core/logger.h"

#include <memory>

namespace tamvoria {

namespace {

constexpr std::chrono::milliseconds kPartRetryPause{300};

} // namespace

LogCheckpointer::LogCheckpointer(QString path, std::chrono::milliseconds quietSpell)
    : _path(std::move(path)), _quietSpell(quietSpell), _thread([this] { loop(); }) {}

LogCheckpointer::~LogCheckpointer() {
    {
        std::unique_lock lock(_mutex);
        _stopping = true;
        _wake.notify_all();
        // SQLite forgets an interrupt that comes before the checkpoint has
        // begun, so it is repeated until the checkpoint has returned.
        while (_running) {
            _running->interrupt();
            _wake.wait_for(lock, std::chrono::milliseconds(5));
        }
    }
    _thread.join();
}

void LogCheckpointer::ask() {
    std::lock_guard lock(_mutex);
    _asked = true;
    _lastAsk = Clock::now();
    _wake.notify_all();
}

bool LogCheckpointer::waitForQuiet(std::unique_lock<std::mutex>& lock) {
    for (;;) {
        _wake.wait(lock, [this] { return _stopping || _asked; });
        if (_stopping)
            return false;
        const Clock::time_point due = _lastAsk + _quietSpell;
        // A later ask moves the spell on.
        if (!_wake.wait_until(lock, due, [&] { return _stopping || _lastAsk + _quietSpell > due; }))
            return true;
        if (_stopping)
            return false;
    }
}

CheckpointResult LogCheckpointer::checkpointOnce(std::unique_lock<std::mutex>& lock, SqliteConnection*& connection) {
    _running = connection;
    lock.unlock();
    CheckpointResult done;
    try {
        done = checkpointPassively(*connection);
    } catch (...) {
    }
    lock.lock();
    _running = nullptr;
    _wake.notify_all();
    return done;
}

void LogCheckpointer::loop() {
    std::unique_ptr<SqliteConnection> connection;
    std::unique_lock lock(_mutex);
    while (waitForQuiet(lock)) {
        _asked = false;
        if (!connection) {
            lock.unlock();
            try {
                connection = std::make_unique<SqliteConnection>(_path, SqliteConnection::Mode::ReadWrite);
                // A connection learns that the file is on the log from its
                // first read; until then a checkpoint finds no log to copy.
                connection->select(QStringLiteral("SELECT count(*) FROM sqlite_master"));
            } catch (const std::exception& e) {
                connection.reset();
                Logger::info(QStringLiteral("The log's checkpoint could not open the company file"),
                             QString::fromUtf8(e.what()));
            }
            lock.lock();
            if (!connection || _stopping)
                continue;
        }
        SqliteConnection* c = connection.get();
        const CheckpointResult done = checkpointOnce(lock, c);
        // Part done (a reader of another connection holds the rest): tried
        // again after a pause, as if asked then, for as long as that reader
        // reads. Nothing copied at all waits for the next ask.
        if (!_stopping && !done.interrupted && !done.complete && done.copiedPages > 0) {
            _asked = true;
            _lastAsk = Clock::now() + kPartRetryPause;
        }
    }
    lock.unlock();
    connection.reset(); // before the destructor's join returns
}

} // namespace tamvoria
