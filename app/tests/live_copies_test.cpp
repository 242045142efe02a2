// Copies of the company file taken while a till keeps posting sales: a backup
// on the live handle, the cloud upload's copy through a second handle, a data
// package and the pending restore's safety copy through a plain connection.
// Each one passes SQLite's integrity check, holds every sale committed before
// it began, and no sale in part.
#include "backup_test_support.h"
#include "core/platform/memory_preference_store.h"
#include "core/services/backup_service.h"
#include "core/services/database_file_copy.h"
#include "repositories/account_repository.h"
#include "repositories/contact_repository.h"
#include "repositories/debt_repository.h"
#include "repositories/inventory_repository.h"
#include "repositories/invoice_repository.h"
#include "repositories/product_repository.h"
#include "repositories/transaction_repository.h"
#include "services/audit_service.h"
#include "services/invoice_service.h"

#include <QDir>

#include <nlohmann/json.hpp>

#include <atomic>
#include <thread>

namespace tamvoria::test {
namespace live_copies_tests {

using Json = nlohmann::ordered_json;

// Copies a company database in four ways while a second thread keeps committing invoices to it,
// then inspects the copy. takenWhileSelling() starts a Till, waits until it has sold, notes its
// count, makes the copy and hands the path to a counter. The counters check that an invoice came
// with its lines, its debt and its ledger entry, and return how many invoices they found. This
// number is shared by the till that writes the lines and the counters that expect them, so both
// sides change together.
constexpr int kLinesPerSale = 3;

// A till on its own thread: sales of three free-text lines on credit, each in
// one transaction, counted once committed.
class Till {
  public:
    // Creates the customer on the calling thread first; the selling thread starts as the last
    // step, when the members it uses are built and the customer id is set.
    explicit Till(AppDatabase& db) : _db(db) {
        _customer = _contacts.createContact(
                                 {.tenantId = QStringLiteral("t1"), .name = QStringLiteral("زبون"),
                                  .contactType = QStringLiteral("customer")})
                        .id;
        _thread = std::thread([this] {
            // The flag is read between sales, so a sale under way is finished before the thread
            // ends.
            while (!_stop) {
                std::vector<InvoiceLineInput> lines;
                for (int i = 1; i <= kLinesPerSale; ++i)
                    lines.push_back({.description = QStringLiteral("بند"), .quantity = 1, .unitPrice = 10.0 * i});
                _service.createSalesInvoice({.customerId = _customer,
                                             .currency = QStringLiteral("SDG"),
                                             .invoiceDate = _clock.now(),
                                             .lines = std::move(lines),
                                             .tenantId = QStringLiteral("t1")});
                // Raised after the service call has returned, so the count may lag behind the
                // database for a moment but does not run ahead of it.
                ++committed;
            }
        });
    }
    // The join waits for the sale in progress before the repositories are destroyed; a std::thread
    // destroyed while still joinable would end the program.
    ~Till() {
        _stop = true;
        _thread.join();
    }

    // Atomic because the test thread reads it while the till's thread is counting.
    std::atomic<int> committed{0};

