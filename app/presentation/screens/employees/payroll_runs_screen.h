// PayrollRunsScreen: the company's monthly payroll runs (route /payroll),
// newest period first, each a card with its period, number and status. The
// floating button creates the run of a chosen month and opens it; the title
// bar's menu switches the end-of-service provision of the company. The screen
// keeps no state of its own: it follows the runs and the switch.
#pragma once

#include "core/models/keyed_list_model.h"
#include "presentation/screens/employees/employee_screen_parts.h"
#include "tables/payroll_runs.h"

#include <QWidget>

class QAction;
class QListView;

namespace tamvoria {

class FloatingActionButton;

class PayrollRunsScreen final : public QWidget {
    Q_OBJECT
  public:
    PayrollRunsScreen(ProviderContainer& container, ScreenNavigation navigation, const QLocale& locale,
                      QWidget* parent = nullptr);
    ~PayrollRunsScreen() override;

    QListView* list() const { return _list; }
    QAction* eosAction() const { return _eosAction; }

    // The years the new-run dialog offers around `year`: two before it to one after.
    static std::vector<int> offeredYears(int year);

  private:
    void followRuns();
    void followEos();
    void toggleEos();
    void newRun();
    void createRun(int month, int year);
    QString text(const QString& arabic) const;

    ProviderContainer& _container;
    ScreenNavigation _navigation;
    QLocale _locale;
    std::vector<ProviderSubscription> _subscriptions;
    KeyedListModel<PayrollRun>* _model = nullptr;
    ScreenPages* _pages = nullptr;
    QListView* _list = nullptr;
    QAction* _eosAction = nullptr;
    FloatingActionButton* _fab = nullptr;
};

} // namespace tamvoria
