// The set-based reads over the parties and invoices tables: contact codes,
// open-debt checks and totals, invoice numbers, lines in order and the
// quantities already returned.
#include "parties_tables_fixture.h"

#include "repositories/parties_queries.h"
#include "tables/debt_rules.h"

using namespace tamvoria;
using namespace tamvoria::test;
using tamvoria::test::PartiesTablesDb;

namespace {

// The helpers start from the fixture's minimal rows and change only the columns a query depends
// on, so each test shows what decides its result. Rows go in through the table layer; tests turn
// to plain SQL where that layer is not the right tool.
class PartiesTablesQueries : public PartiesTablesDb {
  protected:
    // Passing std::nullopt as code stores a contact without one. set() changes the row in place as
    // well as returning it, so the conditional call below can drop its result. Deletion here means
    // a filled deletedAt: the row stays in the table, and the query has to leave it out itself.
    void addContact(const QString& id, const QString& type, const std::optional<QString>& code,
                    const QString& tenant = QStringLiteral("t1"), bool deleted = false) {
        auto c = minimalContact(id, tenant).set(&Contact::contactType, type).set(&Contact::code, code);
        if (deleted)
            c.set(&Contact::deletedAt, secs(5));
        db->table<Contact>().insert(c);
    }
    // Asking for a code reserves nothing. The same answer comes back until a contact holding that
    // code is inserted, which lets the tests ask repeatedly between inserts.
    QString code(const QString& type, const QString& tenant = QStringLiteral("t1")) {
        return generateContactCode(*db, tenant, type);
    }
    // No invoice type is passed here, so INV and BILL rows differ only in their number text. The
    // number tests therefore rest on the stem of the stored number, not on the type column.
    void addInvoice(const QString& id, const QString& number, const QString& tenant = QStringLiteral("t1"),
                    bool deleted = false) {
        auto inv = minimalInvoice(id, number, tenant);
        if (deleted)
            inv.set(&Invoice::deletedAt, secs(5));
        db->table<Invoice>().insert(inv);
    }
};

} // namespace

TEST_F(PartiesTablesQueries, ContactCodesPerTenantAndPrefix) {
    // With no contacts stored, each prefix starts at 1, padded to four digits. An insurer has no
    // prefix of its own and falls under CON.
    EXPECT_EQ(code(QStringLiteral("customer")), QStringLiteral("CUS0001"));
    EXPECT_EQ(code(QStringLiteral("vendor")), QStringLiteral("VEN0001"));
    EXPECT_EQ(code(QStringLiteral("insurer")), QStringLiteral("CON0001"));

    addContact(QStringLiteral("c1"), QStringLiteral("both"), QStringLiteral("CON0001"));
    EXPECT_EQ(code(QStringLiteral("insurer")),
              QStringLiteral("CON0002")); // "both" and insurers share one sequence

    addContact(QStringLiteral("c2"), QStringLiteral("customer"), QStringLiteral("CUS0008"));
    addContact(QStringLiteral("c3"), QStringLiteral("customer"), QStringLiteral("CUS0009"));
    addContact(QStringLiteral("c4"), QStringLiteral("customer"), std::nullopt); // quick add: no code
    addContact(QStringLiteral("c5"), QStringLiteral("customer"), QStringLiteral("CUS0050"),
               QStringLiteral("t2"));
    // Tenant t1 holds 8, 9 and a contact without a code, so 9 + 1 gives 10. The 50 belongs to t2
    // and moves only that tenant's count, to 51.
    EXPECT_EQ(code(QStringLiteral("customer")), QStringLiteral("CUS0010"));
    EXPECT_EQ(code(QStringLiteral("customer"), QStringLiteral("t2")), QStringLiteral("CUS0051"));

    // A deleted contact's code no longer counts, so it can be issued again.
    addContact(QStringLiteral("c6"), QStringLiteral("customer"), QStringLiteral("CUS0020"),
               QStringLiteral("t1"), true);
    EXPECT_EQ(code(QStringLiteral("customer")), QStringLiteral("CUS0010"));

    // A highest code in text order that is not a number does not restart the
    // count while all-digit codes of the prefix exist: VEN0001 would be issued twice.
    addContact(QStringLiteral("c7"), QStringLiteral("vendor"), QStringLiteral("VEN0003"));
    // As text VENDOR-X ranks above VEN0003, because letters sort after digits. The expected code
    // is still 3 + 1.
    addContact(QStringLiteral("c8"), QStringLiteral("vendor"), QStringLiteral("VENDOR-X"));
    EXPECT_EQ(code(QStringLiteral("vendor")), QStringLiteral("VEN0004"));
    // With no all-digit code at all, the stray code alone starts the count at 1.
    addContact(QStringLiteral("c9"), QStringLiteral("vendor"), QStringLiteral("VENDOR-Y"),
               QStringLiteral("t3"));
    EXPECT_EQ(code(QStringLiteral("vendor"), QStringLiteral("t3")), QStringLiteral("VEN0001"));
}

