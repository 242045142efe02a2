// The row signals of a model as a view sees them, as short words
// ("insert 2-2", "remove 0-1", "move 4-4>0", "change 3-3", "layout", "reset"),
// for tests that check a change reached a list the way it should.
#pragma once

#include <QAbstractItemModel>
#include <QStringList>

#include <utility>

namespace tamvoria::test {

class ModelSignalLog {
  public:
    explicit ModelSignalLog(QAbstractItemModel& m) {
        QObject::connect(&m, &QAbstractItemModel::rowsInserted, &_context,
                         [this](const QModelIndex&, int f, int l) {
                             _log << QStringLiteral("insert %1-%2").arg(f).arg(l);
                         });
        QObject::connect(&m, &QAbstractItemModel::rowsRemoved, &_context,
                         [this](const QModelIndex&, int f, int l) {
                             _log << QStringLiteral("remove %1-%2").arg(f).arg(l);
                         });
        QObject::connect(&m, &QAbstractItemModel::rowsMoved, &_context,
                         [this](const QModelIndex&, int f, int l, const QModelIndex&, int d) {
                             _log << QStringLiteral("move %1-%2>%3").arg(f).arg(l).arg(d);
                         });
        QObject::connect(&m, &QAbstractItemModel::dataChanged, &_context,
                         [this](const QModelIndex& a, const QModelIndex& b) {
                             _log << QStringLiteral("change %1-%2").arg(a.row()).arg(b.row());
                         });
        QObject::connect(&m, &QAbstractItemModel::layoutChanged, &_context,
                         [this] { _log << QStringLiteral("layout"); });
        QObject::connect(&m, &QAbstractItemModel::modelReset, &_context,
                         [this] { _log << QStringLiteral("reset"); });
    }
    // What was seen since the last call.
    QStringList take() { return std::exchange(_log, {}); }

  private:
    QStringList _log;
    QObject _context; // the connections end with the log
};

} // namespace tamvoria::test
