// The collection dialog over the contact detail screen with the real
// services: totals per currency (company currency first, crumbs dropped), the
// prefills, "1,250" read as 1250 over two invoice debts with the result text,
// the rate of a foreign currency and its refusal, the service's over-amount
// refusal keeping the dialog, "بنكك" passed as "mobile", nothing owed, and
// Enter confirming once.
#include "contacts_fixture.h"
#include "money_look_support.h"

#include "presentation/screens/contacts/contact_detail_screen.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/chip_group.h"
#include "presentation/widgets/contacts/collect_dialog.h"

#include <QLineEdit>
#include <QPushButton>

namespace tamvoria::test {
namespace {

// Reaches the collection dialog the way a user does, from the contact list to the detail screen to
// its collect or pay action, and reads the outcome back from the database. openCollect() does that
// walk and hands over the dialog once it has loaded and picked a currency, so a test can look at
// its fields at once. Saving runs asynchronously, so the tests wait for what it leaves behind: a
// closed dialog means the payment was taken, an open one with an error text means it was refused.
class CollectDialogTest : public ContactsFixture {
  protected:
    // A type other than "receivable" goes through pay(). The checks are EXPECT because a fatal
    // gtest ASSERT cannot stand in a function that returns a value; a dialog that did not open
    // comes back as null, so callers test the pointer first.
    CollectDialog* openCollect(const Contact& c, const QString& type = QStringLiteral("receivable")) {
        openAt(QStringLiteral("/contacts"));
        push(QStringLiteral("/contacts/") + c.id);
        auto* detail = screen<ContactDetailScreen>("contactDetailScreen");
        EXPECT_TRUE(waitUntil([&] { return detail->shown().has_value(); }));
        type == u"receivable" ? detail->collect() : detail->pay();
        QWidget* dialog = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (dialog = openDialog("collectDialog")) != nullptr; }));
        auto* state = dialog ? dialog->findChild<CollectDialog*>() : nullptr;
        // The leading null check keeps the lambda from running on a missing dialog. Loaded is not
        // enough here: the prefilled amount belongs to a currency, so the wait goes on until one
        // is selected.
        EXPECT_TRUE(state && waitUntil([&] { return state->isLoaded() && state->selectedCurrency().has_value(); }));
        settle();
        return state;
    }
    // The row is dereferenced unchecked, so the id must be that of a stored invoice.
    double paidOn(const QString& invoiceId) {
        return query([&](AppDatabase& db) {
            return db.invoices().selectOne(QStringLiteral("WHERE id = ?"), {invoiceId})->paidAmount;
        });
    }
};

TEST_F(CollectDialogTest, TheResultCountsTheDebtsAndTheInvoicesAmongThem) {
    // An applied payment with an invoice id settles an invoice debt, one with nullopt a plain
    // debt. Three payments, two with an id, give 3 debts of which 2 invoices; with no id in the
    // list, as in the second check, the part about invoices is left out.
    const std::vector<AppliedPayment> three{{QStringLiteral("INV-1")}, {QStringLiteral("INV-2")}, {std::nullopt}};
    EXPECT_EQ(CollectDialog::resultText(true, three, QLocale(QLocale::Arabic)),
              QStringLiteral("تم التحصيل ✓ — 3 دين (منها 2 فاتورة)"));
    EXPECT_EQ(CollectDialog::resultText(false, {{std::nullopt}}, QLocale(QLocale::Arabic)), QStringLiteral("تم السداد ✓ — 1 دين"));
}

