// The two dialogs of other screens that the dashboard (and the counter)
// opens: the cash-shift sheet (from the shift chip) and the quick expense
// dialog (from the quick actions). They are reached through this small
// interface. The container's entry points open the real quick expense dialog
// and the real cash-shift sheet. Tests may give the stand-in, which records
// each call.
#pragma once

#include "providers/provider_kinds.h"

class QWidget;

namespace tamvoria {

class ProviderContainer;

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

// What the application opens.
class AppDashboardEntryPoints final : public DashboardEntryPoints {
  public:
    explicit AppDashboardEntryPoints(ProviderContainer& container) : _container(container) {}
    void showShiftSheet(QWidget* from) override;
    void showExpenseDialog(QWidget* from) override;

  private:
    ProviderContainer& _container;
};

extern const ValueProvider<DashboardEntryPoints> dashboardEntryPointsProvider;

} // namespace tamvoria