  private:
    AppDatabase& _db;
    FixedClock _clock{at(2025, 6, 1, 10, 0)};
    AuditService _audit{_db, _clock};
    AccountRepository _accounts{_db, _clock};
    TransactionRepository _transactions{_db, _clock};
    ContactRepository _contacts{_db, _clock, &_audit};
    DebtRepository _debts{_db, _clock, &_audit};
    ProductRepository _products{_db, _clock, &_audit};
    InventoryRepository _inventory{_db, _clock};
    InvoiceRepository _invoices{_db, _clock};
    // Built from the repositories above, so it has to be declared after them.
    InvoiceService _service{_db,
                            _clock,
                            {.accounts = _accounts,
                             .contacts = _contacts,
                             .debts = &_debts,
                             .inventory = _inventory,
                             .invoices = _invoices,
                             .products = _products,
                             .transactions = _transactions},
                            &_audit};
    QString _customer;
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

// Sales in a database copy, after checking it is whole; -1 when it is not.
int wholeSalesInCopy(const QString& path) {
    SqliteConnection c(path, SqliteConnection::Mode::ReadOnly);
    // SQLite answers a clean check with a single row reading "ok", and with descriptions of the
    // problems otherwise.
    EXPECT_EQ(c.select(QStringLiteral("PRAGMA integrity_check")).at(0).at(0).toText(), QStringLiteral("ok"));
    // Counts invoices that lack something: a number of lines other than three, a posted entry
    // whose debits equal its credits, or their debt. An entry without lines is caught too, because
    // the sum over no rows is NULL and not 0.
    const qint64 partial =
        c.select(QStringLiteral("SELECT count(*) FROM invoices i WHERE "
                                "(SELECT count(*) FROM invoice_lines WHERE invoice_id = i.id) <> %1 "
                                "OR NOT EXISTS (SELECT 1 FROM transactions t WHERE t.id = i.transaction_id "
                                "  AND t.status = 'posted' AND (SELECT sum(debit) - sum(credit) FROM "
                                "  transaction_lines WHERE transaction_id = t.id) = 0) "
                                "OR NOT EXISTS (SELECT 1 FROM debts d WHERE d.id = i.debt_id)")
                     .arg(kLinesPerSale))
            .at(0)
            .at(0)
            .toInt();
    EXPECT_EQ(partial, 0) << path.toStdString();
    return int(c.select(QStringLiteral("SELECT count(*) FROM invoices")).at(0).at(0).toInt());
}

// The same for a data package.
int wholeSalesInPackage(const QString& path) {
    const Json package = Json::parse(readBytes(path).toStdString());
    const Json& tables = package["tables"];
    // How often each id occurs, gathered first so that the invoices can be checked in one pass. An
    // invoice without lines reads as 0 here and fails the comparison with three.
    std::map<std::string, int> lines, debts, entries;
    for (const Json& l : tables["invoice_lines"])
        ++lines[l["invoice_id"].get<std::string>()];
    for (const Json& d : tables["debts"])
        ++debts[d["id"].get<std::string>()];
    for (const Json& t : tables["transactions"])
        ++entries[t["id"].get<std::string>()];
    int whole = 0;
    for (const Json& i : tables["invoices"]) {
        const bool complete = lines[i["id"].get<std::string>()] == kLinesPerSale &&
                              debts.count(i["debt_id"].get<std::string>()) &&
                              entries.count(i["transaction_id"].get<std::string>());
        EXPECT_TRUE(complete) << i["invoice_number"];
        // Adds 1 for a complete invoice and 0 for a partial one, so partial sales also lower the
        // result.
        whole += complete;
    }
    return whole;
}

class LiveCopiesTest : public DbTest {
  protected:
    // Runs `copy` once the till is busy and checks what it took.
    template <class Copy, class Count> void takenWhileSelling(const char* what, Copy&& copy, Count&& count) {
        SCOPED_TRACE(what);
        // Lives to the end of the function, so sales go on during the copy and while it is being
        // checked.
        Till till(*db);
        // Waits for five sales, so that the copy has something to hold and the writer is known to
        // be running.
        while (till.committed < 5)
            std::this_thread::yield();
        // Taken before the copy begins, which makes it a lower limit. With 5 noted, a copy holding
        // 5 or 7 sales passes and one holding 4 fails; sales committed during the copy may be in
        // it or not.
        const int before = till.committed;
        const QString path = copy();
        EXPECT_GE(count(path), before) << "every sale committed before the copy began";
    }
    QString target(const char* name) const { return home.dir.filePath(QString::fromLatin1(name)); }

    ScopedHome home;
    MemoryPreferenceStore prefs;
    FixedClock clock{at(2025, 6, 1, 12, 0)};
};

TEST_F(LiveCopiesTest, CopiesTakenWhileSalesArePostedAreWhole) {
    takenWhileSelling(
        "a backup on the live handle",
        [&] {
            // Uses the very handle through which the till is writing.
            BackupService(*db, prefs, clock).write(target("backup.tamvoria"));
            return target("backup.tamvoria");
        },
        wholeSalesInCopy);
    takenWhileSelling(
        "the cloud upload's copy through a handle of its own",
        [&] {
            // Opens the same file a second time, so the copy and the sales go through different
            // handles. This one is closed before the copy is checked.
            auto second = AppDatabase::forPath(db->path());
            BackupService(*second, prefs, clock).write(target("upload.tamvoria"));
            second->close();
            return target("upload.tamvoria");
        },
        wholeSalesInCopy);
    takenWhileSelling(
        "a data package",
        [&] {
            // Returns the path of the package itself, which then goes to the JSON counter and not
            // to the SQL one.
            return DataTransferService::writeDataPackage(*db, target("package.json"), QStringLiteral("1.0"),
                                                         clock);
        },
        wholeSalesInPackage);
    takenWhileSelling(
        "a safety copy through a plain connection",
        [&] {
            // The opened connection is a temporary that lasts until the end of this statement,
            // which is as long as the copy needs it.
            copyDatabaseReplacing(*openOwnDatabaseFile(db->path()), target("safety.db"));
            return target("safety.db");
        },
        wholeSalesInCopy);
}

} // namespace live_copies_tests
} // namespace tamvoria::test
