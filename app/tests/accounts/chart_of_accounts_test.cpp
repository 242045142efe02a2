// The chart of accounts over a real company, in both layouts: the counts over
// all accounts, the token search of the wide table (نقد 11 finds النقدية with
// code 1100) and the type filter with its status, labels by type and
// classification, "-" for an unknown type (left out of the narrow list),
// balances from one read that follow a posting, red when negative; and the
// narrow search page asking the repository, "50%" found as typed.
#include "books_screen_fixture.h"
#include "money_look_support.h"

#include "presentation/screens/accounts/account_search_page.h"
#include "presentation/screens/accounts/accounts_screen.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>

namespace tamvoria::test {
namespace {

class ChartOfAccounts : public BooksScreenFixture {
  protected:
    AccountsScreen* chart() const { return static_cast<AccountsScreen*>(current("accountsScreen")); }
    // The chart: cash renamed النقدية, a long-term loan, two discounts and an
    // account whose type is unknown; the bank is overdrawn by 250.5.
    void seedWideChart() {
        seedChart();
        AllowDatabaseOnUiThread seeding;
        AccountRepository& accounts = books().read(accountRepositoryProvider);
        accounts.updateAccount({.code = QStringLiteral("1100"), .id = cash, .nameAr = QStringLiteral(u"النقدية"),
                                .nameEn = QStringLiteral("Cash")});
        loan = accounts.createAccount({.accountTypeId = typeId("liability"), .code = QStringLiteral("2510"),
                                       .nameAr = QStringLiteral(u"قرض طويل"), .nameEn = QStringLiteral("Loan"),
                                       .tenantId = QStringLiteral("t1"),
                                       .classification = QStringLiteral("non_current")})
                   .id;
        discount = accounts.createAccount({.accountTypeId = typeId("expense"), .code = QStringLiteral("5400"),
                                           .nameAr = std::nullopt, .nameEn = QStringLiteral("Discount 50%"),
                                           .tenantId = QStringLiteral("t1")})
                       .id;
        accounts.createAccount({.accountTypeId = typeId("expense"), .code = QStringLiteral("5410"),
                                .nameAr = std::nullopt, .nameEn = QStringLiteral("Discount 500"),
                                .tenantId = QStringLiteral("t1")});
        orphan = accounts.createAccount({.accountTypeId = typeId("asset"), .code = QStringLiteral("1900"),
                                         .nameAr = QStringLiteral(u"حساب قديم"), .nameEn = QStringLiteral("Old"),
                                         .tenantId = QStringLiteral("t1")})
                     .id;
        books().read(databaseProvider)
            .execute(QStringLiteral("UPDATE accounts SET account_type_id = 99 WHERE id = ?"), {orphan});
        post({{rent, 250.5, 0, std::nullopt}, {bank, 0, 250.5, std::nullopt}});
    }
    QStringList codes(const std::vector<Account>& accounts) const {
        QStringList out;
        for (const Account& a : accounts)
            out << a.code;
        return out;
    }
    QString cell(const QString& code, int column) const {
        auto* table = in<QTableView>(chart(), "accountsTable") ? in<QTableView>(chart(), "accountsTable")
                                                               : chart()->findChild<QTableView*>();
        const auto rows = chart()->tableAccounts();
        for (int r = 0; r < int(rows.size()); ++r)
            if (rows[size_t(r)].code == code)
                return table->model()->index(r, column).data().toString();
        return QString();
    }
    QColor cellColor(const QString& code, int column) const {
        auto* table = chart()->findChild<QTableView*>();
        const auto rows = chart()->tableAccounts();
        for (int r = 0; r < int(rows.size()); ++r)
            if (rows[size_t(r)].code == code)
                return table->model()->index(r, column).data(Qt::ForegroundRole).value<QColor>();
        return {};
    }

