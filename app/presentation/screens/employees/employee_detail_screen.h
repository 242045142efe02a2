// EmployeeDetailScreen: one employee (route /employees/:id): the data card
// with the end-of-service gratuity due or paid, the salary advances with the
// balance still to recover, and the life-cycle actions: edit, a new advance
// while active, end of service or reactivation, and the gratuity paid once
// after the service ended. The screen keeps no state of its own: it follows
// the employee and the advances, which come back after every write.
//
//   employee state             menu entry        floating button
//   active                     end service       new advance
//   terminated, not paid       reactivate        pay the gratuity
//   terminated, paid           reactivate        none
//   reactivated after paying   end service       new advance
#pragma once

#include "presentation/screens/employees/employee_screen_parts.h"
#include "tables/employee_advances.h"
#include "tables/employees.h"

#include <QWidget>

#include <optional>
#include <vector>

class QAction;
class QLabel;
class QVBoxLayout;

namespace tamvoria {

class FloatingActionButton;
class ScreenAppBar;

class EmployeeDetailScreen final : public QWidget {
    Q_OBJECT
  public:
    EmployeeDetailScreen(ProviderContainer& container, ScreenNavigation navigation, const QLocale& locale,
                         const QString& employeeId, QWidget* parent = nullptr);
    ~EmployeeDetailScreen() override;

    const std::optional<Employee>& shownEmployee() const { return _employee; }
    // The gratuity the card shows while it is not paid: to the end of service, or to today.
    double entitlement() const;

  private:
    void follow();
    void showEmployee();
    void fillInfo();
    void fillAdvances();
    QString text(const QString& arabic) const;
    QString money(double amount) const;

    void newAdvance();
    void settleEndOfService();
    void toggleStatus();

    ProviderContainer& _container;
    ScreenNavigation _navigation;
    QLocale _locale;
    QString _employeeId;
    std::vector<ProviderSubscription> _subscriptions;
    std::optional<Employee> _employee;
    std::vector<EmployeeAdvance> _advances;
    QString _currency; // the company's, empty until it is known

    ScreenPages* _pages = nullptr;
    QWidget* _body = nullptr;
    ScreenAppBar* _appBar = nullptr;
    QAction* _statusAction = nullptr;
    QVBoxLayout* _infoRows = nullptr;
    QLabel* _advancesHeading = nullptr;
    QVBoxLayout* _advanceCards = nullptr;
    FloatingActionButton* _advanceButton = nullptr;
    FloatingActionButton* _settleButton = nullptr;
};

} // namespace tamvoria
