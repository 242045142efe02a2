// The journal-entry form over a real company: a table of amounts typed into
// its lines with the totals, the balance and the post button they give, and
// the entry each balanced case stores; the checks that stop a save; a post
// refused by a closed month leaving nothing, then one entry on the next save;
// and a draft opened for editing, saved in place with its number.
#include "books_screen_fixture.h"
#include "money_look_support.h"

#include "presentation/screens/accounts/transaction_form_screen.h"
#include "presentation/widgets/common/screen_app_bar.h"
#include "repositories/transaction_repository.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>

namespace tamvoria::test {
namespace {

class JournalEntryForm : public BooksScreenFixture {
  protected:
    // The new entry's form, once its accounts are read and its lines made from them.
    void openForm(QSize size = QSize(1280, 800)) {
        openAt(QStringLiteral("/transactions/new"), "transactionFormScreen", QLocale(QLocale::Arabic),
               AppThemePreference::light, size);
        waitForReads();
    }
    TransactionFormScreen* form() const {
        return static_cast<TransactionFormScreen*>(current("transactionFormScreen"));
    }
    QWidget* card(int i) const {
        return in(form(), QStringLiteral("lineCard_%1").arg(i).toLatin1().constData());
    }
    void chooseAccount(int line, const QString& accountId) {
        auto* combo = in<QComboBox>(card(line), "accountChoice");
        ASSERT_NE(combo, nullptr);
        const int index = combo->findData(accountId);
        ASSERT_GE(index, 0);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
        settle();
    }
    void type(int line, const char* field, const QString& text) {
        auto* edit = in<QLineEdit>(card(line), field);
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(edit->isEnabled()) << field;
        edit->selectAll();
        // Key events exist for ASCII only; other characters arrive as input.
        bool ascii = true;
        for (QChar ch : text)
            ascii = ascii && ch.unicode() < 128;
        if (ascii)
            QTest::keyClicks(edit, text);
        else
            edit->insert(text);
        settle();
    }
    bool enabled(int line, const char* field) const { return in<QLineEdit>(card(line), field)->isEnabled(); }
    void addLine() { click(form(), "addLineButton"); }
    QString stored(const QString& sql) {
        AllowDatabaseOnUiThread reading;
        const auto rows = books().read(databaseProvider).select(sql);
        return rows.empty() ? QString() : rows.front().at(0).toText();
    }
};

TEST_F(JournalEntryForm, BalanceCasesShowTheirTotalsAndStoreTheirLines) {
    seedChart();
    const struct {
        const char* name;
        std::vector<std::pair<const char*, const char*>> amounts; // (debit, credit) text per line
        const char* debit;
        const char* credit;
        bool balanced;
        const char* difference;
        std::vector<std::pair<double, double>> storedLines; // when balanced
    } cases[] = {
        {"a new form", {{"", ""}, {"", ""}}, "0.00", "0.00", false, "0.00", {}},
        {"100 against 100", {{"100", ""}, {"", "100"}}, "100.00", "100.00", true, "", {{100, 0}, {0, 100}}},
        {"within a thousandth",
         {{"100", ""}, {"", "99.9995"}},
         "100.00",
         "100.00",
         true,
         "",
         {{100, 0}, {0, 100}}},
        {"a hundredth off", {{"100", ""}, {"", "99.99"}}, "100.00", "99.99", false, "0.01", {}},
        {"credits only", {{"", "50"}, {"", "0"}}, "0.00", "50.00", false, "50.00", {}},
        {"Arabic-Indic digits count as 0",
         {{"\xd9\xa1\xd9\xa0\xd9\xa0", ""}, {"", "100"}},
         "0.00",
         "100.00",
         false,
         "100.00",
         {}},
        {"a third line without an amount",
         {{"70", ""}, {"", "70"}, {"", ""}},
         "70.00",
         "70.00",
         true,
         "",
         {{70, 0}, {0, 70}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openForm();
        for (size_t i = 2; i < c.amounts.size(); ++i)
            addLine();
        const QString accounts[] = {cash, capital, rent};
        for (size_t i = 0; i < c.amounts.size(); ++i) {
            chooseAccount(int(i), accounts[i]);
            if (*c.amounts[i].first)
                type(int(i), "debitField", QString::fromUtf8(c.amounts[i].first));
            if (*c.amounts[i].second)
                type(int(i), "creditField", QString::fromUtf8(c.amounts[i].second));
        }
        EXPECT_EQ(text(form(), "totalDebitText"), onScreen(QString::fromLatin1(c.debit)));
        EXPECT_EQ(text(form(), "totalCreditText"), onScreen(QString::fromLatin1(c.credit)));
        EXPECT_EQ(text(form(), "balanceText"),
                  c.balanced ? QStringLiteral(u"القيد متوازن ✓") : QStringLiteral(u"القيد غير متوازن!"));
        EXPECT_EQ(in<QLabel>(form(), "differenceText")->isVisibleTo(form()), !c.balanced);
        if (!c.balanced)
            EXPECT_EQ(text(form(), "differenceText"),
                      QStringLiteral(u"الفرق: ") + onScreen(QString::fromLatin1(c.difference)));
        EXPECT_EQ(in<QPushButton>(form(), "savePostButton")->isEnabled(), c.balanced);
        if (!c.balanced)
            continue;
        const qint64 before = count(QStringLiteral("SELECT COUNT(*) FROM transactions"));
        click(form(), "savePostButton");
        ASSERT_TRUE(waitUntil([&] { return current("transactionDetailScreen") != nullptr; }));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM transactions")), before + 1);
        EXPECT_TRUE(waitForText([&] { return snackText(); }, QStringLiteral(u"تم حفظ وترحيل القيد")));
        const QString id = window->router().location().section(u'/', 2);
        AllowDatabaseOnUiThread reading;
        const auto entry = books().read(transactionRepositoryProvider).getTransactionById(id);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->transaction.status, QStringLiteral("posted"));
        EXPECT_EQ(entry->transaction.description, std::nullopt); // left empty: none
        EXPECT_EQ(entry->transaction.reference, std::nullopt);
        EXPECT_EQ(stored(QStringLiteral("SELECT code FROM journals WHERE id = '%1'")
                             .arg(entry->transaction.journalId)),
                  QStringLiteral("GJ"));
        ASSERT_EQ(entry->lines.size(), c.storedLines.size());
        for (size_t i = 0; i < c.storedLines.size(); ++i) {
            EXPECT_EQ(entry->lines[i].accountId, accounts[i]);
            EXPECT_DOUBLE_EQ(entry->lines[i].debit, c.storedLines[i].first);
            EXPECT_DOUBLE_EQ(entry->lines[i].credit, c.storedLines[i].second);
        }
        // Back from the detail leads to the list, not to the form.
        EXPECT_EQ(window->router().depth(), 2);
    }
}

TEST_F(JournalEntryForm, EachLineTakesOneSideAndTheChecksStopASave) {
    seedChart();
    openForm();
    // Typing a debit locks the credit; clearing it unlocks it again.
    type(0, "debitField", QStringLiteral("20"));
    EXPECT_FALSE(enabled(0, "creditField"));
    type(0, "debitField", QStringLiteral("0"));
    EXPECT_TRUE(enabled(0, "creditField"));
    type(0, "debitField", QStringLiteral("25"));

    // A line without an account stops the save at its choice; the error card stays shut.
    type(1, "creditField", QStringLiteral("25"));
    click(form(), "saveDraftButton");
    EXPECT_TRUE(in<QLabel>(card(0), "accountMissing")->isVisibleTo(form()));
    EXPECT_FALSE(in<QWidget>(form(), "formErrorCard")->isVisibleTo(form()));

    // Two accounts but only one line with an amount.
    chooseAccount(0, rent);
    chooseAccount(1, cash);
    type(1, "creditField", QStringLiteral("0"));
    click(form(), "saveDraftButton");
    EXPECT_EQ(form()->shownError(), QStringLiteral(u"يجب إدخال سطرين على الأقل"));
    // A draft must balance too; the card stays until closed.
    type(1, "creditField", QStringLiteral("24"));
    click(form(), "saveDraftButton");
    EXPECT_EQ(form()->shownError(), QStringLiteral(u"القيد غير متوازن. يجب أن يكون المدين = الدائن"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM transactions WHERE status = 'draft'")), 0);
    click(form(), "formErrorClose");
    EXPECT_EQ(form()->shownError(), std::nullopt);

    // Three lines: removing the first keeps the other two, each with its own values.
    addLine();
    chooseAccount(2, bank);
    type(2, "creditField", QStringLiteral("1"));
    click(card(0), "removeLineButton");
    ASSERT_EQ(form()->lines().size(), 2u);
    EXPECT_EQ(form()->lines()[0].accountId, cash);
    EXPECT_DOUBLE_EQ(form()->lines()[0].credit, 24);
    EXPECT_EQ(in<QLineEdit>(card(0), "creditField")->text(), QStringLiteral("24.00"));
    EXPECT_EQ(in<QLineEdit>(card(1), "creditField")->text(), QStringLiteral("1.00"));
    EXPECT_EQ(in<QWidget>(card(0), "removeLineButton"), nullptr);

    // A picked day is taken at 00:00; the new form's date keeps the time of opening.
    EXPECT_EQ(form()->date(), clock.now());
    picker.dateAnswers = {QDate(2025, 2, 14)};
    click(form(), "entryDateButton");
    EXPECT_EQ(form()->date(), QDateTime(QDate(2025, 2, 14), QTime(0, 0)));
    EXPECT_EQ(in<QPushButton>(form(), "entryDateButton")->text(), QStringLiteral("2025/02/14"));
    EXPECT_EQ(picker.dateRequests.back().first, QDate(2000, 1, 1));
}

// The error card stands above the fields: a draft saved from the foot of a
// long form on a short window brings the card into sight.
// The amount fields take an amount's characters only: letters typed among the
// digits are dropped, in either side and either numeral set.
TEST_F(JournalEntryForm, TheAmountFieldsTakeNoLetters) {
    seedChart();
    openForm();
    const struct {
        const char* field;
        const char* typed;
        const char16_t* kept;
    } cases[] = {
        {"debitField", "1a2b.5", u"12.5"},
        {"creditField", "abc", u""},
        {"debitField", "1,250x", u"1,250"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each side on a line of its own, so neither is locked by the other.
        const int line = QLatin1StringView(c.field) == QLatin1StringView("debitField") ? 0 : 1;
        auto* edit = in<QLineEdit>(card(line), c.field);
        edit->clear();
        type(line, c.field, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->text(), QString::fromUtf16(c.kept));
        edit->clear();
        settle();
    }
    // Arabic-Indic digits are amounts too.
    type(0, "debitField", QStringLiteral(u"١٢٣"));
    EXPECT_EQ(in<QLineEdit>(card(0), "debitField")->text(), QStringLiteral(u"١٢٣"));
}

TEST_F(JournalEntryForm, AnErrorShownBelowTheFoldIsScrolledTo) {
    seedChart();
    openForm(QSize(420, 560));
    chooseAccount(0, rent);
    chooseAccount(1, cash);
    type(0, "debitField", QStringLiteral("25"));
    type(1, "creditField", QStringLiteral("24"));
    auto* scroll = in<QScrollArea>(form(), "transactionFormScroll");
    ASSERT_NE(scroll, nullptr);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    settle();
    ASSERT_GT(scroll->verticalScrollBar()->value(), 0) << "the form fits the window: no fold to test";
    click(form(), "saveDraftButton");
    settle();
    ASSERT_EQ(form()->shownError(), QStringLiteral(u"القيد غير متوازن. يجب أن يكون المدين = الدائن"));
    QWidget* errorCard = in(form(), "formErrorCard");
    const QRect at(errorCard->mapTo(scroll->viewport(), QPoint()), errorCard->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(at));
}

TEST_F(JournalEntryForm, APostRefusedByAClosedMonthLeavesNothingAndTheNextSaveMakesOne) {
    seedChart();
    const QString march = closeMonth(QStringLiteral("March"), QDate(2025, 3, 1), QDate(2025, 3, 31));
    const qint64 before = count(QStringLiteral("SELECT COUNT(*) FROM transactions"));
    openForm();
    chooseAccount(0, rent);
    chooseAccount(1, cash);
    type(0, "debitField", QStringLiteral("300"));
    type(1, "creditField", QStringLiteral("300"));
    in<QPlainTextEdit>(form(), "entryDescription")->insertPlainText(QStringLiteral(u" إيجار "));
    click(form(), "savePostButton");
    ASSERT_TRUE(waitUntil([&] { return !form()->isSaving(); }));
    // The ledger's refusal in the interface's language, the period's name as stored.
    EXPECT_EQ(form()->shownError(), QStringLiteral("لا يمكن الترحيل في فترة مالية مغلقة: March"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM transactions")), before);

    {
        AllowDatabaseOnUiThread reopening;
        books().read(fiscalPeriodServiceProvider).reopenPeriod(march);
    }
    click(form(), "savePostButton");
    ASSERT_TRUE(waitUntil([&] { return current("transactionDetailScreen") != nullptr; }));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM transactions")), before + 1);
    // Texts are stored as typed, blanks included.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM transactions WHERE description = ' إيجار '")), 1);
}

// An entry made from the keyboard alone: Tab through the fields, each account
// found by typing its code or a part of its name, a line added by Enter (the
// keyboard goes on in it), and saved and posted by Enter on the button.
TEST_F(JournalEntryForm, AnEntryIsMadeByTheKeyboardAlone) {
    seedChart();
    openForm(QSize(1440, 900));
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    settle();
    const auto focus = [] { return QApplication::focusWidget(); };
    const auto key = [&](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        ASSERT_NE(focus(), nullptr);
        QTest::keyClick(focus(), k, modifiers);
        settle();
    };
    // Typed where the focus is, Arabic letters included (QTest types ASCII only).
    const auto typeText = [&](const QString& text) {
        for (const QChar ch : text) {
            ASSERT_NE(focus(), nullptr);
            QKeyEvent press(QEvent::KeyPress, ch.unicode() < 128 ? int(ch.toUpper().unicode()) : 0, Qt::NoModifier,
                            QString(ch));
            QKeyEvent release(QEvent::KeyRelease, press.key(), Qt::NoModifier, QString(ch));
            QApplication::sendEvent(focus(), &press);
            QApplication::sendEvent(focus(), &release);
        }
        settle();
    };
    const auto tabTo = [&](const std::function<bool(QWidget*)>& reached, Qt::KeyboardModifiers modifiers = {}) {
        for (int i = 0; i < 16 && !(focus() && reached(focus())); ++i)
            key(Qt::Key_Tab, modifiers);
        return focus() && reached(focus());
    };
    const auto choice = [&](int line) { return in<QComboBox>(card(line), "accountChoice"); };
    const auto named = [](const char* name) {
        return [name](QWidget* w) { return w->objectName() == QString::fromLatin1(name); };
    };

    ASSERT_TRUE(tabTo([&](QWidget* w) { return w == choice(0); })) << "Tab never reached the first account";
    typeText(QStringLiteral("5300"));
    EXPECT_EQ(form()->lines()[0].accountId.value_or(QString()), rent);
    ASSERT_TRUE(tabTo(named("debitField")));
    typeText(QStringLiteral("250"));
    ASSERT_TRUE(tabTo([&](QWidget* w) { return w == choice(1); }));
    typeText(QStringLiteral(u"صندوق")); // the cash box by a part of its name
    EXPECT_EQ(form()->lines()[1].accountId.value_or(QString()), cash);
    ASSERT_TRUE(tabTo(named("creditField")));
    EXPECT_TRUE(card(1)->isAncestorOf(focus()));
    typeText(QStringLiteral("200"));

    ASSERT_TRUE(tabTo(named("addLineButton"), Qt::ShiftModifier));
    key(Qt::Key_Return);
    ASSERT_EQ(form()->lines().size(), 3u);
    EXPECT_EQ(focus(), choice(2)) << "the keyboard is not in the line just added";
    typeText(QStringLiteral("3100"));
    ASSERT_TRUE(tabTo(named("creditField")));
    EXPECT_TRUE(card(2)->isAncestorOf(focus()));
    typeText(QStringLiteral("50"));

    ASSERT_TRUE(tabTo(named("savePostButton")));
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return current("transactionDetailScreen") != nullptr; }));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM transaction_lines l JOIN transactions t ON t.id = "
                                   "l.transaction_id WHERE t.status = 'posted' AND ((l.account_id = '%1' AND "
                                   "l.debit = 250) OR (l.account_id = '%2' AND l.credit = 200) OR (l.account_id = "
                                   "'%3' AND l.credit = 50))")
                        .arg(rent, cash, capital)),
              3);
}

// A line removed by Enter on its delete button leaves the keyboard in the
// form, in the line that took its place, not lost with the button.
TEST_F(JournalEntryForm, ALineRemovedByTheKeyboardLeavesTheFocusInTheForm) {
    seedChart();
    openForm();
    QApplication::setActiveWindow(window.get());
    addLine();
    addLine();
    ASSERT_EQ(form()->lines().size(), 4u);
    for (const int removed : {1, 2}) {
        SCOPED_TRACE(removed);
        auto* remove = in<QAbstractButton>(card(removed), "removeLineButton");
        ASSERT_NE(remove, nullptr);
        remove->setFocus(Qt::TabFocusReason);
        QTest::keyClick(remove, Qt::Key_Return);
        settle();
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        const int now = int(form()->lines().size());
        EXPECT_EQ(focus, in<QComboBox>(card(std::min(removed, now - 1)), "accountChoice"));
    }
    EXPECT_EQ(form()->lines().size(), 2u);
}

TEST_F(JournalEntryForm, ADraftOpenedForEditingIsSavedInPlaceWithItsNumber) {
    seedChart();
    const auto original = draft(150);
    openAt(QStringLiteral("/transactions/") + original.transaction.id, "transactionDetailScreen");
    ASSERT_TRUE(
        waitUntil([&] { return in<QWidget>(current("transactionDetailScreen"), "editEntryButton"); }));
    click(current("transactionDetailScreen"), "editEntryButton");
    ASSERT_TRUE(
        waitUntil([&] { return form() && form()->lines().size() == 2 && form()->lines()[0].accountId; }));
    EXPECT_EQ(in<ScreenAppBar>(form(), "appBar")->titleLabel()->text(), QStringLiteral(u"تعديل القيد"));
    EXPECT_EQ(in<QLineEdit>(card(0), "debitField")->text(), QStringLiteral("150.00"));
    type(0, "debitField", QStringLiteral("175"));
    type(1, "creditField", QStringLiteral("175"));
    click(form(), "saveDraftButton");
    ASSERT_TRUE(waitUntil([&] {
        return window->router().location() == QStringLiteral("/transactions/") + original.transaction.id;
    }));
    settle();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM transactions WHERE status = 'draft'")), 1);
    AllowDatabaseOnUiThread reading;
    const auto saved =
        books().read(transactionRepositoryProvider).getTransactionById(original.transaction.id);
    EXPECT_EQ(saved->transaction.transactionNumber, original.transaction.transactionNumber);
    EXPECT_DOUBLE_EQ(saved->lines[0].debit, 175);
    // The detail kept under the form shows the new amounts.
    EXPECT_TRUE(waitUntil(
        [&] {
            return text(current("transactionDetailScreen"), "factTotal") ==
                   onScreen(QStringLiteral("175.00")) + QStringLiteral(" / ") + onScreen(QStringLiteral("175.00"));
        }));
}

} // namespace
} // namespace tamvoria::test
