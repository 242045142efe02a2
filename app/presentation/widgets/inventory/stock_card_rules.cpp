// Row labels and period bounds of the stock card.
#include "presentation/widgets/inventory/stock_card_rules.h"

namespace tamvoria {

// Turns card data into the words and dates the stock card shows, without any widget or stored
// state. The label is looked up by reason first and by direction second, and comes back in Arabic
// for the caller to translate. The period bounds take today as an argument, so the same inputs
// give the same result.
QString stockCardRowLabel(const StockCardLine& line) {
    const QString reason = line.reason.value_or(QString());
    const bool in = line.type == QStringLiteral("in");
    // Tried from the top; the comparisons are exact.
    static const struct {
        const char* reason;
        const char* whenIn;
        const char* otherwise;
    } rules[] = {
        {"sale", "بيع", "بيع"},
        {"purchase", "شراء", "شراء"},
        {"opening", "رصيد افتتاحي", "رصيد افتتاحي"},
        {"stocktake", "زيادة جرد", "عجز جرد"},
        {"adjustment", "زيادة مخزون", "نقص مخزون"},
        {"damaged", "سحب: تالف", "سحب: تالف"},
        {"expired", "سحب: منتهي الصلاحية", "سحب: منتهي الصلاحية"},
        {"personal_use", "سحب: استهلاك شخصي", "سحب: استهلاك شخصي"},
        {"count_difference", "سحب: فرق جرد", "سحب: فرق جرد"},
        {"other", "سحب: سبب آخر", "سحب: سبب آخر"},
        {"return", "مرتجع", "مرتجع"},
    };
    for (const auto& rule : rules)
        if (line.reason && reason == QLatin1String(rule.reason))
            return QString::fromUtf8(in ? rule.whenIn : rule.otherwise);
    // Reached when the line has no reason or one the table lacks, so the direction alone picks the
    // label.
    return in ? QStringLiteral("إضافة مخزون") : QStringLiteral("سحب مخزون");
}

StockCardBounds stockCardPeriodBounds(StockCardPeriod period, const std::optional<DateRange>& custom,
                                      const QDate& today) {
    switch (period) {
    case StockCardPeriod::thisMonth:
        // On 17 May this gives 1 May to 17 May; on the first of a month both bounds are the same
        // day.
        return {QDate(today.year(), today.month(), 1), today};
    case StockCardPeriod::thisYear:
        return {QDate(today.year(), 1, 1), today};
    case StockCardPeriod::all:
        return {};
    case StockCardPeriod::custom:
        if (custom)
            return {custom->start, custom->end};
        return {};
    }
    return {};
}

} // namespace tamvoria