TEST_F(PartiesTablesQueries, ContactCodesGoOnPastFourDigits) {
    // Four digits are a minimum width, not a limit: 9999 + 1 is written out in full as 10000.
    addContact(QStringLiteral("c1"), QStringLiteral("customer"), QStringLiteral("CUS9999"));
    EXPECT_EQ(code(QStringLiteral("customer")), QStringLiteral("CUS10000"));
    // Both CUS9999 and CUS10000 are now stored, and as text CUS9999 is the higher one. Taking the
    // text maximum would issue CUS10000 a second time.
    addContact(QStringLiteral("c2"), QStringLiteral("customer"), QStringLiteral("CUS10000"));
    EXPECT_EQ(code(QStringLiteral("customer")), QStringLiteral("CUS10001"));
    addContact(QStringLiteral("c3"), QStringLiteral("customer"), QStringLiteral("CUS10001"));
    // This code ranks above CUS10001 as text, since X sorts after 1, but its rest "1000X7" is not
    // all digits and must be passed over.
    addContact(QStringLiteral("c4"), QStringLiteral("customer"), QStringLiteral("CUS1000X7"));
    EXPECT_EQ(code(QStringLiteral("customer")), QStringLiteral("CUS10002"));

    // The number, not the text, decides: with CUS9999 gone, CUS5000 ranks above
    // CUS10001 as text, but the next code still follows 10001.
    db->execute(QStringLiteral("UPDATE contacts SET deleted_at = 1 WHERE code = 'CUS9999'"));
    addContact(QStringLiteral("c5"), QStringLiteral("customer"), QStringLiteral("CUS5000"));
    EXPECT_EQ(code(QStringLiteral("customer")), QStringLiteral("CUS10002"));
    // Lower-case codes, signs and overlong digit runs are not numbers of the prefix.
    addContact(QStringLiteral("c6"), QStringLiteral("customer"), QStringLiteral("cus99999"));
    // A lenient number parser would accept the plus sign and read 99999, which would push the next
    // code to CUS100000.
    addContact(QStringLiteral("c7"), QStringLiteral("customer"), QStringLiteral("CUS+99999"));
    // Too long for the table layer, but a plain-SQL import can bring it: it must not overflow.
    db->execute(QStringLiteral(
        "INSERT INTO contacts (id, tenant_id, name, contact_type, code, created_at, updated_at) "
        "VALUES ('c8', 't1', 'Imported', 'customer', 'CUS99999999999999999999', 0, 0)"));
    // The imported run of nines lies beyond the signed 64-bit range of about 9.22e18. It has to be
    // skipped like the other stray codes, leaving 10001 as the highest number.
    EXPECT_EQ(code(QStringLiteral("customer")), QStringLiteral("CUS10002"));
}

