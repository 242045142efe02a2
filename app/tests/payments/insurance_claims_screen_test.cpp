// The insurance claims screen over a real company: the rows of the one query
// against the rules of the pure join, the empty states and the summary over
// every claim, the insurer chips and the search, and settlements by bank, cash
// and cheque with their accounts, prefills and refusals, on a desktop and a
// narrow window.
#include "core/localization/app_text.h"
#include "core/widgets/desktop_data_widgets.h"
#include "money_look_support.h"
#include "payments_fixture.h"
#include "presentation/screens/payments/insurance_claims_parts.h"
#include "presentation/screens/payments/insurance_claims_screen.h"
#include "providers/insurance_claims_query.h"
#include "providers/party_providers.h"
#include "repositories/debt_repository.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QListView>
#include <QRegularExpression>
#include <QTableView>

namespace tamvoria::test {
namespace insurance_claims_screen_tests {

// Runs the claims screen as the owner. The helpers look at the result from three sides: what the
// screen shows (value, shownNumbers, arabicLeft), what the provider holds (claimOf) and what was
// booked in the database (debitedAccount).
class InsuranceClaimsScreenTest : public PaymentsTest {
  protected:
    void SetUp() override {
        PaymentsTest::SetUp();
        withRole(AppRole::owner);
        showScreen(QStringLiteral("InsuranceClaimsScreen"), &buildInsuranceClaimsScreen);
    }
    // Opens the route and returns once the list and the summary, two separate providers, both have
    // a value. It returns null after a recorded failure when the screen is not there, so callers
    // assert on the result before using it.
    InsuranceClaimsScreen* openClaims(int width = 1280, const QLocale& loc = QLocale(QLocale::Arabic)) {
        openAt(QStringLiteral("/insurance-claims"), width, loc);
        InsuranceClaimsScreen* s = host->findChild<InsuranceClaimsScreen*>();
        EXPECT_TRUE(s);
        if (s)
            EXPECT_TRUE(waitUntil([&] {
                return c().read(insuranceClaimsProvider).hasValue() &&
                       c().read(insuranceClaimsSummaryProvider).hasValue();
            }));
        settle();
        return s;
    }
    // A missing label gives an empty string, so the caller's comparison fails with a message
    // instead of the test crashing on a null pointer.
    QString value(QWidget* s, const QString& card) {
        auto* l = s->findChild<QLabel*>(card + QStringLiteral("Value"));
        return l ? plain(l->text()) : QString();
    }
    // Gives the numbers in the screen's own order. Tests that care only about which claims are
    // shown sort them or look at the size.
    QStringList shownNumbers(InsuranceClaimsScreen* s) {
        QStringList out;
        for (const InsuranceClaimRow& r : s->shownClaims())
            out << r.invoiceNumber;
        return out;
    }
    // The account code the payment of the debt was booked to, on its debit side.
    QString debitedAccount(const std::optional<QString>& debtId) {
        // The guard lasts until the method returns and so covers the whole query. The newest
        // payment is picked by rowid, which lets a test settle the same debt several times. There
        // must be at least one booked payment, since the first row is taken without a check.
        AllowDatabaseOnUiThread reading;
        return database()
            .select(QStringLiteral("SELECT a.code FROM debt_payments p JOIN transaction_lines l "
                                   "ON l.transaction_id = p.transaction_id AND l.debit > 0 "
                                   "JOIN accounts a ON a.id = l.account_id WHERE p.debt_id = ? "
                                   "ORDER BY p.rowid DESC LIMIT 1"),
                    {*debtId})
            .at(0)
            .at(0)
            .toText();
    }
    // Goes through the dialog as a user would: an amount is typed only if one is given, otherwise
    // the prefilled one stands. It returns when the settlement has finished and the follow-up work
    // is drained. A failed assertion leaves only this helper, not the calling test.
    void settleWith(InsuranceClaimsScreen* s, const InsuranceClaimRow& claim, const QString& method,
                    const std::optional<QString>& amount = std::nullopt) {
        QFuture<void> run = s->settle(claim);
        QWidget* dialog = dialogNamed("claimSettlementDialog");
        ASSERT_TRUE(dialog);
        if (amount)
            type(dialog, "settlementAmount", *amount);
        auto* methods = dialog->findChild<QComboBox*>(QStringLiteral("settlementMethod"));
        // The method is found by its stored key and not by its shown text, so this works in either
        // language. An unknown key gives index -1, which clears the choice.
        methods->setCurrentIndex(methods->findData(method));
        answer("claimSettlementDialog", "confirmButton");
        ASSERT_TRUE(waitUntil([&] { return run.isFinished(); }));
        drain();
    }
    // Every text shown in `root` that still holds an Arabic letter, once the
    // screen's fixed currency text "ج.س" is set aside: labels, buttons and
    // their tips, hints, list entries, the table's headers and its rows.
    static QStringList arabicLeft(QWidget* root) {
        // Static, so the pattern is compiled once and shared by later calls.
        static const QRegularExpression arabic(QStringLiteral("[\\x{0600}-\\x{06FF}]"));
        QStringList texts;
        QList<QWidget*> widgets = root->findChildren<QWidget*>();
        // findChildren leaves out the widget it is called on, so the root is added by hand.
        widgets.prepend(root);
        for (QWidget* w : widgets) {
            // Visibility is judged relative to the root, so a hidden panel's texts are skipped
            // along with the panel.
            if (!w->isVisibleTo(root) && w != root)
                continue;
            if (auto* l = qobject_cast<QLabel*>(w))
                texts << l->text();
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                texts << b->text() << b->toolTip();
            if (auto* e = qobject_cast<QLineEdit*>(w))
                texts << e->placeholderText();
            // The entries are read from the box itself, since those of a closed list are not on
            // screen as labels.
            if (auto* box = qobject_cast<QComboBox*>(w))
                for (int i = 0; i < box->count(); ++i)
                    texts << box->itemText(i);
            // Cells are no widgets, so they are read from the model, which also covers rows
            // scrolled out of view. Both the shown text and the tip of each cell are taken.
            if (auto* table = qobject_cast<QTableView*>(w)) {
                QAbstractItemModel* m = table->model();
                for (int col = 0; col < m->columnCount(); ++col) {
                    texts << m->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
                    for (int row = 0; row < m->rowCount(); ++row)
                        texts << m->data(m->index(row, col), Qt::DisplayRole).toString()
                              << m->data(m->index(row, col), Qt::ToolTipRole).toString();
                }
            }
        }
        QStringList left;
        // Each text is a copy, because remove changes it in place. The currency text goes first,
        // as its own letters would match the pattern: an amount such as "600.00 ج.س" becomes
        // "600.00 " and passes.
        for (QString t : texts)
            if (t.remove(QStringLiteral("ج.س")).contains(arabic))
                left << plain(t);
        return left;
    }
    // Searches the provider's full list rather than the shown one, so a claim hidden by a filter
    // is still found. The row is returned as a copy of the state at the time of the call; a test
    // that has settled something calls this again. A missing claim is recorded as a failure and
    // gives an empty row.
    InsuranceClaimRow claimOf(InsuranceClaimsScreen* s, const Invoice& invoice) {
        for (const auto& r : c().read(insuranceClaimsProvider).value())
            if (r.invoiceId == invoice.id)
                return r;
        ADD_FAILURE() << "no claim";
        return {};
    }
};

// The expected rows are built in memory from separately read invoices, debts and contacts, then
// compared with the rows of the query. The data holds the cases where the two could part: an open
// claim, one with a trace left, one collected, and a debt filed under the wrong contact.
TEST_F(InsuranceClaimsScreenTest, TheQueryGivesTheRowsOfThePureJoin) {
    const Invoice a = insuredSale(1000, 60, QStringLiteral("CL-1"));
    const Invoice b = insuredSale(500, 50, QString(), QStringLiteral("Blue Cross"), QStringLiteral("Badr"));
    const Invoice settled = insuredSale(200, 100, QStringLiteral("CL-3"));
    // A sale without an insurer gives no claim, which is why three rows are expected from four
    // invoices.
    sell(customer(QStringLiteral("Plain")), {30});
    AllowDatabaseOnUiThread reading;
    invoices().recordPayment(settled.id, QStringLiteral("bank"), QStringLiteral("t1"), 200,
                             {.targetDebtId = settled.insurerDebtId});
    // The patient's part of the first sale is 40 % of 1000, so 400 - 150 leaves the 250 checked
    // below.
    payPatient(a, 150);
    // A remaining of 0.0001 is no open claim.
    database().execute(QStringLiteral("UPDATE debts SET remaining_amount = 0.0001 WHERE id = ?"),
                       {*b.insurerDebtId});
    // A claim debt kept under another contact than the invoice's insurer is still its claim's.
    database().execute(QStringLiteral("UPDATE debts SET contact_id = ? WHERE id = ?"),
                       {*a.contactId, *a.insurerDebtId});

    const auto invoiceRows = database().invoices().select(QStringLiteral("WHERE tenant_id = 't1'"));
    const auto debtRows =
        c().read(debtRepositoryProvider).getDebts(QStringLiteral("t1"), QStringLiteral("receivable"));
    const auto contactRows = c().read(contactRepositoryProvider).getContacts(QStringLiteral("t1"));
    std::vector<Contact> customers;
    std::vector<InsuranceInvoiceInput> in;
    // The inputs keep pointers to elements of this vector. Room for one customer per invoice is
    // reserved up front, because a push that had to grow the vector would move its elements and
    // leave the earlier pointers dangling.
    customers.reserve(invoiceRows.size());
    for (const Invoice& i : invoiceRows) {
        // An entry is added for each invoice even if no contact matches, which keeps the count
        // within the reserved room.
        customers.push_back({});
        bool found = false;
        for (const Contact& k : contactRows)
            if (i.contactId && k.id == *i.contactId) {
                customers.back() = k;
                found = true;
            }
        // A null customer stands for an invoice whose patient is not among the contacts.
        in.push_back({&i, found ? &customers.back() : nullptr});
    }
    // These are pointers into the debt rows read above, so those rows must stay alive and
    // unchanged until the join has run.
    std::vector<const Debt*> debts;
    for (const auto& d : debtRows)
        debts.push_back(&d.debt);
    std::vector<const Contact*> contacts;
    for (const auto& k : contactRows)
        contacts.push_back(&k);
    auto expected = buildInsuranceClaims(in, debts, contacts);
    auto read = readInsuranceClaims(database(), QStringLiteral("t1"));
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].invoiceId, a.id); // the one open claim first
    // The same rows (the two collected ones share their date, so either order).
    const auto byId = [](const InsuranceClaimRow& x, const InsuranceClaimRow& y) {
        // No two claims share an invoice, so the id alone gives both lists the same order before
        // they are compared.
        return x.invoiceId < y.invoiceId;
    };
    std::sort(expected.begin(), expected.end(), byId);
    auto sorted = read;
    std::sort(sorted.begin(), sorted.end(), byId);
    EXPECT_EQ(sorted, expected);
    // 400 - 150 on the patient's side, and the untouched 60 % of 1000 on the insurer's, although
    // that debt now names another contact.
    EXPECT_DOUBLE_EQ(read[0].patientRemaining, 250);
    EXPECT_DOUBLE_EQ(read[0].insurerRemaining, 600);
    // Whichever of the two closed claims comes second, it must not be open: one has 0.0001 left,
    // the other was paid in full.
    EXPECT_FALSE(read[1].isOpen());
    // Claims of one date still come in the one order the comparison defines.
    auto ordered = read;
    // Sorting a copy of the query's rows must change nothing, which shows that the SQL order and
    // the comparison in code agree, ties included.
    sortInsuranceClaims(ordered);
    EXPECT_EQ(read, ordered);
    EXPECT_TRUE(readInsuranceClaims(database(), QStringLiteral("t2")).empty());

