// The quick expense dialog over a real company: "1,250.5" and Enter record
// Dr 5390 / Cr 1100 and leave an undo on the window that reverses it once; an
// undo of an entry reversed meanwhile is shown as refused; a second Enter
// while saving records nothing more; the amount field keeps what is typed,
// takes Arabic-Indic digits and refuses what no amount field takes, in their
// words; a company's own account and then a category, and the bank.
#include "books_screen_fixture.h"

#include "presentation/widgets/common/chip_group.h"
#include "presentation/widgets/common/form_field.h"
#include "presentation/widgets/expense/expense_dialog.h"
#include "services/expense_service.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace tamvoria::test {
namespace {

class QuickExpense : public BooksScreenFixture {
  protected:
    ExpenseDialog* openDialog() {
        if (!window) {
            openAt(QStringLiteral("/accounts"), "accountsScreen");
        }
        showExpenseDialog(current("accountsScreen"), books());
        auto* dialog = static_cast<ExpenseDialog*>(dialogNamed("expenseDialog"));
        // The custom accounts arrive after the dialog opens.
        settle();
        return dialog;
    }
    QLineEdit* amount(ExpenseDialog* d) const { return d->findChild<QLineEdit*>(QStringLiteral("expenseAmount")); }
    void enter(ExpenseDialog* d) { QTest::keyClick(amount(d), Qt::Key_Return); }
    // Each character as a keyboard gives it, an Arabic one too, at a person's pace.
    void typeInto(QLineEdit* field, const QString& text) {
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(field, &press);
            QTest::qWait(80); // a person's pace between keys, not a wait for what follows
        }
    }
    double balanceOf(const QString& account) {
        AllowDatabaseOnUiThread reading;
        return books().read(databaseProvider).calculateAccountBalance(account);
    }
    std::vector<QString> expenseEntries() {
        AllowDatabaseOnUiThread reading;
        std::vector<QString> ids;
        for (const auto& r : books().read(databaseProvider).select(
                 QStringLiteral("SELECT id FROM transactions WHERE reference = 'EXP' ORDER BY rowid")))
            ids.push_back(r.at(0).toText());
        return ids;
    }
};

TEST_F(QuickExpense, AnAmountAndEnterRecordTheExpenseWhichTheUndoReversesOnce) {
    seedChart();
    // The dialog deletes itself once the expense is recorded.
    QPointer<ExpenseDialog> dialog = openDialog();
    EXPECT_EQ(dialog->chosenKey(), QStringLiteral("5390"));
    EXPECT_EQ(dialog->paidFrom(), ExpensePaidFrom::cash);
    // At a person's pace: a scanner's run is no amount.
    QTest::keyClicks(amount(dialog), QStringLiteral("1,250.5"), Qt::NoModifier, 40);
    enter(dialog);
    ASSERT_TRUE(waitUntil([&] { return snackText() == QStringLiteral(u"تم تسجيل المصروف ✓"); }));
    EXPECT_TRUE(!dialog || !dialog->isVisible());
    ASSERT_EQ(expenseEntries().size(), 1u);
    {
        AllowDatabaseOnUiThread reading;
        const auto entry = books().read(transactionRepositoryProvider).getTransactionById(expenseEntries()[0]);
        ASSERT_EQ(entry->lines.size(), 2u);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM accounts WHERE id = '%1' AND code = '5390'")
                            .arg(entry->lines[0].accountId)),
                  1);
        EXPECT_DOUBLE_EQ(entry->lines[0].debit, 1250.5);
        EXPECT_EQ(entry->lines[1].accountId, cash);
        EXPECT_DOUBLE_EQ(entry->lines[1].credit, 1250.5);
        EXPECT_EQ(entry->transaction.status, QStringLiteral("posted"));
    }
    EXPECT_DOUBLE_EQ(balanceOf(cash), 10000 - 1250.5);

    // The message closes by itself after the usual few seconds; until then
    // its action works, once.
    SnackBar* bar = SnackBar::current(window.get());
    EXPECT_EQ(bar->durationMs(), 4000);
    bar->actionButton()->click();
    ASSERT_TRUE(waitUntil([&] { return balanceOf(cash) == 10000; }));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM transactions WHERE original_transaction_id = '%1' AND "
                                   "status = 'posted'")
                        .arg(expenseEntries()[0])),
              1);
    EXPECT_EQ(SnackBar::current(window.get()), nullptr);
}

