// The reading connection beside a handle's worker.
#include "database/reading_beside.h"

namespace tamvoria {

ReadingBeside::ReadingBeside(const QString& path) : _path(path), _thread(std::make_unique<DbWorker>()) {}

ReadingBeside::~ReadingBeside() {
    if (_thread->isCurrentThread()) {
        _conn.reset();
        _thread->stop();
        return;
    }
    _thread->stop();
    // The thread has ended: nothing uses the connection any more.
    _conn.reset();
}

bool ReadingBeside::post(std::function<void()> job, std::function<void()> abandon) {
    return _thread->post(std::move(job), std::move(abandon));
}

SqliteConnection& ReadingBeside::connection() {
    if (!_conn) {
        auto conn = std::make_unique<SqliteConnection>(_path, SqliteConnection::Mode::ReadOnly);
        conn->executeScript(QStringLiteral("PRAGMA query_only = ON"));
        _conn = std::move(conn);
    }
    return *_conn;
}

} // namespace tamvoria
