// What the payroll run sheet does: the cell commits, approval, payment and
// deletion of the run on the database worker, and the payslips and the
// workbook built off the UI thread and handed to the platform.
#include "core/config/currencies.h"
#include "core/platform/date_picker.h"
#include "core/services/excel_service.h"
#include "core/services/pdf_service/pdf_service.h"
#include "core/ui_thread_future.h"
#include "core/utils/friendly_error.h"
#include "core/utils/future_coro.h"
#include "database/app_database.h"
#include "presentation/screens/employees/payroll_presentation.h"
#include "presentation/screens/employees/payroll_run_detail_screen.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/document_progress_dialog.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/common/workbook_share.h"
#include "providers/pdf_delivery_provider.h"
#include "providers/providers.h"
#include "tables/tenants.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace tamvoria {

// Carries out what the user asks of the run on screen. Edits, approval, payment and deletion go
// through runWrite, which starts the work on the database, counts it in _busy, and comes back to
// the UI thread to report a failure or run a follow-up. Approval, payment and deletion first need
// a loaded _view, no write under way and a confirmed question. Payslips and the workbook leave the
// run as it is: they take a copy of the figures from _view on the UI thread and build the file
// from that copy in the background.
void PayrollRunDetailScreen::runWrite(std::function<QFuture<void>()> start, std::function<void()> onSuccess) {
    // A count rather than a flag: cell edits may overlap, and the first one to finish must not
    // clear the busy state of the others.
    ++_busy;
    refreshBusy();
    QFuture<void> write;
    try {
        // start() runs here on the calling thread and may throw before there is a future; the
        // count is then taken back at once, since no continuation will do it.
        write = start();
    } catch (...) {
        --_busy;
        refreshBusy();
        showEmployeesError(this, friendlyError(std::current_exception()));
        return;
    }
    // The continuation takes the future itself, not its value, so it also runs after a failure.
    // With `this` as context it is dropped if the screen is destroyed first.
    onUiThread(write).then(this, [this, onSuccess = std::move(onSuccess)](QFuture<void> done) {
        // Released before the result is looked at, so a failed write frees the buttons just as a
        // successful one does.
        --_busy;
        refreshBusy();
        try {
            future_coro::resultOf(done);
        } catch (...) {
            showEmployeesError(this, friendlyError(std::current_exception()));
            return;
        }
        // Kept last because the follow-up may close this screen; nothing after it touches a
        // member.
        if (onSuccess)
            onSuccess();
    });
}

void PayrollRunDetailScreen::updateAmount(const QString& lineId, PayrollAmount amount, double value) {
    // The lambdas hold the database and the service themselves, so a write already queued does not
    // depend on this screen staying open.
    auto db = holdValue(_container, databaseProvider);
    auto payroll = holdValue(_container, payrollServiceProvider);
    // The worker runs the commits in the order they were made, each on the
    // line as stored then, so two quick edits of one line both stay.
    runWrite([db, payroll, lineId, amount, value] {
        return db->run(
            [payroll, lineId, amount, value] { payroll->updateLineAmount(lineId, amount, value); });
    });
}

void PayrollRunDetailScreen::approve() {
    // The question quotes totals from _view, and a pending edit could still change them, so
    // approval waits until no write is running.
    if (!_view || isBusy())
        return;
    const QString body = text(QStringLiteral(u"الإجمالي:")) + u' ' + money(_view->totalGross()) +
                         QStringLiteral(" · ") + text(QStringLiteral(u"الصافي:")) + u' ' +
                         money(_view->totalNet()) + u'\n' +
                         text(QStringLiteral(u"سيُنشأ قيد استحقاق الرواتب ومخصص نهاية الخدمة وتُخصم السلف. "
                                             u"لا يمكن التعديل بعد الاعتماد."));
    confirmEmployeesAction(this, _locale, text(QStringLiteral(u"اعتماد مسير الرواتب")), body,
                           QStringLiteral("payrollApproveDialog"))
        .then(this, [this](bool yes) {
            if (!yes)
                return;
            auto db = holdValue(_container, databaseProvider);
            auto payroll = holdValue(_container, payrollServiceProvider);
            runWrite(
                [db, payroll, id = _runId] { return db->run([payroll, id] { payroll->approveRun(id); }); });
        });
}

