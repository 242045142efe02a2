// The row builders follow the documents' tables cell by cell; the exports are
// coroutines that look whether the screen is still there after every wait.
#include "presentation/screens/reports/report_export.h"
#include "date_format/date_pattern.h"

#include "core/clock.h"
#include "core/config/currencies.h"
#include "core/localization/app_text.h"
#include "core/services/pdf_service/pdf_service.h"
#include "core/utils/friendly_error.h"
#include "core/utils/future_coro.h"
#include "database/app_database.h"
#include "presentation/screens/reports/report_items.h"
#include "presentation/screens/reports/report_style.h"
#include "presentation/widgets/common/busy_wait_dialog.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/common/workbook_share.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/ledger_providers.h"
#include "providers/pdf_delivery_provider.h"
#include "providers/provider_await.h"
#include "providers/providers.h"
#include "providers/startup_providers.h"
#include "tables/tenants.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QtConcurrent>

#include <cmath>

namespace tamvoria {

namespace {

// Turns the three financial reports into PDF tables and Excel workbooks and takes them from
// loading to delivery. Both exports derive provider keys from the chosen dates, wait for the
// report and the company's data, build the document in the background and then hand it over. The
// PDF path goes through the table builders, which need only their arguments, while the Excel path
// passes the records to ExcelService. The screen is held by a guarded pointer because it can be
// closed during a wait, and failures end in one catch block per export, as a message on the screen
// if it still exists.
const QString kSeparator = QStringLiteral(" · ");

QString subtitleDate(const QDate& day) {
    return formatDisplayDate(day);
}

ReportPdfRow plainRow(std::vector<QString> cells) {
    return {std::move(cells), false, false};
}

// Keeps the three cells of the income statement and balance sheet tables, with the text in the
// middle one; the four-column trial balance does not use it.
ReportPdfRow headingRow(const QString& text) {
    return {{QString(), text, QString()}, true, true};
}

// The group's heading, its lines (indented by three spaces) and its total.
void groupRows(std::vector<ReportPdfRow>& rows, const std::vector<ReportLine>& lines, const QString& heading,
               const QString& totalLabel, const QString& currency) {
    // Heading and total are written even for a group without lines, so the table keeps its shape
    // and the total is then that of an empty list.
    rows.push_back(plainRow({QString(), heading, QString()}));
    for (const ReportLine& line : lines)
        rows.push_back(
            plainRow({line.accountCode,
                      QStringLiteral("   ") + reportAccountName(line.accountNameAr, line.accountName),
                      formatMoney(currency, line.balance)}));
    // The total is summed from the very lines printed above it, not taken from a figure of the
    // report.
    rows.push_back({{QString(), totalLabel, formatMoney(currency, plainSum(lines))}, true, false});
}

struct CompanyRead {
    std::optional<Tenant> company;
    QString currency;
};

// Fetches the tenant record and the currency in one database run. The cast is unchecked and relies
// on databaseProvider holding an AppDatabase; the captured shared pointer keeps the database alive
// until the run is over.
QFuture<CompanyRead> readCompany(ProviderContainer& container) {
    auto db = std::static_pointer_cast<AppDatabase>(container.readKey(databaseProvider.key()));
    return db->run([db] { return CompanyRead{db->getCurrentTenant(), readCompanyCurrency(*db)}; });
}

// The key is the start of the day, without a time of its own, so equal dates give equal provider
// keys.
QDateTime asOfKey(const ReportDates& dates) {
    return dates.asOfDate().startOfDay();
}

// A missing start stays missing in the key instead of becoming some default date.
IncomeStatementArgs incomeKey(const ReportDates& dates) {
    const IncomePeriod period = dates.incomePeriod();
    return {period.from ? std::optional(period.from->startOfDay()) : std::nullopt, period.to.startOfDay()};
}

// The report of the tab for the screen's keys, or the missing-report error.
template <class Record> Record present(const std::optional<Record>& report, ReportTab tab) {
    // Throwing here lets each export treat a missing report like any other failure, in its own
    // catch block.
    if (!report)
        throw AppException(missingReportMessage(tab));
    return *report;
}

// Needs a living widget, so callers test their guarded pointer first.
void showResult(QWidget* screen, const QString& text, bool ok) {
    SnackBar::show(
        screen, {.text = text, .tone = ok ? MessageTone::success : MessageTone::error, .durationMs = 4000});
}

} // namespace

// Gives the name without an extension, as the PDF path adds its own. The date is written year
// first, for example "trial_balance_2026-03-13", so names of one report sort by date.
QString reportFileStem(ReportTab tab, const ReportDates& dates) {
    switch (tab) {
    case ReportTab::trialBalance:
        return QStringLiteral("trial_balance_") + dates.asOfDate().toString(QStringLiteral("yyyy-MM-dd"));
    case ReportTab::incomeStatement:
        // An income statement is named after the last day of its period; the start does not
        // appear.
        return QStringLiteral("income_statement_") +
               dates.incomePeriod().to.toString(QStringLiteral("yyyy-MM-dd"));
    case ReportTab::balanceSheet:
        return QStringLiteral("balance_sheet_") + dates.asOfDate().toString(QStringLiteral("yyyy-MM-dd"));
    }
    return {};
}

// The text travels inside the exception and is looked up in the user's language only where the
// export shows it.
QString missingReportMessage(ReportTab tab) {
    switch (tab) {
    case ReportTab::trialBalance:
        return QStringLiteral("لا توجد بيانات ميزان المراجعة");
    case ReportTab::incomeStatement:
        return QStringLiteral("لا توجد بيانات قائمة الدخل");
    case ReportTab::balanceSheet:
        return QStringLiteral("لا توجد بيانات الميزانية العمومية");
    }
    return {};
}

// Four cells per row, matching the four headers; the indexes in numericColumns count from zero, so
// 2 and 3 are debit and credit.
TableReportPdfInput trialBalancePdfTable(const TrialBalance& tb, const QDate& asOf, const QString& currency) {
    TableReportPdfInput in;
    in.title = QStringLiteral("ميزان المراجعة");
    in.subtitle = QStringLiteral("حتى ") + subtitleDate(asOf) + kSeparator + currency;
    in.headers = {QStringLiteral("الرمز"), QStringLiteral("الحساب"), QStringLiteral("مدين"),
                  QStringLiteral("دائن")};
    in.numericColumns = {2, 3};
    // Only amounts above zero are printed: an entry with debit 500 and credit 0 shows 500 in one
    // column and a blank in the other. The totals row does not use this, so a zero total is still
    // written.
    const auto amount = [&](double v) { return v > 0 ? formatMoney(currency, v) : QString(); };
    for (const TrialBalanceEntry& e : tb.entries)
        in.rows.push_back(plainRow({e.accountCode, reportAccountName(e.accountNameAr, e.accountName),
                                    amount(e.debit), amount(e.credit)}));
    // The totals come from the report itself and are not added up from the rows.
    in.rows.push_back({{QString(), QStringLiteral("المجموع"), formatMoney(currency, tb.totalDebit),
                        formatMoney(currency, tb.totalCredit)},
                       true,
                       true});
    return in;
}

TableReportPdfInput incomeStatementPdfTable(const IncomeStatement& s, const IncomePeriod& period,
                                            const QString& currency) {
    TableReportPdfInput in;
    in.title = QStringLiteral("قائمة الدخل");
    // Without a start the place after the first word stays empty; the end is always printed.
    in.subtitle = QStringLiteral("من ") + (period.from ? subtitleDate(*period.from) : QString()) +
                  QStringLiteral(" إلى") + u' ' + subtitleDate(period.to) + kSeparator + currency;
    in.headers = {QStringLiteral("الرمز"), QStringLiteral("البيان"), QStringLiteral("المبلغ")};
    in.numericColumns = {2};
    // Appends straight to in.rows, so the calls below must stand in the order of the printed page.
    const auto lines = [&](const std::vector<ReportLine>& list) {
        for (const ReportLine& line : list)
            in.rows.push_back(
                plainRow({line.accountCode, reportAccountName(line.accountNameAr, line.accountName),
                          formatMoney(currency, line.balance)}));
    };
    in.rows.push_back(headingRow(QStringLiteral("الإيرادات")));
    lines(s.revenues);
    in.rows.push_back({{QString(), QStringLiteral("إجمالي الإيرادات"), formatMoney(currency, s.totalRevenue)},
                       true,
                       false});
    in.rows.push_back(headingRow(QStringLiteral("المصروفات")));
    lines(s.expenses);
    in.rows.push_back(
        {{QString(), QStringLiteral("إجمالي المصروفات"), formatMoney(currency, s.totalExpenses)},
         true,
         false});
    // Net is worked out from the two totals. Revenue 1000 and expenses 1200 give -200, printed as
    // a loss of 200: the label carries the sign, hence the absolute value. Exactly zero counts as
    // a profit.
    const double net = s.totalRevenue - s.totalExpenses;
    in.rows.push_back({{QString(), net >= 0 ? QStringLiteral("صافي الربح") : QStringLiteral("صافي الخسارة"),
                        formatMoney(currency, std::abs(net))},
                       true,
                       true});
    return in;
}

// Assets come first, then liabilities, then equity. Each group sums its own lines, whereas the
// total of all assets is the report's own figure.
TableReportPdfInput balanceSheetPdfTable(const BalanceSheet& b, const QDate& asOf, const QString& currency) {
    TableReportPdfInput in;
    in.title = QStringLiteral("الميزانية العمومية");
    in.subtitle = QStringLiteral("كما في ") + subtitleDate(asOf) + kSeparator + currency;
    in.headers = {QStringLiteral("الرمز"), QStringLiteral("البيان"), QStringLiteral("المبلغ")};
    in.numericColumns = {2};
    in.rows.push_back(headingRow(QStringLiteral("الأصول")));
    groupRows(in.rows, b.currentAssets(), QStringLiteral("الأصول المتداولة"),
              QStringLiteral("إجمالي الأصول المتداولة"), currency);
    groupRows(in.rows, b.nonCurrentAssets(), QStringLiteral("الأصول الثابتة (غير المتداولة)"),
              QStringLiteral("إجمالي الأصول الثابتة"), currency);
    in.rows.push_back(
        {{QString(), QStringLiteral("إجمالي الأصول"), formatMoney(currency, b.totalAssets)}, true, true});
    in.rows.push_back(headingRow(QStringLiteral("الخصوم / الالتزامات")));
    groupRows(in.rows, b.currentLiabilities(), QStringLiteral("الالتزامات المتداولة"),
              QStringLiteral("إجمالي الالتزامات المتداولة"), currency);
    groupRows(in.rows, b.nonCurrentLiabilities(), QStringLiteral("الالتزامات طويلة الأجل"),
              QStringLiteral("إجمالي الالتزامات طويلة الأجل"), currency);
    in.rows.push_back(headingRow(QStringLiteral("حقوق الملكية")));
    // Equity has no subgroups, so its lines go in directly, without the indent and the subtotal
    // that groupRows adds.
    for (const ReportLine& line : b.equity)
        in.rows.push_back(plainRow({line.accountCode, reportAccountName(line.accountNameAr, line.accountName),
                                    formatMoney(currency, line.balance)}));
    // The net income gets its own row here, as it is not one of the equity lines.
    in.rows.push_back(
        plainRow({QString(), QStringLiteral("الأرباح المحتجزة"), formatMoney(currency, b.netIncome)}));
    // Net income is added beside totalEquity, in step with the separate row above: liabilities
    // 600, equity 300 and net income 100 close at 1000, to be compared with total assets.
    in.rows.push_back({{QString(), QStringLiteral("إجمالي الالتزامات وحقوق الملكية"),
                        formatMoney(currency, b.totalLiabilities + b.totalEquity + b.netIncome)},
                       true,
                       true});
    return in;
}

// Each entry carries the plain account name first, then the display name chosen from the Arabic
// and plain ones, then the balance. The order of the lines is kept.
std::vector<IncomeStatementEntry> workbookEntries(const std::vector<ReportLine>& lines) {
    std::vector<IncomeStatementEntry> entries;
    entries.reserve(lines.size());
    for (const ReportLine& line : lines)
        entries.push_back(
            {line.accountName, reportAccountName(line.accountNameAr, line.accountName), line.balance});
    return entries;
}

// The parameters are taken by value because a coroutine outlives the call that starts it;
// references to the caller's objects could dangle after the first wait.
QFuture<void> exportReportExcel(ScreenContext context, QPointer<QWidget> screen, ReportTab tab,
                                ReportDates dates) {
    // The wait card is opened over the screen, so without a screen there is nothing to start.
    if (!screen)
        co_return;
    ProviderContainer& container = context.container;
    // The modal card of the Excel path; only the export closes it.
    QPointer<BusyWaitDialog> waiting = new BusyWaitDialog(screen, QStringLiteral("excelExportWait"),
                                                          AppText::of(context.locale, QStringLiteral("جاري إنشاء ملف Excel...")));
    waiting->open();
    try {
        // The company and its currency's decimals.
        std::function<QByteArray(const std::optional<Tenant>&, int)> build;
        // Each branch loads its report and stores a build function for it, so that the company
        // read and the saving below are written once for all three. The functions capture copies,
        // as they run later on another thread.
        if (tab == ReportTab::trialBalance) {
            QFuture<std::optional<TrialBalance>> reading =
                loadedValue(container, trialBalanceReportProvider(asOfKey(dates)));
            const TrialBalance tb = present(co_await reading, tab);
            build = [tb](const std::optional<Tenant>& company, int decimals) {
                return ExcelService::generateTrialBalanceExcel(
                    company ? company->companyName : QStringLiteral("TAMVORIA"),
                    company ? company->companyNameAr : std::nullopt, tb, decimals);
            };
        } else if (tab == ReportTab::incomeStatement) {
            QFuture<std::optional<IncomeStatement>> reading =
                loadedValue(container, incomeStatementProvider(incomeKey(dates)));
            const IncomeStatement s = present(co_await reading, tab);
            const IncomePeriod period = dates.incomePeriod();
            build = [s, period](const std::optional<Tenant>& company, int decimals) {
                return ExcelService::generateIncomeStatementExcel(
                    company ? company->companyName : QStringLiteral("TAMVORIA"),
                    company ? company->companyNameAr : std::nullopt, accountingEquationFor(s),
                    workbookEntries(s.expenses), period.from.value_or(period.to), workbookEntries(s.revenues),
                    period.to, decimals);
            };
        } else {
            QFuture<std::optional<BalanceSheet>> reading =
                loadedValue(container, balanceSheetProvider(asOfKey(dates)));
            const BalanceSheet b = present(co_await reading, tab);
            const QDate asOf = dates.asOfDate();
            build = [b, asOf](const std::optional<Tenant>& company, int decimals) {
                return ExcelService::generateBalanceSheetExcel(
                    asOf, workbookEntries(b.assets),
                    company ? company->companyName : QStringLiteral("TAMVORIA"),
                    company ? company->companyNameAr : std::nullopt, accountingEquationFor(b),
                    workbookEntries(b.equity), workbookEntries(b.liabilities), decimals);
            };
        }
        // Read after the report: a missing report throws first and saves this database run.
        QFuture<CompanyRead> companyRead = readCompany(container);
        const CompanyRead company = co_await companyRead;
        // Fetched before the background work starts; the worker captures the shared pointer, which
        // keeps the platform alive while its documents folder is asked for.
        const std::shared_ptr<PdfDeliveryPlatform> platform =
            holdValue(container, pdfDeliveryPlatformProvider);
        const QString name = reportFileStem(tab, dates);
        // Generating and writing the workbook both happen off the UI thread, so the wait card can
        // keep repainting. The worker receives copies and touches no widget.
        QFuture<QString> written = QtConcurrent::run([build, company, platform, name] {
            return ExcelService::saveExcel(build(company.company, currencyFor(company.currency).decimals),
                                           name, platform->documentsFolder());
        });
        const QString path = co_await written;
        // Sharing does not depend on the screen: a file that has been written is passed on even if
        // the user has left meanwhile.
        platform->shareFile(path, name);
        // The card closes before the result is announced. Its pointer is guarded as well, since
        // the card can disappear along with the screen.
        if (waiting)
            waiting->finish();
        if (screen)
            announceSavedFile(screen, *platform, path, QStringLiteral("✅ تم تصدير التقرير بنجاح"));
    } catch (...) {
        // The card has to be closed on this path too, or it would stay over the screen after a
        // failure. If the screen is gone, the failure ends here without a message.
        if (waiting)
            waiting->finish();
        if (screen)
            showResult(screen,
                       AppText::of(context.locale, QStringLiteral("❌ خطأ في التصدير: ")) +
                           AppText::of(context.locale, friendlyError(std::current_exception())),
                       false);
    }
}

// Takes its arguments by value for the same reason as the Excel export, but opens no wait card and
// therefore needs no screen until the first wait is over.
QFuture<void> exportReportPdf(ScreenContext context, QPointer<QWidget> screen, ReportTab tab,
                              ReportDates dates) {
    ProviderContainer& container = context.container;
    try {
        // The company comes first here, because the table builders need its currency to format the
        // amounts.
        QFuture<CompanyRead> companyRead = readCompany(container);
        const CompanyRead company = co_await companyRead;
        // With the screen closed there is nobody to offer the PDF to, so the report is not even
        // loaded.
        if (!screen)
            co_return;
        TableReportPdfInput input;
        if (tab == ReportTab::trialBalance) {
            QFuture<std::optional<TrialBalance>> reading =
                loadedValue(container, trialBalanceReportProvider(asOfKey(dates)));
            input = trialBalancePdfTable(present(co_await reading, tab), dates.asOfDate(), company.currency);
        } else if (tab == ReportTab::incomeStatement) {
            QFuture<std::optional<IncomeStatement>> reading =
                loadedValue(container, incomeStatementProvider(incomeKey(dates)));
            input = incomeStatementPdfTable(present(co_await reading, tab), dates.incomePeriod(),
                                            company.currency);
        } else {
            QFuture<std::optional<BalanceSheet>> reading =
                loadedValue(container, balanceSheetProvider(asOfKey(dates)));
            input = balanceSheetPdfTable(present(co_await reading, tab), dates.asOfDate(), company.currency);
        }
        // The Arabic name wins when it is present and not empty, else the plain one is used.
        // Without a tenant record the field keeps its initial value.
        if (company.company)
            input.companyName = company.company->companyNameAr && !company.company->companyNameAr->isEmpty()
                                    ? *company.company->companyNameAr
                                    : company.company->companyName;
        // Printed at the company's clock, read here on the UI thread.
        const QDateTime printedAt = container.read(clockProvider).now();
        // The worker gets the moment as a plain value and wraps it in a fixed clock, so it never
        // reads the container from another thread.
        QFuture<QByteArray> making = PdfService::inBackground(
            [input, printedAt] { return PdfService::generateTableReportPdf(input, FixedClock(printedAt)); });
        const QByteArray bytes = co_await making;
        // Making the PDF takes time, so the screen is tested again before it is handed to the
        // actions as a plain pointer.
        if (!screen)
            co_return;
        const PdfActionsContext actions{.screen = screen,
                                        .platform = holdValue(container, pdfDeliveryPlatformProvider).get(),
                                        .locale = context.locale};
        QFuture<void> offered =
            PdfService::showPdfActions(actions, reportFileStem(tab, dates) + QStringLiteral(".pdf"), bytes);
        // Waiting inside the try block keeps a failure while offering the file within reach of the
        // handler below.
        co_await offered;
    } catch (...) {
        if (screen)
            showResult(screen,
                       QStringLiteral("❌ ") + AppText::of(context.locale, friendlyError(std::current_exception())),
                       false);
    }
}

} // namespace tamvoria
