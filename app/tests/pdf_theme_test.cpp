// What every document shares: numbers and dates, the card fill, the page
// setups, and the fonts read once per process from the application's assets.
#include "core/services/pdf_service/pdf_fonts.h"
#include "core/services/pdf_service/pdf_service.h"
#include "core/services/pdf_service/pdf_theme.h"
#include "pdf_test_support.h"

namespace tamvoria::test {
namespace pdf_theme_tests {

// Holds what the documents share to worked values: the text of numbers, amounts and dates, the
// light fill made from a colour, page sizes in points, and the fonts. The font tests also generate
// two documents, one of them in the background, to show that the count of asset reads stays at 1.
// The default locale and the loaded fonts belong to the whole process, so the date test puts back
// the locale it replaced.
TEST(PdfThemeTest, NumbersAndAmounts) {
    struct Case {
        double value;
        int precision;
        const char* shown;
    };
    // Values are rounded to the given places and trailing zeros go: 1.23456 at 4 places becomes
    // 1.2346. At 2 places -0.001 rounds to zero and must lose its minus sign too.
    for (const Case& c : {Case{2.0, 2, "2"}, Case{1234.5, 2, "1234.5"}, Case{-0.001, 2, "0"},
                          Case{1.25, 4, "1.25"}, Case{1.23456, 4, "1.2346"}, Case{10.5, 2, "10.5"}})
        EXPECT_EQ(pdfDisplayNumber(c.value, c.precision), QString::fromLatin1(c.shown)) << c.value;
    EXPECT_EQ(pdfDisplayCurrency(QStringLiteral("SDG"), 1500, 2), QStringLiteral("1500 SDG"));
    EXPECT_EQ(pdfDisplayCurrency(QString(), 12.5, 2), QStringLiteral("12.5")) << "no trailing space";
}

// A printed date reads as the screens write it, in the digits of the amounts
// beside it, whatever the default locale.
TEST(PdfThemeTest, DatesAreWrittenInTheScreensFormAndDigits) {
    // A default-constructed QLocale copies the current default, so it has to be taken before
    // setDefault.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Sudan));
    EXPECT_EQ(pdfDate(QDate(2025, 3, 1)), QStringLiteral("2025/03/01"));
    EXPECT_EQ(pdfReceiptDateTime(at(2025, 3, 1, 10, 30)), QStringLiteral("2025/03/01 - 10:30"));
    EXPECT_EQ(pdfPrintTime(at(2025, 3, 1, 10, 30)), QStringLiteral("2025/03/01 10:30"));
    QLocale::setDefault(before);
}

TEST(PdfThemeTest, CardFillIsTheColourLightened) {
    const QColor fill = pdfCardFill(pdf_colours::kGreen).toHsl();
    const QColor green = pdf_colours::kGreen.toHsl();
    EXPECT_EQ(fill.hslHue(), green.hslHue());
    EXPECT_NEAR(fill.hslSaturationF(), green.hslSaturationF(), 0.01);
    EXPECT_NEAR(fill.lightnessF(), green.lightnessF() * 1.4, 0.01);
    // 0xEE is a lightness of about 0.93, and 0.93 * 1.4 is about 1.31, past the top of the scale.
    EXPECT_EQ(pdfCardFill(QColor(0xEE, 0xEE, 0xEE)), QColor(Qt::white)) << "lightness above 1 is clamped";
}

TEST(PdfThemeTest, PageSetups) {
    const PdfPageSetup a4 = pdf_pages::a4();
    // Lengths are in points, 72 to the inch: 210 mm is 210 / 25.4 * 72 = 595.28, and a margin of
    // 56.69 is 20 mm.
    EXPECT_NEAR(a4.size.width(), 595.275590551181, 1e-9);
    EXPECT_NEAR(a4.size.height(), 841.8897637795275, 1e-9);
    EXPECT_NEAR(a4.margins.left(), 56.69291338582677, 1e-9);
    EXPECT_EQ(pdf_pages::a4NarrowMargins().margins, QMarginsF(28, 28, 28, 28));
    EXPECT_NEAR(pdf_pages::a5().size.width(), 419.5275590551181, 1e-9);
    EXPECT_NEAR(pdf_pages::a5().size.height(), 595.275590551181, 1e-9);
    EXPECT_EQ(pdf_pages::a5().margins, QMarginsF(24, 24, 24, 24));
    EXPECT_NEAR(pdf_pages::roll80(400).size.width(), 226.7716535433071, 1e-9);
    EXPECT_NEAR(pdf_pages::roll80(400).margins.top(), 17.007874015748033, 1e-9);
}

TEST(PdfFontsTest, AssetsAreReadOncePerProcess) {
    PdfFonts::ensureLoaded();
    EXPECT_EQ(PdfFonts::assetReads(), 1);
    (void)PdfService::generateDailySummaryPdf(
        {.currencySymbol = QStringLiteral("ج.س"), .date = QDate(2025, 3, 1)});
    (void)PdfService::inBackground([] { return PdfService::generatePayslipsPdf(std::nullopt, {}); }).result();
    // result() waits for the background document, so its work is done when the count is read.
    EXPECT_EQ(PdfFonts::assetReads(), 1) << "later documents, on any thread, read no font asset";
    EXPECT_EQ(PdfFonts::font(12, true).family(), PdfFonts::font(12, false).family());
    EXPECT_EQ(PdfFonts::font(12, true).weight(), QFont::Bold);
}

TEST(PdfFontsTest, MissingOrBrokenFontFilesAreRefused) {
    QTemporaryDir dir;
    const QString notAFont = dir.filePath(QStringLiteral("broken.ttf"));
    QFile file(notAFont);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a font");
    // Closing writes out QFile's buffer; until then the file on disk could still be empty.
    file.close();

    QString error;
    // Each refused call pairs one bad path with a good asset, here as the regular file and below
    // as the bold one.
    EXPECT_FALSE(
        PdfFonts::registerFiles(dir.filePath(QStringLiteral("missing.ttf")), PdfFonts::kBoldAsset, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("missing.ttf")));
    EXPECT_FALSE(PdfFonts::registerFiles(PdfFonts::kRegularAsset, notAFont, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("broken.ttf")));
    const auto families = PdfFonts::registerFiles(PdfFonts::kRegularAsset, PdfFonts::kBoldAsset, &error);
    ASSERT_TRUE(families);
    EXPECT_EQ(families->regular, QStringLiteral("Cairo"));
}

} // namespace pdf_theme_tests
} // namespace tamvoria::test
