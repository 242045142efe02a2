// A select that follows the database: it runs once at creation and again after
// every committed write to one of the tables it reads. Results arrive on the
// thread that owns the watch (the UI thread), the query itself runs beside the
// handle's worker (AppDatabase::runRead), so no write waits for it. Lists and
// reports hold one per visible query.
#pragma once

#include "core/ui_thread_future.h"
#include "database/app_database.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace tamvoria {

class QueryWatchBase : public QObject {
    Q_OBJECT
  public:
    QueryWatchBase(AppDatabase& db, QSet<QString> tables, QObject* parent);

  signals:
    // A new result is in; read it with latest().
    void updated();
    // The query failed; the previous result stays.
    void failed(const QString& message);

  protected:
    virtual void rerun() = 0;
    void onTablesChanged(const QSet<QString>& tables);

    QPointer<AppDatabase> _db;
    std::shared_ptr<std::atomic<bool>> _alive = std::make_shared<std::atomic<bool>>(true);
    QSet<QString> _tables;
    bool _running = false;
    bool _stale = false;
};

template <class T> class QueryWatch final : public QueryWatchBase {
  public:
    QueryWatch(AppDatabase& db, QSet<QString> tables, std::function<T()> query, QObject* parent = nullptr)
        : QueryWatchBase(db, std::move(tables), parent), _query(std::move(query)) {
        // Queued, so whoever builds the watch can connect to `updated` before the first result.
        QMetaObject::invokeMethod(
            this, [this] { rerun(); }, Qt::QueuedConnection);
    }

    ~QueryWatch() override { _alive->store(false); }

    const std::optional<T>& latest() const { return _latest; }
    // Moves the latest result out for a consumer that keeps it itself; latest()
    // is empty after, until the next result.
    std::optional<T> takeLatest() { return std::exchange(_latest, std::nullopt); }

  protected:
    void rerun() override {
        if (!_db)
            return;
        // One run at a time; a change during a run asks for one more afterwards.
        if (_running) {
            _stale = true;
            return;
        }
        _running = true;
        _stale = false;
        auto query = _query;
        // A run still queued when the watch goes away must not touch what the query captured.
        // The result travels in a shared box and is moved out of it here: a list of
        // many rows is never copied on this thread.
        QFuture<std::shared_ptr<T>> future = _db->runRead([query, alive = _alive] {
            if (!alive->load())
                throw handleShutDownError();
            return std::make_shared<T>(query());
        });
        // Taken on the UI thread: the watch may be deleted there while the run
        // ends on the worker.
        onUiThread(future)
            .then(this,
                  [this](std::shared_ptr<T> result) {
                      _latest = std::move(*result);
                      finish();
                      emit updated();
                  })
            .onFailed(this, [this](const std::exception& e) {
                finish();
                emit failed(QString::fromUtf8(e.what()));
            });
    }

  private:
    void finish() {
        _running = false;
        if (_stale)
            rerun();
    }

    std::function<T()> _query;
    std::optional<T> _latest;
};

} // namespace tamvoria