    // An insurer no longer active, or a patient gone, is named as unknown.
    database().execute(QStringLiteral("UPDATE contacts SET is_active = 0 WHERE id = ?"),
                       {*b.insurerContactId});
    // No contact has this id, so the claim must stay in the list with its patient unnamed rather
    // than drop out.
    database().execute(QStringLiteral("UPDATE invoices SET contact_id = 'gone' WHERE id = ?"), {a.id});
    for (const InsuranceClaimRow& r : readInsuranceClaims(database(), QStringLiteral("t1"))) {
        // Compares two truths, so it works in both directions: the insurer of b must read as
        // unknown, and the insurers of the others must not. The patient's check below does the
        // same for a.
        EXPECT_EQ(r.insurerName == QStringLiteral("غير معروف"), r.invoiceId == b.id)
            << qPrintable(r.invoiceNumber);
        EXPECT_EQ(r.patientName == QStringLiteral("غير معروف"), r.invoiceId == a.id)
            << qPrintable(r.invoiceNumber);
    }
}

// A whole read finds the claims' debts by their keys in one bound list, not
// by joining each: keys that must be escaped in it, a key no debt has and a
// debt no longer counted read as the join of a few claims reads them.
TEST_F(InsuranceClaimsScreenTest, AWholeReadFindsEveryDebtAsTheJoinOfAFewClaimsDoes) {
    // The insurer and patient parts are 600 and 400 here, 250 and 250 for the second sale, and 200
    // and 200 for the third. Each sale then has its debts altered in a different way.
    const Invoice quoted = insuredSale(1000, 60, QStringLiteral("Q-1"));
    const Invoice dangling = insuredSale(500, 50, QStringLiteral("D-1"));
    const Invoice deleted = insuredSale(400, 50, QStringLiteral("X-1"), QStringLiteral("Blue Cross"));
    AllowDatabaseOnUiThread writing;
    const auto rekey = [&](const Invoice& invoice, const QString& patientKey, const QString& insurerKey) {
        database().execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
        for (const auto& [column, from, to] :
             {std::tuple(QStringLiteral("debt_id"), *invoice.debtId, patientKey),
              std::tuple(QStringLiteral("insurer_debt_id"), *invoice.insurerDebtId, insurerKey)}) {
            database().execute(QStringLiteral("UPDATE debts SET id = ? WHERE id = ?"), {to, from});
            // A column name cannot be bound as a parameter, so it is put into the statement's
            // text; the values are still bound.
            database().execute(QStringLiteral("UPDATE invoices SET %1 = ? WHERE id = ?").arg(column),
                               {to, invoice.id});
        }
        database().execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    };
    // The keys hold a quote, a backslash, a tab, a control character and an Arabic letter. If the
    // list of keys were written without escaping, or escaped differently from how it is read back,
    // these debts would not be found and their amounts would read as 0.
    rekey(quoted, QStringLiteral("p\"1\\x"), QStringLiteral("i\t\"2\u0001ي"));
    database().execute(QStringLiteral("UPDATE invoices SET debt_id = 'no such debt' WHERE id = ?"),
                       {dangling.id});
    // The row stays in the table and its key still matches, so only the check of its deletion mark
    // can keep its 200 out.
    database().execute(QStringLiteral("UPDATE debts SET deleted_at = 1 WHERE id = ?"),
                       {*deleted.insurerDebtId});

    const FollowedClaims whole = readFollowedClaims(database(), QStringLiteral("t1"));
    // Collects the rowid of every claim's invoice, so that the second call is asked to read all of
    // them and not just a few.
    QSet<qint64> every;
    for (const ClaimRowids& r : whole.rowids)
        every.insert(r.invoice);
    // Given the earlier result and a set of invoices, the same function takes its other way of
    // reading. The outcome must match the whole read in its rows, in their order and in the rowids
    // noted beside them.
    const FollowedClaims joined = readFollowedClaims(database(), QStringLiteral("t1"), &whole, every);
    ASSERT_EQ(whole.claims.size(), 3u);
    EXPECT_EQ(joined.claims.rows(), whole.claims.rows());
    // The sizes are asserted first because the loop indexes both lists with the same counter.
    ASSERT_EQ(joined.rowids.size(), whole.rowids.size());
    for (size_t i = 0; i < whole.rowids.size(); ++i) {
        const ClaimRowids& a = whole.rowids[i];
        const ClaimRowids& b = joined.rowids[i];
        EXPECT_EQ(std::tie(a.invoice, a.patientDebt, a.insurerDebt),
                  std::tie(b.invoice, b.patientDebt, b.insurerDebt));
    }
    // Hides the fixture's method of the same name on purpose of scope: it searches the rows just
    // read, not the provider's.
    const auto claimOf = [&whole](const Invoice& invoice) {
        for (const InsuranceClaimRow& r : whole.claims)
            if (r.invoiceId == invoice.id)
                return r;
        ADD_FAILURE() << "no claim";
        return InsuranceClaimRow();
    };
    EXPECT_DOUBLE_EQ(claimOf(quoted).insurerRemaining, 600);
    EXPECT_DOUBLE_EQ(claimOf(quoted).patientRemaining, 400);
    // The insurer's half is found as usual; the patient's key matches no debt, and that counts as
    // nothing remaining rather than losing the claim.
    EXPECT_DOUBLE_EQ(claimOf(dangling).insurerRemaining, 250);
    EXPECT_DOUBLE_EQ(claimOf(dangling).patientRemaining, 0);
    // A deleted debt counts as 0, while the patient's debt of the same invoice keeps its 200.
    EXPECT_DOUBLE_EQ(claimOf(deleted).insurerRemaining, 0);
    EXPECT_DOUBLE_EQ(claimOf(deleted).patientRemaining, 200);
}