// The SQL check and the row predicate must agree on every debt.
TEST_F(PartiesTablesQueries, OpenDebtsOfAContactMatchTheRowRule) {
    // The remainders lie just below, at and just above 0.0005, where the SQL comparison and the
    // C++ one could drift apart. The other rows vary status and deletion with an amount large
    // enough to block by itself.
    const struct {
        const char* status;
        double remaining;
        bool deleted;
    } debts[] = {{"open", 0.0004, false}, {"partial", 0.0005, false}, {"partial", 0.0006, false},
                 {"paid", 50, false},     {"cancelled", 50, false},   {"open", 50, true},
                 {"whatever", 50, false}};
    int n = 0;
    for (const auto& d : debts) {
        // Every debt gets its own contact, numbered in table order from c1, so one debt cannot
        // hide the result of another. The fixed checks after the loop rely on this numbering.
        const QString contactId = QStringLiteral("c%1").arg(++n);
        auto row = minimalDebt(QStringLiteral("d%1").arg(n))
                       .set(&Debt::contactId, contactId)
                       .set(&Debt::status, QString::fromLatin1(d.status))
                       .set(&Debt::remainingAmount, d.remaining);
        if (d.deleted)
            row.set(&Debt::deletedAt, secs(1));
        db->table<Debt>().insert(row);
        // The rule is applied to the row as read back, so both sides judge the stored value. The
        // dereference needs a row to be found, including for the deleted debt, hence a condition
        // on contact_id alone.
        const Debt stored = *db->table<Debt>().selectOne(QStringLiteral("WHERE contact_id = ?"), {contactId});
        EXPECT_EQ(contactHasOpenDebts(*db, contactId), blocksContactDeletion(stored))
            << d.status << " " << d.remaining;
    }
    // The loop only proves that the two sides agree, which they would also do if both gave a
    // constant answer. These checks pin real results: 0.0006 blocks, 0.0004 does not, and a
    // contact without debts has none open.
    EXPECT_TRUE(contactHasOpenDebts(*db, QStringLiteral("c3")));
    EXPECT_FALSE(contactHasOpenDebts(*db, QStringLiteral("c1")));
    EXPECT_FALSE(contactHasOpenDebts(*db, QStringLiteral("nobody")));
}

TEST_F(PartiesTablesQueries, OpenDebtTotalsInTheBaseCurrency) {
    // SUM over no rows is NULL in SQL, so the empty case has to come out as a plain 0.0.
    EXPECT_EQ(openDebtTotal(*db, QStringLiteral("t1"), QStringLiteral("receivable")), 0.0);
    // Each receivable that must be left out carries 7, so a wrongly counted row shows up as a
    // surplus of 7 in the total.
    const struct {
        const char* type;
        const char* status;
        double remaining;
        std::optional<double> rate;
        const char* tenant;
        bool deleted;
    } debts[] = {
        {"receivable", "open", 10, 2.5, "t1", false},
        {"receivable", "partial", 4, std::nullopt, "t1", false},
        {"receivable", "paid", 7, std::nullopt, "t1", false},
        {"receivable", "cancelled", 7, 1.0, "t1", false},
        {"receivable", "open", 7, std::nullopt, "t1", true},
        {"receivable", "open", 7, std::nullopt, "t2", false},
        {"payable", "open", 3, 2.0, "t1", false},
    };
    int n = 0;
    for (const auto& d : debts) {
        auto row = minimalDebt(QStringLiteral("d%1").arg(++n), QString::fromLatin1(d.tenant))
                       .set(&Debt::debtType, QString::fromLatin1(d.type))
                       .set(&Debt::status, QString::fromLatin1(d.status))
                       .set(&Debt::remainingAmount, d.remaining)
                       .set(&Debt::exchangeRate, d.rate);
        if (d.deleted)
            row.set(&Debt::deletedAt, secs(1));
        db->table<Debt>().insert(row);
    }
    // 10 at a rate of 2.5 gives 25, and 4 without a rate counts at 1, together 29. The payable is
    // summed apart: 3 at 2.0 gives 6.
    EXPECT_DOUBLE_EQ(openDebtTotal(*db, QStringLiteral("t1"), QStringLiteral("receivable")), 29.0);
    EXPECT_DOUBLE_EQ(openDebtTotal(*db, QStringLiteral("t1"), QStringLiteral("payable")), 6.0);

    // The same total is built from the row rule. The condition names only tenant and type, so
    // openBaseAmount must itself return 0 for debts that are settled, cancelled or deleted.
    double byRows = 0;
    for (const Debt& d :
         db->table<Debt>().select(QStringLiteral("WHERE tenant_id = 't1' AND debt_type = 'receivable'")))
        byRows += openBaseAmount(d);
    EXPECT_DOUBLE_EQ(byRows, 29.0);
}

