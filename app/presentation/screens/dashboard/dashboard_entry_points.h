// The two dialogs of other screens that the dashboard opens: the cash-shift
// sheet (from the shift chip) and the quick expense dialog (from the quick
// actions). They are reached through this small interface; until the screens
// that own them are built, the container gives a stand-in that records each
// call and says on screen that the dialog comes later.
#pragma once

#include "providers/provider_kinds.h"

class QWidget;

namespace tamvoria {

class DashboardEntryPoints {
  public:
    virtual ~DashboardEntryPoints() = default;
    // Each opens its dialog over the window of `from`.
    virtual void showShiftSheet(QWidget* from) = 0;
    virtual void showExpenseDialog(QWidget* from) = 0;
};

// Records the calls; shows a short message in place of the dialog.
class StandInDashboardEntryPoints final : public DashboardEntryPoints {
  public:
    void showShiftSheet(QWidget* from) override;
    void showExpenseDialog(QWidget* from) override;

    int shiftSheetCalls = 0;
    int expenseDialogCalls = 0;
};

extern const ValueProvider<DashboardEntryPoints> dashboardEntryPointsProvider;

} // namespace tamvoria
