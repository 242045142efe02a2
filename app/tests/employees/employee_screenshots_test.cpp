// The employee and payroll screens in the routed window: every route of the
// area opens its screen (none shows the pending page), and screenshots of the
// employees list, an employee's detail, the runs list, the run sheet as a
// draft and approved, in Arabic and English, light and dark, desktop and
// phone widths, with a payslip page rendered from its PDF.
#include "core/config/currencies.h"
#include "core/services/pdf_service/pdf_service.h"
#include "pdf_test_support.h"
#include "presentation/screens/employees/payroll_presentation.h"
#include "window_test_support.h"

#include <QScrollBar>
#include <QTableView>

namespace tamvoria::test {
namespace employee_screenshot_tests {

// Seeds a small staff, two advances and two payroll runs through the real repository and service,
// then drives the routed window by its router and checks or pictures what appears. seed() must
// come first, since the ids it returns make up the locations visited, and the router is used only
// once the guard shows its routed view. go() waits for a page to load, and shootDialog() works on
// the page the last go() reached.
class EmployeeScreenshotsTest : public WindowTest {
  protected:
    struct Seeded {
        QString employeeId;
        QString formerId;
        QString draftRunId;
        QString approvedRunId;
    };

    // Builds the data in date order by moving the clock forward, as the advances and runs are
    // given no day of their own. Its direct calls may use the database on this thread until it
    // returns.
    Seeded seed() {
        AllowDatabaseOnUiThread seeding;
        EmployeeRepository& staff = c().read(employeeRepositoryProvider);
        PayrollService& payroll = c().read(payrollServiceProvider);
        const auto hire = [&](const char16_t* name, const char16_t* job, const char16_t* dept, double basic,
                              double allowances, const char* method, const QDateTime& hired) {
            return staff.createEmployee(QStringLiteral("t1"), {.name = QString::fromUtf16(name),
                                                               .hireDate = hired,
                                                               .basicSalary = basic,
                                                               .allowances = allowances,
                                                               .paymentMethod = QString::fromLatin1(method),
                                                               .civilId = QStringLiteral("289031501234"),
                                                               .jobTitle = QString::fromUtf16(job),
                                                               .department = QString::fromUtf16(dept),
                                                               .phone = QStringLiteral("0912345678")});
        };
        const Employee fatima =
            hire(u"فاطمة عبد الرحيم", u"صيدلانية", u"الصيدلية", 150000, 20000, "bank", at(2021, 6, 1));
        const Employee omar = hire(u"عمر خالد", u"محاسب", u"الإدارة", 120000, 15000, "cash", at(2022, 1, 15));
        hire(u"منى صالح", u"كاشيرة", u"المبيعات", 90000, 10000, "cash", at(2023, 9, 1));
        const Employee left = hire(u"ياسر حسن", u"مندوب", u"المبيعات", 80000, 0, "cash", at(2020, 2, 1));
        staff.terminate(left.id, at(2025, 1, 31));
        clock.set(at(2025, 1, 5, 10));
        // At 10,000 a month, 30,000 takes three instalments; the second advance below names no
        // instalment and is paid by bank.
        payroll.giveAdvance(omar, {.amount = 30000, .monthlyInstallment = 10000});
        clock.set(at(2025, 2, 20, 10));
        payroll.giveAdvance(omar, {.paymentMethod = QStringLiteral("bank"), .amount = 12000});
        clock.set(at(2025, 3, 1, 9));
        // February is approved before March is created, which leaves one run in each state for the
        // two sheet scenes.
        const PayrollRun february = payroll.createRun(QStringLiteral("t1"), 2, 2025);
        payroll.approveRun(february.id);
        const PayrollRun march = payroll.createRun(QStringLiteral("t1"), 3, 2025);
        // The line ids are known only from the run read back. Its first line gets overtime and an
        // absence deduction entered by hand.
        const auto view = *payroll.getRun(march.id);
        payroll.updateLineAmount(view.lines.at(0).line.id, PayrollAmount::overtime, 5000);
        payroll.updateLineAmount(view.lines.at(0).line.id, PayrollAmount::absenceDeduction, 2500);
        // The fields go in by position: the draft is March and the approved run February, the
        // reverse of the order they were made in.
        return {omar.id, left.id, march.id, february.id};
    }

    // Returns once the page at the location has finished loading. The page must hold a widget
    // named loadingView, which counts as done when hidden; the page is asked for again on each
    // try, as the router may replace it meanwhile.
    void go(const QString& location) {
        window->router().go(location);
        settle();
        waitUntil([&] {
            QWidget* page = window->router().currentPage();
            return page &&
                   !page->findChild<QWidget*>(QStringLiteral("loadingView"), Qt::FindChildrenRecursively)
                        ->isVisible();
        });
        waitForReads();
    }
    QWidget* page() const { return window->router().currentPage(); }