TEST_F(PartiesTablesQueries, InvoiceNumbersPerTenantTypeAndYear) {
    const auto next = [&](const char* type, int year, const QString& tenant = QStringLiteral("t1")) {
        return generateInvoiceNumber(*db, tenant, QString::fromLatin1(type), year);
    };
    EXPECT_EQ(next("sales", 2026), QStringLiteral("INV-2026-00001"));

    // Of these rows only 5 and 7 count for t1's sales numbers of 2026. The lower-case stem, the
    // suffix A12, the other tenant and the other year must not raise the count, though several
    // hold larger numbers.
    addInvoice(QStringLiteral("i1"), QStringLiteral("INV-2026-00005"));
    addInvoice(QStringLiteral("i2"), QStringLiteral("INV-2026-00007"), QStringLiteral("t1"), true);
    addInvoice(QStringLiteral("i3"), QStringLiteral("INV-2026-A12"));
    addInvoice(QStringLiteral("i4"), QStringLiteral("inv-2026-00090"));
    addInvoice(QStringLiteral("i5"), QStringLiteral("INV-2026-00050"), QStringLiteral("t2"));
    addInvoice(QStringLiteral("i6"), QStringLiteral("INV-2025-00345"));
    addInvoice(QStringLiteral("i7"),
               QStringLiteral("INV-20260-00400")); // another stem that shares the text start
    addInvoice(QStringLiteral("i8"), QStringLiteral("BILL-2026-00002"));
    // The full stop is the character right after the hyphen in ASCII, so this text is the first
    // one past everything that starts with INV-2026-. A range read that included its upper bound
    // would pick it up.
    addInvoice(QStringLiteral("i9"), QStringLiteral("INV-2026."));

    EXPECT_EQ(next("sales", 2026), QStringLiteral("INV-2026-00008")); // deleted invoices keep their numbers
    // The sequence follows the stem, not the type: sale continues the count of sales, and purchase
    // and expense share the BILL numbers.
    EXPECT_EQ(next("sale", 2026), QStringLiteral("INV-2026-00008"));
    EXPECT_EQ(next("sales", 2027), QStringLiteral("INV-2027-00001"));
    EXPECT_EQ(next("sales", 2026, QStringLiteral("t2")), QStringLiteral("INV-2026-00051"));
    EXPECT_EQ(next("purchase", 2026), QStringLiteral("BILL-2026-00003"));
    EXPECT_EQ(next("expense", 2026), QStringLiteral("BILL-2026-00003"));
    EXPECT_EQ(next("sales_return", 2026), QStringLiteral("RET-2026-00001"));

    // Five digits are a minimum width, so 99999 is followed by a six-digit number.
    addInvoice(QStringLiteral("i10"), QStringLiteral("INV-2026-99999"));
    EXPECT_EQ(next("sales", 2026), QStringLiteral("INV-2026-100000"));
}

