// GlobalSearchRecords: what a database handle keeps for the global search
// between searches: one company's records of each kind, folded once and held
// in display order, and the rows this handle's connection has written since
// they were read (SQLite's change hook reports each one). A commit by another
// connection shows as a new data_version; the search then reads all again.
// Everything runs on the handle's worker thread.
#pragma once

#include "search_text/search_features.h"
#include "services/search_texts.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <array>
#include <atomic>
#include <bit>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace tamvoria {

class BackgroundSearchBuild;

// One value of an ORDER BY column, as read: NULL, a number or a text.
struct SearchSortKey {
    int rank = 0; // 0 NULL, 1 number, 2 text
    double number = 0;
    QString text;
};

class GlobalSearchRecords {
  public:
    // The tables whose rows the search reads, by the kind they change.
    enum Table { contacts, products, productBarcodes, invoices, accounts, transactions, tableCount };

    // 56 bytes: the sort key is a number or a text, never both, so the two
    // share their eight bytes, and which of them it is rides in the spare
    // bits of the text's reference.
    struct Record {
        qint64 rowid = 0;
        SearchFeatures features; // of the folded text
        SearchTexts::Ref text;   // the folded text, in the kind's texts; its mark is the sort key's rank
        quint64 key = 0;         // the sort key's bits: a double (rank 1) or a Ref (rank 2)

        // The sort key's: 0 NULL, 1 number, 2 text.
        int rank() const { return text.mark; }
        double number() const { return rank() == 1 ? std::bit_cast<double>(key) : 0; }
        // The sort key's text, in the kind's texts (none unless rank 2).
        SearchTexts::Ref keyText() const {
            return rank() == 2 ? std::bit_cast<SearchTexts::Ref>(key) : SearchTexts::Ref{};
        }
        // The same text kept elsewhere; the rank stays.
        void moveText(SearchTexts::Ref to) {
            to.mark = text.mark;
            text = to;
        }
    };
    static_assert(sizeof(Record) == 56);
    struct Kind {
        // In display order; a deque grows without copying the records it holds.
        std::deque<Record> records;
        SearchTexts texts;
        bool descending = false; // key and then rowid from the largest

        // The record of a row whose folded text is `folded`, the text kept here.
        Record record(qint64 rowid, SearchSortKey key, const QString& folded);
        // Whether `a` comes before `b` in the kind's order: by the key as SQLite
        // orders it under the BINARY collation (NULL, then numbers, then text
        // by its UTF-8 bytes), then by rowid; from the largest when descending.
        bool before(const Record& a, const Record& b) const;
        // The record's text holds every word of the query.
        bool matches(const Record& r, const SearchTextQuery& query) const {
            return r.features.covers(query.wanted) && query.foundIn(texts.view(r.text));
        }
        // Drops the records of the rows in `rows`; their texts' room is taken
        // back once most of the texts are unused.
        void erase(const QSet<qint64>& rows);
        void clear();
    };
    struct Changes {
        QSet<qint64> rows;
        bool whole = false; // rows unknown (a table emptied, or too many to follow)
    };

    // Past this many written rows of a kind, reading it again is cheaper than
    // refreshing each row.
    static constexpr qsizetype kRowsFollowed = 2000;

    GlobalSearchRecords();
    ~GlobalSearchRecords();

    void noteWrite(const QString& table, std::optional<qint64> rowid);
    // The connection was dropped: the next file may be another one. Calls off
    // a build under way.
    void reset();
    void clearChanges();
    // Records read ahead on another connection become these, with the rows
    // written since collected here; the caller checks they are still current.
    void takeOver(GlobalSearchRecords&& read, const QString& tenantId, qint64 version);

    bool ready = false;
    QString tenant;
    qint64 dataVersion = 0;
    std::array<Kind, 5> kinds; // contacts, products, invoices, accounts, journal entries
    // Each barcode row's product row, to refresh the product when its barcode changes.
    QHash<qint64, qint64> barcodeProducts;
    // Every contact row's id, to find the invoices that show a changed contact.
    QHash<qint64, QString> contactIds;
    std::array<Changes, tableCount> changes;
    // The records being read ahead; while it runs, written rows are collected.
    std::unique_ptr<BackgroundSearchBuild> build;
    // How often every record was read on this handle's own connection.
    int fullReads = 0;
    // The kinds (bit k: kinds[k]) wholly read so far by a reading under way;
    // a kind once marked is not written again, so a search on another thread
    // may answer from it while the others are still read.
    std::atomic<unsigned> kindsRead{0};

    // Roughly what the kept records take, in bytes.
    size_t memoryBytes() const;
};

} // namespace tamvoria
