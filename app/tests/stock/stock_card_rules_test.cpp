// The stock card's rules without a widget: the label of each row (the one the
// workbook uses too) and the bounds of each period as calendar dates.
#include "presentation/widgets/inventory/stock_card_rules.h"

#include <gtest/gtest.h>

namespace tamvoria::test {
namespace stock_card_rules_tests {

TEST(StockCardRulesTest, RowLabelsByReasonAndDirection) {
    const struct {
        const char* type;
        std::optional<QString> reason;
        const char* label;
    } cases[] = {
        {"out", QStringLiteral("sale"), "بيع"},
        {"in", QStringLiteral("purchase"), "شراء"},
        {"in", QStringLiteral("stocktake"), "زيادة جرد"},
        {"out", QStringLiteral("stocktake"), "عجز جرد"},
        {"in", QStringLiteral("adjustment"), "زيادة مخزون"},
        {"out", QStringLiteral("adjustment"), "نقص مخزون"},
        {"out", QStringLiteral("personal_use"), "سحب: استهلاك شخصي"},
        {"in", QStringLiteral("return"), "مرتجع"},
        {"in", QStringLiteral("Sale"), "إضافة مخزون"}, // codes are exact
        {"out", std::nullopt, "سحب مخزون"},
        {"in", QString(), "إضافة مخزون"},
    };
    for (const auto& c : cases) {
        StockCardLine line;
        line.type = QString::fromLatin1(c.type);
        line.reason = c.reason;
        EXPECT_EQ(stockCardRowLabel(line), QString::fromUtf8(c.label))
            << c.type << " " << c.reason.value_or("-").toStdString();
    }
}

TEST(StockCardRulesTest, PeriodBoundsAreCalendarDaysOfTheGivenToday) {
    const QDate today(2025, 3, 14);
    const DateRange kept{QDate(2024, 12, 30), QDate(2025, 1, 2)};
    const struct {
        StockCardPeriod period;
        std::optional<DateRange> custom;
        StockCardBounds bounds;
    } cases[] = {
        {StockCardPeriod::thisMonth, std::nullopt, {QDate(2025, 3, 1), today}},
        {StockCardPeriod::thisYear, std::nullopt, {QDate(2025, 1, 1), today}},
        {StockCardPeriod::all, kept, {}},
        {StockCardPeriod::custom, kept, {kept.start, kept.end}},
        {StockCardPeriod::custom, std::nullopt, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stockCardPeriodBounds(c.period, c.custom, today), c.bounds) << int(c.period);
    // The same request all day long, and the first of the year on New Year's day.
    EXPECT_EQ(stockCardPeriodBounds(StockCardPeriod::thisYear, std::nullopt, QDate(2026, 1, 1)),
              (StockCardBounds{QDate(2026, 1, 1), QDate(2026, 1, 1)}));
}

} // namespace stock_card_rules_tests
} // namespace tamvoria::test