TEST_F(CollectDialogTest, CollectsInTheCompanyCurrencyThenInDollarsOverInvoiceDebts) {
    addRate(QStringLiteral("USD"), 600);
    const Contact amna = addContact(QStringLiteral("Amna"), QStringLiteral("customer"));
    // The dates decide who is paid first: the invoice from three days ago is filled before the one
    // from two days ago. Together they make the 1500 in pounds that the dialog offers.
    const Invoice older = sellOnCredit(amna.id, 1000, clock.now().addDays(-3));
    const Invoice newer = sellOnCredit(amna.id, 500, clock.now().addDays(-2));
    addDebt(amna.id, 12.5, QStringLiteral("receivable"), QStringLiteral("USD"), clock.now().addDays(-1));
    rawDebt(amna.id, 0.0004, QStringLiteral("EUR")); // a crumb: not offered

    CollectDialog* dialog = openCollect(amna);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->openTotals().size(), 2u);
    EXPECT_EQ(dialog->selectedCurrency(), QStringLiteral("SDG"));
    // The chips to switch currency are there because two are open; the supplier test below, with
    // one currency, expects none.
    EXPECT_NE(dialog->dialog()->findChild<ChipGroup*>(QStringLiteral("currencySegments")), nullptr);
    EXPECT_EQ(dialog->amountField()->text(), QStringLiteral("1500.00"));
    EXPECT_EQ(dialog->rateField(), nullptr);
    // What is owed reads in the money form, its label to the right of the figure.
    EXPECT_TRUE(currencyDrawnRightOfFigure(dialog->dialog()->findChild<QLabel*>(QStringLiteral("owedLine")),
                                           QStringLiteral(u"ج.س")));

    // More than is open: the service's refusal under the amount; nothing written.
    dialog->amountField()->setText(QStringLiteral("2000"));
    dialog->confirm();
    // Both conditions are waited for: not saving is also true of a confirmation that has yet to
    // start, and the refusal is what the next lines read.
    ASSERT_TRUE(waitUntil([&] { return !dialog->isSaving() && !dialog->errorText().isEmpty(); }));
    EXPECT_EQ(dialog->errorText(), QStringLiteral("المبلغ أكبر من المستحق (1500.00)"));
    EXPECT_EQ(dialog->amountField()->text(), QStringLiteral("2000"));
    EXPECT_EQ(paidOn(older.id), 0);

    dialog->amountField()->setText(QStringLiteral("1,250")); // the comma groups, never a decimal mark
    dialog->confirm();
    ASSERT_TRUE(waitUntil([&] { return openDialog("collectDialog") == nullptr; }));
    settle();
    EXPECT_TRUE(
        waitForText([&] { return snackText(); }, QStringLiteral("تم التحصيل ✓ — 2 دين (منها 2 فاتورة)")));
    // 1250 fills the older invoice's 1000 first and leaves 250 for the newer one, whose other 250
    // stays open and is the prefill of the next dialog.
    EXPECT_EQ(paidOn(older.id), 1000);
    EXPECT_EQ(paidOn(newer.id), 250);

    // Again: 250 left in pounds; the dollars with the day's rate.
    auto* detail = screen<ContactDetailScreen>("contactDetailScreen");
    detail->collect();
    QWidget* shell = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (shell = openDialog("collectDialog")) != nullptr; }));
    dialog = shell->findChild<CollectDialog*>();
    ASSERT_TRUE(waitUntil([&] { return dialog->isLoaded() && dialog->selectedCurrency().has_value(); }));
    EXPECT_EQ(dialog->amountField()->text(), QStringLiteral("250.00"));
    dialog->selectCurrency(QStringLiteral("USD"));
    // The rate field exists for a foreign currency, so it has to be waited for after the switch
    // and fetched anew through rateField().
    ASSERT_TRUE(waitUntil([&] { return dialog->rateField() != nullptr; }));
    EXPECT_EQ(dialog->amountField()->text(), QStringLiteral("12.50"));
    EXPECT_EQ(dialog->rateField()->text(), QStringLiteral("600"));
    // The day's rate is a prefill, not a fallback: once it is cleared, the dialog asks for a rate
    // instead of going back to 600.
    dialog->rateField()->setText(QString());
    dialog->confirm();
    settle();
    EXPECT_EQ(dialog->errorText(), QStringLiteral("أدخل سعر الصرف"));
    dialog->rateField()->setText(QStringLiteral("620"));
    dialog->chooseMethod(QStringLiteral("mobile")); // "بنكك"
    dialog->confirm();
    ASSERT_TRUE(waitUntil([&] { return openDialog("collectDialog") == nullptr; }));
    settle();
    EXPECT_TRUE(waitForText([&] { return snackText(); }, QStringLiteral("تم التحصيل ✓ — 1 دين")));
    // The join keeps the two pound payments out, so one row is left. Its amount is in the debt's
    // own currency: 12.5, not the 7750 that 620 a dollar would make.
    const auto payment = query([](AppDatabase& db) {
        return db.select(QStringLiteral("SELECT p.payment_method, p.amount FROM debt_payments p JOIN debts d ON d.id = "
                                        "p.debt_id WHERE d.currency = 'USD'"));
    });
    ASSERT_EQ(payment.size(), 1u);
    EXPECT_EQ(payment[0].at(0).toText(), QStringLiteral("mobile"));
    EXPECT_EQ(payment[0].at(1).toReal(), 12.5);
}

