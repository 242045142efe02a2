// The A4 invoice read back from the file (page, fonts, texts in logical
// order) and from its layout (company block, totals, notes, pages), and the
// logo taken only from a picture file of a known type under the caps.
#include "core/services/pdf_service/pdf_documents.h"
#include "core/services/pdf_service/pdf_logo.h"
#include "core/services/pdf_service/pdf_service.h"
#include "core/services/pdf_service/pdf_text.h"
#include "pdf_sample_documents.h"
#include "pdf_test_support.h"
#include "tables/invoice_lines.h"

namespace tamvoria::test {
namespace invoice_pdf_tests {

// The sample invoice with two lines: a whole quantity and one of 5 decimals.
InvoicePdfInput twoLineInvoice() {
    // Only the items are replaced. The sample's subtotal, discount and total stay, so they do not
    // match these lines (500 + 12.96), and a layout that recomputed the totals would fail the
    // tests that look for 1550 and 1500.
    InvoicePdfInput in = sampleInvoice(0);
    in.items = {{QStringLiteral("باراسيتامول 500 ملغ"), 2, 250, 500},
                {QStringLiteral("أموكسيسيلين كبسولات"), 1.23456, 10.5, 12.96}};
    return in;
}

TEST(InvoicePdfTest, FileReadsBackWithItsTexts) {
    // Reads the finished file rather than the layout, so it also covers what drawing into the PDF
    // does to fonts and Arabic text.
    const PdfReadBack pdf(PdfService::generateInvoicePdf(twoLineInvoice()));
    EXPECT_EQ(pdf.pageCount(), 1);
    EXPECT_EQ(pdf.pageSize(), QSizeF(595, 842)) << "A4 in whole points";
    EXPECT_EQ(pdf.embeddedFonts(),
              (QStringList{QStringLiteral("Cairo-Bold"), QStringLiteral("Cairo-Regular")}));
    // The quantity 1.23456 is expected as 1.2346, rounded to four decimals, while 10.5 gains no
    // trailing zeros. The discount carries a minus sign in front of the amount.
    for (const QString& expected : {QStringLiteral("صيدلية النور"),
                                    QStringLiteral("فاتورة"),
                                    QStringLiteral("رقم"),
                                    QStringLiteral("INV-2025-00012"),
                                    QStringLiteral("مدفوعة"),
                                    QStringLiteral("العميل"),
                                    QStringLiteral("أحمد محمد علي"),
                                    QStringLiteral("0998765432"),
                                    QStringLiteral("باراسيتامول"),
                                    QStringLiteral("1.2346"),
                                    QStringLiteral("10.5"),
                                    QStringLiteral("المجموع الفرعي"),
                                    QStringLiteral("1550 SDG"),
                                    QStringLiteral("-50 SDG"),
                                    QStringLiteral("الإجمالي"),
                                    QStringLiteral("1500 SDG"),
                                    QStringLiteral("ملاحظات"),
                                    QStringLiteral("يرجى الاحتفاظ بالفاتورة"),
                                    QStringLiteral("شكراً لتعاملكم معنا"),
                                    QStringLiteral("تم إنشاء هذه الفاتورة بواسطة تطبيق"),
                                    QStringLiteral("TAMVORIA")})
        EXPECT_TRUE(pdf.hasText(expected)) << expected.toStdString() << "\n" << pdf.text().toStdString();
    // Both sides go through comparableText, because text taken from a PDF need not match the
    // source string character for character. A plain count on the raw string could miss it.
    EXPECT_EQ(pdf.text().count(comparableText(QStringLiteral("تم إنشاء هذه الفاتورة بواسطة تطبيق TAMVORIA"))), 1);
    pdf.renderPng(QStringLiteral(QUORVANE_SCREENSHOT_DIR), QStringLiteral("invoice_pdf"));
}

// The Arabic name is the title when it is given and not empty, then the other name, then a
// built-in default. The second line appears only when two different names exist.
TEST(InvoicePdfTest, CompanyBlockFollowsTheNamesGiven) {
    struct Case {
        std::optional<QString> name;
        std::optional<QString> nameAr;
        QString title;
        bool secondLine;
    };
    const QString en = QStringLiteral("Al Noor Pharmacy");
    const QString ar = QStringLiteral("صيدلية النور");
    for (const Case& c :
         {Case{std::nullopt, std::nullopt, QStringLiteral("تامفوريا"), false},
          Case{en, std::nullopt, en, false}, Case{en, ar, ar, true}, Case{en, QString(), en, false},
          // Set up with one name for both: printed once.
          Case{en, en, en, false}}) {
        InvoicePdfInput in{.currency = QStringLiteral("SDG"),
                           .customerName = QStringLiteral("عميل"),
                           .date = at(2025, 3, 1),
                           .invoiceNumber = QStringLiteral("INV-1")};
        in.companyName = c.name;
        in.companyNameAr = c.nameAr;
        const PdfPage page = layoutInvoicePdf(in).pages.at(0);
        const auto title = findText(page, c.title);
        ASSERT_TRUE(title) << c.title.toStdString();
        EXPECT_EQ(title->style, (PdfTextStyle{22, true, QColor(0x0D, 0x47, 0xA1)}));
        // Counts text items equal to the English name. With both names the title is Arabic and the
        // second line gives 1. With the same name twice the title gives 1, and a repeated second
        // line would make it 2.
        int englishLines = 0;
        for (const PdfTextItem& t : textsOf(page))
            englishLines += t.text == en ? 1 : 0;
        EXPECT_EQ(englishLines, (c.title == en ? 1 : 0) + (c.secondLine ? 1 : 0));
        // The phone and tax number lines carry a label, so printing them without a value would
        // leave a bare label on the page.
        for (const PdfTextItem& t : textsOf(page))
            EXPECT_FALSE(t.text.startsWith(QStringLiteral("هاتف: ")) ||
                         t.text.startsWith(QStringLiteral("الرقم الضريبي")))
                << "no company lines without company data";
    }
}

TEST(InvoicePdfTest, TotalsShowWhatTheyAreGiven) {
    InvoicePdfInput in = twoLineInvoice();
    in.discount = 0;
    // The layout prints the figures it receives. Making them agree is the work of printedTotals,
    // tested further down.
    in.total = 999; // not subtotal minus discount: printed unchanged
    const PdfPage page = layoutInvoicePdf(in).pages.at(0);
    EXPECT_FALSE(findText(page, QStringLiteral("الخصم")));
    ASSERT_TRUE(findText(page, QStringLiteral("999 SDG")));
    // The grand total stands out from other amounts by size, weight and colour, so the style is
    // compared as a whole.
    EXPECT_EQ(findText(page, QStringLiteral("999 SDG"))->style,
              (PdfTextStyle{14, true, pdf_colours::kBrandBlue}));
    EXPECT_EQ(findText(page, QStringLiteral("999 SDG"))->align, PdfTextAlign::Left);
    // The totals column stands against the left edge of the page, 200 points wide.
    EXPECT_NEAR(findText(page, QStringLiteral("999 SDG"))->rect.left(), pdf_pages::a4().margins.left(),
                0.001);
    // The amount starts at the left margin and its label ends 200 points further right, which
    // reads from right to left as label, then amount.
    EXPECT_NEAR(findText(page, QStringLiteral("الإجمالي"))->rect.right(),
                pdf_pages::a4().margins.left() + 200, 0.001);

    // A discount of 0 left its row out above. A positive one brings the row back, printed as a
    // negative amount in red.
    in.discount = 50;
    const auto discount = findText(layoutInvoicePdf(in).pages.at(0), QStringLiteral("-50 SDG"));
    ASSERT_TRUE(discount);
    EXPECT_EQ(discount->style.colour, pdf_colours::kRed);
}

// Three kinds of absence are told apart: an empty string and no value give no box, but a string of
// spaces does, since the text is not trimmed before the check.
TEST(InvoicePdfTest, NotesBoxOnlyForNotesGiven) {
    InvoicePdfInput in = twoLineInvoice();
    in.notes = QString();
    EXPECT_FALSE(findText(layoutInvoicePdf(in).pages.at(0), QStringLiteral("ملاحظات:")));
    in.notes = QStringLiteral("   ");
    EXPECT_TRUE(findText(layoutInvoicePdf(in).pages.at(0), QStringLiteral("ملاحظات:")))
        << "blank notes still boxed";
    in.notes.reset();
    EXPECT_FALSE(findText(layoutInvoicePdf(in).pages.at(0), QStringLiteral("ملاحظات:")));
}

TEST(InvoicePdfTest, EmptyItemsGiveTheHeaderRowAlone) {
    InvoicePdfInput in = twoLineInvoice();
    in.items.clear();
    const PdfPage page = layoutInvoicePdf(in).pages.at(0);
    for (const char* header : {"#", "الصنف", "الكمية", "السعر", "المجموع"})
        EXPECT_TRUE(findText(page, QString::fromUtf8(header)));
    // "1" would be the row number of a first item, so its absence shows that no row was laid out
    // under the header.
    EXPECT_FALSE(findText(page, QStringLiteral("1")));
}

// 120 rows need at least three pages, so there is a middle page that neither opens nor ends the
// table, where a missing column header or footer would show.
TEST(InvoicePdfTest, LongInvoicesContinueWithTheFooterOnEveryPage) {
    InvoicePdfInput in = twoLineInvoice();
    in.items.clear();
    for (int i = 1; i <= 120; ++i)
        in.items.push_back({QStringLiteral("صنف رقم %1").arg(i), 1, 10, 10});
    const PdfDisplayList layout = layoutInvoicePdf(in);
    ASSERT_GT(layout.pages.size(), 2u);
    EXPECT_EQ(countText(layout, QStringLiteral("فاتورة")), 1) << "header band on the first page only";
    expectHeaderOverEverySlice(layout, QStringLiteral("الصنف"), QStringLiteral("صنف رقم"));
    // Each row must appear once, neither lost nor repeated at a page break. The count must compare
    // whole texts, as the words of row 1 also begin rows 10 to 19 and 100 to 120.
    for (int i = 1; i <= 120; ++i)
        EXPECT_EQ(countText(layout, QStringLiteral("صنف رقم %1").arg(i)), 1);

    const PdfReadBack pdf(PdfService::generateInvoicePdf(in));
    // The layout and the file are produced by separate calls, so equal page counts show that the
    // writer neither adds nor drops a page.
    ASSERT_EQ(pdf.pageCount(), int(layout.pages.size()));
    for (int p = 1; p <= pdf.pageCount(); ++p)
        EXPECT_TRUE(pdf.hasText(QStringLiteral("شكراً لتعاملكم معنا"), p)) << "page " << p;
}

// Notes of a few lines under a short invoice stay on its one page, which
// they share with the footer, printed once: as the file is read back.
TEST(InvoicePdfTest, NotesOfAFewLinesStayOnTheFirstPage) {
    const struct {
        int items;
        int lines;
    } cases[] = {{1, 5}, {2, 3}, {2, 4}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.items) + " items, " + std::to_string(k.lines) + " lines of notes");
        InvoicePdfInput in = twoLineInvoice();
        // The base invoice has two items, so a count of 1 or 2 keeps real ones. A larger count
        // would append default items with no description.
        in.items.resize(size_t(k.items));
        QStringList notes;
        for (int i = 1; i <= k.lines; ++i)
            notes << QStringLiteral("سطر الملاحظة رقم %1 للفاتورة").arg(i);
        in.notes = notes.join(u'\n');
        const PdfReadBack pdf(PdfService::generateInvoicePdf(in));
        EXPECT_EQ(pdf.pageCount(), 1);
        // The last argument restricts the search to page 1, so a line pushed on to a second page
        // fails here as well as in the page count.
        for (int i = 1; i <= k.lines; ++i)
            EXPECT_TRUE(pdf.hasText(QStringLiteral("سطر الملاحظة رقم %1").arg(i), 1)) << "line " << i;
        EXPECT_EQ(pdf.text().count(comparableText(QStringLiteral("شكراً لتعاملكم معنا"))), 1);
    }
}

