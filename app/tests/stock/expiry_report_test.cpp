// The expiry report: the section, days, tone and badge of a product against
// one moment, in both languages; and the screen over a scratch company with
// its window chips and the products it never lists.
#include "presentation/screens/stock/expiry_report_screen.h"
#include "stock_test_support.h"

namespace tamvoria::test {
namespace expiry_report_tests {

// The 64-bit type matters: 30 * 24 * kHour is 2,592,000,000 ms, more than a 32-bit int can hold.
constexpr qint64 kHour = 3600LL * 1000;

// The sign of the offset decides the section, and whole days are cut towards zero: 36 hours ahead
// is 1 day, 50 hours past is -2. Expired goods can therefore also have 0 days (-12 hours, or -1
// ms), so daysLeft alone cannot tell the sections apart. An expiry equal to now still counts as
// not expired. Orange holds up to 29 days and 23 hours, amber starts at exactly 30 days, and the
// badge of expired goods shows the days without their minus sign.
TEST(ExpiryMarkTest, SectionDaysToneAndBadgeInBothLanguages) {
    const QDateTime now(QDate(2025, 3, 1), QTime(9, 0));
    const struct {
        qint64 offsetMs;
        bool expired;
        int days;
        ExpiryReportTone tone;
        const char* arabic;
        const char* english;
    } cases[] = {
        {36 * kHour, false, 1, ExpiryReportTone::orange, "متبقي 1 يوم", "1 day left"},
        {5 * kHour, false, 0, ExpiryReportTone::orange, "متبقي 0 يوم", "0 days left"}, // later today
        {0, false, 0, ExpiryReportTone::orange, "متبقي 0 يوم", "0 days left"},         // this very moment
        {-12 * kHour, true, 0, ExpiryReportTone::red, "منتهي منذ 0 يوم", "Expired 0 days ago"},
        {-1, true, 0, ExpiryReportTone::red, "منتهي منذ 0 يوم", "Expired 0 days ago"},
        {-50 * kHour, true, -2, ExpiryReportTone::red, "منتهي منذ 2 يوم", "Expired 2 days ago"},
        {-(3 * 24 + 2) * kHour, true, -3, ExpiryReportTone::red, "منتهي منذ 3 يوم", "Expired 3 days ago"},
        {(29 * 24 + 23) * kHour, false, 29, ExpiryReportTone::orange, "متبقي 29 يوم", "29 days left"},
        {30 * 24 * kHour, false, 30, ExpiryReportTone::amber, "متبقي 30 يوم", "30 days left"},
        {45 * 24 * kHour, false, 45, ExpiryReportTone::amber, "متبقي 45 يوم", "45 days left"},
    };
    for (const auto& c : cases) {
        const QDateTime expiry = now.addMSecs(c.offsetMs);
        const ExpiryMark ar = expiryMark(expiry, now, false);
        const ExpiryMark en = expiryMark(expiry, now, true);
        EXPECT_EQ(ar.expired, c.expired) << c.offsetMs;
        EXPECT_EQ(ar.daysLeft, c.days) << c.offsetMs;
        EXPECT_EQ(ar.tone, c.tone) << c.offsetMs;
        EXPECT_EQ(ar.badge, QString::fromUtf8(c.arabic)) << c.offsetMs;
        EXPECT_EQ(en.badge, QString::fromUtf8(c.english)) << c.offsetMs;
        // The language may change only the wording of the badge, not the tone.
        EXPECT_EQ(en.tone, ar.tone);
    }
}

TEST(ExpiryMarkTest, RowsKeepTheProviderOrderWithinEachSection) {
    const QDateTime now(QDate(2025, 3, 1), QTime(9, 0));
    const auto product = [&](const char* name, qint64 offsetMs) {
        Product p;
        p.id = QString::fromLatin1(name);
        p.name = p.id;
        p.expiryDate = now.addMSecs(offsetMs);
        return p;
    };
    // The provider's order: soonest first.
    const std::vector<Product> list{product("old", -50 * kHour), product("recent", -kHour),
                                    product("today", kHour), product("later", 45 * 24 * kHour)};
    // One list, already sorted, goes in; a stats row, then a header and its products for each
    // section come out, with no sorting expected on the way.
    const auto rows = ExpiryReportScreen::buildRows(list, now, QLocale(QLocale::Arabic));
    QStringList shape;
    // Each row becomes one string, so a single comparison covers the kind, the order and the
    // counts.
    for (const ExpiryReportRow& r : rows)
        shape << (r.kind == ExpiryReportRow::Kind::stats
                      ? QStringLiteral("stats %1/%2").arg(r.expiredCount).arg(r.nearCount)
                  : r.kind == ExpiryReportRow::Kind::header ? r.title
                                                            : r.product.id);
    EXPECT_EQ(shape, (QStringList{QStringLiteral("stats 2/2"), QStringLiteral("منتهية الصلاحية (2)"),
                                  QStringLiteral("old"), QStringLiteral("recent"),
                                  QStringLiteral("قريبة من الانتهاء (2)"), QStringLiteral("today"),
                                  QStringLiteral("later")}));
    // Only expired goods: no near-expiry section, and its count reads 0.
    const auto expiredOnly =
        ExpiryReportScreen::buildRows({product("old", -50 * kHour)}, now, QLocale(QLocale::English));
    // Stats, header and one product. This is an ASSERT because the lines below index into the
    // rows.
    ASSERT_EQ(expiredOnly.size(), 3u);
    EXPECT_EQ(expiredOnly[0].nearCount, 0);
    EXPECT_EQ(expiredOnly[1].title, QStringLiteral("Expired (1)"));
}

class ExpiryReportTest : public StockScreensTest {};

TEST_F(ExpiryReportTest, TheWindowChoosesTheGoodsAndOthersNeverShow) {
    const QDateTime now = clock.now();
    good(QStringLiteral("Expired milk"), 2, 0, {.expiryDate = now.addDays(-3)});
    good(QStringLiteral("Yoghurt"), 2, 0, {.expiryDate = now.addDays(45)});
    // Two days ahead lies inside each window used here, so only the product type can keep this one
    // out.
    good(QStringLiteral("Repair"), 2, 0,
         {.productType = QStringLiteral("service"), .expiryDate = now.addDays(2)});
    // Also due in two days: being switched off after it was created is the only thing that hides
    // it.
    const Product retired = good(QStringLiteral("Retired"), 2, 0, {.expiryDate = now.addDays(2)});
    products().toggleActive(retired.id);
    good(QStringLiteral("Undated"));

    auto* screen = qobject_cast<ExpiryReportScreen*>(openAt(QStringLiteral("/expiry-report")));
    ASSERT_TRUE(screen);
    EXPECT_TRUE(waitUntil([&] { return screen->page() == ExpiryReportScreen::Page::list; }));
    EXPECT_EQ(screen->windowDays(), 90);
    // Reads the screen's rows afresh at each call, so the waits below can poll it; stats and
    // header rows are left out.
    const auto names = [&] {
        QStringList out;
        for (const ExpiryReportRow& r : screen->rows())
            if (r.kind == ExpiryReportRow::Kind::product)
                out << r.product.name;
        return out;
    };
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Expired milk"), QStringLiteral("Yoghurt")}));
    // Index 2 is the first product, after the stats row and the header of the expired section.
    EXPECT_EQ(screen->rows()[2].mark.badge, QStringLiteral("منتهي منذ 3 يوم"));

    click(QStringLiteral("chip_30"));
    // Waiting for the window and the row count together avoids going on with the new window but
    // the old rows. Yoghurt, 45 days ahead, drops out, while goods already expired stay in
    // whatever the window.
    EXPECT_TRUE(waitUntil([&] { return screen->windowDays() == 30 && names().size() == 1; }));
    EXPECT_EQ(names(), QStringList{QStringLiteral("Expired milk")});
    click(QStringLiteral("chip_60"));
    // 45 days fits within 60, so widening the window has to bring Yoghurt back.
    EXPECT_TRUE(waitUntil([&] { return names().size() == 2; }));
}

} // namespace expiry_report_tests
} // namespace tamvoria::test
