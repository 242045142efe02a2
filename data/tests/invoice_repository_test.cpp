// Invoice storage: numbers per company, type and year of the clock (deleted
// rows counted), figures from the lines, the draft rewrite, the paid amount
// with its status, and the look-ups, figures and lists of the invoice screens.
#include "invoice_services_fixture.h"

#include <QDeadlineTimer>
#include <QSignalSpy>

using namespace tamvoria;
using namespace tamvoria::test;

namespace {

// Fixture for the storage tests. The stored helper plants rows directly in the table, in states
// createInvoice would not produce, while draft goes through the repository so that numbers, line
// rows and totals are worked out by the code under test. Tests of look-ups, figures and lists
// build on the first, tests of creation and rewriting on the second.
class InvoiceStorage : public InvoiceTest {
  protected:
    // A bare invoice row of company t1 with the given number, type and figures.
    QString stored(const QString& number, const QString& type = QStringLiteral("sales"), double total = 0.0,
                   double paid = 0.0, const QString& status = QStringLiteral("pending"), bool deleted = false,
                   const QString& company = QStringLiteral("t1"), const QDateTime& date = at(2026, 3, 1)) {
        // The id is made here rather than by the repository, so a test can update or look up the
        // row later by the returned value.
        const QString id = newId();
        // The figures are written as given and no line rows are added, so totalAmount need not
        // match any lines. The one date serves as invoice, creation and update date, which lets a
        // test place a row in time with a single argument.
        auto row = InvoicesCompanion()
                       .set(&Invoice::id, id)
                       .set(&Invoice::tenantId, company)
                       .set(&Invoice::contactId, customer)
                       .set(&Invoice::invoiceNumber, number)
                       .set(&Invoice::invoiceType, type)
                       .set(&Invoice::invoiceDate, date)
                       .set(&Invoice::totalAmount, total)
                       .set(&Invoice::paidAmount, paid)
                       .set(&Invoice::status, status)
                       .set(&Invoice::createdAt, date)
                       .set(&Invoice::updatedAt, date);
        // A deleted row stays in the table with deletedAt set. Rows without the flag keep it null,
        // which is what live look-ups select on.
        if (deleted)
            row.set(&Invoice::deletedAt, date);
        db->invoices().insert(row);
        return id;
    }
    // Every draft goes to the fixture's customer in SDG, dated now and without an exchange rate.
    // The lines are taken by value and moved into the request.
    Invoice draft(std::vector<InvoiceLineInput> lines, const QString& type = QStringLiteral("sales")) {
        return invoices->createInvoice({.contactId = customer,
                                        .currency = QStringLiteral("SDG"),
                                        .invoiceDate = clock.now(),
                                        .invoiceType = type,
                                        .lines = std::move(lines),
                                        .tenantId = tenant});
    }
    // The percentage and the fixed discount both apply to the gross amount and add up; tax is then
    // taken on what is left. For 2 x 50 with 10 % and 5 off and 15 % tax: gross 100, discount 15,
    // net 85, tax 12.75, total 97.75.
    static InvoiceLineInput priced(double quantity, double price, double percent, double amount, double tax) {
        return {.description = QStringLiteral("line"),
                .quantity = quantity,
                .unitPrice = price,
                .discountPercent = percent,
                .discountAmount = amount,
                .taxPercent = tax};
    }
};

// The next number is the highest one under the same company, prefix and year, plus one. Asking for
// a number reserves nothing, so repeated calls give the same answer until an invoice is stored.
TEST_F(InvoiceStorage, NumbersFollowTheClockYearTypeAndEveryRowEverStored) {
    stored(QStringLiteral("INV-2026-00005"));
    // This deleted row holds the highest number of the sequence, so the next is 8. If deleted rows
    // were passed over, the answer would be 6 and number 7 would be given out twice.
    stored(QStringLiteral("INV-2026-00007"), QStringLiteral("sales"), 0, 0, QStringLiteral("paid"), true);
    stored(QStringLiteral("INV-2026-00041"), QStringLiteral("sale"), 0, 0, QStringLiteral("paid"), false,
           QStringLiteral("t2")); // another company's sequence
    stored(QStringLiteral("BILL-2026-00003"), QStringLiteral("purchase"));
    // A high number from another year: were the year left out of the match, the next sales number
    // would be 346 instead of 8.
    stored(QStringLiteral("INV-2025-00345"));

    EXPECT_EQ(invoices->generateInvoiceNumber(tenant, QStringLiteral("sales")),
              QStringLiteral("INV-2026-00008"));
    // The types sale and sales share one INV sequence, so both get 8 although the live and deleted
    // rows above were stored as sales.
    EXPECT_EQ(invoices->generateInvoiceNumber(tenant, QStringLiteral("sale")),
              QStringLiteral("INV-2026-00008"));
    EXPECT_EQ(invoices->generateInvoiceNumber(tenant, QStringLiteral("purchase")),
              QStringLiteral("BILL-2026-00004"));
    EXPECT_EQ(invoices->generateInvoiceNumber(tenant, QStringLiteral("expense")),
              QStringLiteral("BILL-2026-00004")); // every other type shares the purchase sequence
    // Returns have a sequence of their own, and with no RET row stored it starts at 1.
    EXPECT_EQ(invoices->generateInvoiceNumber(tenant, QStringLiteral("sales_return")),
              QStringLiteral("RET-2026-00001"));

    // The stem is the year of now, not of the invoice date.
    clock.set(at(2027, 1, 2, 9, 0));
    // The clock stands in 2027 while the invoice is dated on the last day of 2026. The sequence
    // restarts at 1 for the new year, and the stored date stays as requested.
    const Invoice created = invoices->createInvoice({.contactId = customer,
                                                     .currency = QStringLiteral("SDG"),
                                                     .invoiceDate = at(2026, 12, 31),
                                                     .invoiceType = QStringLiteral("sales"),
                                                     .tenantId = tenant});
    EXPECT_EQ(created.invoiceNumber, QStringLiteral("INV-2027-00001"));
    EXPECT_EQ(created.invoiceDate, at(2026, 12, 31));
}

TEST_F(InvoiceStorage, FiguresComeFromTheLinesAndBadDiscountsWriteNothing) {
    // First line: gross 100, discount 10 + 5, tax 12.75, total 97.75. The second adds a plain 20.
    // The invoice sums them to subtotal 120 before discounts, discount 15, tax 12.75 and total 120
    // - 15 + 12.75 = 117.75.
    const Invoice inv = draft({priced(2, 50, 10, 5, 15), priced(1, 20, 0, 0, 0)});
    EXPECT_EQ(inv.status, QStringLiteral("draft"));
    EXPECT_EQ(inv.paidAmount, 0.0);
    // A rate that was not given is stored as null, not as 1.
    EXPECT_EQ(inv.exchangeRate, std::nullopt);
    EXPECT_DOUBLE_EQ(inv.subtotal, 120);
    EXPECT_DOUBLE_EQ(inv.discountAmount, 15);
    EXPECT_DOUBLE_EQ(inv.taxAmount, 12.75);
    EXPECT_DOUBLE_EQ(inv.totalAmount, 117.75);
    EXPECT_EQ(inv.createdAt, clock.now());
    const auto rows = linesOfInvoice(inv.id);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_DOUBLE_EQ(rows[0].lineTotal, 97.75);
    // Line order counts from 0 in the order the lines were passed in.
    EXPECT_EQ(rows[0].lineOrder, 0);
    EXPECT_EQ(rows[1].lineOrder, 1);

    // An invoice without lines is allowed and gets zero figures rather than an error.
    const Invoice empty = draft({});
    EXPECT_EQ(empty.totalAmount, 0.0);
    EXPECT_TRUE(linesOfInvoice(empty.id).empty());

    // A discount of the whole gross amount, or up to 0.0001 above it, passes.
    EXPECT_DOUBLE_EQ(draft({priced(1, 10, 0, 10, 0)}).totalAmount, 0);
    EXPECT_NO_THROW(draft({priced(1, 10, 0, 10.0001, 0)}));
    // Counted after the accepted drafts above, so from here on only a refused call could change
    // it.
    const qint64 before = count(QStringLiteral("invoices"));
    InvoiceLineInput tooMuch = priced(1, 10, 0, 10.0002, 0);
    tooMuch.description = QStringLiteral("شاي");
    // The bad line comes second, behind a valid one, so the refusal has to cover the whole
    // invoice: neither the row nor the good line may stay behind. The message ends with the
    // description of the offending line.
    EXPECT_EQ(messageOf<AppException>([&] {
                  draft({priced(1, 5, 0, 0, 0), tooMuch});
              }),
              QStringLiteral("الخصم أكبر من قيمة البند: شاي"));
    // A negative discount is refused with the same message as one that is too large.
    EXPECT_EQ(messageOf<AppException>([&] { draft({priced(1, 5, 0, -1, 0)}); }),
              QStringLiteral("الخصم أكبر من قيمة البند: line"));
    EXPECT_EQ(count(QStringLiteral("invoices")), before);
}

TEST_F(InvoiceStorage, OnlyUntouchedDraftsAreRewritten) {
    const Invoice inv = draft({priced(1, 10, 0, 0, 0), priced(2, 10, 0, 0, 0)});
    const auto oldIds = linesOfInvoice(inv.id);
    // Time moves on so that updatedAt can be told apart from createdAt after the rewrite.
    clock.advanceSecs(60);
    // The rewrite replaces the whole draft: passing no contact clears the stored one, and the new
    // line gives 3 x 10 plus 10 % tax = 33. The number and the creation time survive.
    const Invoice rewritten = invoices->updateDraftInvoice({.invoiceId = inv.id,
                                                            .contactId = std::nullopt,
                                                            .currency = QStringLiteral("USD"),
                                                            .invoiceDate = at(2026, 3, 1),
                                                            .lines = {priced(3, 10, 0, 0, 10)},
                                                            .notes = QStringLiteral("n")});
    EXPECT_EQ(rewritten.invoiceNumber, inv.invoiceNumber);
    EXPECT_EQ(rewritten.contactId, std::nullopt);
    EXPECT_EQ(rewritten.currency, QStringLiteral("USD"));
    EXPECT_DOUBLE_EQ(rewritten.totalAmount, 33);
    EXPECT_EQ(rewritten.createdAt, inv.createdAt);
    EXPECT_EQ(rewritten.updatedAt, clock.now());
    const auto lines = linesOfInvoice(inv.id);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].lineOrder, 0);
    // The old line rows are replaced, not edited in place, so a line id must not be kept across a
    // rewrite.
    EXPECT_NE(lines[0].id, oldIds[0].id);

    // Makes a fresh draft, changes a single column behind the repository's back and tries to
    // rewrite it. Each call therefore proves that its one column is enough to block the rewrite
    // while all others still look like a draft.
    const auto refusedWith = [&](auto change) {
        const Invoice other = draft({priced(1, 10, 0, 0, 0)});
        auto row = InvoicesCompanion();
        change(row);
        db->invoices().update(row, QStringLiteral("id = ?"), {other.id});
        const QString message = messageOf<AppException>(
            [&] { invoices->updateDraftInvoice({.invoiceId = other.id, .lines = {priced(9, 9, 0, 0, 0)}}); });
        EXPECT_EQ(invoice(other.id).totalAmount, 10.0);
        return message;
    };
    const QString posted = QStringLiteral("لا يمكن تعديل فاتورة مرحّلة؛ المسودات فقط تُعدَّل.");
    EXPECT_EQ(refusedWith([](InvoicesCompanion& r) { r.set(&Invoice::status, QStringLiteral("pending")); }),
              posted);
    // The status is still draft here. A paid amount, a ledger entry or a debt blocks the rewrite
    // by itself, since each is tied to the old figures.
    EXPECT_EQ(refusedWith([](InvoicesCompanion& r) { r.set(&Invoice::paidAmount, 1.0); }), posted);
    EXPECT_EQ(refusedWith([](InvoicesCompanion& r) { r.set(&Invoice::transactionId, QStringLiteral("tx")); }),
              posted);
    EXPECT_EQ(refusedWith([](InvoicesCompanion& r) { r.set(&Invoice::debtId, QStringLiteral("d")); }),
              posted);
    // An unknown id gets its own message, not the one for posted invoices.
    EXPECT_EQ(
        messageOf<AppException>([&] { invoices->updateDraftInvoice({.invoiceId = QStringLiteral("x")}); }),
        QStringLiteral("الفاتورة غير موجودة"));
}

