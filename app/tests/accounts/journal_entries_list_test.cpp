// The journal list over 60 entries of which the 10 oldest are drafts: both
// layouts list 50 and count 50; every tab reads its own list, so the drafts
// show on the drafts tab in both; the wide search and the filter menu; a
// voided entry, one without a number and one without a description; the tab
// kept across a change of width; a long description cut on a phone keeps its
// codes whole; the narrow cards are painted rows of one view, opened by the
// arrows and Enter or a click.
#include "books_screen_fixture.h"

#include "painted_texts.h"
#include "presentation/screens/accounts/journal_entry_display.h"
#include "presentation/screens/accounts/transactions_screen.h"

#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QTabBar>
#include <QToolButton>

namespace tamvoria::test {
namespace {

class JournalEntriesList : public BooksScreenFixture {
  protected:
    TransactionsScreen* list() const { return static_cast<TransactionsScreen*>(current("transactionsScreen")); }
    // Sixty entries a day apart from 1 January; the ten oldest are drafts.
    void seedSixty() {
        seedChart();
        for (int i = 0; i < 60; ++i) {
            clock.set(at(2025, 1, 1, 10).addDays(i));
            post({{rent, 10.0 + i, 0, std::nullopt}, {cash, 0, 10.0 + i, std::nullopt}},
                 QStringLiteral("rent %1").arg(i), i >= 10);
        }
        clock.set(at(2025, 3, 20, 9));
    }
    QListView* cards(int tab) const {
        return in<QListView>(list(), QStringLiteral("entryCards_%1").arg(tab).toLatin1().constData());
    }
    int narrowCards(int tab) const { return cards(tab)->model()->rowCount(); }
    // The narrow card of the entry: its row in the tab's list.
    QModelIndex cardOf(int tab, const QString& id) const {
        QAbstractItemModel* model = cards(tab)->model();
        for (int row = 0; row < model->rowCount(); ++row)
            if (static_cast<EntryCardModel*>(model)->keyAt(row) == id)
                return model->index(row, 0);
        return {};
    }
    // What the card of that row paints.
    QStringList paintedOn(int tab, const QModelIndex& card) const {
        QListView* view = cards(tab);
        view->scrollTo(card);
        return PaintedTexts(view->viewport(), view->visualRect(card)).texts();
    }
};

TEST_F(JournalEntriesList, EachTabReadsItsOwnLatestFiftyInBothLayouts) {
    seedSixty();
    openAt(QStringLiteral("/transactions"), "transactionsScreen");
    ASSERT_TRUE(waitUntil([&] { return text(list(), "entriesCount") == QStringLiteral(u"50 قيد"); }));
    EXPECT_TRUE(list()->isDesktopLayout());
    EXPECT_EQ(list()->tableEntries().size(), 50u);
    EXPECT_EQ(list()->tableEntries().front().description, QStringLiteral("rent 59")); // newest first
    EXPECT_EQ(text(list(), "entriesOrder"), QStringLiteral(u"ترتيب تنازلي"));

    // The drafts are older than the 50 latest entries, yet their tab lists them.
    in<QTabBar>(list(), "desktopEntryTabs")->setCurrentIndex(1);
    settle();
    EXPECT_EQ(list()->tableEntries().size(), 10u);
    // A search narrows the tab; the count still reads the whole list.
    // Every word must occur in the number, reference or description: "3"
    // finds "rent 3" and the entry numbered JV-000003 ("rent 1").
    QTest::keyClicks(in<QLineEdit>(list(), "entriesSearch"), QStringLiteral("rent 3"));
    settle();
    ASSERT_EQ(list()->tableEntries().size(), 2u);
    EXPECT_EQ(list()->tableEntries()[0].description, QStringLiteral("rent 3"));
    EXPECT_EQ(list()->tableEntries()[1].description, QStringLiteral("rent 1"));
    EXPECT_EQ(text(list(), "entriesCount"), QStringLiteral(u"50 قيد"));

    // The filter menu moves the tabs; the posted tab holds the 50 posted entries.
    in<QLineEdit>(list(), "entriesSearch")->clear();
    auto* filter = in<QToolButton>(list(), "entriesFilter");
    filter->menu()->findChild<QAction*>(QStringLiteral("filterTab_2"))->trigger();
    settle();
    EXPECT_EQ(list()->tab(), 2);
    EXPECT_EQ(in<QTabBar>(list(), "desktopEntryTabs")->currentIndex(), 2);
    EXPECT_EQ(list()->tableEntries().size(), 50u);

    // Narrower: the same tab, one page of cards per tab.
    window->resize(700, 900);
    settle();
    EXPECT_FALSE(list()->isDesktopLayout());
    EXPECT_EQ(in<QTabBar>(list(), "narrowEntryTabs")->currentIndex(), 2);
    EXPECT_EQ(narrowCards(0), 50);
    EXPECT_EQ(narrowCards(1), 10);
    EXPECT_EQ(narrowCards(2), 50);
    EXPECT_TRUE(in<QWidget>(list(), "newEntryFab")->isVisible());
    shoot(QStringLiteral("journal_list_narrow_ar"));
}

TEST_F(JournalEntriesList, VoidedUnnumberedAndBareEntriesReadAsTheyShould) {
    seedChart();
    const auto voided = draft(5);
    const auto bare = post({{rent, 7, 0, std::nullopt}, {cash, 0, 7, std::nullopt}});
    {
        AllowDatabaseOnUiThread seeding;
        books().read(transactionRepositoryProvider).voidTransaction(voided.transaction.id);
        books().read(databaseProvider)
            .execute(QStringLiteral("UPDATE transactions SET transaction_number = NULL WHERE id = ?"),
                     {bare.transaction.id});
    }
    openAt(QStringLiteral("/transactions"), "transactionsScreen");
    ASSERT_TRUE(waitUntil([&] { return list()->tableEntries().size() == 3; }));
    QStringList statuses;
    for (const Transaction& t : list()->tableEntries())
        statuses << t.status;
    EXPECT_TRUE(statuses.contains(QStringLiteral("void")));
    for (int tab : {1, 2}) {
        list()->setTab(tab);
        for (const Transaction& t : list()->tableEntries())
            EXPECT_NE(t.status, QStringLiteral("void"));
    }
    // Narrow: the bare entry's card has no description line.
    list()->setTab(0);
    window->resize(700, 900);
    settle();
    const QModelIndex card = cardOf(0, bare.transaction.id);
    ASSERT_TRUE(card.isValid());
    // The badge, the date and the title (painted in runs of one script each), nothing more.
    QStringList painted = paintedOn(0, card);
    EXPECT_TRUE(painted.removeOne(QStringLiteral(u"مرحّل")));
    EXPECT_TRUE(painted.removeOne(entryDate(bare.transaction.transactionDate)));
    QString rest = painted.join(QString()), title = QStringLiteral(u"قيد #") + bare.transaction.id.left(8);
    std::sort(rest.begin(), rest.end());
    std::sort(title.begin(), title.end());
    EXPECT_EQ(rest, title) << painted.join(u'|').toStdString();
}

// On a phone a long description is cut with an ellipsis where the card ends,
// and an invoice or return number in it is painted whole or not at all: never
// a piece of it with a stray bracket.
TEST_F(JournalEntriesList, ALongDescriptionIsCutBeforeACodeNotInsideIt) {
    seedChart();
    const QString description =
        QStringLiteral(u"مرتجع من فاتورة RET-2025-00001 (INV-2025-00004) بسبب تلف العبوة عند الاستلام");
    const auto entry = post({{rent, 7, 0, std::nullopt}, {cash, 0, 7, std::nullopt}}, description);
    openAt(QStringLiteral("/transactions"), "transactionsScreen");
    window->resize(420, 800);
    settle();
    const QModelIndex card = cardOf(0, entry.transaction.id);
    ASSERT_TRUE(card.isValid());
    EXPECT_EQ(card.data(Qt::ToolTipRole).toString(), description);
    const QString painted = paintedOn(0, card).join(QString());
    EXPECT_TRUE(painted.contains(QChar(0x2026))) << "the card is narrower than the description";
    for (const QString& code : {QStringLiteral("RET-2025-00001"), QStringLiteral("(INV-2025-00004)")}) {
        for (qsizetype piece = 3; piece < code.size(); ++piece)
            if (!painted.contains(code))
                EXPECT_FALSE(painted.contains(code.left(piece))) << painted.toStdString();
    }
}

// A phone's card list is read from the keyboard: the list takes the focus,
// the arrows move the current card and Enter opens it; a click opens the
// card under it.
TEST_F(JournalEntriesList, TheNarrowCardsAreOpenedByTheArrowsAndEnterOrAClick) {
    seedSixty();
    const struct {
        const char* name;
        std::vector<Qt::Key> keys; // before Enter
        int opened;                // the row opened, newest first; -1: a click on row 2
    } cases[] = {
        {"Enter on the first card", {}, 0},
        {"two down", {Qt::Key_Down, Qt::Key_Down}, 2},
        {"down, down, up", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}, 1},
        {"a click", {}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openAt(QStringLiteral("/transactions"), "transactionsScreen", QLocale(QLocale::Arabic),
               AppThemePreference::light, QSize(420, 800));
        ASSERT_TRUE(waitUntil([&] { return narrowCards(0) == 50; }));
        QListView* view = cards(0);
        const int row = c.opened < 0 ? 2 : c.opened;
        const QString id = static_cast<EntryCardModel*>(view->model())->keyAt(row);
        if (c.opened < 0) {
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                              view->visualRect(view->model()->index(row, 0)).center());
        } else {
            view->setFocus(Qt::TabFocusReason);
            settle();
            for (Qt::Key key : c.keys)
                pressInActiveWindow(key);
            pressInActiveWindow(Qt::Key_Return);
        }
        ASSERT_TRUE(waitUntil(
            [&] { return window->router().location() == QStringLiteral("/transactions/") + id; }))
            << window->router().location().toStdString();
    }
}

// However many entries a page lists, its cards are rows of one view: the
// narrow layout holds as many widgets for fifty entries as for one.
TEST_F(JournalEntriesList, ThePhoneListBuildsNoWidgetPerEntry) {
    seedChart();
    draft(5); // every tab lists a card
    openAt(QStringLiteral("/transactions"), "transactionsScreen", QLocale(QLocale::Arabic),
           AppThemePreference::light, QSize(420, 800));
    ASSERT_TRUE(waitUntil([&] { return narrowCards(0) == 2 && narrowCards(1) == 1 && narrowCards(2) == 1; }));
    QWidget* narrow = cards(0)->parentWidget()->parentWidget();
    const qsizetype withOne = narrow->findChildren<QWidget*>().size();
    for (int i = 0; i < 59; ++i) {
        clock.set(at(2025, 1, 1, 10).addDays(i));
        post({{rent, 10.0 + i, 0, std::nullopt}, {cash, 0, 10.0 + i, std::nullopt}},
             QStringLiteral("rent %1").arg(i), i >= 10);
    }
    ASSERT_TRUE(waitUntil([&] { return narrowCards(0) == 50 && narrowCards(1) == 11 && narrowCards(2) == 50; }));
    // Scrolled through to the last card.
    cards(0)->scrollToBottom();
    settle();
    EXPECT_EQ(narrow->findChildren<QWidget*>().size(), withOne);
}

} // namespace
} // namespace tamvoria::test