// Notes too long for the rest of the first page start there under the
// totals and go on to the next page line by line, rather than leaving the
// first page half empty and the notes alone on the second; each page has its
// footer once.
TEST(InvoicePdfTest, LongNotesStartOnTheFirstPageAndFlowOnLineByLine) {
    // Five short lines fit on one page in the test above. These five are long enough to wrap, so
    // the same number of lines now needs two pages, and twelve must still fit into two.
    const struct {
        int lines;
        int pages;
    } cases[] = {{5, 2}, {12, 2}};
    const QString footer = QStringLiteral("تم إنشاء هذه الفاتورة بواسطة تطبيق TAMVORIA");
    const QStringList ordinals = {
        QStringLiteral("الأولى"),  QStringLiteral("الثانية"),      QStringLiteral("الثالثة"),
        QStringLiteral("الرابعة"), QStringLiteral("الخامسة"),      QStringLiteral("السادسة"),
        QStringLiteral("السابعة"), QStringLiteral("الثامنة"),      QStringLiteral("التاسعة"),
        QStringLiteral("العاشرة"), QStringLiteral("الحادية عشرة"), QStringLiteral("الثانية عشرة")};
    const auto mark = [&](int i) {
        return QStringLiteral("الملاحظة ") + ordinals[i - 1] + QStringLiteral(" يرجى");
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.lines) + " long lines of notes");
        InvoicePdfInput in = twoLineInvoice();
        in.items.resize(1);
        // Each line named by its ordinal, a word of its own however the digits of a number would be read
        // back.
        QStringList notes;
        // The ordinals list has twelve entries, so a case with more lines than that would read
        // past its end.
        for (int i = 0; i < k.lines; ++i)
            notes << QStringLiteral("الملاحظة ") + ordinals[i] +
                         QStringLiteral(" يرجى الاحتفاظ بهذه الفاتورة لأي استبدال أو إرجاع خلال سبعة أيام من "
                                        "تاريخ الشراء مع العبوة الأصلية سليمة وغير مفتوحة");
        in.notes = notes.join(u'\n');
        // Each line wraps to two at the notes' width.
        const double inner = pdf_pages::a4().contentWidth() - 24;
        EXPECT_GT(measurePdfText(notes[0], {kPdfDefaultTextSize}, inner).height,
                  1.5 * measurePdfText(QStringLiteral("ملاحظة"), {kPdfDefaultTextSize}, inner).height);

        const PdfDisplayList layout = layoutInvoicePdf(in);
        ASSERT_EQ(int(layout.pages.size()), k.pages);
        for (const PdfPage& page : layout.pages) {
            const std::vector<PdfTextItem> texts = textsOf(page);
            // Compares the whole text on each page, so a footer that is missing, doubled or split
            // into pieces is caught in the layout, before the file is read back.
            EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                                    [&](const PdfTextItem& t) { return t.text == footer; }),
                      1);
        }
        const PdfReadBack pdf(PdfService::generateInvoicePdf(in));
        ASSERT_EQ(pdf.pageCount(), k.pages);
        EXPECT_TRUE(pdf.hasText(QStringLiteral("ملاحظات"), 1)) << "the notes open on the first page";
        EXPECT_TRUE(pdf.hasText(mark(1), 1));
        EXPECT_TRUE(pdf.hasText(mark(k.lines), k.pages)) << "and end on the last";
        // The heading is printed once for the whole file: the part of the notes on the second page
        // goes on without repeating it.
        EXPECT_EQ(pdf.text().count(comparableText(QStringLiteral("ملاحظات"))), 1);
        // Every line printed once, in order, none lost at the break.
        int page = 1;
        for (int i = 1; i <= k.lines; ++i) {
            const QString shown = comparableText(mark(i));
            EXPECT_EQ(pdf.text().count(shown), 1) << "line " << i;
            while (page < k.pages && !pdf.text(page).contains(shown))
                ++page;
            EXPECT_TRUE(pdf.text(page).contains(shown)) << "line " << i << " out of order";
        }
        // These words end each line of notes, in its wrapped second half. Counting them shows that
        // the tails survive the page break too, which the marks at the line starts cannot show.
        EXPECT_EQ(pdf.text().count(comparableText(QStringLiteral("سليمة وغير مفتوحة"))), k.lines);
        for (int p = 1; p <= k.pages; ++p) {
            // The layout was checked above. This repeats the footer check per page on the file
            // itself, and saves a picture of each page for a person to look at.
            EXPECT_EQ(pdf.text(p).count(comparableText(footer)), 1) << "page " << p;
            pdf.renderPng(QStringLiteral(QUORVANE_SCREENSHOT_DIR),
                          QStringLiteral("invoice_pdf_notes_%1_page_%2").arg(k.lines).arg(p), 110, p);
        }
    }
}

