// What every PDF document shares: the page setups (sizes and margins in PDF
// points), the colours that carry meaning across documents, and the display
// of numbers, amounts and dates inside documents.
#pragma once

#include <QColor>
#include <QMarginsF>
#include <QSizeF>
#include <QString>

class QDate;
class QDateTime;

namespace tamvoria {

namespace pdf_colours {
inline const QColor kBrandBlue{0x15, 0x65, 0xC0};     // #1565C0
inline const QColor kSecondaryGrey{0x75, 0x75, 0x75}; // #757575
inline const QColor kDarkerGrey{0x61, 0x61, 0x61};    // #616161
inline const QColor kLightRule{0xE0, 0xE0, 0xE0};     // #E0E0E0
inline const QColor kGrid{0xBD, 0xBD, 0xBD};          // #BDBDBD
inline const QColor kGreen{0x4C, 0xAF, 0x50};         // #4CAF50
inline const QColor kRed{0xF4, 0x43, 0x36};           // #F44336
inline const QColor kMoneyInGreen{0x38, 0x8E, 0x3C};  // #388E3C
inline const QColor kMoneyOutRed{0xD3, 0x2F, 0x2F};   // #D32F2F
} // namespace pdf_colours

// The size of texts for which a document names none.
constexpr double kPdfDefaultTextSize = 12.0;

struct PdfPageSetup {
    QSizeF size;
    QMarginsF margins;

    double contentWidth() const { return size.width() - margins.left() - margins.right(); }
};

namespace pdf_pages {
constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double kA4Width = 210.0 * kPointsPerMm;
constexpr double kA4Height = 297.0 * kPointsPerMm;
constexpr double kTwoCm = 20.0 * kPointsPerMm;
constexpr double kRollWidth = 80.0 * kPointsPerMm;
constexpr double kRollMargin = 6.0 * kPointsPerMm;

// Invoice, contact statement, daily summary and debts report.
PdfPageSetup a4();
// Table report.
PdfPageSetup a4NarrowMargins();
// One payslip.
PdfPageSetup a5();
// The point-of-sale receipt, `heightPoints` high.
PdfPageSetup roll80(double heightPoints);
} // namespace pdf_pages

// Numbers with up to `precision` decimals (quantities with up to 4); no grouping.
QString pdfDisplayNumber(double value, int precision = 2);
// An amount at its currency's decimals: a two-decimal currency's with up to 2
// ("12.5"), a three-decimal one's with all 3 ("12.500"); no grouping.
QString pdfAmount(double amount, int decimals);
// The amount at the decimals, then " " and the currency text unless that text is empty.
QString pdfDisplayCurrency(const QString& currency, double amount, int decimals);

// "yyyy/MM/dd", Western digits, as every date of the screens.
QString pdfDate(const QDate& date);
// "yyyy/MM/dd - HH:mm" (the receipt).
QString pdfReceiptDateTime(const QDateTime& at);
// "yyyy/MM/dd HH:mm" (a report's print time).
QString pdfPrintTime(const QDateTime& at);

// A label and its value in one right-to-left line ("هاتف: +965 2222 3333"):
// each left-to-right stretch of the value (a phone, a tax or invoice number,
// an e-mail, a date) isolated, so that the line's direction does not turn its
// parts around ("3333 2222 965+").
QString pdfLabelled(const QString& label, const QString& value);

// The fill of a figure card: the colour with its lightness times 1.4, at most
// white, hue and saturation kept.
QColor pdfCardFill(const QColor& colour);

} // namespace tamvoria
