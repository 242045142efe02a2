// What a posting no longer reads from the file must still be what the file
// holds: the rows a writer hands back instead of reading them, the item stamp
// a sale leaves to its movement, and the system accounts, journals and default
// warehouse kept between postings, after every kind of change that can make
// them stale (on this handle, undone, on another connection, a wipe, a restore).
#include "invoice_services_fixture.h"

#include "repositories/parties_queries.h"
#include "services/system_ledger.h"

#include <QFile>

using namespace tamvoria;
using namespace tamvoria::test;

namespace {

// Compares what the services hand back or remember with rows selected straight from the file. The
// first three tests check returned movements, entries and invoices, and the item a sale or
// purchase touched, as whole rows, so one differing field fails. The last three ask once so that
// an answer is kept, make one change, then ask again and expect what the file now gives. Their
// changes run in order on one database, each starting from what the previous one left, so moving
// an entry in a list alters what the later ones test.
class PostingKeptReads : public InvoiceTest {
  protected:
    void SetUp() override {
        InvoiceTest::SetUp();
        // Made after the base SetUp because it takes the database and the clock. One ledger serves
        // the whole test, so it meets each change with whatever it remembers from before.
        ledger = std::make_unique<SystemLedger>(*db, clock);
    }

    // One change of the file, made after the kept read and before the next.
    struct Change {
        const char* name;
        // The closures capture the test's locals by reference, so a Change must not outlive the
        // test body that builds it.
        std::function<void()> make;
    };

    // Runs `change` on a second connection to the same file.
    template <class F> void onAnotherConnection(F&& change) {
        // The write goes past `db`, which gets no call that could tell it of the change; it can
        // only find out from the file.
        auto other = AppDatabase::forPath(dbPath());
        change(*other);
        other->close();
    }
    // Swaps the file for `copy`, as a pending restore does between two openings.
    void restore(const QString& copy) {
        // The order matters: the handle lets go of the file before it is removed, and QFile::copy
        // refuses to overwrite an existing file. Nothing reopens `db` here; the next query on it
        // does.
        db->close();
        ASSERT_TRUE(QFile::remove(dbPath()));
        ASSERT_TRUE(QFile::copy(copy, dbPath()));
    }
    // Every row gone, the company made again.
    void wipe() {
        // The company comes back under the same tenant id, so an answer remembered under that id
        // would still be found although the row behind it is gone.
        db->deleteAllData();
        saveTenant(tenant, QStringLiteral("SDG"));
    }
    QString copyOfFile(const QString& name) {
        const QString copy = dir.filePath(name);
        // SQLite writes a complete copy of the live database here without closing it. It refuses a
        // target that already has content and cannot run inside a transaction, so use a new name
        // for each copy and call this outside db->transaction.
        db->execute(QStringLiteral("VACUUM INTO ?"), {copy});
        return copy;
    }

    std::optional<Account> storedAccount(const QString& code) {
        // Selects the row directly instead of asking the ledger, which makes it the reference for
        // the ledger's answer. Empty when the account does not exist; unlike the ledger, it
        // creates nothing.
        return db->accounts().selectOne(QStringLiteral("WHERE tenant_id = ? AND code = ?"), {tenant, code});
    }
    std::optional<QString> defaultWarehouse() {
        // Also a direct read, used as the reference. With several rows flagged as default, the
        // oldest comes first; with none the result is empty, which is a valid expected answer too.
        const auto w = db->warehouses().selectOne(
            QStringLiteral("WHERE tenant_id = ? AND is_default = 1 ORDER BY created_at"), {tenant});
        return w ? std::optional<QString>(w->id) : std::nullopt;
    }
    // A new product's item, which takes the company's default warehouse.
    InventoryItem newItem() {
        // The counter gives each product of a test its own name: Item 1, Item 2 and so on.
        const Product p = products->createProduct(
            {.name = QStringLiteral("Item %1").arg(++_items), .tenantId = tenant, .costPrice = 1});
        return inventory->syncProductInventoryItem(p);
    }
    Warehouse warehouse(const QString& code, bool isDefault) {
        return inventory->createWarehouse(
            {.code = code, .isDefault = isDefault, .name = code, .tenantId = tenant});
    }

