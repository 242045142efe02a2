// The dashboard's status bar counts its recent entries in words that agree
// with the number in English ("1 recent entry", "3 recent entries"), while
// the Arabic line keeps its single form.
#include "presentation/screens/dashboard/dashboard_chrome.h"

#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

#include <memory>

namespace tamvoria::test {
namespace dashboard_status_tests {

QString recentCount(const QLocale& locale, int entries) {
    std::unique_ptr<QWidget> bar(dashboardStatusBar(QStringLiteral("now"), entries,
                                                    AsyncValue<SyncStatus>::data(SyncStatus{}), locale));
    auto* label = bar->findChild<QLabel*>(QStringLiteral("recentCountText"));
    return label ? label->text() : QString();
}

TEST(DashboardStatusTest, TheRecentCountAgreesWithItsNumber) {
    const QLocale english(QLocale::English);
    const QLocale arabic(QLocale::Arabic);
    EXPECT_EQ(recentCount(english, 1), QStringLiteral("1 recent entry"));
    EXPECT_EQ(recentCount(english, 3), QStringLiteral("3 recent entries"));
    EXPECT_EQ(recentCount(arabic, 3), QStringLiteral("3 قيد حديث"));
    EXPECT_EQ(recentCount(english, 0), QString());
}

} // namespace dashboard_status_tests
} // namespace tamvoria::test
