// The records the global search keeps between searches stay true to the
// file: rows this handle writes after a search (added, renamed, deleted,
// replaced, a barcode moved) and rows another connection commits are seen
// by the next search, in the same order the rows streamed from SQL give.
#include "services/global_search.h"
#include "test_support.h"

using namespace tamvoria;
using namespace tamvoria::test;

namespace {

// Compares two ways to the same answer. A search outside a transaction may use the records the
// service keeps, while one inside a transaction streams its rows from SQL. The tests write rows by
// plain SQL between searches, then check that the kept records have followed.
class GlobalSearchKeptTest : public DbTest {
  protected:
    // One service lives through the whole test, so what it keeps after one search is still there
    // for the next.
    void SetUp() override {
        DbTest::SetUp();
        search = std::make_unique<GlobalSearchService>(*db);
    }
    // Takes the database as a parameter, so that a second connection to the same file can write a
    // contact too.
    void contact(AppDatabase& d, const QString& id, const QString& name,
                 const QString& tenant = QStringLiteral("t1")) {
        d.execute(
            QStringLiteral("INSERT INTO contacts (id, tenant_id, name, contact_type, created_at, updated_at) "
                           "VALUES (?, ?, ?, 'customer', ?, ?)"),
            {id, tenant, name, at(2025, 1, 1), at(2025, 1, 1)});
    }
    void product(const QString& id, const QString& name) {
        db->execute(QStringLiteral("INSERT INTO products (id, tenant_id, product_type, name, unit_price, "
                                   "stock_quantity, created_at, updated_at) "
                                   "VALUES (?, 't1', 'service', ?, 5, 0, ?, ?)"),
                    {id, name, at(2025, 1, 1), at(2025, 1, 1)});
    }
    void barcode(const QString& id, const QString& productId, const QString& code) {
        db->execute(
            QStringLiteral("INSERT INTO product_barcodes (id, tenant_id, product_id, barcode, created_at) "
                           "VALUES (?, 't1', ?, ?, ?)"),
            {id, productId, code, at(2025, 1, 1)});
    }
    // The total is always 10, which the searches for "10" and "10.00" further down rely on. The
    // date also fills the creation and update times.
    void invoice(const QString& id, const QString& number, const QString& contactId, const QDateTime& date) {
        db->execute(
            QStringLiteral("INSERT INTO invoices (id, tenant_id, contact_id, invoice_number, invoice_type, "
                           "invoice_date, total_amount, created_at, updated_at) "
                           "VALUES (?, 't1', ?, ?, 'sales', ?, 10, ?, ?)"),
            {id, contactId, number, date, date, date});
    }
    // Keeps the order of the results, so the comparisons check ranking as well as content.
    QStringList titles(const QString& query) {
        QStringList out;
        for (const auto& r : search->search(QStringLiteral("t1"), query))
            out << r.title;
        return out;
    }
    // The same search streamed from SQL: inside a transaction nothing kept is used.
    QStringList streamedTitles(const QString& query) {
        return db->readTransaction([&] { return titles(query); });
    }