// The undo speaks of the screen it was recorded on: another screen never
// shows it, nor can reverse the expense from there.
TEST_F(QuickExpense, TheUndoGoesWithTheScreenThatShowedIt) {
    seedChart();
    ExpenseDialog* dialog = openDialog();
    QTest::keyClicks(amount(dialog), QStringLiteral("40"));
    enter(dialog);
    ASSERT_TRUE(waitUntil([&] { return snackText() == QStringLiteral(u"تم تسجيل المصروف ✓"); }));
    QPointer<SnackBar> bar = SnackBar::current(window.get());
    window->router().go(QStringLiteral("/contacts"));
    ASSERT_TRUE(waitUntil([&] { return !bar || !bar->isVisible(); }));
    EXPECT_EQ(SnackBar::current(window.get()), nullptr);
    settle();
    EXPECT_DOUBLE_EQ(balanceOf(cash), 10000 - 40) << "the expense stands";
}

TEST_F(QuickExpense, AnUndoOfAnEntryReversedMeanwhileIsShownAsRefused) {
    seedChart();
    ExpenseDialog* dialog = openDialog();
    QTest::keyClicks(amount(dialog), QStringLiteral("40"));
    enter(dialog);
    // A second Enter while the first save runs records nothing more.
    enter(dialog);
    ASSERT_TRUE(waitUntil([&] { return snackText() == QStringLiteral(u"تم تسجيل المصروف ✓"); }));
    settle();
    ASSERT_EQ(expenseEntries().size(), 1u);
    SnackBar* bar = SnackBar::current(window.get());
    {
        AllowDatabaseOnUiThread reversing;
        books().read(expenseServiceProvider).undoExpense(expenseEntries()[0]);
    }
    bar->actionButton()->click();
    ASSERT_TRUE(waitUntil([&] { return snackText() == QStringLiteral(u"تم عكس هذا القيد من قبل."); }));
    EXPECT_EQ(SnackBar::current(window.get())->tone(), MessageTone::error);
}

TEST_F(QuickExpense, TheFieldTheChipsAndThePayerDecideWhatIsRecorded) {
    seedChart();
    {
        AllowDatabaseOnUiThread seeding;
        books().read(accountRepositoryProvider)
            .createAccount({.accountTypeId = typeId("expense"), .code = QStringLiteral("5600"),
                            .nameAr = QStringLiteral(u"تغليف"), .nameEn = QStringLiteral("Packing"),
                            .tenantId = QStringLiteral("t1")});
    }
    ExpenseDialog* dialog = openDialog();
    auto* chips = dialog->findChild<ChipGroup*>(QStringLiteral("expenseChips"));
    ASSERT_TRUE(waitUntil([&] { return chips->chips().size() == 9; }));
    EXPECT_EQ(chips->chips().back().label, QStringLiteral(u"تغليف"));

    // Nothing typed is dropped; what no amount field takes is refused on
    // saving in the words they use.
    const QString noAmount = QStringLiteral(u"أدخل المبلغ");
    const QString notANumber = QStringLiteral(u"رقم غير صالح");
    const std::vector<std::pair<QString, QString>> refused = {
        {QString(), noAmount},       {QStringLiteral("0"), noAmount},
        {QStringLiteral("-5"), noAmount}, {QStringLiteral("1,2x"), notANumber},
        {QStringLiteral("7a"), notANumber}, {QStringLiteral("1e400"), notANumber},
        {QStringLiteral("1e4"), notANumber}};
    for (const auto& [typed, error] : refused) {
        amount(dialog)->clear();
        typeInto(amount(dialog), typed);
        EXPECT_EQ(amount(dialog)->text(), typed);
        dialog->save();
        EXPECT_EQ(dialog->findChild<FormField*>(QStringLiteral("expenseAmountField"))->errorText(), error)
            << typed.toStdString();
    }
    EXPECT_TRUE(expenseEntries().empty());

    // The own account, then a category: the category wins; paid from the bank.
    chips->chip(QStringLiteral("account:") + chips->chips().back().key.mid(8))->click();
    EXPECT_TRUE(dialog->chosenKey().startsWith(QStringLiteral("account:")));
    chips->chip(QStringLiteral("5300"))->click();
    EXPECT_EQ(dialog->chosenKey(), QStringLiteral("5300"));
    dialog->findChild<ChipGroup*>(QStringLiteral("expensePaidFrom"))->chip(QStringLiteral("bank"))->click();
    // Typed on an Arabic keyboard, as a product's price is.
    amount(dialog)->clear();
    typeInto(amount(dialog), QStringLiteral(u"٩٠٫٥"));
    EXPECT_EQ(amount(dialog)->text(), QStringLiteral(u"٩٠٫٥"));
    dialog->findChild<QPushButton*>(QStringLiteral("expenseSave"))->click();
    ASSERT_TRUE(waitUntil([&] { return expenseEntries().size() == 1; }));
    EXPECT_DOUBLE_EQ(balanceOf(rent), 90.5);
    EXPECT_DOUBLE_EQ(balanceOf(bank), -90.5);
}

} // namespace
} // namespace tamvoria::test
