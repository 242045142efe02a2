// The paged list's scheduling: one read at a time, a restart before a
// window before rows before more, wanted reads merged while one runs.
#include "core/models/paged_list.h"

namespace tamvoria {

PagedListBase::PagedListBase(AppDatabase& db, QObject* parent) : QObject(parent), _db(&db) {
    connect(&db, &AppDatabase::rowsChanged, this, &PagedListBase::onRowsChanged);
}

// The list's own table sits first, and onRowsChanged relies on that: only a write to index 0 can
// be narrowed to single rows, while a change in a related table re-reads the window.
void PagedListBase::follow(const QString& table, const QStringList& related) {
    _followed = related;
    _followed.prepend(table);
}

void PagedListBase::request(Read kind) {
    switch (kind) {
    case Read::start:
        // A restart makes every other wanted read pointless.
        _startWanted = true;
        _windowWanted = _moreWanted = false;
        _windowExtra = 0;
        _rowsWanted.clear();
        _aroundWanted = {-1, -1};
        break;
    case Read::more:
        // The view asks again while the page it asked for is on its way.
        if (_reading && _readingKind == Read::more)
            return;
        _moreWanted = true;
        break;
    case Read::window:
        _windowWanted = true;
        break;
    case Read::rows:
    case Read::around:
        break;
    }
    // The flags set above only record what is wanted; next() picks what runs, or leaves it for
    // finished() when a read is under way.
    next();
}

void PagedListBase::want(int row, int span) {
    if (!_loaded)
        return;
    auto& [low, high] = _aroundWanted;
    // With a span of 300, row 10 and then row 250 merge into 10-250. Row 400 after that would
    // stretch the range to 390 rows, so the range starts again as 400 alone.
    if (low < 0 || std::max(high, row) - std::min(low, row) >= span) {
        low = high = row;
    } else {
        low = std::min(low, row);
        high = std::max(high, row);
    }
    // Every row a paint asks for, then one read.
    if (_aroundScheduled)
        return;
    _aroundScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            _aroundScheduled = false;
            next();
        },
        Qt::QueuedConnection);
}

void PagedListBase::setHeld(bool held) {
    _held.set(held, [this](const DatabaseChanges& missed) { onRowsChanged(missed); });
}

void PagedListBase::onRowsChanged(const DatabaseChanges& changes) {
    // A write during the first read still counts, since that read may have run before it; the
    // window is then read once the first page is in.
    if (!_loaded && !_reading)
        return;
    if (_held.keep(changes, _followed))
        return;
    bool window = changes.everything;
    int unloaded = 0;
    QSet<qint64> rows;
    for (qsizetype i = 0; i < _followed.size() && !window; ++i) {
        const auto changed = changes.rowsOf(_followed[i]);
        if (!changed)
            continue;
        if (i > 0 || changed->all) {
            window = true;
            break;
        }
        for (const qint64 id : changed->rowids) {
            // A row not loaded may belong in the window now (a new one, most often).
            if (isLoadedRow(id))
                rows.insert(id);
            else
                ++unloaded;
        }
    }
    // One unloaded row is enough to read the whole window. Three new rowids add 3 to the extra, so
    // an unwindowed list of 100 rows reads 103.
    if (window || unloaded > 0) {
        _windowExtra += unloaded;
        _rowsWanted.clear(); // the window reads them too
        request(Read::window);
        return;
    }
    if (rows.isEmpty())
        return;
    if (!_windowWanted)
        _rowsWanted.unite(rows);
    next();
}

void PagedListBase::next() {
    if (_reading || !_db)
        return;
    Read kind;
    std::vector<qint64> rowids;
    int extra = 0;
    if (_startWanted) {
        kind = Read::start;
        _startWanted = false;
    } else if (!_loaded) {
        return;
    } else if (_windowWanted) {
        kind = Read::window;
        _windowWanted = false;
        // Taken and zeroed together, so rows named while this read runs count towards the next
        // one.
        extra = std::exchange(_windowExtra, 0);
    } else if (!_rowsWanted.isEmpty()) {
        kind = Read::rows;
        rowids.assign(_rowsWanted.cbegin(), _rowsWanted.cend());
        _rowsWanted.clear();
    } else if (_aroundWanted.first >= 0 && !_aroundScheduled) {
        kind = Read::around;
        _around = std::exchange(_aroundWanted, {-1, -1});
        // An earlier read may have brought these rows already. The wanted range is cleared by now,
        // so the call goes on to a wanted page or stops.
        if (holds(_around.first, _around.second))
            return next();
    } else if (_moreWanted) {
        _moreWanted = false;
        if (!canFetch())
            return;
        kind = Read::more;
    } else {
        return;
    }
    // Set before startRead(), so that a request arriving meanwhile leaves its flag and starts no
    // second read.
    _reading = true;
    _readingKind = kind;
    startRead(kind, std::move(rowids), extra);
}

// Clears _reading before any signal, so a slot may ask for a new read at once. A failed read keeps
// the old total and is not repeated by itself, because next() has already cleared its flag; if it
// was the first start, _loaded stays false and only another start can run.
void PagedListBase::finished(Read kind, bool ok, int total, const QString& error, std::exception_ptr cause) {
    _reading = false;
    _lastError = ok ? std::exception_ptr() : std::move(cause);
    if (!ok) {
        emit failed(error);
        next();
        return;
    }
    const bool changedCount = total != _total;
    _total = total;
    if (changedCount)
        emit countChanged(total);
    // A start overtaken by a newer one is not announced as loaded; the newer start does that when
    // it finishes.
    if (kind == Read::start && !_startWanted) {
        _loaded = true;
        emit loaded();
    } else {
        emit updated();
    }
    next();
}

} // namespace tamvoria
