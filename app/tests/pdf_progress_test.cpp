// Long documents followed and called off: each of the long documents reports
// its progress step by step up to the end while it is made, a cancelled one
// stops at its next row or page, and the same generators without a job give
// the same document as before.
#include "core/services/pdf_service/pdf_service.h"
#include "core/utils/future_coro.h"
#include "pdf_sample_documents.h"
#include "pdf_test_support.h"

#include <QThread>

#include <set>

namespace tamvoria::test {
namespace pdf_progress_tests {

ContactStatementPdfInput longStatement(int count) {
    ContactStatementPdfInput in{.contactName = QStringLiteral("مورد النيل"), .currency = QStringLiteral("SDG")};
    for (int i = 0; i < count; ++i)
        in.entries.push_back({.date = QDateTime(QDate(2025, 1, 1).addDays(i % 365), QTime(10, 0)),
                              .description = QStringLiteral("فاتورة مبيعات رقم %1").arg(i),
                              .debit = i % 2 ? 0.0 : 120.0,
                              .credit = i % 2 ? 80.0 : 0.0,
                              .balance = 40.0 * i,
                              .reference = QStringLiteral("INV-%1").arg(i)});
    return in;
}

std::vector<PayslipPdfData> manyPayslips(int count) {
    std::vector<PayslipPdfData> slips;
    for (int i = 0; i < count; ++i)
        slips.push_back({.employeeName = QStringLiteral("موظف %1").arg(i),
                         .employeeCode = QStringLiteral("EMP-%1").arg(i),
                         .period = QStringLiteral("2026-03"),
                         .paymentMethodLabel = QStringLiteral("نقدي"),
                         .earnings = {{QStringLiteral("الراتب الأساسي"), QStringLiteral("1,000.00")}},
                         .deductions = {{QStringLiteral("سلفة"), QStringLiteral("100.00")}},
                         .netPay = QStringLiteral("900.00"),
                         .currency = QStringLiteral("SDG")});
    return slips;
}

struct LongDocument {
    const char* name;
    std::function<QByteArray()> make;
};

std::vector<LongDocument> longDocuments() {
    return {
        {"receivables report", [in = sampleReceivables(1500)] { return PdfService::generateDebtsReportPdf(in); }},
        {"account statement", [in = longStatement(1200)] { return PdfService::generateContactStatementPdf(in); }},
        {"payslips", [in = manyPayslips(150)] { return PdfService::generatePayslipsPdf(QStringLiteral("صيدلية"), in); }},
    };
}

// The values the job showed while the document was made, read as a screen
// would, every few milliseconds.
std::vector<int> followed(QFuture<QByteArray>& making, const PdfJob& job) {
    std::vector<int> seen;
    while (!making.isFinished()) {
        seen.push_back(job.done());
        QThread::msleep(3);
    }
    seen.push_back(job.done());
    return seen;
}

TEST(PdfProgressTest, EachLongDocumentReportsItsProgressUpToTheEnd) {
    for (const LongDocument& document : longDocuments()) {
        SCOPED_TRACE(document.name);
        auto job = std::make_shared<PdfJob>();
        QFuture<QByteArray> making = PdfService::inBackground(document.make, job);
        const std::vector<int> seen = followed(making, *job);
        const QByteArray bytes = making.result();
        EXPECT_TRUE(bytes.startsWith("%PDF"));
        EXPECT_GT(PdfReadBack(bytes).pageCount(), 10);
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "the bar never goes back";
        EXPECT_EQ(seen.back(), PdfJob::kScale);
        // Steps along the way, in the layout and in the painting, not one jump at the end.
        const std::set<int> between(std::find_if(seen.begin(), seen.end(), [](int v) { return v > 0; }),
                                    std::find(seen.begin(), seen.end(), PdfJob::kScale));
        EXPECT_GE(between.size(), 5u);
        EXPECT_TRUE(std::any_of(between.begin(), between.end(), [](int v) { return v < PdfJob::kScale / 2; }));
        EXPECT_TRUE(std::any_of(between.begin(), between.end(), [](int v) { return v > PdfJob::kScale / 2; }));
    }
}

TEST(PdfProgressTest, ACancelledDocumentStopsWithinAMomentInLayoutOrPainting) {
    // Called off early (while the rows are laid out) and late (while pages are painted).
    for (const int cancelAt : {50, 700}) {
        for (const LongDocument& document : longDocuments()) {
            SCOPED_TRACE(std::string(document.name) + " at " + std::to_string(cancelAt));
            auto job = std::make_shared<PdfJob>();
            QFuture<QByteArray> making = PdfService::inBackground(document.make, job);
            while (job->done() < cancelAt && !making.isFinished())
                QThread::msleep(1);
            ASSERT_FALSE(making.isFinished()) << "the fixture is too short to cancel";
            job->cancel();
            // Read after the call, so that however long this thread waited for
            // its turn, only the steps past the call count.
            const int cancelledAt = job->done();
            EXPECT_THROW(future_coro::resultOf(making), PdfCancelledError);
            EXPECT_LT(job->done(), PdfJob::kScale);
            EXPECT_LE(job->done() - cancelledAt, 100) << "the work stopped at its next row or page";
        }
    }
}

TEST(PdfProgressTest, AJobCancelledBeforeItsTurnNeverStartsAndNoJobChangesNothing) {
    auto job = std::make_shared<PdfJob>();
    job->cancel();
    bool ran = false;
    QFuture<QByteArray> never = PdfService::inBackground([&ran] {
        ran = true;
        return QByteArray("x");
    }, job);
    EXPECT_THROW(future_coro::resultOf(never), PdfCancelledError);
    EXPECT_FALSE(ran);

    // Followed or not, the generator gives the same document.
    const DebtsReportPdfInput in = sampleReceivables(60);
    const FixedClock clock(QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    const QByteArray alone = PdfService::generateDebtsReportPdf(in, clock);
    const QByteArray followedToo =
        PdfService::inBackground([&] { return PdfService::generateDebtsReportPdf(in, clock); },
                                 std::make_shared<PdfJob>())
            .result();
    EXPECT_EQ(PdfReadBack(alone).text(), PdfReadBack(followedToo).text());
    EXPECT_EQ(PdfReadBack(alone).pageCount(), PdfReadBack(followedToo).pageCount());
}

} // namespace pdf_progress_tests
} // namespace tamvoria::test
