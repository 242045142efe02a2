// The shared texts and documents of the payroll screens.
#include "presentation/screens/employees/payroll_presentation.h"

#include "core/config/currencies.h"
#include "core/utils/bidi_text.h"
#include "providers/startup_providers.h"

namespace tamvoria {

namespace {

// Turns payroll records into the words and figures shown on the screens, the payslips and the
// workbook. The functions keep no state, so a caller passes in what the run does not carry, such
// as the currency. The period text rests on payrollMonthName. payrollPayslips and
// payrollWorkbookInput both walk the lines of a PayrollRunView in order, but the first writes
// amounts as finished text while the second hands them on as plain numbers.
const QColor kStatusBlue{0x21, 0x96, 0xF3};
const QColor kStatusGreen{0x4C, 0xAF, 0x50};
const QColor kStatusOrange{0xFF, 0x98, 0x00};

} // namespace

QString payrollMonthName(int month) {
    static const char16_t* const names[] = {u"يناير", u"فبراير", u"مارس",   u"أبريل",  u"مايو",   u"يونيو",
                                            u"يوليو", u"أغسطس",  u"سبتمبر", u"أكتوبر", u"نوفمبر", u"ديسمبر"};
    // Guards the table lookup: month 3 reads names[2], while 0 or 13 would read outside the twelve
    // names and comes back as its digits instead.
    if (month < 1 || month > 12)
        return QString::number(month);
    return QString::fromUtf16(names[month - 1]);
}

QString payrollPeriodText(qint64 year, qint64 month) {
    return payrollMonthName(int(month)) + u' ' + QString::number(year);
}

PayrollStatusInfo payrollStatusInfo(const QString& status) {
    if (status == u"approved")
        return {QStringLiteral(u"معتمد"), kStatusBlue};
    if (status == u"paid")
        return {QStringLiteral(u"مصروف"), kStatusGreen};
    return {QStringLiteral(u"مسودة"), kStatusOrange};
}

QString employeeMoneyText(const QLocale& locale, const QString& currency, double amount) {
    // One left-to-right run, so the label stays after the number inside Arabic text;
    // none before the company's currency is known.
    return companyMoneyOnScreen(locale, currency, amount);
}

QString paymentMethodLongLabel(const QString& method) {
    return method == u"bank" ? QStringLiteral(u"تحويل بنكي") : QStringLiteral(u"نقداً");
}

QString paymentMethodShortLabel(const QString& method) {
    return method == u"bank" ? QStringLiteral(u"بنك") : QStringLiteral(u"نقداً");
}

std::vector<PayslipPdfData> payrollPayslips(const PayrollRunView& view, const QString& currency) {
    const QString period = payrollPeriodText(view.run.periodYear, view.run.periodMonth);
    const auto money = [&](double x) { return formatMoney(currency, x); };
    std::vector<PayslipPdfData> out;
    out.reserve(view.lines.size());
    for (const PayrollLineView& v : view.lines) {
        const PayrollLine& l = v.line;
        PayslipPdfData p{.employeeName = v.employee.name,
                         .employeeCode = v.employee.code,
                         .jobTitle = v.employee.jobTitle,
                         .period = period,
                         .paymentMethodLabel = paymentMethodLongLabel(l.paymentMethod),
                         .netPay = money(l.net()),
                         .currency = currency};
        // Basic salary is listed even when it is zero, so the earnings side has at least one row.
        p.earnings.emplace_back(QStringLiteral(u"الراتب الأساسي"), money(l.basicSalary));
        // Only amounts above zero get a row: with allowances 200, overtime 0 and other earnings 50
        // the slip lists the basic salary, allowances and other earnings.
        const std::pair<const char16_t*, double> earnings[] = {
            {u"البدلات", l.allowances}, {u"إضافي", l.overtime}, {u"استحقاقات أخرى", l.otherEarnings}};
        for (const auto& [label, amount] : earnings)
            if (amount > 0)
                p.earnings.emplace_back(QString::fromUtf16(label), money(amount));
        const std::pair<const char16_t*, double> deductions[] = {{u"خصم غياب", l.absenceDeduction},
                                                                 {u"خصومات أخرى", l.otherDeductions},
                                                                 {u"خصم سلفة", l.advanceDeduction}};
        for (const auto& [label, amount] : deductions)
            if (amount > 0)
                p.deductions.emplace_back(QString::fromUtf16(label), money(amount));
        // A line without deductions gets one explicit row with a zero amount, so that side of the
        // slip is not left empty.
        if (l.absenceDeduction + l.otherDeductions + l.advanceDeduction == 0)
            p.deductions.emplace_back(QStringLiteral(u"لا توجد خصومات"), money(0));
        out.push_back(std::move(p));
    }
    return out;
}

QString payslipsFileName(const QString& runNumber) {
    return QStringLiteral("payslips_") + runNumber + QStringLiteral(".pdf");
}

PayrollWorkbookInput payrollWorkbookInput(const PayrollRunView& view) {
    PayrollWorkbookInput in{.period = payrollPeriodText(view.run.periodYear, view.run.periodMonth),
                            .runNumber = view.run.runNumber};
    // One sum for each entry of `amounts` below, in the same order; a new amount has to grow both
    // arrays and both loops over them.
    double sums[7] = {};
    in.rows.reserve(view.lines.size());
    for (const PayrollLineView& v : view.lines) {
        const PayrollLine& l = v.line;
        const double amounts[7] = {l.basicSalary,      l.allowances,      l.overtime,        l.otherEarnings,
                                   l.absenceDeduction, l.otherDeductions, l.advanceDeduction};
        // Twelve values in a fixed order: code, name, seven amounts, gross, net, payment label.
        PayrollSheetRow row{v.employee.code, v.employee.name};
        for (int i = 0; i < 7; ++i) {
            row.emplace_back(amounts[i]);
            sums[i] += amounts[i];
        }
        row.emplace_back(l.gross());
        row.emplace_back(l.net());
        row.emplace_back(paymentMethodShortLabel(l.paymentMethod));
        in.rows.push_back(std::move(row));
    }
    // Has to match the rows cell for cell, 2 + 7 + 2 + 1 = 12, or the sums stand under the wrong
    // columns; a monostate fills the places that have no total.
    in.totals = {std::monostate(), QStringLiteral(u"الإجمالي")};
    for (double s : sums)
        in.totals.emplace_back(s);
    // Gross and net come from the run's own totals, the same calls that feed the screen's bottom
    // bar.
    in.totals.emplace_back(view.totalGross());
    in.totals.emplace_back(view.totalNet());
    in.totals.emplace_back(std::monostate());
    return in;
}

QString payrollWorkbookName(const QString& runNumber) {
    return QStringLiteral("payroll_") + runNumber;
}

} // namespace tamvoria