TEST_F(InvoiceStorage, PaidAmountAndStatusFollowPaymentsAndReversals) {
    // Each row gives the starting state, one payment or one reversal, and the expected result.
    // Reversals stop at 0 and at the total, while a payment may go past the total, as 5 on a total
    // of 0 shows. A draft keeps its status whatever the amount, and a total of 0 counts as paid
    // even with nothing paid.
    const struct {
        double total, paid;
        const char* status;
        double pay, reverse;
        double paidAfter;
        const char* statusAfter;
    } cases[] = {
        {100, 0, "pending", 40, 0, 40, "partial"},
        {100, 40, "partial", 60, 0, 100, "paid"},
        {100, 100, "paid", 0, 30, 70, "partial"},
        {100, 100, "paid", 0, 500, 0, "pending"},
        {100, 100, "draft", 0, 100, 0, "draft"},
        {0, 0, "pending", 5, 0, 5, "paid"},
        {0, 0, "paid", 0, 5, 0, "paid"},
        {100, 150, "paid", 0, 20, 100, "paid"}, // 130 held at the total
        {0.1 + 0.1 + 0.1, 0, "pending", 0.3, 0, 0.3, "paid"},
    };
    // A row with a payment above 0 is a payment case and its reverse column is not used; the
    // others are reversals. In binary, 0.1 + 0.1 + 0.1 comes out slightly above 0.3, so the last
    // row would stay partial if the status came from an exact comparison.
    for (const auto& c : cases) {
        const QString id =
            stored(newId().left(12), QStringLiteral("sales"), c.total, c.paid, QString::fromLatin1(c.status));
        clock.advanceSecs(1);
        const Invoice after =
            c.pay > 0 ? invoices->recordPayment(id, c.pay) : invoices->reversePayment(id, c.reverse);
        EXPECT_DOUBLE_EQ(after.paidAmount, c.paidAfter) << c.total << " " << c.paid;
        EXPECT_EQ(after.status, QString::fromLatin1(c.statusAfter)) << c.total << " " << c.paid;
        EXPECT_EQ(after.updatedAt, clock.now());
        EXPECT_FALSE(after.isSynced);
    }
    // Both message and type matter: an unknown invoice raises an AppException instead of being
    // ignored.
    EXPECT_EQ(messageOf<AppException>([&] { invoices->recordPayment(QStringLiteral("nope"), 1); }),
              QStringLiteral("الفاتورة غير موجودة"));
}

