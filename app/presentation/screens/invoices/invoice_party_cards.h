// The invoice form's parties: the customer or supplier card (desktop and
// mobile forms) with its searchable field, its status, the chosen contact's
// summary and the way to a new contact; and the insurance card of a sale with
// its searchable insurer field, coverage, claim reference and the live split
// between insurer and patient. Names are shown as plain text.
#pragma once

#include "presentation/router/route_pages.h"
#include "presentation/widgets/common/autocomplete_field.h"
#include "providers/invoices/invoice_form_controller.h"

#include <QFrame>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace tamvoria {

class BusySpinner;

class InvoiceContactCard final : public QFrame {
    Q_OBJECT
  public:
    InvoiceContactCard(const QLocale& locale, InvoiceFormController& form, bool mobile,
                       QWidget* parent = nullptr);
    void refresh();
    AutocompleteField* field() const { return _field; }

  private:
    QString pick(const char* sales, const char* purchase) const;

    QLocale _locale;
    InvoiceFormController& _form;
    bool _mobile;
    QLabel* _title = nullptr;
    QLabel* _badge = nullptr;
    QStackedWidget* _state = nullptr; // loading, error, content
    QLabel* _status = nullptr;
    QLabel* _hint = nullptr;
    AutocompleteField* _field = nullptr;
    QLabel* _missing = nullptr;
    QPushButton* _add = nullptr;
    QFrame* _summary = nullptr;
    QLabel* _summaryName = nullptr;
    QLabel* _summaryLines = nullptr;
};

class InvoiceInsuranceCard final : public QFrame {
    Q_OBJECT
  public:
    InvoiceInsuranceCard(const QLocale& locale, InvoiceFormController& form, QWidget* parent = nullptr);
    void refresh();
    AutocompleteField* field() const { return _field; }

  private:
    QLocale _locale;
    InvoiceFormController& _form;
    QStackedWidget* _state = nullptr;
    AutocompleteField* _field = nullptr;
    QLineEdit* _coverage = nullptr;
    QLineEdit* _claim = nullptr;
    QLabel* _coverageAmount = nullptr;
    QLabel* _patientAmount = nullptr;
};

} // namespace tamvoria
