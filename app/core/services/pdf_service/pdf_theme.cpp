// Page setups, number and date texts and the card fill of the PDF documents.
#include "core/services/pdf_service/pdf_theme.h"
#include "date_format/date_pattern.h"

#include "core/utils/bidi_text.h"
#include "decimal_utils/display_number.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>

namespace tamvoria {

namespace pdf_pages {

PdfPageSetup a4() {
    return {QSizeF(kA4Width, kA4Height), QMarginsF(kTwoCm, kTwoCm, kTwoCm, kTwoCm)};
}

PdfPageSetup a4NarrowMargins() {
    return {QSizeF(kA4Width, kA4Height), QMarginsF(28, 28, 28, 28)};
}

PdfPageSetup a5() {
    return {QSizeF(148.0 * kPointsPerMm, 210.0 * kPointsPerMm), QMarginsF(24, 24, 24, 24)};
}

PdfPageSetup roll80(double heightPoints) {
    return {QSizeF(kRollWidth, heightPoints), QMarginsF(kRollMargin, kRollMargin, kRollMargin, kRollMargin)};
}

} // namespace pdf_pages

QString pdfDisplayNumber(double value, int precision) {
    return formatDisplayNumber(value, precision);
}

QString pdfAmount(double amount, int decimals) {
    return formatDocumentAmount(amount, decimals);
}

QString pdfDisplayCurrency(const QString& currency, double amount, int decimals) {
    return formatDocumentCurrency(currency, amount, decimals);
}

// A printed page writes its dates as the screens show them, in the digits
// of its amounts.
QString pdfDate(const QDate& date) {
    return formatDisplayDate(date);
}

QString pdfReceiptDateTime(const QDateTime& at) {
    return formatDatePattern(at, u"yyyy/MM/dd - HH:mm");
}

QString pdfPrintTime(const QDateTime& at) {
    return formatDisplayDateTime(at);
}

QString pdfLabelled(const QString& label, const QString& value) {
    return label + isolatedLtrRuns(value);
}

QColor pdfCardFill(const QColor& colour) {
    const QColor hsl = colour.toHsl();
    const double lightness = std::min(1.0, hsl.lightnessF() * 1.4);
    return QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), lightness).toRgb();
}

} // namespace tamvoria