TEST_F(InvoiceStorage, LookUpsSkipDeletedRowsExceptById) {
    const QString live = stored(QStringLiteral("INV-2026-00001"));
    const QString gone =
        stored(QStringLiteral("INV-2026-00002"), QStringLiteral("sales"), 0, 0, QStringLiteral("paid"), true);
    // The debt link goes on the deleted row, so the look-up by d1 finds nothing only because that
    // row is deleted.
    db->invoices().update(InvoicesCompanion().set(&Invoice::debtId, QStringLiteral("d1")),
                          QStringLiteral("id = ?"), {gone});
    // The live row carries d2 as its insurer debt, not its customer debt. The same look-up has to
    // search both columns.
    db->invoices().update(InvoicesCompanion().set(&Invoice::insurerDebtId, QStringLiteral("d2")),
                          QStringLiteral("id = ?"), {live});
    // Reading by id still returns a deleted invoice together with its contact.
    ASSERT_TRUE(invoices->getInvoiceWithLines(gone));
    EXPECT_EQ(invoices->getInvoiceWithLines(gone)->contact->id, customer);
    EXPECT_FALSE(invoices->getInvoiceWithLines(QStringLiteral("none")));
    EXPECT_FALSE(invoices->getInvoiceByDebtId(QStringLiteral("d1")));
    EXPECT_EQ(invoices->getInvoiceByDebtId(QStringLiteral("d2"))->id, live);
}