TEST_F(CollectDialogTest, ADollarOnlySupplierIsPaidInDollarsAtOnce) {
    addRate(QStringLiteral("USD"), 600);
    const Contact bakri = addContact(QStringLiteral("Bakri"), QStringLiteral("vendor"));
    addDebt(bakri.id, 0.1234, QStringLiteral("payable"), QStringLiteral("USD"));
    CollectDialog* dialog = openCollect(bakri, QStringLiteral("payable"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isReceivable());
    // With a single currency owed it is selected without a choice being offered, although it is
    // not the company's.
    EXPECT_EQ(dialog->selectedCurrency(), QStringLiteral("USD"));
    EXPECT_EQ(dialog->dialog()->findChild<ChipGroup*>(QStringLiteral("currencySegments")), nullptr);
    // All that is owed, its digits finer than the cent kept.
    EXPECT_EQ(dialog->amountField()->text(), QStringLiteral("0.1234"));
    EXPECT_EQ(dialog->rateField()->text(), QStringLiteral("600"));
    // No amount, or a figure it cannot read: one beyond what the books hold
    // is named as such, never cut to one it can.
    for (const auto& [refused, word] : {std::pair{"", "أدخل المبلغ"},
                                        std::pair{"0", "أدخل المبلغ"},
                                        std::pair{"abc", "رقم غير صالح"},
                                        std::pair{"555555555555555", "رقم غير صالح"}}) {
        dialog->amountField()->setText(QString::fromLatin1(refused));
        dialog->confirm();
        settle();
        EXPECT_EQ(dialog->errorText(), QString::fromUtf8(word)) << refused;
    }
    // Enter twice while the first confirmation runs: one payment.
    dialog->amountField()->setText(QStringLiteral("0.1234"));
    QTest::keyClick(dialog->amountField(), Qt::Key_Return);
    QTest::keyClick(dialog->amountField(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return openDialog("collectDialog") == nullptr; }));
    settle();
    EXPECT_TRUE(waitForText([&] { return snackText(); }, QStringLiteral("تم السداد ✓ — 1 دين")));
    // Counts the whole table, so it also shows that the four refused amounts above wrote nothing.
    EXPECT_EQ(query([](AppDatabase& db) { return db.select(QStringLiteral("SELECT COUNT(*) FROM debt_payments")).at(0).at(0).toInt(); }), 1);
}

// Opened by hand because openCollect() also waits for a selected currency, and here the one debt
// is a crumb of 0.0004 that leaves nothing to select. Loading alone is waited for.
TEST_F(CollectDialogTest, NothingOpenShowsNothingToCollect) {
    const Contact amna = addContact(QStringLiteral("Amna"), QStringLiteral("customer"));
    rawDebt(amna.id, 0.0004);
    openAt(QStringLiteral("/contacts"));
    push(QStringLiteral("/contacts/") + amna.id);
    auto* detail = screen<ContactDetailScreen>("contactDetailScreen");
    ASSERT_TRUE(waitUntil([&] { return detail->shown().has_value(); }));
    detail->collect();
    QWidget* shell = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (shell = openDialog("collectDialog")) != nullptr; }));
    auto* dialog = shell->findChild<CollectDialog*>();
    ASSERT_TRUE(waitUntil([&] { return dialog->isLoaded(); }));
    settle();
    EXPECT_EQ(shell->findChild<QLabel*>(QStringLiteral("nothingOwed"))->text(), QStringLiteral("لا يوجد عليه شيء"));
    EXPECT_FALSE(shell->findChild<QPushButton*>(QStringLiteral("collectConfirm"))->isVisible());
}

} // namespace
} // namespace tamvoria::test