    // Opens a dialog with the page's button `button` and writes its picture.
    void shootDialog(const char* button, const char* dialogName, const QString& scene) {
        auto* b = page()->findChild<QAbstractButton*>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr) << button;
        // click() has to return while the dialog is still open, so the dialog cannot be one that
        // the button's handler runs with exec().
        b->click();
        QDialog* d = dialogNamed(dialogName);
        ASSERT_NE(d, nullptr);
        settle();
        saveScreenshot(d, scene);
        // Rejected rather than accepted, so the pass in the other language finds the same
        // advances, settlement and runs.
        d->reject();
        settle();
    }
};

TEST_F(EmployeeScreenshotsTest, EveryRouteOfTheAreaOpensItsScreen) {
    const Seeded s = seed();
    // Made after seed(), which has to use the database on this thread, and alive to the end, so it
    // covers opening the window as well.
    UiThreadDatabaseCheck screens(UiThreadDatabaseCheck::Scope::everything);
    open(QLocale(QLocale::Arabic));
    ASSERT_TRUE(waitForView(GuardView::routed));
    // "/employees/new" has the same shape as a detail location with the id "new", so its row also
    // proves that the form wins. The edit location leads to the same form.
    const std::pair<QString, const char*> routes[] = {
        {QStringLiteral("/employees"), "employeesScreen"},
        {QStringLiteral("/employees/new"), "employeeFormScreen"},
        {QStringLiteral("/employees/") + s.employeeId, "employeeDetailScreen"},
        {QStringLiteral("/employees/") + s.employeeId + QStringLiteral("/edit"), "employeeFormScreen"},
        {QStringLiteral("/payroll"), "payrollRunsScreen"},
        {QStringLiteral("/payroll/") + s.draftRunId, "payrollRunDetailScreen"},
    };
    for (const auto& [location, screen] : routes) {
        window->router().go(location);
        settle();
        EXPECT_EQ(page()->findChild<QWidget*>(QStringLiteral("routePendingPage")), nullptr)
            << location.toStdString();
        // findChild() looks only below the page, so the page's own name is compared too, for a
        // screen that is the page itself.
        EXPECT_TRUE(page()->objectName() == QLatin1String(screen) ||
                    page()->findChild<QWidget*>(QString::fromLatin1(screen)))
            << location.toStdString();
    }
    // Opened over the list, the detail goes back to it.
    window->router().go(QStringLiteral("/employees"));
    settle();
    // push() puts the detail on top of the list, which is what gives the back button a page to
    // return to.
    window->router().push(QStringLiteral("/employees/") + s.employeeId);
    settle();
    auto* back = page()->findChild<QAbstractButton*>(QStringLiteral("appBarBack"));
    ASSERT_NE(back, nullptr);
    back->click();
    settle();
    EXPECT_EQ(window->router().location(), QStringLiteral("/employees"));
}

// Writes 43 pictures: six scenes in six looks, three dialogs in two languages and one payslip
// page.
TEST_F(EmployeeScreenshotsTest, Screenshots) {
    const Seeded s = seed();
    const ScreenshotLook looks[] = {
        {QLocale(QLocale::Arabic), AppThemePreference::light, {1280, 760}, "desktop_ar"},
        {QLocale(QLocale::English), AppThemePreference::light, {1280, 760}, "desktop_en"},
        {QLocale(QLocale::Arabic), AppThemePreference::dark, {1280, 760}, "desktop_dark_ar"},
        {QLocale(QLocale::English), AppThemePreference::dark, {1280, 760}, "desktop_dark_en"},
        {QLocale(QLocale::Arabic), AppThemePreference::light, {400, 820}, "phone_ar"},
        {QLocale(QLocale::English), AppThemePreference::light, {400, 820}, "phone_en"},
    };
    const std::pair<QString, const char*> scenes[] = {
        {QStringLiteral("/employees"), "employees_list"},
        {QStringLiteral("/employees/") + s.employeeId, "employee_detail"},
        {QStringLiteral("/employees/") + s.employeeId + QStringLiteral("/edit"), "employee_form"},
        {QStringLiteral("/payroll"), "payroll_runs"},
        {QStringLiteral("/payroll/") + s.draftRunId, "payroll_sheet_draft"},
        {QStringLiteral("/payroll/") + s.approvedRunId, "payroll_sheet_approved"},
    };
    for (const auto& look : looks) {
        window.reset();
        open(look.locale, look.theme);
        ASSERT_TRUE(waitForView(GuardView::routed));
        window->resize(look.size);
        settle();
        for (const auto& [location, scene] : scenes) {
            go(location);
            // For example payroll_runs_phone_en; the suffix keeps the looks from overwriting one
            // another.
            const QString name = QString::fromLatin1(scene) + u'_' + QString::fromLatin1(look.suffix);
            shoot(name);
            expectNothingClipped(name);
        }
    }

    // The dialogs of the area, in both languages.
    for (const QLocale& locale : {QLocale(QLocale::Arabic), QLocale(QLocale::English)}) {
        window.reset();
        open(locale);
        ASSERT_TRUE(waitForView(GuardView::routed));
        const QString code =
            locale.language() == QLocale::Arabic ? QStringLiteral("ar") : QStringLiteral("en");
        go(QStringLiteral("/employees/") + s.employeeId);
        shootDialog("newAdvanceButton", "newAdvanceDialog",
                    QStringLiteral("employee_advance_dialog_") + code);
        // Settlement is opened on the employee who has left, the advance above on one still
        // employed.
        go(QStringLiteral("/employees/") + s.formerId);
        shootDialog("settleEndOfServiceButton", "endOfServiceDialog",
                    QStringLiteral("employee_settlement_dialog_") + code);
        go(QStringLiteral("/payroll"));
        shootDialog("newPayrollRunButton", "newPayrollRunDialog",
                    QStringLiteral("payroll_new_run_dialog_") + code);
    }

    // A payslip page as the PDF draws it.
    AllowDatabaseOnUiThread reading;
    const auto run = *c().read(payrollServiceProvider).getRun(s.draftRunId);
    const PdfReadBack pdf(
        PdfService::generatePayslipsPdf(QStringLiteral(u"صيدلية النور"), payrollPayslips(run, "SDG")));
    // One page for each line of the run, so a payslip that spilled onto a second page would fail
    // here.
    EXPECT_EQ(pdf.pageCount(), int(run.lines.size()));
    pdf.renderPng(QStringLiteral(QUORVANE_SCREENSHOT_DIR), QStringLiteral("payslip_page"));
}

} // namespace employee_screenshot_tests
} // namespace tamvoria::test
