// The change subscription of a followed list: the rows named for its tables
// are merged while a read runs, and read after it in one go.
#include "core/models/followed_list.h"

namespace tamvoria {

quint64 orderKeyDigest(const QVariant& key) {
    // A fixed seed: the digest is compared only within one run, but must not
    // change between the reads it compares.
    constexpr size_t seed = 0x9e3779b97f4a7c15ULL;
    if (!key.isValid())
        return 0;
    if (key.metaType().id() == QMetaType::QVariantList) {
        size_t digest = seed;
        for (const QVariant& part : key.toList())
            digest = qHashMulti(seed, digest, orderKeyDigest(part));
        return digest;
    }
    return qHashMulti(seed, key.metaType().id(), key.toString());
}

FollowedListBase::FollowedListBase(AppDatabase& db, QObject* parent) : QObject(parent), _db(&db) {
    connect(&db, &AppDatabase::rowsChanged, this, &FollowedListBase::onRowsChanged);
}

void FollowedListBase::follow(const QString& table, const QStringList& related) {
    _followed = related;
    _followed.prepend(table);
}

void FollowedListBase::reload() {
    _pending = {};
    _pendingFull = true;
    readPendingNow();
}

void FollowedListBase::setHeld(bool held) {
    _held.set(held, [this](const DatabaseChanges& missed) { onRowsChanged(missed); });
}

void FollowedListBase::onRowsChanged(const DatabaseChanges& changes) {
    if (_held.keep(changes, _followed))
        return;
    bool touched = false;
    if (changes.everything) {
        _pending.everything = true;
        touched = true;
    } else {
        for (const QString& table : std::as_const(_followed)) {
            if (const auto rows = changes.rowsOf(table)) {
                _pending.tables[table].merge(*rows);
                touched = true;
            }
        }
    }
    if (touched)
        readPendingNow();
}

void FollowedListBase::readPendingNow() {
    if (_reading || !_db || (!_pendingFull && _pending.isEmpty()))
        return;
    _reading = true;
    const bool full = std::exchange(_pendingFull, false);
    startRead(std::exchange(_pending, {}), full);
}

void FollowedListBase::firstRowsIn() {
    if (!_loaded && !std::exchange(_firstRows, true))
        emit firstRows();
}

void FollowedListBase::finished(bool ok, const QString& error) {
    _reading = false;
    if (!ok) {
        // What the failed read should have brought is read in full with the next change.
        _pendingFull = true;
        emit failed(error);
        return;
    }
    const bool first = !std::exchange(_loaded, true);
    if (first)
        emit loaded();
    else
        emit updated();
    readPendingNow();
}

} // namespace tamvoria