// After each kind of change the follower's rows are compared with a fresh full read, so an update
// that forgets a row, keeps an old one or puts it in the wrong place shows up as a difference.
TEST_F(InsuranceClaimsScreenTest, TheFollowerReadsOnlyChangedClaimsAndStaysEqualToAFullRead) {
    const Invoice a = insuredSale(1000, 60, QStringLiteral("CL-1"));
    insuredSale(500, 50, QString(), QStringLiteral("Blue Cross"), QStringLiteral("Badr"));
    InsuranceClaimsFollower follower(database(), QStringLiteral("t1"));
    std::vector<InsuranceClaimRow> shown;
    int updates = 0;
    // The slot takes the latest rows at each signal and replaces the shown ones, so between
    // signals they stay as the follower last reported them.
    QObject::connect(&follower, &InsuranceClaimsFollower::updated, &follower, [&] {
        shown = follower.takeLatest()->rows();
        ++updates;
    });
    // Takes its own guard, because it is also called from inside a wait, after the guard around
    // the change has ended.
    const auto fullRead = [&] {
        AllowDatabaseOnUiThread reading;
        return readInsuranceClaims(database(), QStringLiteral("t1"));
    };
    // Makes one change and waits for its effect. The count must have grown, so rows that were
    // already equal do not pass unnoticed. The rows must also equal a full read, because the first
    // signal may still belong to an earlier write.
    const auto settledTo = [&](const std::function<void()>& change) {
        const int before = updates;
        {
            // The inner block ends this guard before the wait begins, so it covers the change
            // alone.
            AllowDatabaseOnUiThread writing;
            change();
        }
        EXPECT_TRUE(waitUntil([&] { return updates > before && shown == fullRead(); }));
    };
    // The first rows are read whole; the notices of the sales above may bring
    // further reads of the same rows behind it.
    ASSERT_TRUE(waitUntil([&] { return updates >= 1; }));
    EXPECT_EQ(shown, fullRead());
    // A new insured sale comes in; a settlement moves its claim after the open ones.
    Invoice c;
    settledTo([&] { c = insuredSale(300, 100, QStringLiteral("CL-3")); });
    // The two sales made before the follower, plus the new one.
    EXPECT_EQ(shown.size(), 3u);
    settledTo([&] {
        invoices().recordPayment(a.id, QStringLiteral("bank"), QStringLiteral("t1"), 600,
                                 {.targetDebtId = a.insurerDebtId});
    });
    // The insurer's 600 is paid in full, which closes the claim and moves it to the end, although
    // the patient still owes 400.
    EXPECT_EQ(shown.back().invoiceId, a.id);
    // A debt changed alone, a renamed insurer and a deleted invoice.
    settledTo([&] {
        // Only the debt's row is written and the invoice stays as it was, so the follower has to
        // lead from the debt back to its claim.
        database().execute(QStringLiteral("UPDATE debts SET remaining_amount = 12 WHERE id = ?"),
                           {*c.insurerDebtId});
    });
    settledTo([&] {
        // The rename touches neither invoices nor debts, yet the claims carry the insurer's name
        // and must be read again.
        database().execute(QStringLiteral("UPDATE contacts SET name_ar = 'النيل' WHERE id = ?"),
                           {insurerFor(QStringLiteral("Nile Insurance")).id});
    });
    // Of the two open claims only the newest has this insurer, so the name at the front checks the
    // order along with the rename.
    EXPECT_EQ(shown.front().insurerName, QStringLiteral("النيل"));
    settledTo([&] {
        database().execute(QStringLiteral("UPDATE invoices SET deleted_at = 1 WHERE id = ?"), {c.id});
    });
    // The deleted invoice takes its claim along; the open one and the settled one stay.
    EXPECT_EQ(shown.size(), 2u);
}

