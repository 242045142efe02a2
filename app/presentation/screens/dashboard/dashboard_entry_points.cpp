// The stand-in entry points.
#include "presentation/screens/dashboard/dashboard_entry_points.h"

#include "core/localization/app_text.h"
#include "presentation/widgets/snack_bar.h"

#include <QLocale>

namespace tamvoria {

namespace {

void dashboardComesLater(QWidget* from) {
    if (from)
        SnackBar::show(
            from, {AppText::of(QLocale(), QStringLiteral(u"تُبنى هذه النافذة في مرحلة قادمة من التطبيق.")),
                   MessageTone::info, 4000});
}

} // namespace

void StandInDashboardEntryPoints::showShiftSheet(QWidget* from) {
    ++shiftSheetCalls;
    dashboardComesLater(from);
}

void StandInDashboardEntryPoints::showExpenseDialog(QWidget* from) {
    ++expenseDialogCalls;
    dashboardComesLater(from);
}

const ValueProvider<DashboardEntryPoints> dashboardEntryPointsProvider{
    "dashboardEntryPointsProvider", [](ProviderRef&) {
        return std::shared_ptr<DashboardEntryPoints>(std::make_shared<StandInDashboardEntryPoints>());
    }};

} // namespace tamvoria
