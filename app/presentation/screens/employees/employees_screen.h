// EmployeesScreen: the company's employees (route /employees), by name, as
// cards with the monthly pay; a search over name, code, job title,
// department, civil id and phone, and a chip that also shows employees whose
// service ended. Leads to the payroll runs, to a new employee and to an
// employee's detail. The list follows the database; the search text and the
// chip live as long as the screen.
#pragma once

#include "core/models/filtered_list_model.h"
#include "presentation/screens/employees/employee_screen_parts.h"
#include "tables/employees.h"

#include <QWidget>

class QLineEdit;
class QListView;

namespace tamvoria {

class ChipGroup;
class FloatingActionButton;

class EmployeesScreen final : public QWidget {
    Q_OBJECT
  public:
    EmployeesScreen(ProviderContainer& container, ScreenNavigation navigation, const QLocale& locale,
                    QWidget* parent = nullptr);
    ~EmployeesScreen() override;

    QListView* list() const { return _list; }
    // The cards shown, in their order.
    std::vector<Employee> shownEmployees() const;

  private:
    void refresh();
    void showList();
    QString text(const QString& arabic) const;

    ProviderContainer& _container;
    ScreenNavigation _navigation;
    QLocale _locale;
    std::vector<ProviderSubscription> _subscriptions;
    QString _currency; // the company's, empty until it is known
    KeyedListModel<Employee>* _model = nullptr;
    FilteredListModel* _filter = nullptr;
    bool _showFormer = false;
    QLineEdit* _search = nullptr;
    ChipGroup* _formerChip = nullptr;
    ScreenPages* _pages = nullptr;
    QListView* _list = nullptr;
    FloatingActionButton* _fab = nullptr;
};

} // namespace tamvoria