TEST_F(InvoiceStorage, StatsCountLiveInvoicesByKindLeavingOutDraftsAndCancelled) {
    // The rows that count are sales of 100 with 40 paid and 50 with 50 paid, a purchase of 200
    // with 20 paid, and a return of 10 paid in full. Every other row is there to be left out:
    // draft, deleted, cancelled or of another company.
    stored(QStringLiteral("INV-2026-00001"), QStringLiteral("sales"), 100, 40);
    stored(QStringLiteral("INV-2026-00002"), QStringLiteral("sale"), 50, 50, QStringLiteral("paid"));
    stored(QStringLiteral("INV-2026-00003"), QStringLiteral("sales"), 30, 0, QStringLiteral("draft"));
    stored(QStringLiteral("INV-2026-00004"), QStringLiteral("sales"), 999, 0, QStringLiteral("pending"),
           true);
    stored(QStringLiteral("BILL-2026-00001"), QStringLiteral("purchase"), 200, 20);
    stored(QStringLiteral("RET-2026-00001"), QStringLiteral("sales_return"), 10, 10, QStringLiteral("paid"));
    stored(QStringLiteral("INV-2026-00001"), QStringLiteral("sales"), 7, 0, QStringLiteral("pending"), false,
           QStringLiteral("t2"));
    // A corrected sale: the cancelled original and its replacement draft count for nothing.
    stored(QStringLiteral("INV-2026-00005"), QStringLiteral("sales"), 500, 0, QStringLiteral("cancelled"));
    stored(QStringLiteral("INV-2026-00006"), QStringLiteral("sales"), 500, 0, QStringLiteral("draft"));
    // The return of 10 (refunded in full) comes off the sales, never onto the purchases.
    EXPECT_EQ(invoices->getStats(tenant), (InvoiceStats{140, 200, 60, 180}));
    EXPECT_EQ(invoices->getStats(QStringLiteral("t3")), InvoiceStats{});
    // Summed off the index alone, never reading the invoice rows, each (type, status) range sought.
    QString plan;
    // Column 3 of SQLite's query plan holds the readable detail text. The rate is part of both
    // sums and null counts as 1, so the index must carry the rate too if the table is not to be
    // read.
    for (const auto& r : db->select(
             QStringLiteral("EXPLAIN QUERY PLAN SELECT invoice_type, TOTAL(total_amount * IFNULL(exchange_rate, 1)), "
                            "TOTAL(paid_amount * IFNULL(exchange_rate, 1)) "
                            "FROM invoices WHERE tenant_id = ? AND deleted_at IS NULL "
                            "AND invoice_type IN ('purchase', 'sale', 'sales', 'sales_return') "
                            "AND status IN ('paid', 'partial', 'pending') GROUP BY invoice_type"),
             {tenant}))
        plan += r.at(3).toText() + u'\n';
    // COVERING says the table itself is not read, and the four equality terms say that each type
    // and status pair is sought directly. Changing the index columns or their order alters this
    // text.
    EXPECT_TRUE(
        plan.contains(QStringLiteral("COVERING INDEX idx_invoices_tenant_status_rated_totals (tenant_id=? AND "
                                     "deleted_at=? AND invoice_type=? AND status=?)")))
        << plan.toStdString();
}