    std::unique_ptr<SystemLedger> ledger;

  private:
    int _items = 0;
};

} // namespace

TEST_F(PostingKeptReads, ARowHandedBackWithoutReadingIsTheRowStored) {
    // A clock and dates with milliseconds: the file keeps whole seconds.
    clock.set(QDateTime(QDate(2026, 3, 15), QTime(10, 0, 7, 789)));
    const Product tea = good(QStringLiteral("Tea"), 10, 30);
    for (const QString& type : {movement_type::out, movement_type::in}) {
        // The date is 10:00:07.789 less 456 ms, or 10:00:07.333. The stored row has no fraction,
        // so the two are equal only if the row handed back has dropped it as well.
        const InventoryMovement handed = inventory->recordMovement({.itemId = tea.id,
                                                                    .date = clock.now().addMSecs(-456),
                                                                    .type = type,
                                                                    .reason = QStringLiteral("sale"),
                                                                    .quantity = 2.5,
                                                                    .unitCost = 31.25,
                                                                    .reference = QStringLiteral("R-1")});
        EXPECT_EQ(handed, *db->inventoryMovements().selectOne(QStringLiteral("WHERE id = ?"), {handed.id}));
    }

    const QString cash = ledger->account(tenant, SystemAccount::cash).id;
    const QString sales = ledger->account(tenant, SystemAccount::salesRevenue).id;
    const QString journal = ledger->journalId(tenant, QStringLiteral("sales"));
    // Values that storing could alter: a fourth decimal in the amounts, a date ending in .666 s, a
    // line without a description, and JSON metadata. The entry handed back must show each of them
    // just as it reads from the file.
    const NewTransaction entry{
        .tenantId = tenant,
        .journalId = journal,
        .transactionDate = clock.now().addMSecs(-123),
        .lines = {{cash, 10.0004, 0.0, QStringLiteral("in")}, {sales, 0.0, 10.0004, std::nullopt}},
        .description = QStringLiteral("entry"),
        .reference = QStringLiteral("REF"),
        .metadata = nlohmann::ordered_json{{"k", 1}}};
    // Creating a draft and creating a posted entry are separate calls, so each has its own
    // returned rows to check.
    for (const bool posted : {false, true}) {
        SCOPED_TRACE(posted);
        const TransactionWithLines handed =
            posted ? transactions->createPostedTransaction(entry) : transactions->createTransaction(entry);
        const auto stored = transactions->getTransactionById(handed.transaction.id);
        ASSERT_TRUE(stored);
        EXPECT_EQ(handed.transaction, stored->transaction);
        EXPECT_EQ(handed.lines, stored->lines);
        // Equality alone would also hold if both rows carried the same wrong status, so the stored
        // status is checked by itself.
        EXPECT_EQ(stored->transaction.status, posted ? QStringLiteral("posted") : QStringLiteral("draft"));
    }
}