// The printed amount is quantity times unit price, not the stored line total, so the discount can
// be shown once in the totals instead of being hidden in the rows.
TEST(InvoicePdfTest, ItemsComeFromTheStoredLinesBeforeTheirDiscounts) {
    InvoiceLine plain;
    plain.description = QStringLiteral("باراسيتامول");
    plain.quantity = 3;
    plain.unitPrice = 2.5;
    plain.lineTotal = 7.5;
    // A cart discount spread into the line: the line still prints 3 x 1100.
    InvoiceLine discounted = plain;
    discounted.description = QStringLiteral("Soap");
    discounted.unitPrice = 1100;
    discounted.discountAmount = 332.26;
    discounted.lineTotal = 2967.74;
    InvoiceLine byStrip = plain;
    byStrip.saleUnit = QStringLiteral("strip");
    // Has both a sale unit and a unit name. The expected item has no unit of its own, since the
    // description already ends in "(Box)" and the unit would be printed twice.
    InvoiceLine packed = byStrip;
    packed.description = QStringLiteral("Soap (Box)");
    packed.unitName = QStringLiteral("Box");
    // Turns a stored unit code into the word to print and returns other codes unchanged.
    const auto label = [](const QString& unit) { return unit == u"strip" ? QStringLiteral("شريط") : unit; };
    EXPECT_EQ(
        invoiceItemsFromLines({plain, discounted, byStrip, packed}, 2, label),
        (std::vector<InvoiceItemData>{{QStringLiteral("باراسيتامول"), 3, 2.5, 7.5},
                                      {QStringLiteral("Soap"), 3, 1100, 3300},
                                      {QStringLiteral("باراسيتامول"), 3, 2.5, 7.5, QStringLiteral("شريط")},
                                      {QStringLiteral("Soap (Box)"), 3, 2.5, 7.5}}));
    // Without a label function the stored code itself becomes the unit.
    EXPECT_EQ(invoiceItemsFromLines({byStrip}, 2).at(0).unit, QStringLiteral("strip"));
}