// The uninsured sale makes sure the company is not simply empty: its invoice and debt must reach
// none of the cards.
TEST_F(InsuranceClaimsScreenTest, WithoutClaimsTheCardsShowZerosAndTheEmptyText) {
    sell(customer(QStringLiteral("Plain")), {30});
    InsuranceClaimsScreen* s = openClaims();
    ASSERT_TRUE(s);
    EXPECT_EQ(value(s, QStringLiteral("claimsCountCard")), QStringLiteral("0"));
    EXPECT_EQ(value(s, QStringLiteral("claimsOwedCard")), QStringLiteral("0.00 ج.س"));
    EXPECT_EQ(value(s, QStringLiteral("claimsCoverageCard")), QStringLiteral("0.00 ج.س"));
    EXPECT_EQ(value(s, QStringLiteral("claimsPatientsCard")), QStringLiteral("0.00 ج.س"));
    // With no insurer to offer, the whole row of chips is hidden.
    EXPECT_FALSE(s->findChild<QWidget*>(QStringLiteral("claimsByInsurer"))->isVisible());
    // This text is for a company with no claims at all; a filter that finds nothing has another
    // one, checked in the filter test.
    EXPECT_EQ(plain(s->findChild<QLabel*>(QStringLiteral("claimsEmptyText"))->text()),
              QStringLiteral("لا توجد مطالبات تأمين مسجلة"));
}