TEST_F(PostingKeptReads, AnInvoiceHandedBackWithoutReadingIsTheRowStored) {
    clock.set(QDateTime(QDate(2026, 3, 15), QTime(10, 0, 7, 789)));
    // A stock of 100 covers the 10 units this test sells: 7 over the sales in the loop and 3
    // through the draft.
    const Product tea = good(QStringLiteral("Tea"), 100, 30);
    const QString insurer = contact(QStringLiteral("Insurer"), QStringLiteral("insurer")).id;
    // Dated before the clock's day, so the rate is already in force for the sales below. `foreign`
    // gives no rate of its own, while `rated` brings 550 against the recorded 600.
    recordRate(QStringLiteral("USD"), 600, at(2026, 1, 1));
    const auto stored = [&](const Invoice& handed) { return invoice(handed.id); };

    NewSalesInvoice credit = sale({line(tea.id, 2, 50, 15), line(std::nullopt, 1, 10)});
    credit.invoiceDate = clock.now().addMSecs(-321);
    credit.dueDate = clock.now().addDays(30);
    credit.notes = QStringLiteral("note");
    NewSalesInvoice foreign = sale({line(tea.id, 1, 5)});
    foreign.currency = QStringLiteral("USD");
    NewSalesInvoice rated = sale({line(tea.id, 1, 5)});
    rated.currency = QStringLiteral("USD");
    rated.exchangeRate = 550;
    NewSalesInvoice coveredInPart = sale({line(tea.id, 1, 200)});
    coveredInPart.insurance = InsuranceSaleInput{insurer, 80, QStringLiteral("CLM-1")};
    NewSalesInvoice coveredWhole = sale({line(tea.id, 1, 200)});
    coveredWhole.insurance = InsuranceSaleInput{insurer, 100, QStringLiteral("CLM-2")};
    NewSalesInvoice anonymous = sale({line(tea.id, 1, 5)});
    anonymous.customerId.reset();
    anonymous.allowAnonymousSale = true;
    NewSalesInvoice nothingOwed = sale({line(std::nullopt, 1, 0)});
    // Each sale fills the invoice row differently: dates and notes, a foreign currency with and
    // without its own rate, insurance in part and in whole, no customer, and a total of zero. A
    // field set in the file but missed in the returned invoice shows up as a difference.
    for (const NewSalesInvoice& s :
         {credit, foreign, rated, coveredInPart, coveredWhole, anonymous, nothingOwed}) {
        const Invoice handed = service->createSalesInvoice(s);
        EXPECT_EQ(handed, stored(handed)) << handed.invoiceNumber.toStdString();
    }

    // A draft as created, and as posted later.
    const Invoice draft = service->createSalesInvoice(sale({line(tea.id, 3, 50)}, false));
    EXPECT_EQ(draft, stored(draft));
    // Moves the clock to 10:01:37.889. Posting now happens in a later second than creation, so a
    // stamp left over from the draft would differ from a new one, and the fraction still has to be
    // dropped.
    clock.set(clock.now().addSecs(90).addMSecs(100));
    const Invoice posted = service->postDraftInvoice(draft.id, tenant);
    EXPECT_EQ(posted, stored(posted));
}

TEST_F(PostingKeptReads, AnItemIsStampedByItsMovementOrElseByItsSync) {
    const Product tea = good(QStringLiteral("Tea"), 10, 30);
    const auto item = [&] {
        return *db->inventoryItems().selectOne(QStringLiteral("WHERE id = ?"), {tea.id});
    };
    // What the item held before, with its stamps as a sync would set them.
    const auto expectedAfter = [&](const InventoryItem& before, double quantity) {
        // Starts from the full earlier row and changes three fields, so a sale that altered
        // anything else on the item would fail too. The stamp goes through toStoredSeconds because
        // the row read back has whole seconds.
        InventoryItem next = before;
        next.quantity = quantity;
        next.updatedAt = QDateTime::fromSecsSinceEpoch(toStoredSeconds(clock.now()));
        next.isSynced = false;
        return next;
    };
    // Set to 1 first so that the reset to false can be seen; an item already unsynced would look
    // right even if nothing had stamped it.
    db->execute(QStringLiteral("UPDATE inventory_items SET is_synced = 1"));

    const InventoryItem beforeSale = item();
    // An hour's step makes the new updatedAt differ from the old one, so a missing stamp cannot
    // pass unnoticed.
    clock.set(clock.now().addSecs(3600));
    // Two lines take from the same item: 10 - 2 - 1 = 7. The item must end with the quantity after
    // both and one consistent stamp.
    service->createSalesInvoice(sale({line(tea.id, 2, 50), line(tea.id, 1, 50)}));
    EXPECT_EQ(item(), expectedAfter(beforeSale, 7));

    // A draft moves nothing, so its sync alone stamps the item.
    db->execute(QStringLiteral("UPDATE inventory_items SET is_synced = 1"));
    const InventoryItem beforeDraft = item();
    clock.set(clock.now().addSecs(3600));
    service->createSalesInvoice(sale({line(tea.id, 2, 50)}, false));
    // The quantity stays at 7 although the draft lists 2 units, yet updatedAt and isSynced must
    // still change.
    EXPECT_EQ(item(), expectedAfter(beforeDraft, 7));

    // A purchase stamps it through its movement as well.
    db->execute(QStringLiteral("UPDATE inventory_items SET is_synced = 1"));
    const InventoryItem beforePurchase = item();
    clock.set(clock.now().addSecs(3600));
    const QString supplier = contact(QStringLiteral("Supplier"), QStringLiteral("supplier")).id;
    service->createPurchaseInvoice(purchase(supplier, {line(tea.id, 3, 30)}));
    // 7 + 3 = 10. The purchase price of 30 is the figure the item was set up with, and no field
    // beyond the quantity and the stamps is expected to move.
    EXPECT_EQ(item(), expectedAfter(beforePurchase, 10));
}

