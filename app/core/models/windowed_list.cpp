// The windowed list's scheduling: one read at a time; a restart before a
// follow before the blocks asked for; blocks asked while a read runs wait for
// the next one, together.
#include "core/models/windowed_list.h"

#include <QTimer>

namespace tamvoria {

// Serves a table model whose row count covers the whole list while only some blocks of rows, keyed
// by their first row, are in memory. Calls from outside only note what is wanted in _startWanted,
// _followWanted and _blocksWanted. next() turns the most urgent wish into one read(), apply() puts
// the answer into the model, and next() runs again until nothing is wanted. Each read remembers
// the _generation it started under, so an answer that a restart() overtook is dropped. The
// constructor keeps the block size at 1 or more because it is used as a divisor.
WindowedListBase::WindowedListBase(AppDatabase& db, int blockSize, int blocksKept, QObject* parent)
    : QAbstractTableModel(parent), _blockSize(std::max(1, blockSize)), _db(&db),
      _blocksKept(std::max(2, blocksKept)) {
    connect(&db, &AppDatabase::rowsChanged, this, &WindowedListBase::onRowsChanged);
}

std::vector<qint64> WindowedListBase::heldBlocks() const {
    std::vector<qint64> out;
    for (const auto& [first, block] : _blocks)
        out.push_back(first);
    return out;
}

void WindowedListBase::follow(const QString& table, const QStringList& related) {
    _followed = related;
    _followed.prepend(table);
}

// The old rows stay in the model until the new first block arrives. Raising _generation makes the
// answer of a read still running stale; next() then returns at once here, and the end of that read
// starts the new one.
void WindowedListBase::restart() {
    ++_generation;
    _startWanted = true;
    _followWanted = false;
    _blocksWanted.clear();
    next();
}

const std::shared_ptr<void>* WindowedListBase::blockOf(int row) const {
    if (row < 0 || row >= _total)
        return nullptr;
    // The block's key is its first row: with blocks of 100, row 257 gives 257 - 57 = 200.
    const qint64 first = qint64(row) - qint64(row) % _blockSize;
    // Noted even when the block is held, because dropFarBlocks() measures distance from here.
    _lastAsked = first;
    if (const auto it = _blocks.find(first); it != _blocks.end())
        return &it->second;
    // While a restart waits, row numbers still belong to the list being replaced, so no block is
    // asked for.
    if (!_startWanted && !_blocksWanted.contains(first)) {
        _blocksWanted.insert(first);
        // Asked from a paint: the read starts from the event loop, with every
        // block the same paint asked for.
        if (!_askScheduled) {
            _askScheduled = true;
            QTimer::singleShot(0, const_cast<WindowedListBase*>(this), [this] {
                const_cast<WindowedListBase*>(this)->_askScheduled = false;
                const_cast<WindowedListBase*>(this)->next();
            });
        }
    }
    return nullptr;
}

void WindowedListBase::setHeld(bool held) {
    _held.set(held, [this](const DatabaseChanges& missed) { onRowsChanged(missed); });
}

void WindowedListBase::onRowsChanged(const DatabaseChanges& changes) {
    // A write during the very first read must still be noted, since that read may have missed it;
    // the follow then runs once the list is loaded.
    if (!_loaded && !_reading)
        return;
    if (_held.keep(changes, _followed))
        return;
    for (const QString& table : std::as_const(_followed))
        if (changes.touches(table)) {
            _followWanted = true;
            next();
            return;
        }
}

void WindowedListBase::next() {
    if (_reading || !_db)
        return;
    Read kind;
    std::vector<qint64> firsts;
    if (_startWanted) {
        kind = Read::start;
        _startWanted = false;
        firsts.push_back(0);
    } else if (!_loaded) {
        // After a failed start nothing else is read until restart() is called again.
        return;
    } else if (_followWanted) {
        kind = Read::follow;
        _followWanted = false;
        for (const auto& [first, block] : _blocks)
            firsts.push_back(first);
        // Blocks asked meanwhile come with it.
        for (const qint64 first : std::as_const(_blocksWanted))
            if (!_blocks.contains(first))
                firsts.push_back(first);
        _blocksWanted.clear();
    } else if (!_blocksWanted.isEmpty()) {
        kind = Read::blocks;
        firsts.assign(_blocksWanted.cbegin(), _blocksWanted.cend());
        _blocksWanted.clear();
        // The set has no order; sorting makes the worker read the blocks from the top down.
        std::sort(firsts.begin(), firsts.end());
    } else {
        return;
    }
    _reading = true;
    ++_readsStarted;
    const quint64 generation = _generation;
    receiveRead(
        this, read(kind != Read::blocks, std::move(firsts)),
        [this, generation, kind](std::shared_ptr<Answer> answer) {
            // Cleared before apply(), so that a slot on its signals may call restart() and start a
            // read at once; the next() below then finds _reading set and returns.
            _reading = false;
            if (generation == _generation)
                apply(kind, std::move(*answer));
            next();
        },
        [this, generation](const QString& error) {
            _reading = false;
            if (generation == _generation)
                emit failed(error);
            next();
        });
}

void WindowedListBase::apply(Read kind, Answer answer) {
    switch (kind) {
    case Read::start:
        beginResetModel();
        _total = int(answer.total);
        _blocks = std::move(answer.blocks);
        _blocksWanted.clear(); // rows of the list before
        endResetModel();
        _loaded = true;
        emit loaded();
        return;
    case Read::blocks:
        for (auto& [first, block] : answer.blocks) {
            // This read does not count, so _total decides. A follow applied after the block was
            // asked for may have shortened the list past it.
            if (first >= _total)
                continue;
            _blocks[first] = std::move(block);
            // The last block may be short: first 200 with blocks of 100 and 250 rows repaints rows
            // 200 to 249.
            emit dataChanged(index(int(first), 0),
                             index(int(std::min<qint64>(first + _blockSize, _total) - 1), 0));
        }
        break;
    case Read::follow: {
        const int total = int(answer.total);
        if (total > _total) {
            // Growing from 250 to 253 rows announces rows 250 to 252; _total must change between
            // the begin and end calls.
            beginInsertRows({}, _total, total - 1);
            _total = total;
            endInsertRows();
        } else if (total < _total) {
            beginRemoveRows({}, total, _total - 1);
            _total = total;
            endRemoveRows();
        }
        // A line posted anywhere moves the balance of every row after it:
        // every held row is read again, and every row repaints.
        _blocks = std::move(answer.blocks);
        if (_total > 0)
            emit dataChanged(index(0, 0), index(_total - 1, 0));
        break;
    }
    }
    dropFarBlocks();
    emit updated();
}

void WindowedListBase::dropFarBlocks() {
    while (int(_blocks.size()) > _blocksKept) {
        // The ends of the map are the farthest from where the view looks.
        const auto low = _blocks.begin();
        const auto high = std::prev(_blocks.end());
        // The block last asked for has distance 0, so it outlasts the others. With _lastAsked 500
        // and ends 0 and 1200, the distances are 500 and 700 and the high end goes; a tie also
        // drops the high end.
        if (std::abs(high->first - _lastAsked) >= std::abs(low->first - _lastAsked))
            _blocks.erase(high);
        else
            _blocks.erase(low);
    }
}

} // namespace tamvoria