TEST_F(PartiesTablesQueries, LinesComeBackInLineOrder) {
    // The ids and the insertion order both run a, b, c, while the line orders give b, c, a. A read
    // that sorted by anything but line_order would fail.
    for (const auto& [id, order] : {std::pair{"a", 2}, std::pair{"b", 0}, std::pair{"c", 1}})
        db->table<InvoiceLine>().insert(
            minimalLine(QString::fromLatin1(id)).set(&InvoiceLine::lineOrder, order));
    // This line belongs to another invoice and must stay out of the result.
    db->table<InvoiceLine>().insert(minimalLine(QStringLiteral("x"), QStringLiteral("other")));
    QStringList ids;
    for (const auto& l : invoiceLinesOf(*db, QStringLiteral("i1")))
        ids << l.id;
    EXPECT_EQ(ids, (QStringList{"b", "c", "a"}));
}

TEST_F(PartiesTablesQueries, ReturnedQuantitiesCountOnlyLiveFinishedReturns) {
    addInvoice(QStringLiteral("sold"), QStringLiteral("INV-2026-00001"));
    // Only r1, r2 and r7 count. The others drop out for one reason each: cancelled, draft,
    // deleted, or a return of another invoice.
    const struct {
        const char* id;
        const char* status;
        bool deleted;
        const char* returnOf;
    } returns[] = {
        {"r1", "paid", false, "sold"},    {"r2", "paid", false, "sold"}, {"r3", "cancelled", false, "sold"},
        {"r4", "draft", false, "sold"},   {"r5", "paid", true, "sold"},  {"r6", "paid", false, "other"},
        {"r7", "pending", false, "sold"},
    };
    int n = 0;
    for (const auto& r : returns) {
        auto inv = minimalInvoice(QString::fromLatin1(r.id), QStringLiteral("RET-2026-%1").arg(++n))
                       .set(&Invoice::invoiceType, QStringLiteral("sales_return"))
                       .set(&Invoice::status, QString::fromLatin1(r.status))
                       .set(&Invoice::returnOfInvoiceId, QString::fromLatin1(r.returnOf));
        if (r.deleted)
            inv.set(&Invoice::deletedAt, secs(3));
        db->table<Invoice>().insert(inv);
        // Each return gives back 1 of line s1 and 0.5 of line s2, plus a line with no sold line.
        db->table<InvoiceLine>().insert(
            minimalLine(QString::fromLatin1(r.id) + QStringLiteral("-a"), QString::fromLatin1(r.id))
                .set(&InvoiceLine::quantity, 1.0)
                .set(&InvoiceLine::returnOfLineId, QStringLiteral("s1")));
        db->table<InvoiceLine>().insert(
            minimalLine(QString::fromLatin1(r.id) + QStringLiteral("-b"), QString::fromLatin1(r.id))
                .set(&InvoiceLine::quantity, 0.5)
                .set(&InvoiceLine::returnOfLineId, QStringLiteral("s2")));
        // No returnOfLineId is set here, so the quantity of 9 cannot be credited to a sold line.
        // The size check below shows that it adds no entry of its own.
        db->table<InvoiceLine>().insert(
            minimalLine(QString::fromLatin1(r.id) + QStringLiteral("-c"), QString::fromLatin1(r.id))
                .set(&InvoiceLine::quantity, 9.0));
    }
    const auto returned = returnedQuantitiesByLine(*db, QStringLiteral("sold"));
    EXPECT_EQ(returned.size(), 2);
    EXPECT_DOUBLE_EQ(returned.value(QStringLiteral("s1")), 3.0); // r1, r2 and r7
    EXPECT_DOUBLE_EQ(returned.value(QStringLiteral("s2")), 1.5);
    // An invoice without returns gives an empty result, so callers can look up a line and get 0 as
    // its returned quantity.
    EXPECT_TRUE(returnedQuantitiesByLine(*db, QStringLiteral("nothing-returned")).isEmpty());
}