// The discount is what remains: subtotal plus tax less total, after rounding. For the spread
// discount that is 9600 + 0 - 9199.99 = 400.01, so the odd cent lands in the discount and the
// printed column still adds up.
TEST(InvoicePdfTest, PrintedTotalsAddUpToTheCent) {
    // (lines, tax, total) -> (subtotal, discount, tax, total) as printed.
    struct Case {
        const char* what;
        std::vector<double> lines;
        double tax, total;
        PrintedTotals printed;
        // Comes last with a default, so the cases with two decimals can leave it out.
        int decimals = 2;
    };
    // With two decimals each 0.335 is rounded to 0.34 before adding, so the subtotal is 0.68 and a
    // discount of 0.01 brings it back to 0.67. With three decimals nothing is rounded away and no
    // discount appears. The tax case removes floating point noise from 2.4000000000000004.
    const Case cases[] = {
        {"a cart discount", {3300, 6300}, 0, 9200, {9600, 400, 0, 9200}},
        {"a spread discount that lost a cent", {3300, 6300}, 0, 9199.99, {9600, 400.01, 0, 9199.99}},
        {"tax", {24}, 2.4000000000000004, 26.4, {24, 0, 2.4, 26.4}},
        {"lines of three decimals", {0.335, 0.335}, 0, 0.67, {0.68, 0.01, 0, 0.67}},
        {"nothing off", {100}, 0, 100, {100, 0, 0, 100}},
        {"a currency of three decimals keeps them", {0.335, 0.335}, 0, 0.67, {0.67, 0, 0, 0.67}, 3},
    };
    for (const Case& c : cases) {
        std::vector<InvoiceItemData> items;
        // Quantity 1 at a price equal to the amount keeps the row consistent, whichever of the two
        // the sum is taken from.
        for (double amount : c.lines)
            items.push_back({QStringLiteral("x"), 1, amount, amount});
        const PrintedTotals p = printedTotals(items, c.tax, c.total, c.decimals);
        EXPECT_DOUBLE_EQ(p.subtotal, c.printed.subtotal) << c.what;
        EXPECT_DOUBLE_EQ(p.discount, c.printed.discount) << c.what;
        EXPECT_DOUBLE_EQ(p.tax, c.printed.tax) << c.what;
        EXPECT_DOUBLE_EQ(p.total, c.printed.total) << c.what;
        // Checks the rule itself, apart from the expected figures: a new case with a wrong table
        // entry could still not hide totals that fail to add up. The tolerance covers floating
        // point error and is far below a cent.
        EXPECT_NEAR(p.subtotal - p.discount + p.tax, p.total, 1e-9) << c.what;
    }
}