// The two claims share one insurer, so its chip has to add amounts of different currencies. Each
// dollar part is 25, which at 600 makes 15,000 pounds.
TEST_F(InsuranceClaimsScreenTest, AClaimInAnotherCurrencyShowsInItsOwnAndCountsInTheSumsAtItsRate) {
    // 1000 pounds with 60 % covered, and 50 dollars at 600 pounds each with half covered.
    const Invoice pounds = insuredSale(1000, 60, QStringLiteral("CL-1"));
    const Contact sami = customer(QStringLiteral("Sami"));
    const Contact nile = insurerFor(QStringLiteral("Nile Insurance"));
    Invoice dollars;
    {
        AllowDatabaseOnUiThread seeding;
        dollars = invoices().createSalesInvoice(
            {.customerId = sami.id,
             .currency = QStringLiteral("USD"),
             .insurance = InsuranceSaleInput{.insurerContactId = nile.id,
                                             .coveragePercent = 50,
                                             .claimReference = QStringLiteral("CL-2")},
             .invoiceDate = clock.now(),
             .lines = {{.description = QStringLiteral("item"), .quantity = 1, .unitPrice = 50}},
             .tenantId = QStringLiteral("t1"),
             .exchangeRate = 600});
    }
    InsuranceClaimsScreen* s = openClaims();
    ASSERT_TRUE(s);
    // Each claim's coverage and remaining in its invoice's currency.
    QAbstractItemModel* rows = s->findChild<QTableView*>()->model();
    // Keyed by invoice number, so the check does not depend on the order of the two rows.
    QMap<QString, QStringList> amounts;
    for (int row = 0; row < rows->rowCount(); ++row)
        amounts[rows->data(rows->index(row, 0)).toString()] =
            QStringList{plain(rows->data(rows->index(row, 5)).toString()),
                        plain(rows->data(rows->index(row, 6)).toString())};
    // Nothing has been paid yet, so coverage and remaining are equal for both claims.
    EXPECT_EQ(amounts.value(pounds.invoiceNumber),
              (QStringList{QStringLiteral("600.00 ج.س"), QStringLiteral("600.00 ج.س")}));
    EXPECT_EQ(amounts.value(dollars.invoiceNumber),
              (QStringList{QStringLiteral("25.00 $"), QStringLiteral("25.00 $")}));
    // The sums in the company's pounds, the dollars at their invoice's rate.
    EXPECT_EQ(value(s, QStringLiteral("claimsOwedCard")), QStringLiteral("15,600.00 ج.س"));
    // 600 pounds and 25 x 600 = 15,000 make 15,600. Adding the bare figures would give 625.
    EXPECT_EQ(value(s, QStringLiteral("claimsCoverageCard")), QStringLiteral("15,600.00 ج.س"));
    // The patients' side: 40 % of the first sale is 400, and 25 x 600 brings it to 15,400.
    EXPECT_EQ(value(s, QStringLiteral("claimsPatientsCard")), QStringLiteral("15,400.00 ج.س"));
    EXPECT_EQ(plain(s->findChild<QAbstractButton*>(QStringLiteral("insurerChip_") + nile.id)->text()),
              QStringLiteral("Nile Insurance • 15,600.00 ج.س"));
    // Settling the dollar claim speaks of dollars.
    QFuture<void> run = s->settle(claimOf(s, dollars));
    QWidget* dialog = dialogNamed("claimSettlementDialog");
    ASSERT_TRUE(dialog);
    // The dialog gives the 25 of the claim's own currency, not the 15,000 that the cards count for
    // it.
    EXPECT_EQ(plain(dialog->findChild<QLabel*>(QStringLiteral("settlementRemaining"))->text()),
              QStringLiteral("المتبقي على التأمين: 25.00 $"));
    answer("claimSettlementDialog", "cancelButton");
    // The settlement ends with its dialog, also on cancel; waiting for it keeps it from running on
    // after the test has ended.
    ASSERT_TRUE(waitUntil([&] { return run.isFinished(); }));
}

// The claims are 600 open with the first insurer, 200 open with Blue Cross and 200 collected from
// Blue Cross. Having both kinds under one insurer lets the insurer filter and the open-only filter
// be told apart.
TEST_F(InsuranceClaimsScreenTest, FiltersNarrowTheListWhileTheSummaryCountsEveryClaim) {
    const Invoice a = insuredSale(1000, 60, QStringLiteral("cl-77"));
    const Invoice b =
        insuredSale(400, 50, QStringLiteral("Z-1"), QStringLiteral("Blue Cross"), QStringLiteral("Badr"));
    const Invoice collected = insuredSale(200, 100, QString(), QStringLiteral("Blue Cross"));
    {
        AllowDatabaseOnUiThread paying;
        invoices().recordPayment(collected.id, QStringLiteral("bank"), QStringLiteral("t1"), 200,
                                 {.targetDebtId = collected.insurerDebtId});
    }
    InsuranceClaimsScreen* s = openClaims();
    ASSERT_TRUE(s);
    EXPECT_EQ(value(s, QStringLiteral("claimsCountCard")), QStringLiteral("3"));
    EXPECT_EQ(plain(s->findChild<QLabel*>(QStringLiteral("claimsCountCardSubtitle"))->text()),
              QStringLiteral("2 مفتوحة"));
    // 600 + 200 + 0: the collected claim is counted as a claim but owes nothing any more.
    EXPECT_EQ(value(s, QStringLiteral("claimsOwedCard")), QStringLiteral("800.00 ج.س"));
    // Open only by default: the collected claim is left out.
    EXPECT_EQ(shownNumbers(s).size(), 2);
    EXPECT_FALSE(shownNumbers(s).contains(collected.invoiceNumber));

    auto* search = s->findChild<QLineEdit*>(QStringLiteral("claimsSearch"));
    const struct {
        QString typed;
        QStringList expected;
    } searches[] = {
        {QStringLiteral("  CL-77 "), {a.invoiceNumber}}, // a reference, any case
        {QStringLiteral("blue"), {b.invoiceNumber}},     // the insurer's name
        {QStringLiteral("badr"), {b.invoiceNumber}},     // the patient's name
        {QStringLiteral("nothing"), {}},
        {QString(), {a.invoiceNumber, b.invoiceNumber}},
    };
    // Inside this loop c is the search case and hides the fixture's accessor of that name. The
    // first case also has spaces around it, so the typed text must be trimmed as well as compared
    // without regard to case.
    for (const auto& c : searches) {
        search->setText(c.typed);
        QStringList got = shownNumbers(s);
        QStringList want = c.expected;
        // Both sides are sorted, so only the set of claims found is checked and not their order.
        got.sort();
        want.sort();
        EXPECT_EQ(got, want) << c.typed.toStdString();
    }
    search->setText(QStringLiteral("nothing"));
    EXPECT_EQ(plain(s->findChild<QLabel*>(QStringLiteral("claimsEmptyText"))->text()),
              QStringLiteral("لا توجد نتائج مطابقة للفلاتر الحالية"));
    // The search is emptied before the chips are tried, since the filters add up and "nothing"
    // would leave no claim for any insurer.
    search->clear();

    // The insurer's chip narrows; pressing it again clears the filter.
    const QString blue = insurerFor(QStringLiteral("Blue Cross")).id;
    // Each chip is named after its insurer's id, so it is found without relying on its text, which
    // holds an amount that changes.
    auto* chip = s->findChild<QAbstractButton*>(QStringLiteral("insurerChip_") + blue);
    ASSERT_TRUE(chip);
    chip->click();
    EXPECT_EQ(s->filter().insurerId, blue);
    // The open-only filter is still on, so the collected claim of the same insurer stays out.
    EXPECT_EQ(shownNumbers(s), QStringList{b.invoiceNumber});
    // The chip and the drop-down set one filter between them, so pressing the chip must move the
    // drop-down too.
    EXPECT_EQ(s->findChild<QComboBox*>(QStringLiteral("insurerFilter"))->currentData().toString(), blue);
    // "Open only" off brings the collected claim of that insurer back.
    s->findChild<QAbstractButton*>(QStringLiteral("openOnlyChip"))->click();
    EXPECT_EQ(shownNumbers(s).size(), 2);
    // The chip is looked up again rather than reached through the earlier pointer, which would not
    // survive the chips being rebuilt.
    s->findChild<QAbstractButton*>(QStringLiteral("insurerChip_") + blue)->click();
    // "all" is the value that means no insurer is chosen. Open-only stays off, so all three claims
    // are back.
    EXPECT_EQ(s->filter().insurerId, QStringLiteral("all"));
    EXPECT_EQ(shownNumbers(s).size(), 3);
}

