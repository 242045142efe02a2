// EmployeeFormScreen: a new employee (route /employees/new) or the edit of
// one (route /employees/:id/edit). Nine text fields, the hire date, cash or
// bank (the bank account field only for bank); checked on saving, written
// through the employee repository on the database worker; on success the form
// closes. The code, the status and the end of service are not on the form.
//
// States: 1. editing, not loaded yet: a progress indicator only; an id no
// employee of the company has: "الموظف غير موجود"; 2. the form; 3. saving:
// the save button disabled with a progress ring, until the write ends.
// Its back arrow, a tab's close or going elsewhere over typed values asks
// first; the default keeps them.
#pragma once

#include "presentation/screens/employees/employee_screen_parts.h"
#include "repositories/employee_repository.h"

#include <QWidget>

#include <optional>

class QPushButton;

namespace tamvoria {

class BusySpinner;
class ChipGroup;
class FormField;
class TypedRecordWatch;

class EmployeeFormScreen final : public QWidget {
    Q_OBJECT
  public:
    EmployeeFormScreen(ProviderContainer& container, ScreenNavigation navigation, const QLocale& locale,
                       const std::optional<QString>& employeeId, QWidget* parent = nullptr);
    ~EmployeeFormScreen() override;

    bool isEditing() const { return _employeeId.has_value(); }
    bool isSaving() const { return _saving; }
    QDateTime hireDate() const { return _hireDate; }
    // Unsaved while what it shows differs from what it opened with (or a loaded employee filled).
    TypedRecordWatch& typedWork() const { return *_watch; }

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void buildForm();
    void styleHireDate();
    void follow();
    void fill(const Employee& e);
    void pickHireDate();
    void refreshHireDate();
    void refreshMethod();
    bool validate();
    void save();
    void setSaving(bool saving);
    EmployeeFields fields() const;
    QString text(const QString& arabic) const;

    ProviderContainer& _container;
    ScreenNavigation _navigation;
    QLocale _locale;
    std::optional<QString> _employeeId;
    TypedRecordWatch* _watch = nullptr;
    ProviderSubscription _loadSubscription;
    bool _loaded = false;
    bool _saving = false;
    QDateTime _hireDate;

    ScreenPages* _pages = nullptr;
    QWidget* _form = nullptr;
    FormField* _name = nullptr;
    FormField* _civilId = nullptr;
    FormField* _jobTitle = nullptr;
    FormField* _department = nullptr;
    FormField* _phone = nullptr;
    FormField* _basicSalary = nullptr;
    FormField* _allowances = nullptr;
    FormField* _bankAccount = nullptr;
    FormField* _notes = nullptr;
    QPushButton* _hireDateButton = nullptr;
    ChipGroup* _method = nullptr;
    QPushButton* _saveButton = nullptr;
    BusySpinner* _saveSpinner = nullptr;
};

} // namespace tamvoria
