// WindowedList: a list whose rows can be read from any place without reading
// the rows before it (an account statement of 150,000 lines whose running
// balance at any row comes from kept sums). The model counts the whole list up
// front, so the view's scroll bar is whole at once, and holds only blocks of
// rows around where the view looks: a row the view paints that is not held
// reads as empty and asks for its block, read on the database worker; a
// scroll to the end or the middle reads only the blocks shown there.
// The screen gives:
//   - count(): the rows of the whole list; runs first in every read that
//     restarts or follows, on the worker (it may prepare what the windows share);
//   - window(first, count): the rows from `first` on, in display order.
// 1. Starting (and restarting with new queries): the count and the first block
//    are read together, then the model resets (the view starts at the top).
// 2. Scrolling: the blocks the view paints are read, one read at a time, the
//    blocks asked while one runs in the next read.
// 3. Following: a write to a followed table counts again and re-reads only
//    the blocks held (the view keeps its place): rows added or gone at the end
//    are inserted or removed there, and every held row repaints.
//
//   WindowedQueries<StatementRow> q;
//   q.table = "transactions";
//   q.count = [&pages, head] { *head = pages.head(...); return head->rowCount(); };
//   q.window = [&pages, head](qint64 first, int count) { return pages.window(*head, first, count); };
//   auto* list = new WindowedList<StatementRow>(db, q, this);
#pragma once

#include "core/models/held_changes.h"
#include "core/models/list_reads.h"
#include "database/app_database.h"

#include <QAbstractTableModel>
#include <QFuture>
#include <QHash>
#include <QPointer>
#include <QSet>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace tamvoria {

template <class Row> struct WindowedQueries {
    QString table;
    QStringList relatedTables = {}; // a change there follows too
    std::function<qint64()> count;
    std::function<std::vector<Row>(qint64 first, int count)> window;
    int blockSize = 100;
    // Blocks held at most; those farthest from where the view last looked go first.
    int blocksKept = 12;
};

class WindowedListBase : public QAbstractTableModel {
    Q_OBJECT
  public:
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : _total; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex&, int) const override { return {}; }

    bool isLoaded() const { return _loaded; }
    bool isReading() const { return _reading || _askScheduled; }
    // The blocks held now (their first rows), for a test or a bench.
    std::vector<qint64> heldBlocks() const;
    // How many reads went to the worker since the list was made.
    int readsStarted() const { return _readsStarted; }
    // Held while its screen is not shown: the writes meanwhile are kept, not
    // read; released, what they changed is read at once, as one write.
    void setHeld(bool held);

  signals:
    void loaded();  // the count and first block of (new) queries are in
    void updated(); // blocks or a change were applied
    void failed(const QString& message);

  protected:
    enum class Read { start, blocks, follow };
    struct Answer {
        qint64 total = 0;
        std::map<qint64, std::shared_ptr<void>> blocks; // first row -> the typed block
    };
    WindowedListBase(AppDatabase& db, int blockSize, int blocksKept, QObject* parent);
    void follow(const QString& table, const QStringList& related);
    void restart();
    // The block holding `row`, asked for when it is not held: read soon.
    const std::shared_ptr<void>* blockOf(int row) const;
    virtual QFuture<std::shared_ptr<Answer>> read(bool counted, std::vector<qint64> firsts) = 0;

    int _blockSize;
    QPointer<AppDatabase> _db;

  private:
    void onRowsChanged(const DatabaseChanges& changes);
    void next();
    void apply(Read kind, Answer answer);
    void dropFarBlocks();

    int _blocksKept;
    QStringList _followed;
    quint64 _generation = 0;
    int _total = 0;
    bool _loaded = false;
    bool _reading = false;
    bool _startWanted = false;
    bool _followWanted = false;
    mutable QSet<qint64> _blocksWanted;
    mutable bool _askScheduled = false;
    mutable qint64 _lastAsked = 0;
    int _readsStarted = 0;
    std::map<qint64, std::shared_ptr<void>> _blocks;
    HeldChanges _held;
};

template <class Row> class WindowedList final : public WindowedListBase {
  public:
    WindowedList(AppDatabase& db, WindowedQueries<Row> queries, QObject* parent = nullptr)
        : WindowedListBase(db, queries.blockSize, queries.blocksKept, parent) {
        setQueries(std::move(queries));
    }

    // New queries (another period): counted and read again from the top.
    void setQueries(WindowedQueries<Row> queries) {
        _queries = std::make_shared<const WindowedQueries<Row>>(std::move(queries));
        follow(_queries->table, _queries->relatedTables);
        restart();
    }
    // The row at `row` when its block is held; none (and the block asked for) when not.
    const Row* rowAt(int row) const {
        const auto* block = blockOf(row);
        if (!block)
            return nullptr;
        const auto& rows = *std::static_pointer_cast<const std::vector<Row>>(*block);
        const size_t at = size_t(row % _blockSize);
        return at < rows.size() ? &rows[at] : nullptr;
    }

  private:
    QFuture<std::shared_ptr<Answer>> read(bool counted, std::vector<qint64> firsts) override {
        return _db->run([q = _queries, counted, firsts = std::move(firsts)] {
            auto answer = std::make_shared<Answer>();
            if (counted)
                answer->total = q->count();
            for (const qint64 first : firsts) {
                if (counted && first >= answer->total)
                    continue;
                answer->blocks[first] = std::make_shared<std::vector<Row>>(q->window(first, q->blockSize));
            }
            return answer;
        });
    }

    std::shared_ptr<const WindowedQueries<Row>> _queries;
};

} // namespace tamvoria