    std::unique_ptr<GlobalSearchService> search;
};

TEST_F(GlobalSearchKeptTest, RowsWrittenAfterASearchAreFoundByTheNext) {
    contact(*db, QStringLiteral("c1"), QStringLiteral("Omar"));
    invoice(QStringLiteral("i1"), QStringLiteral("INV-1"), QStringLiteral("c1"), at(2025, 3, 1));
    invoice(QStringLiteral("i3"), QStringLiteral("INV-3"), QStringLiteral("c1"), at(2025, 3, 3));
    // Finds nothing, but has to run before the writes below: it gives the service records to keep,
    // which the next search must then bring up to date.
    EXPECT_TRUE(titles(QStringLiteral("zaid")).isEmpty());

    contact(*db, QStringLiteral("c2"), QStringLiteral("Zaid"));
    product(QStringLiteral("p1"), QStringLiteral("Zaid's tea"));
    barcode(QStringLiteral("b1"), QStringLiteral("p1"), QStringLiteral("6281234"));
    invoice(QStringLiteral("i2"), QStringLiteral("INV-2"), QStringLiteral("c2"), at(2025, 3, 2));
    // INV-2 has no "zaid" of its own and is found through its contact's name. Contacts come first,
    // then products, then invoices.
    EXPECT_EQ(titles(QStringLiteral("zaid")),
              (QStringList{QStringLiteral("Zaid"), QStringLiteral("Zaid's tea"), QStringLiteral("INV-2")}));
    // A hit on a barcode is shown under the product's name.
    EXPECT_EQ(titles(QStringLiteral("6281234")), (QStringList{QStringLiteral("Zaid's tea")}));
    EXPECT_EQ(titles(QStringLiteral("inv")),
              (QStringList{QStringLiteral("INV-3"), QStringLiteral("INV-2"), QStringLiteral("INV-1")}))
        << "the new invoice takes its place by date";

    // A commit of another connection to the same file.
    {
        // The inner scope closes this connection before the search, so the change can only be
        // noticed through the file.
        auto other = AppDatabase::forPath(dbPath());
        contact(*other, QStringLiteral("c3"), QStringLiteral("Zainab"));
    }
    EXPECT_EQ(titles(QStringLiteral("zain")), (QStringList{QStringLiteral("Zainab")}));

    // A write rolled back leaves nothing behind.
    EXPECT_THROW(db->transaction([&] {
        contact(*db, QStringLiteral("c4"), QStringLiteral("Zaki"));
        // Inside the transaction the uncommitted contact is already visible, as the search reads
        // through the same connection.
        EXPECT_EQ(titles(QStringLiteral("zaki")), (QStringList{QStringLiteral("Zaki")}));
        // The exception makes the transaction roll back and then reaches EXPECT_THROW.
        throw std::runtime_error("undo");
    }),
                 std::runtime_error);
    // Had the search inside the transaction added Zaki to the kept records, he would still turn up
    // here.
    EXPECT_TRUE(titles(QStringLiteral("zaki")).isEmpty());
}

TEST_F(GlobalSearchKeptTest, RenamedDeletedAndReplacedRowsAreNoLongerFoundUnderTheirOldNames) {
    contact(*db, QStringLiteral("c1"), QStringLiteral("Omar"));
    invoice(QStringLiteral("i1"), QStringLiteral("INV-1"), QStringLiteral("c1"), at(2025, 3, 1));
    product(QStringLiteral("p1"), QStringLiteral("Green tea"));
    product(QStringLiteral("p2"), QStringLiteral("Black tea"));
    product(QStringLiteral("p3"), QStringLiteral("Rice"));
    // Two barcodes on one product, so that one can be deleted and the other moved to a different
    // product.
    barcode(QStringLiteral("b1"), QStringLiteral("p1"), QStringLiteral("111"));
    barcode(QStringLiteral("b2"), QStringLiteral("p1"), QStringLiteral("222"));
    // These two searches fill the kept records with the old names; without them the changes below
    // would have nothing stale to expose.
    EXPECT_EQ(titles(QStringLiteral("omar")), (QStringList{QStringLiteral("Omar"), QStringLiteral("INV-1")}));
    EXPECT_EQ(titles(QStringLiteral("tea")),
              (QStringList{QStringLiteral("Black tea"), QStringLiteral("Green tea")}));

    // A single contact row changes, yet the invoice's result depends on it as well, so both must
    // follow.
    db->execute(QStringLiteral("UPDATE contacts SET name = 'Khalid' WHERE id = 'c1'"));
    EXPECT_TRUE(titles(QStringLiteral("omar")).isEmpty()) << "neither the contact nor the invoice showing it";
    EXPECT_EQ(titles(QStringLiteral("khalid")),
              (QStringList{QStringLiteral("Khalid"), QStringLiteral("INV-1")}));

    // The product row stays in the table and is only marked deleted, which must hide it just as
    // removing it would.
    db->execute(QStringLiteral("UPDATE products SET deleted_at = ? WHERE id = 'p2'"), {at(2025, 4, 1)});
    db->execute(QStringLiteral("DELETE FROM product_barcodes WHERE id = 'b1'"));
    db->execute(QStringLiteral("UPDATE product_barcodes SET product_id = 'p3' WHERE id = 'b2'"));
    EXPECT_EQ(titles(QStringLiteral("tea")), (QStringList{QStringLiteral("Green tea")}));
    EXPECT_TRUE(titles(QStringLiteral("111")).isEmpty());
    EXPECT_EQ(titles(QStringLiteral("222")), (QStringList{QStringLiteral("Rice")})) << "the barcode moved";

    // A REPLACE deletes the old row without SQLite reporting it.
    db->execute(
        QStringLiteral("INSERT OR REPLACE INTO products (id, tenant_id, product_type, name, unit_price, "
                       "stock_quantity, created_at, updated_at) "
                       "VALUES ('p1', 't1', 'service', 'Coffee', 5, 0, ?, ?)"),
        {at(2025, 1, 1), at(2025, 1, 1)});
    // Replacing p1 keeps its id but changes its name. Records followed only through reported
    // deletes would still hold Green tea.
    EXPECT_TRUE(titles(QStringLiteral("tea")).isEmpty());
    EXPECT_EQ(titles(QStringLiteral("coffee")), (QStringList{QStringLiteral("Coffee")}));

    db->execute(QStringLiteral("DELETE FROM invoices WHERE id = 'i1'"));
    db->execute(QStringLiteral("DELETE FROM contacts WHERE id = 'c1'"));
    // Both earlier hits for this name, the contact and the invoice showing it, must be gone.
    EXPECT_TRUE(titles(QStringLiteral("khalid")).isEmpty());
}

// The streamed search leaves rows out in SQLite before folding them: every
// stored form that folds to the query must still be found, in each kind and
// column, and what it cannot vouch for (a number column, an invoice's total)
// is never left out.
TEST_F(GlobalSearchKeptTest, TheStreamedSearchFindsEveryFormThatFoldsToTheQuery) {
    // "stored" is the text written, "query" the form searched for, and "where" picks the kind of
    // row. Among the pairs are hamza forms, vowel marks, final letters, upper case and digits of
    // other scripts. A query of two words may find them in different columns, as "zed 10" does
    // with contact name and total.
    const struct {
        const char* stored;
        const char* query;
        const char* where;
    } cases[] = {
        {"أحمد", "احمد", "contact"},        {"إيمان", "ايمان", "contact"},    {"مُحَمَّد", "محمد", "contact"},
        {"فاطمة", "فاطمه", "contact"},      {"مصطفى", "مصطفي", "contact"},   {"مؤمن", "مومن", "contact"},
        {"شاطئ", "شاطي", "contact"},        {"آمنة", "امنه", "contact"},       {"KETTLE", "kettle", "product"},
        {"Key", "key", "product"},     {"٦٢٨٠ milk", "6280", "product"}, {"۱۲۳۴", "1234", "barcode"},
        {"Tea", "TEA ١٢٣٤", "barcode"},     {"INV-7", "inv-7", "invoice"},   {"Zed", "10.00", "invoice"},
        {"Zed", "zed 10", "invoice"},       {"Cash box", "CASH", "account"}, {"ٱلصندوق", "الصندوق", "account"},
        // An invoice by its contact's Arabic name or by its notes, alone or with another field.
        {"مؤمن", "مومن", "invoice contact's Arabic name"}, {"مؤمن", "مومن inv", "invoice contact's Arabic name"},
        {"تسليم غدا", "تسليم", "invoice notes"},           {"تسليم غدا", "غدا inv", "invoice notes"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString stored = QString::fromUtf8(c.stored);
        const QString query = QString::fromUtf8(c.query);
        const QString where = QString::fromLatin1(c.where);
        // The running number keeps ids unique, and the "x" prefix is what the account cleanup at
        // the end of the loop looks for.
        const QString id = QStringLiteral("x%1").arg(++n);
        if (where == u"contact") {
            contact(*db, id, stored);
        } else if (where == u"product") {
            product(id, stored);
        } else if (where == u"barcode") {
            // Both barcode cases share this product and barcode. "1234" matches the barcode alone,
            // while the other query needs the name for one word and the barcode for the other.
            product(id, QStringLiteral("Tea"));
            barcode(id + QStringLiteral("b"), id, QStringLiteral("۱۲۳۴"));
        } else if (where == u"invoice") {
            contact(*db, id + QStringLiteral("c"), stored);
            // For "Zed" the invoice gets a neutral number, S-15 or S-16, so "10.00" and "10" can
            // only match the total. In the INV-7 case the number is the stored text itself.
            invoice(id, stored == u"Zed" ? QStringLiteral("S-%1").arg(n) : stored, id + QStringLiteral("c"),
                    at(2025, 3, 1));
        } else if (where.startsWith(u"invoice ")) {
            // Contact name and number are plain Latin text, so the Arabic word can only be found
            // in the column updated next. The word "inv" is met by the number.
            contact(*db, id + QStringLiteral("c"), QStringLiteral("Zed"));
            invoice(id, QStringLiteral("INV-%1").arg(n), id + QStringLiteral("c"), at(2025, 3, 1));
            // Notes belong to the invoice and the Arabic name to its contact, whose id carries the
            // extra "c"; statement and id must therefore be chosen by the same test.
            db->execute(where.endsWith(u"notes") ? QStringLiteral("UPDATE invoices SET notes = ? WHERE id = ?")
                                                 : QStringLiteral("UPDATE contacts SET name_ar = ? WHERE id = ?"),
                        {stored, where.endsWith(u"notes") ? id : id + QStringLiteral("c")});
        } else {
            db->execute(QStringLiteral("INSERT INTO accounts (id, tenant_id, account_type_id, code, name_en, "
                                       "name_ar, created_at, updated_at) VALUES (?, 't1', 1, ?, ?, ?, ?, ?)"),
                        {id, QStringLiteral("9%1").arg(n), stored, stored, at(2025, 1, 1), at(2025, 1, 1)});
        }
        SCOPED_TRACE(std::string(c.stored) + " / " + c.query);
        const QStringList streamed = streamedTitles(query);
        // Needed besides the comparison below, which would also hold if both ways found nothing.
        EXPECT_FALSE(streamed.isEmpty());
        EXPECT_EQ(streamed, titles(query));
        // A word none of the rows can match leaves every row out, and finds nothing either way.
        EXPECT_TRUE(streamedTitles(query + QStringLiteral(" qqq")).isEmpty());
        // Clears the rows before the next case, as a leftover could answer for it: the first Zed
        // invoice would also match "zed 10". Accounts go by id prefix, so others in that table
        // stay.
        for (const char* table : {"contacts", "products", "product_barcodes", "invoices"})
            db->execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        db->execute(QStringLiteral("DELETE FROM accounts WHERE id LIKE 'x%'"));
    }
}

TEST_F(GlobalSearchKeptTest, KeptOrderEqualsTheStreamedOrderWithTiedNamesAndDates) {
    // Ties in name and date go by row, in the direction of the order.
    for (int i = 0; i < 12; ++i) {
        // Odd numbers give six contacts named "Same". Even ones give "Sam 0" to "Sam 4", where c0
        // and c10 share "Sam 0" because 10 % 5 = 0.
        contact(*db, QStringLiteral("c%1").arg(i),
                i % 2 ? QStringLiteral("Same") : QStringLiteral("Sam %1").arg(i % 5));
        // Three dates for twelve invoices, so four share each day and only the tie rule orders
        // them.
        invoice(QStringLiteral("i%1").arg(i), QStringLiteral("S-%1").arg(i), QStringLiteral("c%1").arg(i),
                at(2025, 3, 1 + i % 3));
    }
    const QStringList queries = {QStringLiteral("sam"), QStringLiteral("s-"), QStringLiteral("s 1")};
    // Besides comparing, this first round fills the kept records that the changes below have to be
    // merged into.
    for (const auto& q : queries)
        EXPECT_EQ(titles(q), streamedTitles(q)) << q.toStdString();
    // Additions, renames, date changes and a deletion arrive in one commit, so the kept order has
    // to take them in together.
    db->transaction([&] {
        for (int i = 12; i < 20; ++i) {
            contact(*db, QStringLiteral("c%1").arg(i), QStringLiteral("Same"));
            invoice(QStringLiteral("i%1").arg(i), QStringLiteral("S-%1").arg(i), QStringLiteral("c%1").arg(i),
                    at(2025, 3, 1 + i % 3));
        }
        // c3 was there before the transaction and c13 was added within it. Both leave the "Same"
        // group and join the tie on "Sam 0".
        db->execute(QStringLiteral("UPDATE contacts SET name = 'Sam 0' WHERE id IN ('c3', 'c13')"));
        // Both invoices move from 1 March to 2 March, into the middle of a group of equal dates,
        // again one old row and one new.
        db->execute(QStringLiteral("UPDATE invoices SET invoice_date = ? WHERE id IN ('i0', 'i15')"),
                    {at(2025, 3, 2)});
        db->execute(QStringLiteral("DELETE FROM invoices WHERE id = 'i4'"));
    });
    for (const auto& q : queries)
        EXPECT_EQ(titles(q), streamedTitles(q)) << q.toStdString();
    // Shows that something is really kept. If nothing were, both sides of the comparisons could
    // come from SQL and would agree without testing anything.
    EXPECT_GT(search->keptBytes(), 0u);
}

} // namespace