// The same two claims are opened in both languages. The two insurers check the plural in the
// card's subtitle; the singular is checked by a direct call at the end.
TEST_F(InsuranceClaimsScreenTest, InEnglishEveryLookedUpTextDatesAndCountsReadInEnglish) {
    insuredSale(1000, 60, QStringLiteral("CL-1"));
    const Invoice blue =
        insuredSale(400, 50, QString(), QStringLiteral("Blue Cross"), QStringLiteral("Badr"));
    struct Case {
        QLocale locale;
        QString insurers; // the patients' card's count of insurers
    };
    for (const Case& c : {Case{QLocale(QLocale::English), QStringLiteral("2 Insurance Companies")},
                          Case{QLocale(QLocale::Arabic), QStringLiteral("2 شركة تأمين")}}) {
        InsuranceClaimsScreen* s = openClaims(1280, c.locale);
        ASSERT_TRUE(s);
        EXPECT_EQ(plain(s->findChild<QLabel*>(QStringLiteral("claimsPatientsCardSubtitle"))->text()),
                  c.insurers);
        // An amount carries its label to the right of the figure in both
        // languages, the Arabic symbol too.
        for (const char* card : {"claimsOwedCardValue", "claimsCoverageCardValue", "claimsPatientsCardValue"})
            EXPECT_TRUE(currencyDrawnRightOfFigure(s->findChild<QLabel*>(QString::fromLatin1(card)),
                                                   c.locale.language() == QLocale::English ? QStringLiteral("SDG")
                                                                                           : QStringLiteral(u"ج.س")))
                << card;
        // The date column in Western digits in both languages.
        QAbstractItemModel* rows = s->findChild<QTableView*>()->model();
        // The column is found by its translated heading, so the test holds if columns move. It
        // stays -1 if no heading matches, and the assertion then stops the test before a wrong
        // column is read.
        int dateColumn = -1;
        for (int col = 0; col < rows->columnCount(); ++col)
            if (rows->headerData(col, Qt::Horizontal).toString() ==
                AppText::of(c.locale, QStringLiteral("التاريخ")))
                dateColumn = col;
        ASSERT_GE(dateColumn, 0);
        // Without Unicode properties switched on, \d matches only the digits 0 to 9, so a date in
        // Arabic-Indic digits fails even if its shape is right.
        for (int row = 0; row < rows->rowCount(); ++row)
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}/\\d{2}/\\d{2}$"))
                            .match(rows->data(rows->index(row, dateColumn)).toString())
                            .hasMatch())
                << rows->data(rows->index(row, dateColumn)).toString().toStdString();
        // The Arabic run ends here, since Arabic texts are what it is expected to show.
        if (c.locale.language() != QLocale::English)
            continue;
        EXPECT_EQ(arabicLeft(s), QStringList());
        // The settlement dialog too.
        QFuture<void> run = s->settle(claimOf(s, blue));
        QWidget* dialog = dialogNamed("claimSettlementDialog");
        ASSERT_TRUE(dialog);
        // The dialog is searched on its own, with itself as the root, because it opened after the
        // screen was checked.
        EXPECT_EQ(arabicLeft(dialog), QStringList());
        answer("claimSettlementDialog", "cancelButton");
        ASSERT_TRUE(waitUntil([&] { return run.isFinished(); }));
        // One insurer is counted in the singular.
        EXPECT_EQ(claimInsurerCount(1, c.locale), QStringLiteral("1 Insurance Company"));
    }
}

