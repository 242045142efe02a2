// The 80 mm receipt: its height from items, notes and insurer (and from its
// content when that needs more), the header, items, totals and insurance
// lines, and the file read back.
#include "core/services/pdf_service/pdf_documents.h"
#include "core/services/pdf_service/pdf_service.h"
#include "pdf_test_support.h"

namespace tamvoria::test {
namespace pos_receipt_pdf_tests {

// Builds small receipt inputs by hand, lays them out and compares page sizes and text items with
// fixed figures. Each test starts from the bare receipt below and adds the fields whose effect it
// checks, laying the input out again after a change because a layout does not follow later edits.
// Most checks read the display list in memory; the last test, and one page count, go through the
// generated PDF instead. No till, cart or database takes part, so the amounts print as given here.
PosReceiptPdfInput plainReceipt() {
    return {.currency = QStringLiteral("SDG"),
            .date = at(2025, 3, 1, 10, 30),
            .invoiceNumber = QStringLiteral("INV-2025-00012"),
            .paymentMethod = QStringLiteral("cash"),
            .subtotal = 1550,
            .total = 1500};
}

// The values are positional: description, quantity, unit price, line total. The line totals, 500 +
// 150 + 900, come to the 1,550 subtotal of plainReceipt(), so the two belong together; change one
// and the other no longer matches.
std::vector<InvoiceItemData> threeItems() {
    return {{QStringLiteral("باراسيتامول"), 2, 250, 500},
            {QStringLiteral("فيتامين سي"), 1.5, 100, 150},
            {QStringLiteral("Vitamin D"), 1, 900, 900}};
}

// Page sizes are in points, so this divides back to millimetres: 411.02 points is 145 mm. Only the
// first page is measured.
double heightMm(const PdfDisplayList& receipt) {
    return receipt.pages.at(0).size.height() / pdf_pages::kPointsPerMm;
}

TEST(PosReceiptPdfTest, HeightFollowsItemsNotesAndInsurer) {
    PosReceiptPdfInput in = plainReceipt();
    // 145 mm is the height with no items, notes or insurer; the sums below build on it.
    EXPECT_NEAR(heightMm(layoutPosReceiptPdf(in)), 145.0, 1e-9);
    EXPECT_NEAR(layoutPosReceiptPdf(in).pages.at(0).size.height(), 411.02, 0.005);

    in.items = threeItems();
    in.notes = QStringLiteral("بدون كيس");
    in.insurerName = QStringLiteral("شركة شيكان للتأمين");
    // Three items at 12 mm, the base of 145, 18 for notes and 30 for an insurer: 36 + 145 + 18 +
    // 30 = 229 mm.
    EXPECT_NEAR(heightMm(layoutPosReceiptPdf(in)), 12 * 3 + 145 + 18 + 30, 1e-9);

    // Notes of spaces: taller by 18 mm, but no notes block.
    PosReceiptPdfInput blank = plainReceipt();
    blank.notes = QStringLiteral("   ");
    const PdfDisplayList layout = layoutPosReceiptPdf(blank);
    EXPECT_NEAR(heightMm(layout), 145.0 + 18.0, 1e-9);
    EXPECT_FALSE(findText(layout.pages.at(0), QStringLiteral("ملاحظات")));
}

TEST(PosReceiptPdfTest, LongDescriptionsMakeThePageTallerInsteadOfBeingCut) {
    PosReceiptPdfInput in = plainReceipt();
    for (int i = 0; i < 12; ++i)
        in.items.push_back(
            {QStringLiteral("وصف طويل جداً لصنف يحتاج إلى ثلاثة أسطر على الإيصال الضيق حتى يظهر "
                            "كاملاً دون قص أي جزء منه رقم %1")
                 .arg(i),
             1, 5, 5});
    const PdfDisplayList layout = layoutPosReceiptPdf(in);
    ASSERT_EQ(layout.pages.size(), 1u);
    const PdfPage& page = layout.pages[0];
    // By the rule twelve items give 12 x 12 + 145 = 289 mm. The page has to beat that by more than
    // 50 points, so a rounding difference cannot pass for growth.
    EXPECT_GT(page.size.height(), posReceiptRuleHeight(in) + 50);
    // The lowest point text may reach, leaving the roll's bottom margin free.
    const double bottom = page.size.height() - pdf_pages::kRollMargin;
    for (const PdfTextItem& t : textsOf(page))
        EXPECT_LE(t.rect.bottom(), bottom + 0.001) << t.text.toStdString();
    // The thanks line closes the receipt, so finding it last shows the layout ran to its end and
    // did not stop among the items.
    EXPECT_EQ(textsOf(page).back().text, QStringLiteral("شكراً لتعاملكم معنا"));
    EXPECT_EQ(PdfReadBack(PdfService::generatePosReceiptPdf(in)).pageCount(), 1);
}

TEST(PosReceiptPdfTest, HeaderLines) {
    PosReceiptPdfInput in = plainReceipt();
    // A name of spaces counts as no name, so the cash customer label is expected below.
    in.customerName = QStringLiteral("   ");
    std::vector<PdfTextItem> texts = textsOf(layoutPosReceiptPdf(in).pages.at(0));
    EXPECT_EQ(texts.at(0).text, QStringLiteral("تامفوريا"));
    EXPECT_EQ(texts.at(1).text, QStringLiteral("إيصال نقطة بيع")) << "no company lines without company data";
    EXPECT_EQ(texts.at(2).text, pdfLabelled(QStringLiteral("رقم الفاتورة: "), QStringLiteral("INV-2025-00012")));
    EXPECT_EQ(texts.at(3).text, pdfReceiptDateTime(in.date));
    EXPECT_EQ(texts.at(4).text, QStringLiteral("العميل: عميل نقدي"));

    in.businessName = QStringLiteral("Al Noor");
    in.businessNameAr = QStringLiteral("صيدلية النور");
    in.businessPhone = QStringLiteral("0912345678");
    in.customerName = QStringLiteral("  سارة  ");
    // The second name and the phone add two lines above the receipt title, so the customer line
    // moves from index 4 to 6. The name's outer spaces are trimmed.
    texts = textsOf(layoutPosReceiptPdf(in).pages.at(0));
    EXPECT_EQ(texts.at(0).text, QStringLiteral("صيدلية النور"));
    EXPECT_EQ(texts.at(1).text, QStringLiteral("Al Noor"));
    EXPECT_EQ(texts.at(2).text, QStringLiteral("0912345678"));
    EXPECT_EQ(texts.at(6).text, QStringLiteral("العميل: سارة"));

    // A shop set up with one name for both prints it once.
    in.businessName = QStringLiteral(" صيدلية النور");
    // The names are compared without their outer spaces. With the repeat dropped, the phone moves
    // up from index 2 to 1.
    texts = textsOf(layoutPosReceiptPdf(in).pages.at(0));
    EXPECT_EQ(texts.at(0).text, QStringLiteral("صيدلية النور"));
    EXPECT_EQ(texts.at(1).text, QStringLiteral("0912345678"));

    // The last pair has no Arabic label: a method code the receipt does not know prints as it
    // stands.
    const std::pair<const char*, const char*> methods[] = {
        {"cash", "نقدي"}, {"card", "بطاقة"}, {"bank", "تحويل بنكي"}, {"credit", "آجل"}, {"bankak", "bankak"}};
    for (const auto& [code, label] : methods) {
        in.paymentMethod = QString::fromLatin1(code);
        EXPECT_TRUE(findText(layoutPosReceiptPdf(in).pages.at(0),
                             pdfLabelled(QStringLiteral("الدفع: "), QString::fromUtf8(label))))
            << code;
    }
}

TEST(PosReceiptPdfTest, ItemsAndTotals) {
    PosReceiptPdfInput in = plainReceipt();
    in.items = threeItems();
    in.discount = 50;
    // Zero received and zero change print no lines, as the checks for their labels below show.
    in.amountReceived = 0;
    in.change = 0;
    in.items[0].unit = QStringLiteral("شريط");
    PdfPage page = layoutPosReceiptPdf(in).pages.at(0);
    EXPECT_TRUE(findText(page, QStringLiteral("1.5 x 100")));
    // The unit stands between the quantity and the price; the item above, without one, leaves no
    // gap there.
    EXPECT_TRUE(findText(page, QStringLiteral("2 شريط x 250")));
    EXPECT_FALSE(findText(page, QStringLiteral("الضريبة"))) << "no tax, no tax line";
    EXPECT_EQ(findText(page, QStringLiteral("باراسيتامول"))->style, (PdfTextStyle{9, true}));
    EXPECT_EQ(findText(page, QStringLiteral("-50 SDG"))->style, (PdfTextStyle{8, false}));
    EXPECT_EQ(findText(page, QStringLiteral("1500 SDG"))->style, (PdfTextStyle{10, true}));
    EXPECT_FALSE(findText(page, QStringLiteral("المستلم")));
    EXPECT_FALSE(findText(page, QStringLiteral("الباقي")));
    EXPECT_FALSE(findText(page, QStringLiteral("التأمين")));
    EXPECT_FALSE(findText(page, QStringLiteral("تم إنشاء هذه الفاتورة بواسطة تطبيق TAMVORIA")))
        << "no shared footer";

    in.amountReceived = 2000;
    in.change = 500;
    // A discount of zero drops its line, label included. The cash figures agree with the total:
    // 2,000 - 1,500 = 500.
    in.discount = 0;
    page = layoutPosReceiptPdf(in).pages.at(0);
    EXPECT_TRUE(findText(page, QStringLiteral("2000 SDG")));
    // findText matches a whole text item, so the 1500 SDG total cannot satisfy this check for the
    // change.
    EXPECT_TRUE(findText(page, QStringLiteral("500 SDG")));
    EXPECT_FALSE(findText(page, QStringLiteral("الخصم")));

    in.tax = 75;
    page = layoutPosReceiptPdf(in).pages.at(0);
    EXPECT_TRUE(findText(page, QStringLiteral("الضريبة")));
    EXPECT_TRUE(findText(page, QStringLiteral("75 SDG")));
}

TEST(PosReceiptPdfTest, InsuranceBlock) {
    PosReceiptPdfInput in = plainReceipt();
    // An insurer's name alone brings up the block; the coverage and copay lines wait for their
    // amounts.
    in.insurerName = QStringLiteral("شركة شيكان للتأمين");
    PdfPage page = layoutPosReceiptPdf(in).pages.at(0);
    EXPECT_TRUE(findText(page, QStringLiteral("التأمين")));
    EXPECT_TRUE(findText(page, QStringLiteral("شركة التأمين")));
    EXPECT_FALSE(findText(page, QStringLiteral("0"))) << "the insurer's line names it, with no amount";
    EXPECT_TRUE(findText(page, QStringLiteral("شركة شيكان للتأمين")));
    EXPECT_FALSE(findText(page, QStringLiteral("تغطية التأمين")));
    EXPECT_FALSE(findText(page, QStringLiteral("مساهمة المريض")));

    // The two shares make up the receipt's total: 300 + 1,200 = 1,500.
    in.insuranceCoverage = 300;
    in.patientCopay = 1200;
    in.claimReference = QStringLiteral(" CLM-77");
    page = layoutPosReceiptPdf(in).pages.at(0);
    EXPECT_TRUE(findText(page, QStringLiteral("300 SDG")));
    EXPECT_TRUE(findText(page, QStringLiteral("1200 SDG")));
    EXPECT_EQ(findText(page, pdfLabelled(QStringLiteral("مرجع: "), QStringLiteral(" CLM-77")))->style.size, 7.0) << "the reference as given";
    in.claimReference = QStringLiteral("  ");
    // Looks for the label as a prefix, since a whole-text search would miss a label printed with
    // spaces after it.
    for (const PdfTextItem& t : textsOf(layoutPosReceiptPdf(in).pages.at(0)))
        EXPECT_FALSE(t.text.startsWith(QStringLiteral("مرجع:"))) << "a blank reference prints nothing";
}

TEST(PosReceiptPdfTest, FileReadsBack) {
    PosReceiptPdfInput in = plainReceipt();
    in.items = threeItems();
    in.businessNameAr = QStringLiteral("صيدلية النور");
    in.notes = QStringLiteral("بدون كيس");
    const PdfReadBack pdf(PdfService::generatePosReceiptPdf(in));
    EXPECT_EQ(pdf.pageCount(), 1);
    // The file's page is in whole points: 80 mm of width is 226.77, so 227, and 36 + 145 + 18 =
    // 199 mm of height is 564.09, so 564.
    EXPECT_EQ(pdf.pageSize(), QSizeF(227, qRound((12 * 3 + 145 + 18) * pdf_pages::kPointsPerMm)));
    // The whole list is compared, so text falling back to another embedded font would fail here.
    EXPECT_EQ(pdf.embeddedFonts(),
              (QStringList{QStringLiteral("Cairo-Bold"), QStringLiteral("Cairo-Regular")}));
    // 1500 SDG is the total as given: this input has a subtotal of 1,550 and sets no discount, so
    // the layout does not work the total out itself.
    for (const QString& expected :
         {QStringLiteral("صيدلية النور"), QStringLiteral("إيصال نقطة بيع"), QStringLiteral("INV-2025-00012"),
          QStringLiteral("عميل نقدي"), QStringLiteral("نقدي"), QStringLiteral("باراسيتامول"),
          QStringLiteral("1500 SDG"), QStringLiteral("ملاحظات"), QStringLiteral("بدون كيس"),
          QStringLiteral("شكراً لتعاملكم معنا")})
        EXPECT_TRUE(pdf.hasText(expected)) << expected.toStdString();
}

} // namespace pos_receipt_pdf_tests
} // namespace tamvoria::test
