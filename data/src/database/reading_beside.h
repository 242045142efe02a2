// The handle's reading connection: a read-only connection on the company file
// and a thread of its own, for the reads that can wait (the long lists, the
// dashboards). On the write-ahead log a reader and the one writer run side by
// side, so a sale's posting on the handle's worker never queues behind one of
// them. Each read runs as one read transaction, begun when the read starts:
// it sees every write committed before it was issued, and one snapshot
// throughout.
//
// 1. Made: no connection yet; the first read opens it on the reading thread.
// 2. Open: reads run in the order issued, one at a time.
// 3. Destroyed: queued reads still run, then the connection closes on its
//    thread and the thread is joined (from inside one of its own reads: the
//    queued reads are abandoned and the thread ends after that read).
#pragma once

#include "connection/native/sqlite_connection.h"
#include "database/db_worker.h"

#include <memory>

namespace tamvoria {

class ReadingBeside {
  public:
    explicit ReadingBeside(const QString& path);
    ~ReadingBeside();
    ReadingBeside(const ReadingBeside&) = delete;
    ReadingBeside& operator=(const ReadingBeside&) = delete;

    // Queues a read; `abandon` runs instead when the thread stops before it.
    // False, nothing queued, once stopping has begun.
    bool post(std::function<void()> job, std::function<void()> abandon);
    bool isCurrentThread() const { return _thread->isCurrentThread(); }
    // The reading thread only; opens the connection when it is not open.
    SqliteConnection& connection();

  private:
    QString _path;
    std::unique_ptr<SqliteConnection> _conn;
    std::unique_ptr<DbWorker> _thread; // last member: stopped (joined) first
};

} // namespace tamvoria
