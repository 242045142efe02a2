// The reading thread of the search records and its hand-over.
#include "services/global_search_build.h"

#include "connection/native/sqlite_connection.h"
#include "core/logger.h"
#include "services/global_search_records.h"

namespace tamvoria {

BackgroundSearchBuild::BackgroundSearchBuild(const QString& path, const QString& tenant, qint64 dataVersion,
                                             Reader reader)
    : _tenant(tenant), _dataVersion(dataVersion), _records(std::make_unique<GlobalSearchRecords>()) {
    _thread = std::thread([this, path, reader = std::move(reader)] {
        GlobalSearchRecords& records = *_records;
        bool read = false;
        try {
            SqliteConnection connection(path, SqliteConnection::Mode::ReadOnly);
            // The explicit transaction makes the statements the reader runs see the same state of
            // the file; without it, a commit between two of them could leave one kind newer than
            // another.
            connection.executeScript(QStringLiteral("BEGIN"));
            reader(connection, records, _calledOff);
            connection.executeScript(QStringLiteral("COMMIT"));
            // A reader that was called off returns normally but leaves `ready` unset, so a partial
            // reading is not passed off as a whole one.
            read = records.ready;
        } catch (const std::exception& e) {
            Logger::warning(QStringLiteral("The search records could not be read ahead"), QString::fromUtf8(e.what()));
        }
        // Reached after a failure too, so a caller waiting in take() is woken whichever way the
        // reading ended.
        std::lock_guard lock(_mutex);
        _read = read;
        _done = true;
        _finished.notify_all();
    });
}

BackgroundSearchBuild::~BackgroundSearchBuild() {
    // The flag goes up before the join, which would otherwise last as long as the whole reading.
    _calledOff = true;
    _thread.join();
}

bool BackgroundSearchBuild::isDone() {
    std::lock_guard lock(_mutex);
    return _done;
}

std::unique_ptr<GlobalSearchRecords> BackgroundSearchBuild::take() {
    std::unique_lock lock(_mutex);
    _finished.wait(lock, [this] { return _done; });
    std::unique_ptr<GlobalSearchRecords> records = std::move(_records);
    // The records leave the build even when the reading failed: the partial ones are freed here,
    // and reading() is null from then on.
    return _read ? std::move(records) : nullptr;
}

} // namespace tamvoria
