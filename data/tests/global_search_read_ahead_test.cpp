// The search records read ahead on a connection of their own: the first
// search takes them over with the rows the handle wrote meanwhile instead of
// reading everything again; a commit of another connection, another company
// or a handle on the rollback journal falls back to reading; a search while
// the reading runs answers the kinds it has read whole from them; closing the
// handle calls the reading off.
#include "services/global_search.h"
#include "services/global_search_build.h"
#include "services/global_search_records.h"
#include "database/posted_ledger_reader.h"
#include "ledger_fixture.h"
#include "search_text/search_features.h"

#include <QFileInfo>
#include <QThread>

using namespace tamvoria;
using namespace tamvoria::test;

namespace {

class SearchReadAheadTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // Enough rows that the reading takes a moment, so writes land during it.
        db->transaction([&] {
            for (int i = 0; i < 3000; ++i)
                invoice(*db, QStringLiteral("i%1").arg(i), QStringLiteral("INV-%1").arg(i, 5, 10, QChar(u'0')),
                        at(2025, 1, 1).addSecs(i));
        });
        contact(*db, QStringLiteral("c1"), QStringLiteral("Omar"));
        db->close();
    }
    // A reading of the records that lasts until `release` or until it is
    // called off (at most some 10 s: a search that waited for the reading
    // finds it over); `calledOffSeen` tells whether it was called off.
    static void holdTheReading(AppDatabase& handle, const std::atomic<bool>& release,
                               std::atomic<bool>* calledOffSeen = nullptr) {
        handle.withConnection([&](SqliteConnection& c) {
            handle.searchRecords().build = std::make_unique<BackgroundSearchBuild>(
                c.path(), QStringLiteral("t1"), 0,
                [&release, calledOffSeen](SqliteConnection&, GlobalSearchRecords&,
                                          const std::atomic<bool>& calledOff) {
                    for (int i = 0; i < 10000 && !release && !calledOff; ++i)
                        QThread::msleep(1);
                    if (calledOffSeen)
                        *calledOffSeen = calledOff.load();
                });
        });
    }
    static void contact(AppDatabase& d, const QString& id, const QString& name) {
        d.execute(QStringLiteral("INSERT OR REPLACE INTO contacts (id, tenant_id, name, contact_type, created_at, "
                                 "updated_at) VALUES (?, 't1', ?, 'customer', ?, ?)"),
                  {id, name, at(2025, 1, 1), at(2025, 1, 1)});
    }
    static void invoice(AppDatabase& d, const QString& id, const QString& number, const QDateTime& date) {
        d.execute(QStringLiteral("INSERT INTO invoices (id, tenant_id, contact_id, invoice_number, invoice_type, "
                                 "invoice_date, total_amount, created_at, updated_at) "
                                 "VALUES (?, 't1', 'c1', ?, 'sales', ?, 10, ?, ?)"),
                  {id, number, date, date, date});
    }
    static QStringList titles(AppDatabase& d, const QString& query) {
        QStringList out;
        for (const auto& r : GlobalSearchService(d).search(QStringLiteral("t1"), query))
            out << r.title;
        return out;
    }
    static int fullReads(AppDatabase& d) {
        return d.withConnection([&](SqliteConnection&) { return d.searchRecords().fullReads; });
    }
    // Until the reading ahead has ended, so the next search takes it over or refuses it.
    static void readingEnds(AppDatabase& d) {
        while (!d.withConnection([&](SqliteConnection&) {
            const auto& build = d.searchRecords().build;
            return !build || build->isDone();
        }))
            QThread::msleep(1);
    }
};

