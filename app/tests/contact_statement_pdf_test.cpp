// The contact statement (flowing A4 with the footer on every page) and the
// debts report (one page that continues rather than cutting rows: 200 debts,
// the footer on every page).
#include "core/services/pdf_service/pdf_documents.h"
#include "core/services/pdf_service/pdf_service.h"
#include "pdf_test_support.h"

namespace tamvoria::test {
namespace contact_statement_pdf_tests {

// Builds a statement whose rows are numbered from 1 in both description and reference, so a row
// can be looked up by its own text. The two balances stay 20 and 1500 whatever the number of
// entries; they are not worked out from the rows. With 0 entries it gives the empty statement, to
// which a caller can add its own rows.
ContactStatementPdfInput statementOf(int entries) {
    ContactStatementPdfInput in{.companyName = QStringLiteral("Al Noor"),
                                .companyNameAr = QStringLiteral("صيدلية النور"),
                                .contactName = QStringLiteral("أحمد محمد"),
                                .contactPhone = QStringLiteral("0912345678"),
                                .currency = QStringLiteral("SDG"),
                                .payableBalance = 20,
                                .receivableBalance = 1500};
    // The remainder keeps the day between 1 and 28, so it is valid in March however many entries
    // are asked for: i = 27 gives 28 March and i = 28 starts again at 1 March. Beyond 28 entries
    // the dates are therefore not in ascending order. The balance grows by each debit of 100, so
    // the third entry stands at 300.
    for (int i = 0; i < entries; ++i)
        in.entries.push_back({at(2025, 3, 1 + i % 28, 9), QStringLiteral("حركة رقم %1").arg(i + 1), 100, 0,
                              100.0 * (i + 1), QStringLiteral("INV-%1").arg(i + 1)});
    return in;
}

TEST(ContactStatementPdfTest, ZeroSidesReadAsDash) {
    ContactStatementPdfInput in = statementOf(0);
    // The entry holds debit 0, credit 25 and balance 0, with the reference last. Only the zero
    // debit turns into a dash; the zero balance is still expected as "0", since a settled account
    // is a figure worth reading.
    in.entries.push_back({at(2025, 3, 1), QStringLiteral("سداد"), 0, 25, 0, QStringLiteral("PAY-1")});
    const PdfPage page = layoutContactStatementPdf(in, QDate(2025, 3, 5)).pages.at(0);
    // The row's cells from the right: date, description, reference, debit, credit, balance.
    EXPECT_EQ(rowTexts(page, QStringLiteral("سداد")),
              (QStringList{pdfDate(QDate(2025, 3, 1)), QStringLiteral("سداد"), QStringLiteral("PAY-1"),
                           QStringLiteral("-"), QStringLiteral("25"), QStringLiteral("0")}));
}

TEST(ContactStatementPdfTest, HeaderCardsAndEmptyStatement) {
    ContactStatementPdfInput in = statementOf(0);
    // Blanks only, not an empty string, so the layout has to trim the phone before deciding
    // whether to print its line.
    in.contactPhone = QStringLiteral("   ");
    const PdfPage page = layoutContactStatementPdf(in, QDate(2025, 3, 5)).pages.at(0);
    EXPECT_TRUE(findText(page, QStringLiteral("كشف حساب جهة اتصال")));
    EXPECT_TRUE(findText(page, QStringLiteral("الاسم: أحمد محمد")));
    EXPECT_TRUE(findText(page, pdfLabelled(QStringLiteral("تاريخ الطباعة: "), pdfDate(QDate(2025, 3, 5)))));
    for (const PdfTextItem& t : textsOf(page))
        EXPECT_FALSE(t.text.startsWith(QStringLiteral("الهاتف"))) << "a blank phone gives no line";
    // The contact screen's words: the customer's debt "عليه", what the shop owes "له".
    const auto receivable = findText(page, QStringLiteral("عليه (مدين)"));
    const auto payable = findText(page, QStringLiteral("له (دائن)"));
    // Stops here if either card is missing, because the position check below dereferences both
    // results.
    ASSERT_TRUE(receivable && payable);
    EXPECT_FALSE(findText(page, QStringLiteral("له (مدين)")));
    EXPECT_FALSE(findText(page, QStringLiteral("عليه (دائن)")));
    EXPECT_GT(receivable->rect.left(), payable->rect.right()) << "the receivable card on the right";
    // The two balances differ, so each amount identifies its card: 1500 is the receivable in green
    // and 20 the payable in red.
    EXPECT_EQ(findText(page, QStringLiteral("1500"))->style, (PdfTextStyle{16, true, pdf_colours::kGreen}));
    EXPECT_EQ(findText(page, QStringLiteral("20"))->style, (PdfTextStyle{16, true, pdf_colours::kRed}));
    EXPECT_TRUE(findText(page, QStringLiteral("لا توجد حركات في كشف الحساب")));
    EXPECT_FALSE(findText(page, QStringLiteral("البيان")));
}

TEST(ContactStatementPdfTest, LongStatementContinuesWithTheFooterOnEveryPage) {
    // The generator takes its print date from the clock, while the layout is handed one. Both must
    // be 5 March 2025 for the page counts and the printed date below to agree.
    FixedClock clock(at(2025, 3, 5, 12));
    const ContactStatementPdfInput in = statementOf(150);
    const PdfDisplayList layout = layoutContactStatementPdf(in, QDate(2025, 3, 5));
    ASSERT_GT(layout.pages.size(), 3u);
    EXPECT_EQ(countText(layout, QStringLiteral("كشف حساب جهة اتصال")), 1)
        << "header box on the first page only";
    // ASSERT ends the loop at the first lost or repeated row instead of reporting up to 150
    // failures. The description carries the row's number, so a row drawn on both sides of a page
    // break would count as 2.
    for (int i = 1; i <= 150; ++i)
        ASSERT_EQ(countText(layout, QStringLiteral("حركة رقم %1").arg(i)), 1);

    const PdfReadBack pdf(PdfService::generateContactStatementPdf(in, clock));
    EXPECT_EQ(pdf.pageCount(), int(layout.pages.size()));
    // A4 in PDF points, rounded to whole numbers.
    EXPECT_EQ(pdf.pageSize(), QSizeF(595, 842));
    // The whole list is compared, so a further font slipping into the file fails here as well as a
    // missing one.
    EXPECT_EQ(pdf.embeddedFonts(),
              (QStringList{QStringLiteral("Cairo-Bold"), QStringLiteral("Cairo-Regular")}));
    EXPECT_TRUE(pdf.hasText(QStringLiteral("صيدلية النور"), 1));
    EXPECT_TRUE(pdf.hasText(pdfDate(QDate(2025, 3, 5)), 1)) << "printed today";
    // Pages of the file read back are counted from 1, unlike the layout's pages, which are indexed
    // from 0.
    for (int p = 1; p <= pdf.pageCount(); ++p) {
        EXPECT_TRUE(pdf.hasText(QStringLiteral("شكراً لتعاملكم معنا"), p)) << "page " << p;
        // A statement, not an invoice: its footer says so.
        EXPECT_TRUE(pdf.hasText(QStringLiteral("تم إنشاء هذا المستند بواسطة تطبيق TAMVORIA"), p)) << "page " << p;
        EXPECT_FALSE(pdf.hasText(QStringLiteral("الفاتورة"), p)) << "page " << p;
    }
}

// Builds debts with numbered names and a total fixed at 7, which cannot be the sum of rows holding
// 1000 and 250.5. A report that added up its rows would show another figure.
DebtsReportPdfInput debtsOf(int count, const QString& type) {
    DebtsReportPdfInput in{.currencySymbol = QStringLiteral("ج.س"), .total = 7, .type = type};
    // Every second debt has no due date: of three, the first and third are due on 1 April 2025 and
    // the second is not. The empty optional is written with its type because both arms of the
    // conditional need a common one.
    for (int i = 0; i < count; ++i)
        in.debts.push_back({QStringLiteral("عميل %1").arg(i + 1), 1000, 250.5,
                            i % 2 ? std::optional<QDate>() : QDate(2025, 4, 1), QStringLiteral("open")});
    return in;
}

TEST(DebtsReportPdfTest, DirectionChoosesTitleAndTones) {
    struct Case {
        QString type;
        QString title;
        QColor total;
    };
    // Only "receivable" selects the title and colour for money owed to the shop. The "other" case
    // pins the fallback: an unknown type reads as payable.
    for (const Case& c : {Case{QStringLiteral("receivable"), QStringLiteral("تقرير الديون المستحقة لك"),
                               pdf_colours::kMoneyInGreen},
                          Case{QStringLiteral("payable"), QStringLiteral("تقرير الديون المستحقة عليك"),
                               pdf_colours::kMoneyOutRed},
                          Case{QStringLiteral("other"), QStringLiteral("تقرير الديون المستحقة عليك"),
                               pdf_colours::kMoneyOutRed}}) {
        const PdfPage page = layoutDebtsReportPdf(debtsOf(3, c.type), QDate(2025, 3, 5)).pages.at(0);
        EXPECT_TRUE(findText(page, c.title)) << c.type.toStdString();
        const auto total = findText(page, QStringLiteral("7 ج.س"));
        ASSERT_TRUE(total) << "the total as given, not summed from the rows";
        EXPECT_EQ(total->style, (PdfTextStyle{18, true, c.total}));
        // The number in the list heading comes from the rows, unlike the total, so three debts
        // give 3.
        EXPECT_TRUE(findText(page, QStringLiteral("قائمة الديون (3)")));
    }
}

TEST(DebtsReportPdfTest, RowsShowDueDatesAndStatuses) {
    DebtsReportPdfInput in = debtsOf(0, QStringLiteral("receivable"));
    const std::pair<const char*, const char*> statuses[] = {{"open", "مفتوح"},
                                                            {"partial", "جزئي"},
                                                            {"paid", "مسدد"},
                                                            {"cancelled", "ملغي"},
                                                            {"written_off", "written_off"}};
    // Each debt is named after its status code and has no due date, which the dash count below
    // relies on.
    for (const auto& [code, label] : statuses)
        in.debts.push_back({QString::fromLatin1(code), 100, 50, std::nullopt, QString::fromLatin1(code)});
    const PdfPage page = layoutDebtsReportPdf(in, QDate(2025, 3, 5)).pages.at(0);
    // The labels hold Arabic and must be decoded as UTF-8; the codes are plain ASCII, for which
    // Latin-1 is enough.
    for (const auto& [code, label] : statuses)
        EXPECT_TRUE(findText(page, QString::fromUtf8(label))) << code;
    // Five debts without a due date give exactly five dashes, so no other cell of these rows may
    // print one. The count works on a display list, hence the single page wrapped in one.
    EXPECT_EQ(countText({{page}}, QStringLiteral("-")), 5) << "no due date";

    const PdfPage empty =
        layoutDebtsReportPdf(debtsOf(0, QStringLiteral("payable")), QDate(2025, 3, 5)).pages.at(0);
    EXPECT_TRUE(findText(empty, QStringLiteral("لا توجد ديون")));
    // Without debts the message stands alone: the column heading must not be drawn over an empty
    // table.
    EXPECT_FALSE(findText(empty, QStringLiteral("جهة الاتصال")));
}

TEST(DebtsReportPdfTest, TwoHundredDebtsFlowOntoFurtherPages) {
    const DebtsReportPdfInput in = debtsOf(200, QStringLiteral("receivable"));
    const PdfDisplayList layout = layoutDebtsReportPdf(in, QDate(2025, 3, 5));
    ASSERT_GT(layout.pages.size(), 4u);
    for (int i = 1; i <= 200; ++i)
        ASSERT_EQ(countText(layout, QStringLiteral("عميل %1").arg(i)), 1) << "no row is cut";
    expectHeaderOverEverySlice(layout, QStringLiteral("جهة الاتصال"), QStringLiteral("عميل "));
    const QString generated = QStringLiteral("تم إنشاء هذا المستند بواسطة تطبيق TAMVORIA");
    // The total alone would also be met by two footers on one page and none on another; the
    // page-by-page loop over the finished file rules that out.
    EXPECT_EQ(countText(layout, generated), int(layout.pages.size())) << "the footer on every page";
    EXPECT_EQ(countText(layout, QStringLiteral("شكراً لتعاملكم معنا")), 0) << "the owner's own list";
    const PdfPage& last = layout.pages.back();
    const double footerBottom = findText(last, generated)->rect.bottom();
    // The footer rests on the bottom margin of the last page too, rather than following directly
    // after the last row. The tolerance only absorbs floating-point rounding.
    EXPECT_NEAR(footerBottom, last.size.height() - pdf_pages::a4().margins.bottom(), 0.001);

    FixedClock clock(at(2025, 3, 5, 12));
    const PdfReadBack pdf(PdfService::generateDebtsReportPdf(in, clock));
    EXPECT_EQ(pdf.pageCount(), int(layout.pages.size()));
    // Measures the last page, so a continuation page is shown to keep the A4 size.
    EXPECT_EQ(pdf.pageSize(pdf.pageCount()), QSizeF(595, 842));
    EXPECT_EQ(pdf.embeddedFonts(),
              (QStringList{QStringLiteral("Cairo-Bold"), QStringLiteral("Cairo-Regular")}));
    EXPECT_TRUE(pdf.hasText(QStringLiteral("تقرير الديون المستحقة لك"), 1));
    // The last debt must be on the last page, so no page holding only a footer may follow the
    // rows.
    EXPECT_TRUE(pdf.hasText(QStringLiteral("عميل 200"), pdf.pageCount()));
    for (int p = 1; p <= pdf.pageCount(); ++p)
        EXPECT_TRUE(pdf.hasText(generated, p)) << "page " << p;
    EXPECT_FALSE(pdf.hasText(QStringLiteral("الفاتورة")));
}

} // namespace contact_statement_pdf_tests
} // namespace tamvoria::test