TEST_F(PostingKeptReads, TheDefaultWarehouseKeptIsTheOneTheFileHolds) {
    // Taken before any change makes a warehouse, so restoring it at the end takes away the ones
    // made in between.
    const QString saved = copyOfFile(QStringLiteral("without-warehouses.db"));
    const std::vector<Change> changes = {
        {"a default made", [&] { warehouse(QStringLiteral("W1"), true); }},
        {"another made the default",
         [&] {
             // Created without the flag and switched afterwards, so the default changes through an
             // update and not through a new row.
             const Warehouse w = warehouse(QStringLiteral("W2"), false);
             inventory->updateWarehouse({.code = w.code, .id = w.id, .isDefault = true, .name = w.name});
         }},
        {"the default removed",
         [&] {
             // Items are unlinked first, so that none still names a warehouse about to be deleted.
             db->execute(QStringLiteral("UPDATE inventory_items SET warehouse_id = NULL"));
             db->execute(QStringLiteral("DELETE FROM warehouses WHERE is_default = 1"));
         }},
        {"a default made and undone",
         [&] {
             // The change before this one deleted the flagged rows, so W3 is the default only
             // inside this transaction. Once it is undone, a remembered W3 would give new items
             // the id of a warehouse that does not exist.
             EXPECT_ANY_THROW(db->transaction([&] {
                 warehouse(QStringLiteral("W3"), true);
                 EXPECT_TRUE(defaultWarehouse());
                 newItem(); // kept inside the transaction that is undone
                 throw AppException(QStringLiteral("undone"));
             }));
         }},
        {"a default made on another connection",
         [&] {
             onAnotherConnection([&](AppDatabase& other) {
                 InventoryRepository(other, clock)
                     .createWarehouse({.code = QStringLiteral("W4"),
                                       .isDefault = true,
                                       .name = QStringLiteral("W4"),
                                       .tenantId = tenant});
             });
         }},
        {"the file restored", [&] { restore(saved); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        newItem(); // the default read and kept
        change.make();
        // Read after the change and straight from the file. The first new item shows that the old
        // answer was dropped, the second that the answer kept in its place is right as well.
        const auto expected = defaultWarehouse();
        EXPECT_EQ(newItem().warehouseId, expected);
        EXPECT_EQ(newItem().warehouseId, expected);
    }
}

TEST_F(PostingKeptReads, TheSystemAccountsAndJournalsKeptAreTheOnesTheFileHolds) {
    // Finds the account with code 1100 and creates it when it is missing, so the first call below
    // puts it into the copy that is restored later.
    const auto cash = [&] { return ledger->account(tenant, SystemAccount::cash); };
    cash();
    const QString saved = copyOfFile(QStringLiteral("with-cash.db"));
    const auto remove = [](AppDatabase& on) {
        on.execute(QStringLiteral("DELETE FROM accounts WHERE code = '1100'"));
    };
    const std::vector<Change> changes = {
        {"renamed",
         [&] {
             // The id stays the same and only the name changes. Remembering the right id is
             // therefore not enough: the whole Account is compared.
             const Account a = *storedAccount(QStringLiteral("1100"));
             accounts->updateAccount({.code = a.code, .id = a.id, .nameEn = QStringLiteral("Till")});
         }},
        {"removed", [&] { remove(*db); }},
        {"made again and undone",
         [&] {
             // This removal is outside the transaction and stays. The account made inside is
             // undone, so the file ends with no 1100 and the next request has to create one, not
             // return the undone row.
             remove(*db);
             EXPECT_ANY_THROW(db->transaction([&] {
                 cash(); // made and kept inside the transaction that is undone
                 throw AppException(QStringLiteral("undone"));
             }));
         }},
        {"removed on another connection", [&] { onAnotherConnection(remove); }},
        {"renamed on another connection",
         [&] {
             onAnotherConnection([](AppDatabase& other) {
                 other.execute(QStringLiteral("UPDATE accounts SET name_en = 'Drawer' WHERE code = '1100'"));
             });
         }},
        {"every row wiped", [&] { wipe(); }},
        {"the file restored", [&] { restore(saved); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        cash(); // read and kept
        change.make();
        const Account found = cash();
        // The stored row is read after the ledger's answer because the ledger may only just have
        // created it. That is the reverse of the warehouse test, where the file is read first.
        EXPECT_EQ(found, storedAccount(QStringLiteral("1100")));
        EXPECT_EQ(cash(), found);
    }

    // A posting names the journal it was kept for only while the file still holds it.
    const QString sales = ledger->account(tenant, SystemAccount::salesRevenue).id;
    // Posts a balanced entry of 5 and returns how many posted rows join to an existing journal: 1
    // normally, 0 if the entry names a journal whose row is gone. The cash account is asked for
    // anew each time.
    const auto post = [&] {
        const QString id =
            ledger->post({.tenantId = tenant,
                          .date = clock.now(),
                          .description = QStringLiteral("sale"),
                          .journalKind = QStringLiteral("sales"),
                          .lines = {{cash().id, 5, 0, std::nullopt}, {sales, 0, 5, std::nullopt}}});
        return db
            ->select(
                QStringLiteral("SELECT count(*) FROM journals j JOIN transactions t ON t.journal_id = j.id "
                               "WHERE t.id = ? AND t.status = 'posted'"),
                {id})
            .at(0)
            .at(0)
            .toInt();
    };
    const auto removeJournals = [](AppDatabase& on) {
        // Deleted from the dependent rows upwards: lines, then transactions, then journals. The
        // accounts stay, so the `sales` id read above remains usable.
        on.execute(QStringLiteral("DELETE FROM transaction_lines"));
        on.execute(QStringLiteral("DELETE FROM transactions"));
        on.execute(QStringLiteral("DELETE FROM journals"));
    };
    for (const Change& change : std::vector<Change>{
             {"journal removed", [&] { removeJournals(*db); }},
             {"journal removed on another connection", [&] { onAnotherConnection(removeJournals); }},
             {"journal made again and undone",
              [&] {
                  // The journals are gone for good before the transaction starts. The one `post`
                  // makes inside is undone with it, so the posting after the change must create
                  // another.
                  removeJournals(*db);
                  EXPECT_ANY_THROW(db->transaction([&] {
                      post();
                      throw AppException(QStringLiteral("undone"));
                  }));
              }},
         }) {
        SCOPED_TRACE(change.name);
        // Makes sure a journal exists and is remembered before the change takes it away.
        EXPECT_EQ(post(), 1);
        change.make();
        EXPECT_EQ(post(), 1);
    }
}

TEST_F(PostingKeptReads, TheNextInvoiceNumberKeptIsTheOneTheFileGives) {
    const Product tea = good(QStringLiteral("Tea"), 1000, 3);
    const auto sell = [&] { return service->createSalesInvoice(sale({line(tea.id, 1, 5)})).invoiceNumber; };
    // The reference: the number worked out from the file for sales of 2026, the year the sales
    // here must fall in.
    const auto next = [&] { return generateInvoiceNumber(*db, tenant, QStringLiteral("sales"), 2026); };
    const auto renumberLast = [](AppDatabase& on, const char* number) {
        // Plain SQL, so no repository call reports the new number. This test never moves the
        // clock, so sales can share a created_at, and the invoice number then decides which is
        // last.
        on.execute(
            QStringLiteral("UPDATE invoices SET invoice_number = ? WHERE id = (SELECT id FROM invoices "
                           "ORDER BY created_at DESC, invoice_number DESC LIMIT 1)"),
            {QString::fromLatin1(number)});
    };
    sell();
    const QString saved = copyOfFile(QStringLiteral("one-sale.db"));
    // The numbers are picked so that ways of ordering them disagree. INV-2026-000007 is longer
    // than INV-2026-00040 but smaller both as text and in value, so a remembered highest number
    // must follow the same rule as the file's.
    const std::vector<Change> changes = {
        {"a sale", [&] { sell(); }},
        {"a number raised", [&] { renumberLast(*db, "INV-2026-00040"); }},
        {"a longer number with a smaller value", [&] { renumberLast(*db, "INV-2026-000007"); }},
        {"a sale's number lowered", [&] { renumberLast(*db, "INV-2026-0001"); }},
        {"a number raised through the repository",
         [&] {
             const Invoice last =
                 invoice(db->invoices().select(QStringLiteral("ORDER BY created_at DESC")).at(0).id);
             // Same kind of change as the SQL ones, but made through the repository, so the kept
             // number has to follow this route as well.
             invoices->update(
                 last, InvoicesCompanion().set(&Invoice::invoiceNumber, QStringLiteral("INV-2026-00070")));
         }},
        {"a number raised, then a rate set",
         [&] {
             // Two writes in a row: the first changes a number behind the repository's back, the
             // second goes through it and touches no number. The harmless second write must not
             // hide the first.
             renumberLast(*db, "INV-2026-00080");
             invoices->setExchangeRate(db->invoices().select().at(0).id, 1.0); // leaves the numbers alone
         }},
        {"the last sale removed",
         [&] {
             // Takes away the highest number in text order, so the next one has to be worked out
             // from those that remain and not from the one remembered.
             db->execute(QStringLiteral("DELETE FROM invoices WHERE invoice_number = "
                                        "(SELECT MAX(invoice_number) FROM invoices)"));
         }},
        {"a sale undone",
         [&] {
             // Number 90 is stored before the transaction. Inside, a sale is numbered after it and
             // 90 is deleted; undoing brings 90 back and drops that sale, so nothing remembered
             // from inside may be used.
             renumberLast(*db, "INV-2026-00090");
             EXPECT_ANY_THROW(db->transaction([&] {
                 sell(); // numbered and kept inside the transaction that is undone
                 db->execute(QStringLiteral("DELETE FROM invoices WHERE invoice_number = 'INV-2026-00090'"));
                 throw AppException(QStringLiteral("undone"));
             }));
         }},
        {"a number raised on another connection",
         [&] { onAnotherConnection([&](AppDatabase& other) { renumberLast(other, "INV-2026-00500"); }); }},
        {"every row wiped", [&] { wipe(); }},
        {"the file restored", [&] { restore(saved); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        if (!db->products().selectOne(QStringLiteral("WHERE id = ?"), {tea.id}))
            db->products().insert(tea); // the wipe took it
        sell();                         // the highest number read and kept
        change.make();
        // Taken before the sale, because the sale itself uses the number up.
        const QString expected = next();
        EXPECT_EQ(sell(), expected);
        EXPECT_EQ(sell(), next());
    }
}