TEST_F(SearchReadAheadTest, TheFirstSearchTakesTheRecordsOverWithTheRowsWrittenMeanwhile) {
    // The writes land at different moments of the reading, or after it.
    for (const int pauseMs : {0, 5, 60}) {
        SCOPED_TRACE(pauseMs);
        auto handle = AppDatabase::forPath(dbPath());
        GlobalSearchService(*handle).readAhead(QStringLiteral("t1"));
        QThread::msleep(pauseMs);
        const QString number = QStringLiteral("SALE-%1").arg(pauseMs);
        invoice(*handle, QStringLiteral("s%1").arg(pauseMs), number, at(2026, 1, 1));
        handle->execute(QStringLiteral("UPDATE contacts SET name = 'Zaid' WHERE id = 'c1'"));

        EXPECT_EQ(titles(*handle, number), QStringList{number});
        EXPECT_EQ(titles(*handle, QStringLiteral("zaid")).size(), 1 + GlobalSearchService::kPerKind)
            << "the renamed contact, and the invoices that show its name";
        EXPECT_TRUE(titles(*handle, QStringLiteral("omar")).isEmpty());
        EXPECT_EQ(fullReads(*handle), 0) << "nothing read twice";
        handle->execute(QStringLiteral("UPDATE contacts SET name = 'Omar' WHERE id = 'c1'"));
    }
}

