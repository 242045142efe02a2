// What the list and detail providers share about the signed-in company: the
// pair of dependencies that makes a value follow every write of its company,
// lists that are empty without a company, and look-ups by id that show only
// the company's own rows (an id from a route may name any company's row).
#pragma once

#include "database/app_database.h"
#include "providers/database_jobs.h"
#include "providers/providers.h"

#include <optional>

namespace tamvoria {

// Watches the data-revision counter and the tenant id; none means the value is
// its empty result and no repository is asked.
std::optional<QString> watchRevisionAndTenant(ProviderRef& ref);

// A value that follows every write of its company: `empty` at once without a
// company (nothing is built or asked), else query(source, tenantId) beside the
// handle's worker as one consistent read.
template <class T, class Source, class Query>
QFuture<T> queryForTenant(ProviderRef& ref, const ValueProvider<Source>& source, T empty, Query query) {
    const auto tenant = watchRevisionAndTenant(ref);
    if (!tenant)
        return readyFuture(std::move(empty));
    Source& from = ref.watch(source);
    AppDatabase& db = ref.watch(databaseProvider);
    return readOnDatabase(ref, db, [&db, &from, tenantId = *tenant, query = std::move(query)]() -> T {
        return db.readTransaction([&]() -> T { return query(from, tenantId); });
    });
}

// Publishes one empty list without a company; otherwise follows the watch
// query that watchFor(tenantId) makes, each result mapped by map.
template <class T, class MakeWatch, class Map>
void followTenantList(ProviderRef& ref, const StreamSink<T>& sink, MakeWatch watchFor, Map map) {
    const auto tenant = ref.watch(currentTenantIdProvider);
    if (!tenant) {
        sink.add(T());
        return;
    }
    sink.listen(watchFor(*tenant), std::move(map));
}

template <class T, class MakeWatch>
void followTenantList(ProviderRef& ref, const StreamSink<T>& sink, MakeWatch watchFor) {
    followTenantList(ref, sink, std::move(watchFor), [](T&& result) -> T { return std::move(result); });
}

// The row when it belongs to the company, else none.
template <class Row> std::optional<Row> ownRow(std::optional<Row> row, const QString& tenantId) {
    if (row && row->tenantId == tenantId)
        return row;
    return std::nullopt;
}

} // namespace tamvoria
