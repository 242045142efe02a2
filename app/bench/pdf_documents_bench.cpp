// The figures the PDF documents must meet: an invoice of 60 lines in under
// 100 ms, and a 2,000-row table report in under 2 s, produced off the UI
// thread as the screens produce them.
#include "core/services/pdf_service/pdf_service.h"

#include <benchmark/benchmark.h>

namespace tamvoria {
namespace pdf_documents_bench {

InvoicePdfInput invoiceOf(int lines) {
    InvoicePdfInput in{.companyAddress = QStringLiteral("الخرطوم، شارع المك نمر"),
                       .companyName = QStringLiteral("Al Noor Pharmacy"),
                       .companyNameAr = QStringLiteral("صيدلية النور"),
                       .companyPhone = QStringLiteral("0912345678"),
                       .currency = QStringLiteral("SDG"),
                       .customerName = QStringLiteral("أحمد محمد علي"),
                       .customerPhone = QStringLiteral("0998765432"),
                       .date = QDateTime(QDate(2025, 3, 1), QTime(10, 30)),
                       .discount = 50,
                       .invoiceNumber = QStringLiteral("INV-2025-00012"),
                       .notes = QStringLiteral("يرجى الاحتفاظ بالفاتورة"),
                       .taxNumber = QStringLiteral("300123456")};
    for (int i = 0; i < lines; ++i)
        in.items.push_back({QStringLiteral("باراسيتامول 500 ملغ شريط رقم %1").arg(i + 1), 2.0 + i % 3, 125.5,
                            (2.0 + i % 3) * 125.5});
    in.subtotal = 10000;
    in.total = 9950;
    return in;
}

TableReportPdfInput reportOf(int rows) {
    TableReportPdfInput in{.companyName = QStringLiteral("صيدلية النور"),
                           .headers = {QStringLiteral("الرمز"), QStringLiteral("الحساب"),
                                       QStringLiteral("مدين"), QStringLiteral("دائن")},
                           .numericColumns = {2, 3},
                           .subtitle = QStringLiteral("حتى 2025/03/31"),
                           .title = QStringLiteral("ميزان المراجعة")};
    for (int i = 0; i < rows; ++i)
        in.rows.push_back({{QString::number(1000 + i), QStringLiteral("حساب العميل رقم %1").arg(i),
                            QStringLiteral("1,250.00"), QString()},
                           i % 50 == 0,
                           i % 50 == 0});
    return in;
}

// Each iteration produces the file on a worker thread and waits for it.
template <typename Generate> void runOffUiThread(benchmark::State& state, Generate generate) {
    PdfService::inBackground(generate).waitForFinished(); // fonts loaded before timing
    for (auto _ : state) {
        QByteArray bytes = PdfService::inBackground(generate).result();
        benchmark::DoNotOptimize(bytes);
    }
}

void BM_InvoiceOf60Lines(benchmark::State& state) {
    const InvoicePdfInput in = invoiceOf(60);
    runOffUiThread(state, [in] { return PdfService::generateInvoicePdf(in); });
}
BENCHMARK(BM_InvoiceOf60Lines)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TableReportOf2000Rows(benchmark::State& state) {
    const TableReportPdfInput in = reportOf(2000);
    runOffUiThread(state, [in] { return PdfService::generateTableReportPdf(in); });
}
BENCHMARK(BM_TableReportOf2000Rows)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace pdf_documents_bench
} // namespace tamvoria
