// PayrollRunDetailScreen: one monthly payroll run as a sheet (route
// /payroll/:id). While the run is a draft the five variable amounts of each
// line are typed into the sheet; the run is then approved, paid, or deleted
// as a draft; in every status it prints payslips and exports the workbook.
//
// States of the screen:
//   1. loading, failed, or no run with the id: a full-screen view;
//   2. the run: title bar, sheet (or the "no employees" text), bottom bar.
// Writes (a cell, approval, payment, deletion) run on the database worker;
// while any runs the screen is busy: a thin bar shows and approve, pay and
// delete are disabled, the cells are not. Cell commits queue one after the
// other on the worker, each changing only its own amount. After a write the
// run comes back through its provider; nothing here reloads by hand.
#pragma once

#include "presentation/screens/employees/employee_screen_parts.h"
#include "services/payroll_service.h"

#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableView;
class QToolButton;

namespace tamvoria {

class PayrollSheetModel;
class ScreenAppBar;

class PayrollRunDetailScreen final : public QWidget {
    Q_OBJECT
  public:
    PayrollRunDetailScreen(ProviderContainer& container, ScreenNavigation navigation, const QLocale& locale,
                           const QString& runId, QWidget* parent = nullptr);
    ~PayrollRunDetailScreen() override;

    bool isBusy() const { return _busy > 0; }
    QTableView* sheet() const { return _sheet; }
    PayrollSheetModel* sheetModel() const { return _model; }
    const std::optional<PayrollRunView>& shownRun() const { return _view; }

  private:
    void buildBody();
    void followRun();
    void showRun(const PayrollRunView& view);
    void refreshTotals();
    void refreshBusy();
    void arrangeBottomBar();
    void fitBottomBar();
    void fitColumns();
    QString text(const QString& arabic) const;
    QString money(double amount) const;

    // ---- actions (payroll_run_actions.cpp) ----
    void updateAmount(const QString& lineId, PayrollAmount amount, double value);
    // Marks the screen busy for the write; a failure is shown in red.
    void runWrite(std::function<QFuture<void>()> start, std::function<void()> onSuccess = {});
    void approve();
    void pay();
    void remove();
    void payslips();
    void exportSheet();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    ProviderContainer& _container;
    ScreenNavigation _navigation;
    QLocale _locale;
    QString _runId;
    std::vector<ProviderSubscription> _subscriptions;
    std::optional<PayrollRunView> _view;
    QString _currency; // the company's, empty until it is known
    int _busy = 0;
    bool _narrowBar = false;

    ScreenPages* _pages = nullptr;
    QWidget* _body = nullptr;
    ScreenAppBar* _appBar = nullptr;
    QToolButton* _exportButton = nullptr;
    QToolButton* _payslipsButton = nullptr;
    QToolButton* _deleteButton = nullptr;
    QProgressBar* _busyBar = nullptr;
    QStackedWidget* _content = nullptr;
    QTableView* _sheet = nullptr;
    PayrollSheetModel* _model = nullptr;
    QWidget* _bottomBar = nullptr;
    QLabel* _statusChip = nullptr;
    QLabel* _grossText = nullptr;
    QLabel* _advancesText = nullptr;
    QLabel* _netText = nullptr;
    QLabel* _eosText = nullptr;
    QPushButton* _approveButton = nullptr;
    QPushButton* _payButton = nullptr;
};

} // namespace tamvoria