// Each way of paying is carried through to the ledger account it debits. The sales are insured at
// 60 %, so the insurer owes 600 and 300 for the first two.
TEST_F(InsuranceClaimsScreenTest, SettlementsBookToTheirAccountsAndKeepTheStoredPrecision) {
    // Insurer parts: 600, 300, and a claim an earlier version stored unrounded
    // (60 % of 55.0055 = 33.0033; a new sale keeps 33.01 to the cent).
    const Invoice byBank = insuredSale(1000);
    const Invoice byCash = insuredSale(500);
    const Invoice byCheque = insuredSale(55.0055);
    {
        AllowDatabaseOnUiThread seeding;
        // Confirms what a new sale stores, to show that the finer amount below has to be put in by
        // hand. Original and remaining are set alike, so the debt still reads as wholly unpaid.
        EXPECT_EQ(byCheque.insuranceCoverageAmount, 33.01);
        database().execute(
            QStringLiteral("UPDATE debts SET original_amount = 33.0033, remaining_amount = 33.0033 WHERE id = ?"),
            {*byCheque.insurerDebtId});
    }
    InsuranceClaimsScreen* s = openClaims();
    ASSERT_TRUE(s);

    // The prefill is what remains; 0.001 more is refused before anything is sent.
    QFuture<void> run = s->settle(claimOf(s, byBank));
    QWidget* dialog = dialogNamed("claimSettlementDialog");
    // A whole amount is filled in without decimals, ready to be sent as it is.
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("settlementAmount"))->text(),
              QStringLiteral("600"));
    type(dialog, "settlementAmount", QStringLiteral("600.001"));
    answer("claimSettlementDialog", "confirmButton");
    // A refusal also ends the settlement, so the wait is the same as after a payment; the message
    // and the missing payment tell the two apart.
    ASSERT_TRUE(waitUntil([&] { return run.isFinished(); }));
    EXPECT_EQ(snack(), QStringLiteral("المبلغ أكبر من المتبقي على الجهة المحددة"));
    EXPECT_TRUE(paymentsOf(byBank.insurerDebtId).isEmpty());

    // A part payment: 600 - 250 leaves 350, which keeps this claim open and makes it the one left
    // in the list at the end.
    settleWith(s, claimOf(s, byBank), QStringLiteral("bank"), QStringLiteral("250"));
    EXPECT_TRUE(
        waitForText([&] { return snack(); }, QStringLiteral("تم تسجيل سداد 250.00 ج.س من Nile Insurance")));
    EXPECT_EQ(paymentsOf(byBank.insurerDebtId), QStringList{QStringLiteral("bank 250")});
    EXPECT_EQ(debitedAccount(byBank.insurerDebtId), QStringLiteral("1110"));
    // No amount is given, so the prefilled 300 is booked and closes the claim.
    settleWith(s, claimOf(s, byCash), QStringLiteral("cash"));
    EXPECT_EQ(paymentsOf(byCash.insurerDebtId), QStringList{QStringLiteral("cash 300")});
    EXPECT_EQ(debitedAccount(byCash.insurerDebtId), QStringLiteral("1100"));
    // 33.0033 is prefilled whole, so the claim closes instead of leaving 0.0033 open.
    run = s->settle(claimOf(s, byCheque));
    dialog = dialogNamed("claimSettlementDialog");
    // All four decimals must be kept. Filled in as 33.00 it would leave 0.0033 owed, and as 33.01
    // it would be more than remains and be refused.
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("settlementAmount"))->text(),
              QStringLiteral("33.0033"));
    auto* methods = dialog->findChild<QComboBox*>(QStringLiteral("settlementMethod"));
    methods->setCurrentIndex(methods->findData(QStringLiteral("cheque")));
    answer("claimSettlementDialog", "confirmButton");
    ASSERT_TRUE(waitUntil([&] { return run.isFinished(); }));
    drain();
    // A cheque is booked to the same account as a bank transfer, not to the cash one.
    EXPECT_EQ(debitedAccount(byCheque.insurerDebtId), QStringLiteral("1110"));
    EXPECT_DOUBLE_EQ(remainingOfDebt(byCheque.insurerDebtId), 0);
    // The database is already at 0, but the provider follows a little later, so the claim is
    // looked up anew on each try until it reads as closed.
    ASSERT_TRUE(waitUntil([&] { return !claimOf(s, byCheque).isOpen(); }))
        << claimOf(s, byCheque).insurerRemaining;
    // The list follows: the collected claims leave the open-only list.
    ASSERT_TRUE(waitUntil([&] { return shownNumbers(s) == QStringList{byBank.invoiceNumber}; }));
    expectHealthyFile();
}

// The second claim starts at half of 300 and is then cut down to a trace, so one card must offer
// the button and the other must not.
TEST_F(InsuranceClaimsScreenTest, ANarrowWindowShowsCardsWhoseButtonSettles) {
    const Invoice sale = insuredSale(1000);
    const Invoice tiny = insuredSale(300, 50, QStringLiteral("T-1"));
    {
        AllowDatabaseOnUiThread seeding;
        database().execute(QStringLiteral("UPDATE debts SET remaining_amount = 0.0001 WHERE id = ?"),
                           {*tiny.insurerDebtId});
    }
    InsuranceClaimsScreen* s = openClaims(420);
    ASSERT_TRUE(s);
    // Turns open-only off; otherwise the claim with a trace left would be filtered out and there
    // would be only one card.
    s->findChild<QAbstractButton*>(QStringLiteral("openOnlyChip"))->click();
    auto* cards = s->findChild<QListView*>(QStringLiteral("claimCards"));
    ASSERT_TRUE(cards && cards->isVisible());
    EXPECT_FALSE(s->findChild<QWidget*>(QStringLiteral("claimsTable"))->isVisible());
    ASSERT_EQ(cards->model()->rowCount(), 2);
    // The cast is unchecked: the card list must keep this delegate type, or the calls below are
    // undefined.
    auto* delegate = static_cast<InsuranceClaimCardDelegate*>(cards->itemDelegate());
    // 0.0001 left counts as collected: no button on its card.
    const int tinyRow = shownNumbers(s).indexOf(tiny.invoiceNumber);
    // There are exactly two rows, 0 and 1, so the other one is 1 minus the first.
    const int openRow = 1 - tinyRow;
    EXPECT_TRUE(delegate
                    ->settleButtonRect(cards->visualRect(cards->model()->index(tinyRow, 0)),
                                       s->shownClaims()[size_t(tinyRow)])
                    .isEmpty());
    // The button is painted by the delegate and is no widget, so its place is worked out from the
    // card's rectangle and the claim. Both must belong to the same row.
    const QRect button = delegate->settleButtonRect(cards->visualRect(cards->model()->index(openRow, 0)),
                                                    s->shownClaims()[size_t(openRow)]);
    ASSERT_FALSE(button.isEmpty());
    // visualRect is in the viewport's coordinates, so the click has to go to the viewport and not
    // to the list itself.
    QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, button.center());
    ASSERT_TRUE(dialogNamed("claimSettlementDialog"));
    answer("claimSettlementDialog", "cancelButton");
    // Cancelling writes nothing: the claim has no payment.
    EXPECT_TRUE(paymentsOf(sale.insurerDebtId).isEmpty());
    // Anywhere else on the card opens the invoice.
    QTest::mouseClick(cards->viewport(), Qt::LeftButton, {},
                      cards->visualRect(cards->model()->index(openRow, 0)).topLeft() + QPoint(30, 20));
    settle();
    EXPECT_EQ(visited.value(0), QStringLiteral("/invoices/") + sale.id);
}

