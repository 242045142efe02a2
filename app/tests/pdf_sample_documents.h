// Sample records of the PDF documents shared by the tests and the benchmark:
// a pharmacy's invoice with n lines, a trial balance with n accounts and a
// receivables report of n debts.
#pragma once

#include "core/services/pdf_service/pdf_records.h"

namespace tamvoria::test {

// Invoice INV-2025-00012 of "صيدلية النور" to "أحمد محمد علي", paid, with
// subtotal 1550, discount 50 and total 1500 whatever its lines.
inline InvoicePdfInput sampleInvoice(int lines) {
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
                       .isPaid = true,
                       .notes = QStringLiteral("يرجى الاحتفاظ بالفاتورة"),
                       .subtotal = 1550,
                       .taxNumber = QStringLiteral("300123456"),
                       .total = 1500};
    for (int i = 1; i <= lines; ++i)
        in.items.push_back({QStringLiteral("باراسيتامول 500 ملغ شريط رقم %1").arg(i), 2.0 + i % 3, 125.5,
                            (2.0 + i % 3) * 125.5});
    return in;
}

// Accounts 1001.. named "حساب رقم n", debit "1,250.00" and credit "0.00".
inline TableReportPdfInput sampleTrialBalance(int rows) {
    TableReportPdfInput in{.companyName = QStringLiteral("صيدلية النور"),
                           .headers = {QStringLiteral("الرمز"), QStringLiteral("الحساب"),
                                       QStringLiteral("مدين"), QStringLiteral("دائن")},
                           .numericColumns = {2, 3},
                           .subtitle = QStringLiteral("حتى 2025/03/31"),
                           .title = QStringLiteral("ميزان المراجعة")};
    for (int i = 1; i <= rows; ++i)
        in.rows.push_back({{QString::number(1000 + i), QStringLiteral("حساب رقم %1").arg(i),
                            QStringLiteral("1,250.00"), QStringLiteral("0.00")},
                           i % 50 == 0,
                           i % 50 == 0});
    return in;
}

// Debts of "عميل 0".. each 50 open of 100 + n, due over most of 2026.
inline DebtsReportPdfInput sampleReceivables(int count) {
    DebtsReportPdfInput in{.currencySymbol = QStringLiteral("ج.س"), .type = QStringLiteral("receivable")};
    for (int i = 0; i < count; ++i)
        in.debts.push_back({.contactName = QStringLiteral("عميل %1").arg(i),
                            .debtAmount = 100.0 + i,
                            .remainingAmount = 50.0,
                            .dueDate = QDate(2026, 1, 1).addDays(i % 300),
                            .status = QStringLiteral("open")});
    in.total = 50.0 * count;
    return in;
}

} // namespace tamvoria::test
