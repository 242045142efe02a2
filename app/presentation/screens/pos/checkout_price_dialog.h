// The question the checkout asks before selling below cost or below the
// minimum price: one line per warned line of the cart (below cost in red,
// below the minimum in orange), then "review" or "continue".
#pragma once

#include "services/pricing.h"

#include <QFuture>
#include <QLocale>

#include <vector>

class QWidget;

namespace tamvoria::pos {

namespace PriceAnswer {
inline constexpr int review = 0;
inline constexpr int proceed = 1;
} // namespace PriceAnswer

// The line of one warning: "• name: net — below cost (limit)", amounts in `currency`.
QString priceWarningLine(const PriceWarning& warning, const QLocale& locale, const QString& currency);

// Opens the question over `parent`; the answer is PriceAnswer::proceed or review.
QFuture<int> askAboutPrices(QWidget* parent, const QLocale& locale, const QString& currency,
                            const std::vector<PriceWarning>& warnings);

} // namespace tamvoria::pos
