// What the payroll run sheet does: the cell commits, approval, payment and
// deletion of the run on the database worker, and the payslips and the
// workbook built off the UI thread and handed to the platform.
#include "core/config/currencies.h"
#include "core/services/excel_service.h"
#include "core/services/pdf_service/pdf_service.h"
#include "core/utils/friendly_error.h"
#include "core/utils/future_coro.h"
#include "database/app_database.h"
#include "presentation/screens/employees/payroll_presentation.h"
#include "presentation/screens/employees/payroll_run_detail_screen.h"
#include "presentation/widgets/common/document_progress_dialog.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/common/workbook_share.h"
#include "providers/pdf_delivery_provider.h"
#include "providers/providers.h"
#include "tables/tenants.h"

#include <QtConcurrent/QtConcurrentRun>

namespace tamvoria {

void PayrollRunDetailScreen::runWrite(std::function<QFuture<void>()> start, std::function<void()> onSuccess) {
    ++_busy;
    refreshBusy();
    QFuture<void> write;
    try {
        write = start();
    } catch (...) {
        --_busy;
        refreshBusy();
        showEmployeesError(this, friendlyError(std::current_exception()));
        return;
    }
    write.then(this, [this, onSuccess = std::move(onSuccess)](QFuture<void> done) {
        --_busy;
        refreshBusy();
        try {
            future_coro::resultOf(done);
        } catch (...) {
            showEmployeesError(this, friendlyError(std::current_exception()));
            return;
        }
        if (onSuccess)
            onSuccess();
    });
}

void PayrollRunDetailScreen::updateAmount(const QString& lineId, PayrollAmount amount, double value) {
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
    // A run of a month still to come opens on its first day, the nearest one offered.
    pickEmployeesDate(_container, this, _locale, today,
                      QDate(int(_view->run.periodYear), int(_view->run.periodMonth), 1), today.addDays(60),
                      text(QStringLiteral(u"تاريخ صرف الرواتب")))
        .then(this, [this](std::optional<QDate> day) {
            if (!day || !_view)
                return;
            const QString body = text(QStringLiteral(u"المبلغ:")) + u' ' + money(_view->totalNet()) + u'\n' +
                                 text(QStringLiteral(u"يُقيَّد من الصندوق أو البنك حسب طريقة صرف كل موظف."));
            confirmEmployeesAction(this, _locale, text(QStringLiteral(u"صرف الرواتب")), body,
                                   QStringLiteral("payrollPayDialog"))
                .then(this, [this, paidOn = QDateTime(*day, QTime(0, 0))](bool yes) {
                    if (!yes)
                        return;
                    auto db = holdValue(_container, databaseProvider);
                    auto payroll = holdValue(_container, payrollServiceProvider);
                    runWrite([db, payroll, id = _runId, paidOn] {
                        return db->run([payroll, id, paidOn] { payroll->payRun(id, paidOn); });
                    });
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
                         if (_navigation.close)
                             _navigation.close();
                     });
        });
}

void PayrollRunDetailScreen::payslips() {
    if (!_view || _view->lines.empty())
        return;
    auto db = holdValue(_container, databaseProvider);
    const std::vector<PayslipPdfData> slips = payrollPayslips(*_view, _currency);
    const QString fileName = payslipsFileName(_view->run.runNumber);
    // A run of many employees takes a while: the card follows it and can call it off.
    auto job = std::make_shared<PdfJob>();
    QPointer<DocumentProgressDialog> progress =
        new DocumentProgressDialog(this, QStringLiteral("payslipsProgress"), job, _locale);
    progress->open();
    const auto fail = [this, progress, job](const std::exception_ptr& error) {
        if (progress)
            progress->finish();
        if (!job->isCancelled())
            showEmployeesError(this, friendlyError(error));
    };
    db->run([db] {
          return db->getCurrentTenant();
      }).then(this, [this, slips, fileName, job, progress, fail](QFuture<std::optional<Tenant>> read) {
        std::optional<QString> company;
        try {
            if (const auto tenant = future_coro::resultOf(read)) {
                const QString arabic = tenant->companyNameAr.value_or(QString()).trimmed();
                if (!arabic.isEmpty())
                    company = arabic;
                else if (!tenant->companyName.trimmed().isEmpty())
                    company = tenant->companyName;
            }
        } catch (...) {
            fail(std::current_exception());
            return;
        }
        PdfService::inBackground([company, slips] { return PdfService::generatePayslipsPdf(company, slips); },
                                 job)
            .then(this, [this, fileName, job, progress, fail](QFuture<QByteArray> made) {
                QByteArray bytes;
                try {
                    bytes = future_coro::resultOf(made);
                } catch (...) {
                    fail(std::current_exception());
                    return;
                }
                if (progress)
                    progress->finish();
                if (job->isCancelled())
                    return;
                PdfService::showPdfActions({.screen = this,
                                            .platform = &_container.read(pdfDeliveryPlatformProvider),
                                            .clock = &_container.read(clockProvider),
                                            .locale = _locale},
                                           fileName, bytes);
            });
    });
}

void PayrollRunDetailScreen::exportSheet() {
    if (!_view)
        return;
    const PayrollWorkbookInput input = payrollWorkbookInput(*_view);
    const QString name = payrollWorkbookName(input.runNumber);
    // Building and writing the workbook happen off the UI thread; only the hand-over is here.
    QtConcurrent::run([input, name] {
        const QByteArray bytes =
            ExcelService::generatePayrollExcel(input.period, input.rows, input.runNumber, input.totals);
        return ExcelService::saveExcel(bytes, name);
    }).then(this, [this, name](QFuture<QString> saved) {
        try {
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
