// Dates by pattern: every pattern the screens use, against one fixed moment,
// and the edges of the name tables.
#include "date_format/date_pattern.h"

#include <gtest/gtest.h>

namespace tamvoria {
namespace {

// Every screen shows a day in one form, whatever the language: years first,
// slashes, two-digit months and days, Western digits.
TEST(DatePattern, TheDisplayFormIsOneForEveryDay) {
    EXPECT_EQ(formatDisplayDate(QDate(2027, 1, 10)), QStringLiteral("2027/01/10"));
    EXPECT_EQ(formatDisplayDate(QDate(2026, 12, 16)), QStringLiteral("2026/12/16"));
    EXPECT_EQ(formatDisplayDate(QDate()), QString());
    EXPECT_EQ(formatDisplayDateTime(QDateTime(QDate(2026, 12, 16), QTime(9, 5))), QStringLiteral("2026/12/16 09:05"));
    EXPECT_EQ(formatDisplayDateTime(QDateTime()), QString());
}

TEST(DatePattern, WritesEachPatternWithArabicNamesAndWesternDigits) {
    const QDateTime moment(QDate(2026, 3, 7), QTime(9, 5, 3)); // a Saturday
    const struct {
        const char16_t* pattern;
        const char16_t* expected;
    } cases[] = {
        {u"EEEE، d MMMM yyyy", u"السبت، 7 مارس 2026"},
        {u"d MMMM yyyy", u"7 مارس 2026"},
        {u"d/M/yyyy", u"7/3/2026"},
        {u"yyyy/MM/dd", u"2026/03/07"},
        {u"yyyy-MM-dd", u"2026-03-07"},
        {u"yyyy-MM-dd HH:mm", u"2026-03-07 09:05"},
        {u"MM/dd", u"03/07"},
        {u"H:mm:ss", u"9:05:03"},
        {u"'day' d", u"day 7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatDatePattern(moment, QString::fromUtf16(c.pattern)), QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.pattern).toStdString();
    EXPECT_EQ(formatDatePattern(QDate(2025, 12, 31), u"EEEE d MMMM"), QStringLiteral(u"الأربعاء 31 ديسمبر"));
}

TEST(DatePattern, NameTablesCoverTheYearAndTheWeek) {
    EXPECT_EQ(arabicMonthName(1), QStringLiteral(u"يناير"));
    EXPECT_EQ(arabicMonthName(12), QStringLiteral(u"ديسمبر"));
    EXPECT_EQ(arabicWeekdayName(1), QStringLiteral(u"الاثنين"));
    EXPECT_EQ(arabicWeekdayName(5), QStringLiteral(u"الجمعة"));
    EXPECT_EQ(arabicWeekdayName(7), QStringLiteral(u"الأحد"));
    for (int outside : {0, 13})
        EXPECT_TRUE(arabicMonthName(outside).isEmpty());
    EXPECT_TRUE(arabicWeekdayName(8).isEmpty());
}

} // namespace
} // namespace tamvoria