TEST_F(InvoiceStorage, DaySalesTakeOnlyLiveSalesOfTheRangeBothEndsIncluded) {
    // The range runs from midnight to midnight, and the next day's first instant still belongs to
    // it.
    const QDateTime from = at(2026, 3, 15), to = at(2026, 3, 16);
    const QString first = stored(QStringLiteral("INV-2026-00001"), QStringLiteral("sales"), 10, 0,
                                 QStringLiteral("pending"), false, tenant, from);
    // Sits exactly on the upper end and is a draft: this list does not filter by status.
    const QString last = stored(QStringLiteral("INV-2026-00002"), QStringLiteral("sales"), 20, 0,
                                QStringLiteral("draft"), false, tenant, to);
    // Inside the range but of type sale, which this list leaves out, unlike the figures of
    // getStats.
    stored(QStringLiteral("INV-2026-00003"), QStringLiteral("sale"), 30, 0, QStringLiteral("paid"), false,
           tenant, at(2026, 3, 15, 12));
    stored(QStringLiteral("INV-2026-00004"), QStringLiteral("sales"), 40, 0, QStringLiteral("paid"), true,
           tenant, at(2026, 3, 15, 12));
    // One second past the upper end, so just outside.
    stored(QStringLiteral("INV-2026-00005"), QStringLiteral("sales"), 50, 0, QStringLiteral("paid"), false,
           tenant, at(2026, 3, 16, 0, 0, 1));
    const auto day = invoices->getInvoices(tenant, from, to);
    ASSERT_EQ(day.size(), 2u);
    // The newest invoice comes first, so the one on the upper end leads.
    EXPECT_EQ(day[0].invoice.id, last);
    EXPECT_EQ(day[1].invoice.id, first);
    EXPECT_EQ(day[1].contact->name, QStringLiteral("Customer"));
}

