// Subscription of a watch to the handle's change notifications.
#include "database/watch_query.h"

namespace tamvoria {

QueryWatchBase::QueryWatchBase(AppDatabase& db, QSet<QString> tables, QObject* parent)
    : QObject(parent), _db(&db), _tables(std::move(tables)) {
    connect(&db, &AppDatabase::tablesChanged, this, &QueryWatchBase::onTablesChanged);
}

void QueryWatchBase::onTablesChanged(const QSet<QString>& tables) {
    if (_tables.intersects(tables))
        rerun();
}

} // namespace tamvoria
