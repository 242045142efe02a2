// The global search's records read on a thread and a read-only connection of
// their own, right after start-up, so that neither the first window nor the
// handle's worker (and the sales it writes) waits for the seconds a large
// company's records take. The handle collects the rows it writes meanwhile and
// takes the records over at the next search (GlobalSearchService).
//
// 1. Reading: the thread reads one snapshot of the file (the write-ahead log
//    lets the handle write beside it).
// 2. Done: the records, or none when reading failed or was called off.
// 3. Called off: the owner went away (the handle closed); the thread stops at
//    the next row and is joined.
#pragma once

#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace tamvoria {

class GlobalSearchRecords;
class SqliteConnection;

class BackgroundSearchBuild {
  public:
    // Reads `into` from the connection; stops early, leaving it unready, once
    // `calledOff` is set.
    using Reader = std::function<void(SqliteConnection& connection, GlobalSearchRecords& into,
                                      const std::atomic<bool>& calledOff)>;

    // Starts reading the company's records of the file at `path`. The handle's
    // data version when the build was asked for tells, at take-over, whether
    // another connection has written since.
    BackgroundSearchBuild(const QString& path, const QString& tenant, qint64 dataVersion, Reader reader);
    ~BackgroundSearchBuild(); // calls the reading off and joins the thread

    const QString& tenant() const { return _tenant; }
    qint64 dataVersion() const { return _dataVersion; }
    // Waits for the reading to end; the records read, or null.
    std::unique_ptr<GlobalSearchRecords> take();
    // The reading has ended (take() would not wait).
    bool isDone();
    // The records as far as they are read (their kindsRead says which kinds
    // are whole); alive until take() or the build's end. Null once taken.
    const GlobalSearchRecords* reading() const { return _records.get(); }

  private:
    const QString _tenant;
    const qint64 _dataVersion;
    std::mutex _mutex;
    std::condition_variable _finished;
    bool _done = false;
    bool _read = false; // every record was read
    // Made before the thread starts and freed only by its owner, never by the
    // thread, since a search may be reading its finished kinds.
    std::unique_ptr<GlobalSearchRecords> _records;
    std::atomic<bool> _calledOff{false};
    std::thread _thread; // last: started once everything above exists
};

} // namespace tamvoria
