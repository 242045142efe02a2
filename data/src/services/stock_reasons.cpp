// Arabic labels of the stock reasons; the text lookup holds their English forms.
#include "services/stock_reasons.h"

namespace tamvoria {

// The direction matters only when no code matches. The comparison is case-sensitive, so "Damaged"
// would be labelled like an unknown code.
QString StockReasons::labelAr(const QString& reason, bool isIncrease) {
    if (reason == stock_reason::opening)
        return QStringLiteral("رصيد افتتاحي");
    if (reason == stock_reason::damaged)
        return QStringLiteral("تالف");
    if (reason == stock_reason::expired)
        return QStringLiteral("منتهي الصلاحية");
    if (reason == stock_reason::personalUse)
        return QStringLiteral("استهلاك شخصي");
    if (reason == stock_reason::countDifference)
        return QStringLiteral("فرق جرد");
    if (reason == stock_reason::other)
        return QStringLiteral("سبب آخر");
    if (reason == stock_reason::stocktake)
        return QStringLiteral("جرد");
    // Labels stock_reason::adjustment too, which has no branch above: an adjustment in gets the
    // increase text, one out gets the shortage text.
    return isIncrease ? QStringLiteral("زيادة جرد أو هدية") : QStringLiteral("نقص مخزون");
}

} // namespace tamvoria
