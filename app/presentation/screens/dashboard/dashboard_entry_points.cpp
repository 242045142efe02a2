// The entry points: the real quick expense dialog and cash-shift sheet, and the stand-ins.
#include "presentation/screens/dashboard/dashboard_entry_points.h"

#include "core/localization/app_text.h"
#include "presentation/widgets/expense/expense_dialog.h"
#include "presentation/widgets/pos/shift_sheet.h"
#include "presentation/widgets/snack_bar.h"

#include <QLocale>

namespace tamvoria {

namespace {

// Lets a caller open the cash-shift sheet or the quick expense dialog while knowing only the
// interface. One implementation forwards to the namespace functions of the same names, the other
// counts the call and shows a message instead. The provider at the end hands out the forwarding
// one. A null widget opens nothing in either.
void dashboardComesLater(QWidget* from) {
    if (from)
        SnackBar::show(
            from, {AppText::of(QLocale(), QStringLiteral(u"تُبنى هذه النافذة في مرحلة قادمة من التطبيق.")),
                   MessageTone::info, 4000});
}

} // namespace

void StandInDashboardEntryPoints::showShiftSheet(QWidget* from) {
    // Counted before the null check further in, so a call without a widget is recorded too.
    ++shiftSheetCalls;
    dashboardComesLater(from);
}

void StandInDashboardEntryPoints::showExpenseDialog(QWidget* from) {
    ++expenseDialogCalls;
    dashboardComesLater(from);
}

void AppDashboardEntryPoints::showShiftSheet(QWidget* from) {
    // The leading :: is needed: inside the class the bare name finds this member, which takes one
    // argument.
    if (from)
        ::tamvoria::showShiftSheet(_container, from, QLocale());
}

void AppDashboardEntryPoints::showExpenseDialog(QWidget* from) {
    if (from)
        ::tamvoria::showExpenseDialog(from, _container);
}

const ValueProvider<DashboardEntryPoints> dashboardEntryPointsProvider{
    "dashboardEntryPointsProvider", [](ProviderRef& ref) {
        return std::shared_ptr<DashboardEntryPoints>(
            std::make_shared<AppDashboardEntryPoints>(ref.container()));
    }};

} // namespace tamvoria
