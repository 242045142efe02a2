// The dashboard's money in the one form of the language, as the counter shows
// it: the month's cards, the today card's profit and cash, the latest entries;
// the currency's decimals, thousands grouped, "ج.س" in Arabic and "SDG" in
// English, the label drawn to the right of its figure; in both languages at
// 1440 and 420 pixels, nothing cut off, with screenshots to look at.
#include "dashboard_screen_fixture.h"
#include "money_look_support.h"

#include "core/providers/workspace_preferences_provider.h"
#include "presentation/widgets/common/charts/grouped_bar_chart.h"
#include "presentation/widgets/common/pull_to_refresh.h"

#include <QScrollArea>
#include <QScrollBar>

namespace tamvoria::test {
namespace dashboard_money_look_tests {

using DashboardMoneyLookTest = DashboardScreenFixture;

QString plain(QString text) {
    text.removeIf([](QChar c) { return c.unicode() >= 0x2066 && c.unicode() <= 0x2069; });
    return text;
}

TEST_F(DashboardMoneyLookTest, EveryFigureReadsInTheMoneyFormOfTheLanguage) {
    seedCompany();
    c().read(workspacePreferencesProvider).setPreset(WorkspacePreset::full).waitForFinished();
    // Each label holds one amount (found by its name inside the card named).
    const std::pair<const char*, const char*> figures[] = {
        {"statValue", "statCard_revenue"},         {"statValue", "statCard_expenses"},
        {"statValue", "statCard_netProfit"},       {"miniStatValue", "miniStat_costOfGoods"},
        {"miniStatValue", "miniStat_grossProfit"}, {"miniStatValue", "miniStat_cash"},
        {"miniStatValue", "miniStat_receivables"}, {"miniStatValue", "miniStat_payables"},
        {"todayProfit", "todayHeroCard"},          {"todayCash", "todayHeroCard"},
    };
    for (const MoneyLook& look : moneyLooks()) {
        const QString scene = QStringLiteral("dashboard_money_") + look.suffix;
        SCOPED_TRACE(scene.toStdString());
        window.reset();
        openDashboard(look.locale);
        // Tall enough for the latest entries below the cards and charts.
        window->resize(look.width, look.width > 1000 ? 1750 : 1800);
        ASSERT_TRUE(waitUntil([&] { return !animating(screen()); }));
        settle();
        const QString& symbol = look.symbol;
        const QRegularExpression form(QStringLiteral("^[+-]?") + endsInMoney(symbol).pattern());
        const auto expectMoney = [&](QLabel* label, const QString& what) {
            ASSERT_NE(label, nullptr) << what.toStdString();
            EXPECT_TRUE(form.match(plain(label->text())).hasMatch())
                << what.toStdString() << ": " << label->text().toStdString();
            EXPECT_TRUE(currencyDrawnRightOfFigure(label, symbol)) << what.toStdString();
        };
        for (const auto& [name, card] : figures) {
            QWidget* holder = screen()->findChild<QWidget*>(QString::fromLatin1(card));
            ASSERT_NE(holder, nullptr) << card;
            expectMoney(holder->findChild<QLabel*>(QString::fromLatin1(name)),
                        QString::fromLatin1(card) + u'/' + QString::fromLatin1(name));
        }
        // The big figure carries its label to its right, as every amount does.
        EXPECT_EQ(text("todayCurrency"), symbol);
        auto* big = screen()->findChild<QLabel*>(QStringLiteral("todaySalesValue"));
        auto* label = screen()->findChild<QLabel*>(QStringLiteral("todayCurrency"));
        ASSERT_TRUE(big && label);
        EXPECT_GT(label->mapTo(window.get(), QPoint()).x(), big->mapTo(window.get(), QPoint()).x());
        int entries = 0;
        for (QWidget* row = nullptr;
             (row = screen()->findChild<QWidget*>(QStringLiteral("recentEntry_%1").arg(entries))) != nullptr;
             ++entries)
            expectMoney(row->findChild<QLabel*>(QStringLiteral("recentEntryAmount")),
                        QStringLiteral("recentEntry_%1").arg(entries));
        EXPECT_GT(entries, 0);

        EXPECT_EQ(screen()->scrollArea()->horizontalScrollBar()->maximum(), 0);
        expectNothingClipped(scene);
        shoot(scene);
    }
}

} // namespace dashboard_money_look_tests
} // namespace tamvoria::test