    QString loan, discount, orphan;
};

TEST_F(ChartOfAccounts, TheWideTableSearchesFiltersAndFollowsBalances) {
    seedWideChart();
    openAt(QStringLiteral("/accounts"), "accountsScreen");
    ASSERT_TRUE(waitUntil([&] { return chart()->tableAccounts().size() == 9 && cell("1100", 3) == onScreen(QStringLiteral("10,000.00")); }));
    EXPECT_EQ(text(chart(), "accountsCount"), QStringLiteral(u"9 حساب"));
    EXPECT_EQ(text(chart(), "typeCount_all"), QStringLiteral("9"));
    EXPECT_EQ(text(chart(), "typeCount_asset"), QStringLiteral("2")); // the orphan has no type
    EXPECT_EQ(text(chart(), "typeCount_expense"), QStringLiteral("3"));
    EXPECT_EQ(cell("2510", 2), QStringLiteral(u"التزامات طويلة الأجل (ثابتة)"));
    EXPECT_EQ(cell("1100", 2), QStringLiteral(u"أصول متداولة"));
    EXPECT_EQ(cell("4000", 2), QStringLiteral(u"الإيرادات"));
    EXPECT_EQ(cell("1900", 2), QStringLiteral("-"));
    EXPECT_EQ(cell("5400", 1), QStringLiteral("Discount 50%")); // no Arabic name: the English one
    EXPECT_EQ(cell("1110", 3), onScreen(QStringLiteral("-250.50")));
    EXPECT_EQ(cellColor("1110", 3), readableColor(books_colors::red));
    EXPECT_FALSE(cellColor("1100", 3).isValid());

    // Each word of the search may match another field.
    chart()->setSearchText(QStringLiteral(u"نقد 11"));
    EXPECT_EQ(codes(chart()->tableAccounts()), QStringList({"1100"}));
    chart()->setSearchText(QStringLiteral("zzz"));
    EXPECT_EQ(text(chart(), "accountsEmptyText"), QStringLiteral(u"لا توجد نتائج"));
    EXPECT_EQ(text(chart(), "typeCount_all"), QStringLiteral("9")); // counts stay

    // The type panel and the search narrow together.
    chart()->setSearchText(QString());
    tap(chart(), "typeRow_liability");
    EXPECT_EQ(chart()->typeFilter(), QStringLiteral("liability"));
    EXPECT_EQ(codes(chart()->tableAccounts()), QStringList({"2510"}));
    EXPECT_EQ(text(chart(), "accountsFilterText"), QStringLiteral(u"تصفية: liability"));
    chart()->setSearchText(QStringLiteral("nothing"));
    EXPECT_TRUE(chart()->tableAccounts().empty());
    chart()->setSearchText(QString());
    tap(chart(), "typeRow_all");

    // A posting elsewhere shows in the balance column.
    post({{cash, 0, 1000, std::nullopt}, {rent, 1000, 0, std::nullopt}});
    EXPECT_TRUE(waitUntil([&] { return cell("1100", 3) == onScreen(QStringLiteral("9,000.00")); }));
}

// On a phone the floating "حساب جديد" stands in a band of its own under the
// groups: wherever the list is scrolled, no balance shown is under it.
TEST_F(ChartOfAccounts, NoBalanceIsUnderTheNewAccountButtonAtPhoneWidth) {
    seedWideChart();
    for (const QLocale& locale : {QLocale(QLocale::Arabic), QLocale(QLocale::English)}) {
        openAt(QStringLiteral("/accounts"), "accountsScreen", locale, AppThemePreference::light, QSize(420, 560));
        ASSERT_TRUE(waitUntil([&] { return in(chart(), "accountGroup_asset") != nullptr; }));
        auto* fab = in(chart(), "newAccountFab");
        auto* groups = in<QScrollArea>(chart(), "accountGroups");
        ASSERT_TRUE(fab && fab->isVisible() && groups);
        QScrollBar* bar = groups->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0) << "the chart fits the window: nothing to pass under the button";
        for (const int at : {0, bar->maximum() / 2, bar->maximum()}) {
            bar->setValue(at);
            settle();
            const QRect button(fab->mapTo(chart(), QPoint()), fab->size());
            const QRect shownArea(groups->viewport()->mapTo(chart(), QPoint()), groups->viewport()->size());
            for (QLabel* balance : groups->findChildren<QLabel*>(QStringLiteral("rowBalance"))) {
                const QRect where =
                    QRect(balance->mapTo(chart(), QPoint()), balance->size()).intersected(shownArea);
                EXPECT_FALSE(where.intersects(button))
                    << locale.name().toStdString() << " at " << at << ": " << balance->text().toStdString();
            }
        }
    }
}

TEST_F(ChartOfAccounts, TheNarrowListGroupsByTypeAndItsSearchPageAsksTheRepository) {
    seedWideChart();
    openAt(QStringLiteral("/accounts"), "accountsScreen", QLocale(QLocale::Arabic), AppThemePreference::light,
           QSize(700, 900));
    ASSERT_TRUE(waitUntil([&] { return in(chart(), "accountGroup_asset") != nullptr; }));
    EXPECT_FALSE(chart()->isDesktopLayout());
    EXPECT_NE(in(chart(), (QStringLiteral("accountRow_") + cash).toLatin1().constData()), nullptr);
    EXPECT_EQ(in(chart(), (QStringLiteral("accountRow_") + orphan).toLatin1().constData()), nullptr);
    EXPECT_EQ(text(in(chart(), "accountGroup_expense"), "groupCount"), QStringLiteral(u"3 حساب"));
    EXPECT_EQ(in(chart(), "accountGroup_revenue") != nullptr, true);

    click(chart(), "accountsSearchButton");
    AccountSearchPage* search = chart()->searchPage();
    ASSERT_TRUE(search->isVisible());
    EXPECT_EQ(text(search, "searchHintText"), QStringLiteral(u"ابحث برقم الحساب أو اسمه"));
    const struct {
        const char* query;
        QStringList codes;
    } cases[] = {
        {"50%", {"5400"}},           // "%" is a character, not a wildcard
        {"discount", {"5400", "5410"}},
        {"1", {"1100", "1110", "1900", "2510", "3100", "5410"}},
    };
    for (const auto& c : cases) {
        search->setQuery(QString::fromUtf8(c.query));
        ASSERT_TRUE(waitUntil([&] { return !search->isSearching(); })) << c.query;
        EXPECT_EQ(codes(search->results()), c.codes) << c.query;
    }
    // The repository's search is a plain substring: two words are one text.
    search->setQuery(QStringLiteral(u"نقد 11"));
    ASSERT_TRUE(waitUntil([&] { return !search->isSearching(); }));
    EXPECT_EQ(text(search, "searchEmptyText"), QStringLiteral(u"لا توجد نتائج لـ \"نقد 11\""));
    search->setQuery(QStringLiteral(u"نقد"));
    ASSERT_TRUE(waitUntil([&] { return search->results().size() == 1; }));
    tap(search, (QStringLiteral("searchResult_") + cash).toLatin1().constData());
    EXPECT_EQ(window->router().location(), QStringLiteral("/accounts/") + cash);
}

} // namespace
} // namespace tamvoria::test
