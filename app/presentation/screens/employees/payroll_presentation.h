// What the employee and payroll screens show alike and what they hand to the
// documents: the period of a run with its Arabic month name, a run's status
// label and colour, money with the company's currency code, the payment
// method labels, and a run turned into payslips and into the rows of the
// payroll workbook. Pure functions of the records; no database, no widgets.
#pragma once

#include "core/services/excel_service.h"
#include "core/services/pdf_service/pdf_records.h"
#include "services/payroll_service.h"

#include <QColor>
#include <QLocale>
#include <QString>

#include <vector>

namespace tamvoria {

// "يناير" for 1 ... "ديسمبر" for 12; the months stay Arabic in English too.
QString payrollMonthName(int month);
// "مارس 2025".
QString payrollPeriodText(qint64 year, qint64 month);

struct PayrollStatusInfo {
    QString label; // Arabic; screens look it up
    QColor color;
};
// "approved" blue, "paid" green, anything else a draft in orange.
PayrollStatusInfo payrollStatusInfo(const QString& status);

// "1,234.50 ج.س" ("1,234.50 SDG" in English): the one money form of the
// language, isolated left to right so that it reads so inside Arabic text too.
QString employeeMoneyText(const QLocale& locale, const QString& currency, double amount);

// Labels of a payment method, fixed Arabic: the payslip and the employee's
// card say "تحويل بنكي", the sheet and the workbook say "بنك"; both "نقداً" else.
QString paymentMethodLongLabel(const QString& method);
QString paymentMethodShortLabel(const QString& method);

// One payslip per line, in the run's order, amounts as `currency` writes them.
std::vector<PayslipPdfData> payrollPayslips(const PayrollRunView& view, const QString& currency);
// "payslips_PAY-2025-03.pdf": from the run number alone, never from user text.
QString payslipsFileName(const QString& runNumber);

// The payroll workbook's input: the period, one row of twelve values per
// line and the totals row.
struct PayrollWorkbookInput {
    QString period;
    QString runNumber;
    std::vector<PayrollSheetRow> rows;
    PayrollSheetRow totals;
};
PayrollWorkbookInput payrollWorkbookInput(const PayrollRunView& view);
// "payroll_PAY-2025-03", the workbook's name without ".xlsx".
QString payrollWorkbookName(const QString& runNumber);

} // namespace tamvoria
