// The search records read ahead on a connection of their own: the first
// search takes them over with the rows the handle wrote meanwhile instead of
// reading everything again; a commit of another connection, another company
// or a handle on the rollback journal falls back to reading; closing the
// handle calls the reading off.
#include "services/global_search.h"
#include "services/global_search_build.h"
#include "services/global_search_records.h"
#include "test_support.h"

#include <QElapsedTimer>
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
        EXPECT_EQ(titles(*handle, QStringLiteral("INV-02999")), QStringList{QStringLiteral("INV-02999")});
        EXPECT_EQ(fullReads(*handle), 1);
    }
    auto handle = AppDatabase::forPath(dbPath());
    EXPECT_EQ(titles(*handle, QStringLiteral("OTHER-1")), QStringList{QStringLiteral("OTHER-1")});
}

TEST_F(SearchReadAheadTest, ClosingTheHandleCallsTheReadingOff) {
    auto handle = AppDatabase::forPath(dbPath());
    GlobalSearchService(*handle).readAhead(QStringLiteral("t1"));
    QElapsedTimer timer;
    timer.start();
    handle->close();
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_EQ(titles(*handle, QStringLiteral("INV-00007")), QStringList{QStringLiteral("INV-00007")});
    EXPECT_EQ(fullReads(*handle), 1);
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