class InvoiceLogoTest : public ::testing::Test {
  protected:
    // The file object closes on return, which flushes the bytes before the caller reads the path.
    // The check is an EXPECT because a fatal ASSERT cannot be used in a function that returns a
    // value.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Writes a real picture of the given size, so that a refusal in a test comes from the limits
    // and not from a broken file.
    QString writePng(const QString& name, QSize size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    // A page holds items of several kinds in a variant. This picks out the pictures and copies
    // them, so the result does not depend on the page's lifetime.
    static std::vector<PdfImageItem> imagesOf(const PdfPage& page) {
        std::vector<PdfImageItem> images;
        for (const PdfItem& item : page.items)
            if (const auto* i = std::get_if<PdfImageItem>(&item))
                images.push_back(*i);
        return images;
    }

    // Removed with its content when the fixture is destroyed, so each test starts with an empty
    // folder.
    QTemporaryDir dir;
};

TEST_F(InvoiceLogoTest, PictureFitsItsSquareBesideTheCompany) {
    InvoicePdfInput in = twoLineInvoice();
    in.logoPath = writePng(QStringLiteral("logo.png"), QSize(400, 200));
    const PdfPage page = layoutInvoicePdf(in).pages.at(0);
    const auto images = imagesOf(page);
    ASSERT_EQ(images.size(), 1u);
    // The 400 x 200 picture keeps its 2:1 shape in a square of 70 points: the width fills it and
    // the height becomes 35.
    EXPECT_DOUBLE_EQ(images[0].rect.width(), 70.0);
    EXPECT_DOUBLE_EQ(images[0].rect.height(), 35.0);
    EXPECT_LE(images[0].image.width(), PdfLogoLimits{}.embeddedSide) << "scaled down before embedding";
    // The logo ends 16 points inside the right margin, and the company name must end to the left
    // of it, so the two cannot overlap.
    EXPECT_NEAR(images[0].rect.right(), pdf_pages::a4().size.width() - pdf_pages::a4().margins.right() - 16,
                0.001);
    EXPECT_LT(findText(page, QStringLiteral("صيدلية النور"))->rect.right(), images[0].rect.left());
    EXPECT_EQ(PdfReadBack(PdfService::generateInvoicePdf(in)).pageCount(), 1);
}

TEST_F(InvoiceLogoTest, OnlyKnownPicturesUnderTheCapsAreRead) {
    // Must exist before the first call, as the test also counts what is logged.
    LogCapture log;
    // A missing file and an empty path are ordinary cases: no logo is returned and nothing is
    // logged. The log is checked here, before the calls that do warn.
    EXPECT_FALSE(loadPdfLogo(dir.filePath(QStringLiteral("missing.png"))));
    EXPECT_FALSE(loadPdfLogo(QString()));
    EXPECT_TRUE(log.entries.empty()) << "no logo file is no fault";

    EXPECT_FALSE(loadPdfLogo(writeFile(QStringLiteral("text.png"), "not a picture at all")));
    EXPECT_FALSE(loadPdfLogo(dir.path())) << "a folder";
    const QString big = writePng(QStringLiteral("big.png"), QSize(100, 100));
    // Names one limit and leaves the other at its default, so each of the two calls is refused for
    // a single reason: more than 64 bytes, then a side of 100 over 50.
    EXPECT_FALSE(loadPdfLogo(big, {.maxFileBytes = 64}));
    EXPECT_FALSE(loadPdfLogo(big, {.maxSide = 50}));
    // One warning for each refusal: the text file, the folder, the byte limit and the side limit.
    EXPECT_EQ(log.entries.size(), 4u);
    for (const auto& entry : log.entries)
        EXPECT_EQ(entry.level, LogLevel::Warning);

    // The same file loads under the default limits, which shows that the two refusals above came
    // from the limits and not from the picture.
    EXPECT_TRUE(loadPdfLogo(big)) << "within the caps";
    InvoicePdfInput in = twoLineInvoice();
    // Uses the text file written above, which is still in the folder. A refused logo leaves the
    // page without a picture instead of stopping the invoice.
    in.logoPath = dir.filePath(QStringLiteral("text.png"));
    EXPECT_TRUE(imagesOf(layoutInvoicePdf(in).pages.at(0)).empty()) << "the invoice goes on without a logo";
}

} // namespace invoice_pdf_tests
} // namespace tamvoria::test
