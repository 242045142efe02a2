// What the employee detail does: a new advance, the end-of-service
// settlement, the end of service and the reactivation, each on the database
// worker. The employee and the advances come back through their providers.
#include "core/logger.h"
#include "core/ui_thread_future.h"
#include "core/utils/friendly_error.h"
#include "core/utils/future_coro.h"
#include "database/app_database.h"
#include "presentation/screens/employees/employee_detail_screen.h"
#include "presentation/screens/employees/employee_dialogs.h"
#include "presentation/widgets/common/screen_parts.h"
#include "providers/providers.h"

namespace tamvoria {

namespace {

// A failed write shows "خطأ: " and the service's sentence.
void showFailure(QWidget* screen, QFuture<void>& done) {
    // The job gives no value, so its result is read only to bring an error thrown on the worker
    // over to the UI thread, where it can be shown.
    try {
        future_coro::resultOf(done);
    } catch (...) {
        showEmployeesError(screen, employeesErrorText(std::current_exception()));
    }
}

} // namespace

void EmployeeDetailScreen::newAdvance() {
    if (!_employee)
        return;
    // With the screen as context, the answer is handled on its thread, and not at all if the
    // screen is destroyed while the dialog is open.
    askNewAdvance(this, _locale).then(this, [this](std::optional<NewAdvance> advance) {
        // An empty answer means cancelled. The employee is checked again because follow() may have
        // cleared it while the dialog was open.
        if (!advance || !_employee)
            return;
        auto db = holdValue(_container, databaseProvider);
        auto payroll = holdValue(_container, payrollServiceProvider);
        // The job runs on the worker, so it takes copies of the employee and the advance; follow()
        // may replace _employee in the meantime.
        onUiThread(db->run([payroll, employee = *_employee, advance = *advance] {
            payroll->giveAdvance(employee, advance);
        })).then(this, [this](QFuture<void> done) { showFailure(this, done); });
    });
}

void EmployeeDetailScreen::settleEndOfService() {
    if (!_employee)
        return;
    auto db = holdValue(_container, databaseProvider);
    auto payroll = holdValue(_container, payrollServiceProvider);
    onUiThread(db->run([payroll, id = _employeeId] {
        // Both figures come from one job, so a failure of either read ends in the same catch. The
        // first is the provision, the second the advances still owed: a pair of 900 and 50 opens
        // the dialog with provision 900 and advances 50.
        return std::pair(payroll->accruedEndOfService(id), payroll->employees().outstandingAdvances(id));
    })).then(this, [this](QFuture<std::pair<double, double>> read) {
        std::pair<double, double> figures;
        try {
            figures = future_coro::resultOf(read);
        } catch (...) {
            // Stopping here keeps the dialog from opening on the zeros that figures starts with.
            showEmployeesError(this, employeesErrorText(std::current_exception()));
            return;
        }
        if (!_employee)
            return;
        askEndOfServicePayout(this, _locale,
                              {.entitlement = entitlement(),
                               .provision = figures.first,
                               .outstandingAdvances = figures.second,
                               .currency = _currency})
            .then(this, [this](std::optional<EndOfServicePayout> payout) {
                if (!payout || !_employee)
                    return;
                auto db = holdValue(_container, databaseProvider);
                auto payroll = holdValue(_container, payrollServiceProvider);
                // Only the amount and the method from the dialog go to the service; the figures
                // shown there are not passed on.
                onUiThread(db->run([payroll, employee = *_employee, payout = *payout] {
                    payroll->settleEndOfService(employee, payout);
                })).then(this, [this](QFuture<void> done) { showFailure(this, done); });
            });
    });
}

void EmployeeDetailScreen::toggleStatus() {
    if (!_employee)
        return;
    auto db = holdValue(_container, databaseProvider);
    auto repository = holdValue(_container, employeeRepositoryProvider);
    const auto unreported = [](QFuture<void> done) {
        // The screen keeps showing the employee as stored; the cause goes to the log.
        try {
            future_coro::resultOf(done);
        } catch (...) {
            Logger::warning(QStringLiteral("Changing an employee's service failed"),
                            friendlyError(std::current_exception()));
        }
    };
    // Any status other than "active" is reactivated, at once and without a question.
    // showEmployee() picks the menu text by the same test, so the two must change together.
    if (_employee->status != u"active") {
        onUiThread(db->run([repository, id = _employeeId] {
            repository->reactivate(id);
        })).then(this, unreported);
        return;
    }
    const QDate today = _container.read(clockProvider).now().date();
    // A hire date still to come opens the calendar on that day, the nearest one offered.
    pickEmployeesDate(_container, this, _locale, today, _employee->hireDate.date(), today.addDays(365),
                      text(QStringLiteral(u"تاريخ انتهاء الخدمة")))
        .then(this, [this, db, repository, unreported](std::optional<QDate> day) {
            if (!day)
                return;
            // The service ends at the start of the picked day: choosing 31 May stores 31 May 00:00
            // local time.
            onUiThread(db->run([repository, id = _employeeId, end = QDateTime(*day, QTime(0, 0))] {
                repository->terminate(id, end);
            })).then(this, unreported);
        });
}

} // namespace tamvoria
