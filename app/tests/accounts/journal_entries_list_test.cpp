// The journal list over 60 entries of which the 10 oldest are drafts: both
// layouts list 50 and count 50; every tab reads its own list, so the drafts
// show on the drafts tab in both; the wide search and the filter menu; a
// voided entry, one without a number and one without a description; the tab
// kept across a change of width; a long description cut on a phone keeps its
// codes whole.
#include "books_screen_fixture.h"

#include "painted_texts.h"
#include "presentation/screens/accounts/transactions_screen.h"
#include "presentation/widgets/common/elided_label.h"

#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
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
    int narrowCards(int tab) const {
        auto* page = in<QScrollArea>(list(), QStringLiteral("entriesPage_%1").arg(tab).toLatin1().constData());
        int n = 0;
        for (QWidget* w : page->widget()->findChildren<QWidget*>())
            n += w->objectName().startsWith(QStringLiteral("entryTile_"));
        return n;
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
    window->resize(700, 900);
    settle();
    QWidget* tile = in(list(), (QStringLiteral("entryTile_") + bare.transaction.id).toLatin1().constData());
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(in(tile, "tileDescription"), nullptr);
    EXPECT_EQ(text(tile, "tileTitle"), QStringLiteral(u"قيد #") + bare.transaction.id.left(8));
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
    QWidget* tile = in(list(), (QStringLiteral("entryTile_") + entry.transaction.id).toLatin1().constData());
    ASSERT_NE(tile, nullptr);
    auto* shown = qobject_cast<ElidedLabel*>(in(tile, "tileDescription"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->toolTip(), description);
    const QString painted = PaintedTexts(tile).texts().join(QString());
    EXPECT_TRUE(painted.contains(QChar(0x2026))) << "the card is narrower than the description";
    for (const QString& code : {QStringLiteral("RET-2025-00001"), QStringLiteral("(INV-2025-00004)")}) {
        for (qsizetype piece = 3; piece < code.size(); ++piece)
            if (!painted.contains(code))
                EXPECT_FALSE(painted.contains(code.left(piece))) << painted.toStdString();
    }
}

} // namespace
} // namespace tamvoria::test
