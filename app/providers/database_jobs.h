// How a provider's build hands work off the UI thread: to the database handle's
// worker (statements run there in order), to its reading connection (reads
// that can wait) or to the shared thread pool (CPU work without SQL). Each job keeps what the build watched and read alive until it
// ends, so a rebuild or disposal meanwhile never frees a service under it.
#pragma once

#include "database/watch_query.h"
#include "providers/provider_container.h"

#include <QtConcurrent/QtConcurrentRun>

namespace tamvoria {

// job() on the handle's worker; watch and read what the job uses before calling.
template <class F> auto runOnDatabase(ProviderRef& ref, AppDatabase& db, F job) {
    return db.run([keep = ref.keepAlive(), job = std::move(job)]() mutable { return job(); });
}

// job(), which only reads, on the handle's reading connection beside the
// worker (AppDatabase::runRead): a sale never waits behind it.
template <class F> auto readOnDatabase(ProviderRef& ref, AppDatabase& db, F job) {
    return db.runRead([keep = ref.keepAlive(), job = std::move(job)]() mutable { return job(); });
}

// A watch query over `tables` whose query keeps the build's values alive.
template <class T, class F>
std::unique_ptr<QueryWatch<T>> watchOnDatabase(ProviderRef& ref, AppDatabase& db, QSet<QString> tables,
                                               F query) {
    std::function<T()> run = [keep = ref.keepAlive(), query = std::move(query)] { return query(); };
    return std::make_unique<QueryWatch<T>>(db, std::move(tables), std::move(run));
}

// job() on the shared thread pool.
template <class F> auto runInBackground(ProviderRef& ref, F job) {
    return QtConcurrent::run([keep = ref.keepAlive(), job = std::move(job)]() mutable { return job(); });
}

} // namespace tamvoria