void PayrollRunDetailScreen::pay() {
    if (!_view || isBusy())
        return;
    const QDate today = _container.read(clockProvider).now().date();
    // The earliest payment date is the first day of the run's month and the latest is 60 days from
    // now: on 28 March 2025 a March run can be dated from 1 March to 27 May.
    const QDate first(int(_view->run.periodYear), int(_view->run.periodMonth), 1);
    const QDate last = today.addDays(60);
    // One question, with its date on it: today, or for a run of a month still
    // to come its first day, the nearest one offered; a tap on it picks another.
    auto day = std::make_shared<QDate>(datePickerStartDay(today, first, last, today));
    const QString body = text(QStringLiteral(u"المبلغ:")) + u' ' + money(_view->totalNet()) + u'\n' +
                         text(QStringLiteral(u"يُقيَّد من الصندوق أو البنك حسب طريقة صرف كل موظف."));
    // Passed to the dialog as a builder. The date lives in the shared `day`, since pay() has
    // returned long before the button is tapped or the question answered.
    const auto addDate = [this, day, first, last](AppDialog* dialog) {
        dialog->body()->addWidget(styledLabel(text(QStringLiteral(u"تاريخ صرف الرواتب")),
                                              TextStyle::bodySmall, dialog, mutedTextColor(dialog)));
        auto* date = new QPushButton(AppIcons::icon(AppIcon::calendarToday, 18, primaryColor(dialog)),
                                     employeeDateText(*day), dialog);
        date->setObjectName(QStringLiteral("payrollPayDate"));
        date->setProperty("variant", QStringLiteral("outlined"));
        // Enter answers the question, never opens the chooser.
        date->setAutoDefault(false);
        dialog->body()->addWidget(date, 0, Qt::AlignLeading);
        // The chooser's answer is tied to the button, so one that arrives after the dialog is gone
        // is dropped instead of reaching a deleted widget.
        QObject::connect(date, &QPushButton::clicked, dialog, [this, day, first, last, dialog, date] {
            pickEmployeesDate(_container, dialog, _locale, *day, first, last,
                              text(QStringLiteral(u"تاريخ صرف الرواتب")))
                .then(date, [day, date](std::optional<QDate> picked) {
                    if (!picked)
                        return; // a cancelled chooser keeps the date
                    *day = *picked;
                    date->setText(employeeDateText(*day));
                });
        });
    };
    confirmEmployeesAction(this, _locale, text(QStringLiteral(u"صرف الرواتب")), body,
                           QStringLiteral("payrollPayDialog"), QString(), addDate)
        .then(this, [this, day](bool yes) {
            // The run may have disappeared while the question was open; followRun clears _view
            // then.
            if (!yes || !_view)
                return;
            auto db = holdValue(_container, databaseProvider);
            auto payroll = holdValue(_container, payrollServiceProvider);
            // Reads the chosen date only now, after the confirmation, and stores it as local
            // midnight of that day.
            runWrite([db, payroll, id = _runId, paidOn = QDateTime(*day, QTime(0, 0))] {
                return db->run([payroll, id, paidOn] { payroll->payRun(id, paidOn); });
            });
        });
}

void PayrollRunDetailScreen::remove() {
    if (!_view || isBusy())
        return;
    confirmEmployeesAction(this, _locale, text(QStringLiteral(u"حذف المسودة")),
                           text(QStringLiteral(u"سيُحذف مسير الرواتب.")),
                           QStringLiteral("payrollDeleteDialog"))
        .then(this, [this](bool yes) {
            if (!yes)
                return;
            auto db = holdValue(_container, databaseProvider);
            auto payroll = holdValue(_container, payrollServiceProvider);
            // A refused deletion leaves the sheet open with its message.
            runWrite([db, payroll,
                      id = _runId] { return db->run([payroll, id] { payroll->deleteDraftRun(id); }); },
                     [this] {
                         // An empty std::function throws when called, hence the check.
                         if (_navigation.close)
                             _navigation.close();
                     });
        });
}

