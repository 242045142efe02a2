// The price question.
#include "presentation/screens/pos/checkout_price_dialog.h"

#include "core/config/currencies.h"
#include "core/localization/app_text.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/screen_parts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tamvoria::pos {

namespace checkout_price_detail {

const QColor kBelowMinimum(0xE6, 0x7E, 0x00);

QString lookedUp(const QLocale& locale, const char* text) {
    return AppText::of(locale, QString::fromUtf8(text));
}

} // namespace checkout_price_detail

QString priceWarningLine(const PriceWarning& warning, const QLocale& locale, const QString& currency) {
    using checkout_price_detail::lookedUp;
    const Product& p = warning.product;
    // A blank Arabic name, or one of spaces alone, counts as missing and the plain name is used.
    const QString name = p.nameAr && !p.nameAr->trimmed().isEmpty() ? *p.nameAr : p.name;
    // Two cases are told apart: below cost, and anything else, which reads as below the minimum.
    // askAboutPrices() splits the colours the same way, so a new kind needs both places changed.
    const QString kind = warning.kind == PriceWarningKind::belowCost ? lookedUp(locale, "أقل من التكلفة")
                                                                     : lookedUp(locale, "أقل من الحد الأدنى");
    // The amount before the dash is the net unit price being charged; the one in brackets is the
    // limit it was measured against.
    return QStringLiteral("• ") + name + QStringLiteral(": ") + formatMoney(currency, warning.netUnitPrice) +
           QStringLiteral(" — ") + kind + QStringLiteral(" (") + formatMoney(currency, warning.limitPrice) +
           u')';
}

QFuture<int> askAboutPrices(QWidget* parent, const QLocale& locale, const QString& currency,
                            const std::vector<PriceWarning>& warnings) {
    using namespace checkout_price_detail;
    // The dialog's own message is left empty, because the warnings are added to its body as
    // separate labels, each in its own colour. An empty list would still open the question, so
    // _confirmPrices() checks for that before calling.
    auto* dialog = new AppDialog(parent, QStringLiteral("priceWarningDialog"),
                                 lookedUp(locale, "تنبيه الأسعار"), QString());
    for (const PriceWarning& warning : warnings) {
        const QColor color = warning.kind == PriceWarningKind::belowCost ? errorColor() : kBelowMinimum;
        dialog->body()->addWidget(styledLabel(priceWarningLine(warning, locale, currency),
                                              TextStyle::bodyMedium, dialog, color,
                                              QStringLiteral("priceWarningLine")));
    }
    dialog->body()->addWidget(styledLabel(lookedUp(locale, "هل تريد المتابعة بهذه الأسعار؟"),
                                          TextStyle::bodyMedium, dialog, QColor(),
                                          QStringLiteral("priceQuestion")));
    // Enter goes back to the prices: a sale below cost is made on purpose.
    dialog->makeQuestion(dialog->addButton(lookedUp(locale, "مراجعة الأسعار"), PriceAnswer::review,
                                           QStringLiteral("reviewPricesButton")));
    dialog->addButton(lookedUp(locale, "متابعة"), PriceAnswer::proceed, QStringLiteral("continuePricesButton"));
    // The future gives the number of the button pressed. _confirmPrices() treats an exception from
    // it as a refusal, so closing the dialog does not approve the prices.
    return dialogAnswer(dialog);
}

} // namespace tamvoria::pos
