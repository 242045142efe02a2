// Reason codes of stock movements that do not come from invoices, and their
// Arabic labels. The screens offer "opening" and "adjustment" for stock in and
// the five stock-out reasons in the order below; the service accepts any code.
#pragma once

#include <QString>

namespace tamvoria {

namespace stock_reason {
inline const QString opening = QStringLiteral("opening");
inline const QString adjustment = QStringLiteral("adjustment");
inline const QString damaged = QStringLiteral("damaged");
inline const QString expired = QStringLiteral("expired");
inline const QString personalUse = QStringLiteral("personal_use");
inline const QString countDifference = QStringLiteral("count_difference");
// Needs a note saying what happened.
inline const QString other = QStringLiteral("other");
inline const QString stocktake = QStringLiteral("stocktake");
} // namespace stock_reason

struct StockReasons {
    // An unknown code is labelled by its direction.
    static QString labelAr(const QString& reason, bool isIncrease);
};

} // namespace tamvoria