namespace {

// A coroutine, so its arguments are taken by value: they live in its frame across each co_await,
// where references to the caller's objects could dangle.
QFuture<MadeDocument> makePayslips(std::shared_ptr<AppDatabase> db, std::vector<PayslipPdfData> slips,
                                   QString fileName, std::shared_ptr<PdfJob> job) {
    QFuture<std::optional<Tenant>> read = db->run([db] { return db->getCurrentTenant(); });
    const std::optional<Tenant> tenant = co_await read;
    std::optional<QString> company;
    if (tenant) {
        // The Arabic company name wins unless it is missing or blank, then the other name is used;
        // with both blank, or no tenant, the payslips get no company name.
        const QString arabic = tenant->companyNameAr.value_or(QString()).trimmed();
        if (!arabic.isEmpty())
            company = arabic;
        else if (!tenant->companyName.trimmed().isEmpty())
            company = tenant->companyName;
    }
    // The job goes along with the drawing so the progress card can follow and stop that part.
    QFuture<QByteArray> pdf =
        PdfService::inBackground([company, slips] { return PdfService::generatePayslipsPdf(company, slips); }, job);
    const QByteArray bytes = co_await pdf;
    co_return MadeDocument{bytes, fileName};
}

} // namespace

// Turns the lines into payslips before anything is started, so a run that changes meanwhile does
// not mix old and new figures in one document. A run without lines has nothing to print and is
// ignored.
void PayrollRunDetailScreen::payslips() {
    if (!_view || _view->lines.empty())
        return;
    // A run of many employees takes a while: the card follows it and can call it off.
    makeLongDocument({.progressName = QStringLiteral("payslipsProgress"),
                      .actions = {.screen = this,
                                  .platform = &_container.read(pdfDeliveryPlatformProvider),
                                  .clock = &_container.read(clockProvider),
                                  .locale = _locale},
                      .make =
                          [db = holdValue(_container, databaseProvider), slips = payrollPayslips(*_view, _currency),
                           fileName = payslipsFileName(_view->run.runNumber)](std::shared_ptr<PdfJob> job) {
                              return makePayslips(db, slips, fileName, std::move(job));
                          },
                      .failed = [this](const QString& reason) { showEmployeesError(this, reason); }});
}

void PayrollRunDetailScreen::exportSheet() {
    if (!_view)
        return;
    // Copied out of _view here, because the background thread must not read members that the UI
    // thread can replace. Unlike payslips(), a run without lines is exported too, with just its
    // totals row.
    const PayrollWorkbookInput input = payrollWorkbookInput(*_view);
    const QString name = payrollWorkbookName(input.runNumber);
    // Building and writing the workbook happen off the UI thread; only the hand-over is here.
    onUiThread(QtConcurrent::run([input, name, decimals = currencyFor(_currency).decimals] {
        const QByteArray bytes = ExcelService::generatePayrollExcel(input.period, input.rows, input.runNumber,
                                                                    input.totals, decimals);
        return ExcelService::saveExcel(bytes, name);
    })).then(this, [this, name](QFuture<QString> saved) {
        try {
            // Rethrows a failure from building or saving, so both end in the catch below along
            // with any error while sharing.
            const QString path = future_coro::resultOf(saved);
            PdfDeliveryPlatform& platform = _container.read(pdfDeliveryPlatformProvider);
            platform.shareFile(path, name);
            announceSavedFile(this, platform, path);
        } catch (...) {
            showEmployeesError(this, friendlyError(std::current_exception()));
        }
    });
}

} // namespace tamvoria