TEST_F(InvoiceStorage, TheListFollowsInvoicesAndContacts) {
    stored(QStringLiteral("INV-2026-00001"), QStringLiteral("sales"), 10, 0, QStringLiteral("pending"), false,
           tenant, at(2026, 3, 1));
    stored(QStringLiteral("INV-2026-00002"), QStringLiteral("sales"), 10, 0, QStringLiteral("pending"), true);
    auto watch = invoices->watchInvoices(tenant);
    // Commits announced before the watch existed may still be queued: wait
    // for the result that holds rather than for the next one, however long
    // a busy machine takes.
    const auto settles = [&](auto holds) {
        // The spy's wait runs the event loop, without which queued updates would not be delivered.
        // It returns on a signal or after 50 ms, and the condition is then checked again, so a
        // signal that came before the wait costs only a short delay.
        QSignalSpy spy(watch.get(), &QueryWatchBase::updated);
        QDeadlineTimer deadline(30000);
        while (!(watch->latest() && holds(*watch->latest()))) {
            // After 30 seconds the helper gives up and returns false, so a missing update fails
            // the test instead of hanging it.
            if (deadline.hasExpired())
                return false;
            spy.wait(50);
        }
        return true;
    };
    ASSERT_TRUE(settles([](const auto& list) { return list.size() == 1; }));

    // A purchase with a later date: the watched list holds every type, and the new row has to move
    // to the front.
    const QString newer = stored(QStringLiteral("BILL-2026-00001"), QStringLiteral("purchase"), 5, 0,
                                 QStringLiteral("pending"), false, tenant, at(2026, 3, 10));
    ASSERT_TRUE(settles([](const auto& list) { return list.size() == 2; }));
    EXPECT_EQ(watch->latest()->front().invoice.id, newer);

    // No invoice row changes here. The list must also refresh on changes to contacts, because its
    // rows carry the contact's name.
    contacts->updateContact(customer, {.name = QStringLiteral("Renamed")});
    EXPECT_TRUE(
        settles([](const auto& list) { return list.front().contact->name == QStringLiteral("Renamed"); }));
}

} // namespace
