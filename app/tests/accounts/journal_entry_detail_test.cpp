// The journal-entry detail over a real company: the menu follows the status
// (a voided entry has none); a draft is posted and another voided; a posted
// entry is reversed with a blank reason, then refused the second time; an
// invoice's entry is refused with the text naming the invoice; a post refused
// by a closed month is shown in the interface's language; the void question's
// answers say what they do; the reversal shows its extra data; unknown ids.
#include "books_screen_fixture.h"
#include "money_look_support.h"

#include "presentation/screens/accounts/transaction_detail_screen.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace tamvoria::test {
namespace {

// Drives the detail screen by object names: a test opens an entry's route, triggers an action of
// its menu, answers the dialog that follows, then waits for the status label or the snack bar to
// show the outcome. The database is counted or queried beside the screen, so a refusal must both
// be shown and store nothing. Reading the menu does not wait, so a test waits for the expected
// status or message before it compares the menu's items. Screen pointers are looked up afresh on
// each use, because the tests move between entries in one window.
class JournalEntryDetail : public BooksScreenFixture {
  protected:
    QWidget* detail() const { return current("transactionDetailScreen"); }
    QStringList menuItems() const {
        QStringList names;
        auto* button = in<QToolButton>(detail(), "entryMenuButton");
        // A missing button and a button without a menu both give an empty list; otherwise the
        // names keep the menu's order, so comparing lists checks the order too.
        if (button && button->menu())
            for (QAction* a : button->menu()->actions())
                names << a->objectName();
        return names;
    }
    // The entry may still be loading: its menu comes with it.
    void choose(const char* action) {
        QAction* item = nullptr;
        // The button and its menu are looked up again on each poll, as either may not exist on the
        // first ones. ASSERT leaves only this helper, so a caller goes on to its next step even
        // when the action never appeared.
        ASSERT_TRUE(waitUntil([&] {
            auto* button = in<QToolButton>(detail(), "entryMenuButton");
            item = button && button->menu()
                       ? button->menu()->findChild<QAction*>(QString::fromLatin1(action))
                       : nullptr;
            return item != nullptr;
        })) << action;
        // Triggered directly, without popping the menu up.
        item->trigger();
        settle();
    }
    void confirm(const char* dialogName) { pressButton(dialogNamed(dialogName), "dialogConfirm"); }
    bool statusIs(const QString& label) {
        return waitUntil([&] { return text(detail(), "entryStatusText") == label; });
    }
    // Returns once the dialog is confirmed and does not wait for the outcome; the caller waits for
    // the snack text.
    void reverseWith(const QString& reason) {
        choose("reverseAction");
        QDialog* dialog = dialogNamed("reverseReasonDialog");
        dialog->findChild<QPlainTextEdit*>(QStringLiteral("reverseReason"))->setPlainText(reason);
        pressButton(dialog, "dialogConfirm");
    }
};

TEST_F(JournalEntryDetail, TheMenuFollowsTheStatusThroughPostAndVoid) {
    seedChart();
    const auto first = draft(120);
    openAt(QStringLiteral("/transactions/") + first.transaction.id, "transactionDetailScreen");
    ASSERT_TRUE(statusIs(QStringLiteral(u"مسودة")));
    EXPECT_NE(in<QWidget>(detail(), "editEntryButton"), nullptr);
    EXPECT_EQ(menuItems(), QStringList({"postAction", "voidAction"}));
    // Absent while the entry is a draft; the same lookup gives a time once it is posted.
    EXPECT_EQ(in<QWidget>(detail(), "factPostedAt"), nullptr);
    EXPECT_EQ(text(detail(), "factJournal"), QStringLiteral(u"اليومية العامة"));
    EXPECT_EQ(text(detail(), "factLines"), QStringLiteral("2"));
    EXPECT_EQ(text(detail(), "lineDebit_1"), onScreen(QStringLiteral("120.00")));
    // The first line carries the 120 as a debit, and its empty side shows a dash rather than 0.00.
    EXPECT_EQ(text(detail(), "lineCredit_1"), QStringLiteral("-"));
    EXPECT_EQ(text(detail(), "entryBalanceText"), QStringLiteral(u"القيد متوازن"));

    // Cancelling the question changes nothing.
    choose("postAction");
    pressButton(dialogNamed("postConfirmDialog"), "dialogCancel");
    EXPECT_EQ(text(detail(), "entryStatusText"), QStringLiteral(u"مسودة"));

    choose("postAction");
    confirm("postConfirmDialog");
    ASSERT_TRUE(statusIs(QStringLiteral(u"مرحّل")));
    EXPECT_EQ(in<QWidget>(detail(), "editEntryButton"), nullptr);
    EXPECT_EQ(menuItems(), QStringList({"reverseAction"}));
    EXPECT_NE(in<QWidget>(detail(), "postedNotice"), nullptr);
    // An exact minute can be expected only because the fixture's clock does not follow the real
    // time.
    EXPECT_EQ(text(detail(), "factPostedAt"), QStringLiteral("2025/03/01 09:00"));

    const auto second = draft(30);
    window->router().go(QStringLiteral("/transactions/") + second.transaction.id);
    // The first entry's page reads posted, so waiting for the draft label cannot be met by the
    // page being left.
    ASSERT_TRUE(statusIs(QStringLiteral(u"مسودة")));
    // Each answer of the void question says what it does: "إلغاء" would name both.
    choose("voidAction");
    QDialog* question = dialogNamed("voidConfirmDialog");
    ASSERT_TRUE(question);
    QStringList answers;
    for (const char* name : {"dialogCancel", "dialogConfirm"})
        answers << question->findChild<QPushButton*>(QString::fromLatin1(name))->text();
    EXPECT_EQ(answers, QStringList({QStringLiteral(u"تراجع، أبقِ القيد"), QStringLiteral(u"نعم، ألغِ القيد")}));
    pressButton(question, "dialogCancel");
    EXPECT_EQ(text(detail(), "entryStatusText"), QStringLiteral(u"مسودة"));
    choose("voidAction");
    confirm("voidConfirmDialog");
    ASSERT_TRUE(statusIs(QStringLiteral(u"ملغي")));
    EXPECT_TRUE(menuItems().isEmpty());
    // The empty list above would also come from a missing button; this shows the button is there
    // and has no menu.
    EXPECT_EQ(in<QToolButton>(detail(), "entryMenuButton")->menu(), nullptr);
}

TEST_F(JournalEntryDetail, APostedEntryIsReversedOnceAndAnInvoicesEntryIsRefused) {
    seedChart();
    const auto paid = post({{rent, 400, 0, QStringLiteral(u"مارس")}, {cash, 0, 400, std::nullopt}}, QStringLiteral(u"إيجار"));
    openAt(QStringLiteral("/transactions/") + paid.transaction.id, "transactionDetailScreen");
    // Counted after the entry itself is posted, so entries + 1 below means the reversal alone.
    const qint64 entries = count(QStringLiteral("SELECT COUNT(*) FROM transactions"));

    reverseWith(QStringLiteral("   "));
    ASSERT_TRUE(waitUntil([&] { return snackText() == QStringLiteral(u"تم عكس القيد وترحيله"); }));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM transactions")), entries + 1);
    // The stored text is "Reversal of", the number, a colon and a space, then the reason. Matching
    // it with nothing after that space shows the three blanks were trimmed away.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM transactions WHERE description = 'Reversal of ") +
                    *paid.transaction.transactionNumber + QStringLiteral(": '")),
              1); // the blank reason went in empty
    EXPECT_EQ(text(detail(), "entryStatusText"), QStringLiteral(u"مرحّل"));
    // The original stays posted and still offers the reversal, so the second attempt gets through
    // the dialog and is refused only afterwards.
    EXPECT_EQ(menuItems(), QStringList({"reverseAction"}));

    reverseWith(QStringLiteral("again"));
    ASSERT_TRUE(waitUntil([&] { return snackText() == QStringLiteral(u"تم عكس هذا القيد من قبل."); }));
    EXPECT_EQ(SnackBar::current(window.get())->tone(), MessageTone::error);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM transactions")), entries + 1);

    // The reversing entry shows what it reverses.
    QString reversal;
    {
        // The permission to read on the UI thread ends with this block, before the router moves
        // on.
        AllowDatabaseOnUiThread reading;
        reversal = books()
                       .read(databaseProvider)
                       .select(QStringLiteral("SELECT id FROM transactions WHERE original_transaction_id = ?"),
                               {paid.transaction.id})
                       .front()
                       .at(0)
                       .toText();
    }
    window->router().go(QStringLiteral("/transactions/") + reversal);
    ASSERT_TRUE(waitUntil([&] { return !text(detail(), "factMetadata").isEmpty(); }));
    // The JSON is compared as indented text, so the key order and the two-space indent count; the
    // blank reason is kept as an empty string, not left out.
    EXPECT_EQ(text(detail(), "factMetadata"),
              QStringLiteral("{\n  \"reversal_of\": \"%1\",\n  \"reason\": \"\"\n}").arg(paid.transaction.id));

    // An invoice's entry is corrected through the invoice, not reversed here.
    const QString invoiceEntry = sellOnCredit(250);
    window->router().go(QStringLiteral("/transactions/") + invoiceEntry);
    ASSERT_TRUE(statusIs(QStringLiteral(u"مرحّل")));
    // Taken after the sale, which adds an entry of its own; the refused reversal must leave this
    // number as it is.
    const qint64 before = count(QStringLiteral("SELECT COUNT(*) FROM transactions"));
    reverseWith(QStringLiteral("mistake"));
    ASSERT_TRUE(waitUntil([&] { return snackText().startsWith(QStringLiteral(u"هذا القيد تابع لـفاتورة")); }))
        << snackText().toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM transactions")), before);
}