// The claims change while the list is on screen: the last open claim settled
// from its own button, so that with "open only" the empty text takes the
// list's place, and then the first new claim arriving, so that the list comes
// back. Each time the page is laid out at once, the list measured with it: the
// rows it reads then, and every row after, are rows it holds, never the
// replaced claims'. The new claim then reads and settles as itself.
class ClaimsRefreshedWhileShownTest : public InsuranceClaimsScreenTest {
  protected:
    // Takes the list through full, empty and full again at one width. The steps are the same for
    // the table and the cards; only the way to find the button and to read the row differs.
    void refreshWhileShown(int width) {
        const bool table = width >= 1200;
        const Invoice first = insuredSale(1000, 60, QStringLiteral("CL-1"));
        // Only the screen follows the claims, as in the program: a follower of
        // their sums would keep the replaced rows alive a moment longer.
        openAt(QStringLiteral("/insurance-claims"), width);
        InsuranceClaimsScreen* s = host->findChild<InsuranceClaimsScreen*>();
        ASSERT_TRUE(s);
        // Waits on the screen's own rows. openClaims would read the summary provider, which is
        // just what must not happen here.
        ASSERT_TRUE(waitUntil([&] { return !s->shownClaims().empty(); }));
        settle();
        auto* rows = s->findChild<DataTableView*>(QStringLiteral("claimsTable"));
        auto* cards = s->findChild<QListView*>(QStringLiteral("claimCards"));
        auto* empty = s->findChild<QWidget*>(QStringLiteral("claimsEmpty"));
        // The two views are of different classes, so one is cast to give the expression their
        // common base type.
        QWidget* list = table ? static_cast<QWidget*>(rows) : cards;
        // The one open claim's settle button, pressed where it is drawn.
        const auto pressSettle = [&] {
            QRect button;
            QWidget* area = nullptr;
            if (table) {
                // In the table the settle button is the first one in the last column, taken by
                // count so that added columns do not matter.
                button = rows->cellButtonRect(0, rows->view()->model()->columnCount() - 1, 0);
                area = rows->view()->viewport();
            } else {
                auto* delegate = static_cast<InsuranceClaimCardDelegate*>(cards->itemDelegate());
                button = delegate->settleButtonRect(cards->visualRect(cards->model()->index(0, 0)),
                                                    s->shownClaims().front());
                area = cards->viewport();
            }
            // An assertion here returns from the lambda only. The dialog asserted after each press
            // is what stops the test if there was no button to click.
            ASSERT_FALSE(button.isEmpty());
            QTest::mouseClick(area, Qt::LeftButton, {}, button.center());
        };
        ASSERT_TRUE(waitUntil([&] { return list->isVisible(); }));
        pressSettle();
        QWidget* dialog = dialogNamed("claimSettlementDialog");
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("settlementAmount"))->text(),
                  QStringLiteral("600"));
        auto* methods = dialog->findChild<QComboBox*>(QStringLiteral("settlementMethod"));
        methods->setCurrentIndex(methods->findData(QStringLiteral("bank")));
        answer("claimSettlementDialog", "confirmButton");
        // The rows going and the empty text coming are waited for together, since the screen may
        // lay itself out after its data has changed.
        ASSERT_TRUE(waitUntil([&] { return s->shownClaims().empty() && empty->isVisible(); }));
        EXPECT_FALSE(list->isVisible());
        EXPECT_EQ(paymentsOf(first.insurerDebtId), QStringList{QStringLiteral("bank 600")});

        // Another insurer, patient, reference and amount than before, so any value left over from
        // the first claim would be noticed.
        const Invoice next =
            insuredSale(500, 50, QStringLiteral("CL-2"), QStringLiteral("Blue Cross"), QStringLiteral("Badr"));
        // The claim must have arrived and the list must be visible again before its row is
        // measured for the click.
        ASSERT_TRUE(waitUntil(
            [&] { return shownNumbers(s) == QStringList{next.invoiceNumber} && list->isVisible(); }));
        EXPECT_FALSE(empty->isVisible());
        if (table) {
            QAbstractItemModel* m = rows->view()->model();
            ASSERT_EQ(m->rowCount(), 1);
            QStringList cells;
            for (int col = 0; col < 4; ++col)
                cells << m->data(m->index(0, col)).toString();
            // The first four cells are compared with the provider's row, so a view still reading
            // the replaced claims would show the wrong number or names.
            const InsuranceClaimRow claim = claimOf(s, next);
            EXPECT_EQ(cells, (QStringList{next.invoiceNumber, claim.patientName, claim.insurerName,
                                          QStringLiteral("CL-2")}));
        } else {
            ASSERT_EQ(cards->model()->rowCount(), 1);
            EXPECT_EQ(cards->model()->data(cards->model()->index(0, 0)).toString(), next.invoiceNumber);
        }
        pressSettle();
        dialog = dialogNamed("claimSettlementDialog");
        ASSERT_TRUE(dialog);
        // Half of 500. If the button still led to the old claim, the dialog would show 600 here or
        // not open at all.
        EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("settlementAmount"))->text(),
                  QStringLiteral("250"));
        answer("claimSettlementDialog", "cancelButton");
        settle();
        EXPECT_TRUE(paymentsOf(next.insurerDebtId).isEmpty());
    }
};

TEST_F(ClaimsRefreshedWhileShownTest, TheTable) {
    // Above the 1200 from which the helper expects the table.
    refreshWhileShown(1280);
}

TEST_F(ClaimsRefreshedWhileShownTest, TheCards) {
    // The narrow width at which the cards take the table's place.
    refreshWhileShown(420);
}

} // namespace insurance_claims_screen_tests
} // namespace tamvoria::test