TEST_F(SearchReadAheadTest, WhatTheReadingCannotVouchForIsReadAgain) {
    struct Case {
        const char* name;
        std::function<void(AppDatabase&)> meanwhile;
        const char* tenant;
        bool onLog;
    };
    const Case cases[] = {
        {"another connection commits",
         [&](AppDatabase&) {
             auto other = AppDatabase::forPath(dbPath());
             invoice(*other, QStringLiteral("x1"), QStringLiteral("OTHER-1"), at(2026, 1, 1));
         },
         "t1", true},
        {"read for another company", [](AppDatabase&) {}, "t2", true},
        {"the handle is on the rollback journal", [](AppDatabase&) {}, "t1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto handle = AppDatabase::forPath(dbPath());
        if (!c.onLog)
            handle->setJournalSettings({.writeAheadLog = false});
        GlobalSearchService(*handle).readAhead(QString::fromLatin1(c.tenant));
        c.meanwhile(*handle);
        readingEnds(*handle);
        EXPECT_EQ(titles(*handle, QStringLiteral("INV-02999")), QStringList{QStringLiteral("INV-02999")});
        EXPECT_EQ(fullReads(*handle), 1);
    }
    auto handle = AppDatabase::forPath(dbPath());
    EXPECT_EQ(titles(*handle, QStringLiteral("OTHER-1")), QStringList{QStringLiteral("OTHER-1")});
}

// A search while the records are still being read (held here until the test
// lets the reading end) answers from the tables at once: the same hits as
// once the records are kept, the rows written meanwhile included, and the
// invoice list's matches too; the reading is not taken over nor waited for.
TEST_F(SearchReadAheadTest, ASearchWhileTheReadingRunsAnswersFromTheTables) {
    auto handle = AppDatabase::forPath(dbPath());
    std::atomic<bool> release{false};
    holdTheReading(*handle, release);
    invoice(*handle, QStringLiteral("s1"), QStringLiteral("SALE-NEW"), at(2026, 1, 1));
    // Nine entries on two days, the later day's first (display order is not
    // the order written); three described alike, one on the later day.
    LedgerFixture chart(*handle);
    const QString cash = chart.account(QStringLiteral("1100"), QStringLiteral("asset"), QStringLiteral("Cash"));
    const QString sales = chart.account(QStringLiteral("4000"), QStringLiteral("revenue"), QStringLiteral("Sales"));
    for (int i = 1; i <= 9; ++i) {
        const QString entry =
            chart.entry(at(2025, 3, i <= 6 ? 2 : 1, 9), QStringLiteral("posted"), {{cash, 5, 0}, {sales, 0, 5}});
        if (i == 2 || i >= 8)
            handle->execute(QStringLiteral("UPDATE transactions SET description = ? WHERE id = ?"),
                            {QStringLiteral(u"إيداع %1").arg(i), entry});
    }
    const QStringList queries = {QStringLiteral("INV-02999"), QStringLiteral("omar"),     QStringLiteral("SALE-NEW"),
                                 QStringLiteral("inv-0000"),  QStringLiteral("zzzz"),     QStringLiteral("10.00"),
                                 QStringLiteral("jv-00000"),  QStringLiteral(u"ايداع")};
    std::vector<QStringList> during;
    std::vector<std::vector<qint64>> invoicesDuring;
    for (const QString& q : queries) {
        during.push_back(titles(*handle, q));
        invoicesDuring.push_back(GlobalSearchService(*handle).matchingInvoiceRowids(QStringLiteral("t1"), q));
    }
    EXPECT_FALSE(handle->withConnection([&](SqliteConnection&) { return handle->searchRecords().build->isDone(); }))
        << "the searches waited for the reading";
    release = true;
    readingEnds(*handle);
    for (size_t i = 0; i < queries.size(); ++i) {
        SCOPED_TRACE(queries[i].toStdString());
        EXPECT_EQ(during[i], titles(*handle, queries[i]));
        EXPECT_EQ(invoicesDuring[i], GlobalSearchService(*handle).matchingInvoiceRowids(QStringLiteral("t1"), queries[i]));
    }
    EXPECT_EQ(during[0], QStringList{QStringLiteral("INV-02999")});
    EXPECT_EQ(during[1].size(), 1 + GlobalSearchService::kPerKind) << "the contact, and six invoices that show its name";
    EXPECT_EQ(during[1].at(1), QStringLiteral("SALE-NEW")) << "the newest invoice first";
    EXPECT_EQ(during[2], QStringList{QStringLiteral("SALE-NEW")});
    EXPECT_EQ(during[3].size(), GlobalSearchService::kPerKind);
    EXPECT_TRUE(during[4].isEmpty());
    EXPECT_EQ(during[6], (QStringList{QStringLiteral("JV-000006"), QStringLiteral("JV-000005"),
                                      QStringLiteral("JV-000004"), QStringLiteral("JV-000003"),
                                      QStringLiteral(u"إيداع 2"), QStringLiteral("JV-000001")}))
        << "the later day has six, the earlier none shown";
    EXPECT_EQ(during[7],
              (QStringList{QStringLiteral(u"إيداع 2"), QStringLiteral(u"إيداع 9"), QStringLiteral(u"إيداع 8")}))
        << "the later day's first, then the earlier day's";
    EXPECT_EQ(invoicesDuring[5].size(), 3001u) << "every invoice's total";
}

// While the reading runs, the search hands over what it has found before it
// scans the long kinds: first what the indexes find (values that begin with
// the query as typed: names in either language, codes, barcodes, invoice and
// entry numbers) and the kinds already read, then the short kinds as each is
// scanned. The early hits are true ones, though not always the first of the
// display order (the invoice numbers ascend in their index); a query that
// finds nothing before the long kinds gives no early answer, and a file
// without an index the lookups may lack is not scanned for them.
TEST_F(SearchReadAheadTest, ASearchWhileTheReadingRunsAnswersFirstFromTheIndexes) {
    auto handle = AppDatabase::forPath(dbPath());
    {
        LedgerFixture chart(*handle);
        const QString cash = chart.account(QStringLiteral("1100"), QStringLiteral("asset"), QStringLiteral("Cash"));
        const QString sales =
            chart.account(QStringLiteral("4000"), QStringLiteral("revenue"), QStringLiteral("Sales"));
        chart.entry(at(2025, 3, 1, 9), QStringLiteral("posted"), {{cash, 5, 0}, {sales, 0, 5}});
        // A dairy among the contacts and milk among the products, under their Arabic names.
        contact(*handle, QStringLiteral("c2"), QStringLiteral(u"حليب الريف"));
        handle->execute(QStringLiteral("INSERT INTO products (id, tenant_id, product_type, name, name_ar, "
                                       "unit_price, stock_quantity, created_at, updated_at) "
                                       "VALUES ('p1', 't1', 'product', 'Milk', ?, 5, 0, ?, ?)"),
                        {QStringLiteral(u"حليب طازج"), at(2025, 1, 1), at(2025, 1, 1)});
    }
    std::atomic<bool> release{false};
    holdTheReading(*handle, release);
    struct Case {
        const char* query;
        std::optional<QStringList> early; // the first early answer; none: no early answer
        int whole;                        // hits in the whole answer
    };
    const Case cases[] = {
        {"INV-02999", QStringList{QStringLiteral("INV-02999")}, 1},
        {"INV-0299", QStringList{QStringLiteral("INV-02990"), QStringLiteral("INV-02991"), QStringLiteral("INV-02992"),
                                 QStringLiteral("INV-02993"), QStringLiteral("INV-02994"), QStringLiteral("INV-02995")},
         GlobalSearchService::kPerKind},
        {"Omar", QStringList{QStringLiteral("Omar")}, 1 + GlobalSearchService::kPerKind},
        // Typed otherwise than stored: the scan of the contacts finds it.
        {"omar", QStringList{QStringLiteral("Omar")}, 1 + GlobalSearchService::kPerKind},
        {"zzzz", std::nullopt, 0},
        {"JV-000001", QStringList{QStringLiteral("JV-000001")}, 1},
        // The contact and the product in the first answer, not the product after a scan.
        {"حليب", QStringList{QStringLiteral(u"حليب الريف"), QStringLiteral(u"حليب طازج")}, 2},
    };
    // How often the search handed on hits early (each case's first answer checked).
    const auto earlyAnswers = [&](const Case& c) {
        int calls = 0;
        QStringList early;
        const auto whole = GlobalSearchService(*handle).search(
            QStringLiteral("t1"), QString::fromUtf8(c.query), {}, [&](const std::vector<SearchResult>& first) {
                if (++calls == 1)
                    for (const SearchResult& r : first)
                        early << r.title;
            });
        QStringList wholeTitles;
        for (const SearchResult& r : whole)
            wholeTitles << r.title;
        EXPECT_EQ(wholeTitles.size(), c.whole) << wholeTitles.join(u',').toStdString();
        if (c.early) {
            QStringList sorted = early;
            sorted.sort();
            EXPECT_EQ(sorted, *c.early);
            for (const QString& t : early)
                EXPECT_TRUE(t.startsWith(QString::fromUtf8(c.query), Qt::CaseInsensitive)) << t.toStdString();
        }
        return calls;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(earlyAnswers(c), c.early ? 1 : 0);
    }
    // A file made before the entry numbers were indexed (opened read-only, it
    // keeps the indexes it has): the entry is found by the scan alone.
    handle->execute(QStringLiteral("DROP INDEX idx_transactions_tenant_number"));
    EXPECT_EQ(earlyAnswers({"JV-000001", std::nullopt, 1}), 0);
    EXPECT_FALSE(handle->withConnection([&](SqliteConnection&) { return handle->searchRecords().build->isDone(); }))
        << "the reading still runs";
    release = true;
}

// The reading holds a contact record under a text the table does not have,
// so a search that finds it answered from the records read, and one that does
// not read the table. A kind is taken from the reading only while it is the
// company's, its kind is whole, no other connection wrote and the handle
// wrote none of the rows the kind shows.
TEST_F(SearchReadAheadTest, ASearchWhileTheReadingRunsAnswersTheKindsReadFromThem) {
    struct Case {
        const char* name;
        const char* tenant;
        bool contactsWhole;
        std::function<void(AppDatabase&)> meanwhile;
        bool fromTheReading;
    };
    const Case cases[] = {
        {"contacts read whole", "t1", true, [](AppDatabase&) {}, true},
        {"contacts still being read", "t1", false, [](AppDatabase&) {}, false},
        {"read for another company", "t2", true, [](AppDatabase&) {}, false},
        {"the handle renamed a contact",
         "t1",
         true,
         [](AppDatabase& d) { d.execute(QStringLiteral("UPDATE contacts SET name = 'Omar' WHERE id = 'c1'")); },
         false},
        {"another connection wrote",
         "t1",
         true,
         [&](AppDatabase&) {
             auto other = AppDatabase::forPath(dbPath());
             contact(*other, QStringLiteral("c2"), QStringLiteral("Hadi"));
         },
         false},
        {"the handle wrote an invoice only", "t1", true,
         [](AppDatabase& d) { invoice(d, QStringLiteral("s1"), QStringLiteral("SALE-1"), at(2026, 1, 1)); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto handle = AppDatabase::forPath(dbPath());
        std::atomic<bool> release{false};
        std::atomic<bool> filled{false};
        handle->withConnection([&](SqliteConnection& conn) {
            const qint64 contactRow =
                conn.select(QStringLiteral("SELECT rowid FROM contacts WHERE id = 'c1'")).at(0).at(0).toInt();
            handle->searchRecords().build = std::make_unique<BackgroundSearchBuild>(
                conn.path(), QString::fromLatin1(c.tenant), readDataVersion(conn.handle()),
                [&, contactRow](SqliteConnection&, GlobalSearchRecords& into, const std::atomic<bool>& calledOff) {
                    into.kinds[0].records.push_back(
                        into.kinds[0].record(contactRow, {2, 0, QStringLiteral("Omar")}, QStringLiteral("ghost")));
                    if (c.contactsWhole)
                        into.kindsRead.fetch_or(1u, std::memory_order_release);
                    filled = true;
                    for (int i = 0; i < 10000 && !release && !calledOff; ++i)
                        QThread::msleep(1);
                });
        });
        while (!filled)
            QThread::msleep(1);
        c.meanwhile(*handle);
        const QStringList found = titles(*handle, QStringLiteral("ghost"));
        EXPECT_EQ(found, c.fromTheReading ? QStringList{QStringLiteral("Omar")} : QStringList());
        EXPECT_EQ(titles(*handle, QStringLiteral("INV-02999")), QStringList{QStringLiteral("INV-02999")})
            << "the kinds not read whole come from the tables";
        release = true;
    }
}

TEST_F(SearchReadAheadTest, ClosingTheHandleCallsTheReadingOff) {
    auto handle = AppDatabase::forPath(dbPath());
    GlobalSearchService(*handle).readAhead(QStringLiteral("t1"));
    handle->close();
    EXPECT_EQ(titles(*handle, QStringLiteral("INV-00007")), QStringList{QStringLiteral("INV-00007")});
    EXPECT_EQ(fullReads(*handle), 1);

    // A reading that lasts until it is called off: closing calls it off
    // rather than waiting it out.
    auto held = AppDatabase::forPath(dbPath());
    const std::atomic<bool> never{false};
    std::atomic<bool> calledOff{false};
    holdTheReading(*held, never, &calledOff);
    held->close();
    readingEnds(*held);
    EXPECT_TRUE(calledOff) << "closing waited for the reading";
}

TEST_F(SearchReadAheadTest, AQuitWhileTheReadingRunsLeavesNoSideFiles) {
    auto handle = AppDatabase::forPath(dbPath());
    std::atomic<bool> reading{false};
    // A reading that holds its snapshot until it is called off, as a large
    // company's does for seconds after start.
    handle->withConnection([&](SqliteConnection& c) {
        handle->searchRecords().build = std::make_unique<BackgroundSearchBuild>(
            c.path(), QStringLiteral("t1"), 0,
            [&](SqliteConnection& reader, GlobalSearchRecords&, const std::atomic<bool>& calledOff) {
                reader.select(QStringLiteral("SELECT count(*) FROM invoices"));
                reading = true;
                while (!calledOff)
                    QThread::msleep(1);
            });
    });
    while (!reading)
        QThread::msleep(1);
    ASSERT_TRUE(QFileInfo::exists(dbPath() + QStringLiteral("-wal")));
    handle->close();
    for (const char* side : {"-wal", "-shm"})
        EXPECT_FALSE(QFileInfo::exists(dbPath() + QString::fromLatin1(side))) << side;
}

} // namespace