TEST_F(JournalEntryDetail, APostRefusedByAClosedMonthIsShownAndUnknownIdsAreNotFound) {
    seedChart();
    const auto pending = draft(60);
    // The draft is made while March is still open, so it is the posting that meets the closed
    // month.
    closeMonth(QStringLiteral("March"), QDate(2025, 3, 1), QDate(2025, 3, 31));
    openAt(QStringLiteral("/transactions/") + pending.transaction.id, "transactionDetailScreen");
    choose("postAction");
    confirm("postConfirmDialog");
    // The ledger's refusal in the interface's language; the period's name as stored.
    ASSERT_TRUE(waitUntil([&] { return snackText() == QStringLiteral(u"لا يمكن الترحيل في فترة مالية مغلقة: March"); }))
        << snackText().toStdString();
    // The refused post leaves the entry a draft.
    EXPECT_EQ(text(detail(), "entryStatusText"), QStringLiteral(u"مسودة"));

    window->router().go(QStringLiteral("/transactions/no-such-entry"));
    ASSERT_TRUE(waitUntil([&] { return !text(detail(), "detailNotFound").isEmpty(); }));
    EXPECT_EQ(text(detail(), "detailNotFound"), QStringLiteral(u"القيد غير موجود"));
    // Here the button itself is missing, unlike a voided entry, which keeps its button without a
    // menu.
    EXPECT_EQ(in<QWidget>(detail(), "entryMenuButton"), nullptr);
}

} // namespace
} // namespace tamvoria::test
