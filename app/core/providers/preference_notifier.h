// Base of the state holders whose state lives in the database settings table
// (appearance, language, workspace): reads and writes go to the handle's worker,
// never the UI thread. States of the holder:
//   1. loading: created with its default state; the stored value is being read.
//   2. loaded: whenLoaded() has finished (including a write the load made).
//   3. disposed: its provider let it go; writes are skipped and finish at once.
#pragma once

#include <QFuture>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

template <typename T> class QPromise;

namespace tamvoria {

class AppDatabase;

class PreferenceNotifier : public QObject {
    Q_OBJECT
  public:
    ~PreferenceNotifier() override;

    QFuture<void> whenLoaded() const;
    void dispose() { _disposed = true; }
    bool isDisposed() const { return _disposed; }

  signals:
    // After every published state.
    void changed();

  protected:
    PreferenceNotifier(AppDatabase& db, QObject* parent);

    // Reads `key`, then hands its value (none when absent) to onValue on this
    // object's thread; onValue returns the write it started, if any. A failed
    // read is logged and ends the load.
    void startLoad(const QString& key, std::function<QFuture<void>(const std::optional<QString>&)> onValue);
    QFuture<void> writeSetting(const QString& key, const QString& value) const;

  private:
    void finishLoad();

    AppDatabase& _db;
    bool _disposed = false;
    std::shared_ptr<QPromise<void>> _loaded;
};

} // namespace tamvoria
