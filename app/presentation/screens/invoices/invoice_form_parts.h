// The invoice form's smaller parts: the card frame they share, the invoice
// date row, the invoice information card (type, dates, currency and rate),
// the totals and the notes. Each part shows the controller's state on
// refresh() and hands its edits to the controller; none keeps state of its own.
#pragma once

#include "core/theme/app_icons.h"
#include "presentation/router/route_pages.h"
#include "presentation/widgets/common/autocomplete_field.h"
#include "presentation/widgets/common/tappable_frame.h"
#include "providers/invoices/invoice_form_controller.h"

#include <QFrame>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace tamvoria {

namespace invoice_form {

// The Arabic text looked up in the screen's language.
QString formText(const QLocale& locale, const char* arabic);
// A button's text: an "&" of the text (English "Save & Post") shows as itself.
QString buttonText(const QString& text);
// A card with an icon and a bold heading over a divider; its body is returned.
QFrame* card(AppIcon icon, const QString& title, const QString& objectName, QVBoxLayout*& body,
             QWidget* parent);
// The money text of an amount in the invoice currency, the code after it.
QString money(const InvoiceFormController& form, double amount);
// Whether a new invoice offers the choice of a purchase: only to a role that
// may buy; the counter's makes sales.
bool offersTypeChoice(const InvoiceFormController& form, const ScreenContext& context);
// The two-part type switch ("sales" / "purchase") with the given labels.
QWidget* typeSwitch(InvoiceFormController& form, const QString& sales, const QString& purchase,
                    QWidget* parent);
// Sets a field's text only when it differs, keeping the caret of a field being typed in.
void showText(QLineEdit* field, const QString& text);
void showText(QPlainTextEdit* field, const QString& text);
// The product picker's records: the catalogue for a blank text, else the ranking.
AutocompleteField::Source productSource(InvoiceProductSearch& search, const QLocale& locale);

} // namespace invoice_form

// The invoice date: a sale's date is fixed when it is posted (today is shown);
// a purchase's supplier date opens the date picker.
class InvoiceDateRow final : public TappableFrame {
    Q_OBJECT
  public:
    InvoiceDateRow(const ScreenContext& context, InvoiceFormController& form, QWidget* parent = nullptr);
    void refresh();

  private:
    QFuture<void> pick();

    ScreenContext _context;
    InvoiceFormController& _form;
    QLabel* _icon = nullptr;
    QLabel* _title = nullptr;
    QLabel* _value = nullptr;
};

// The wide layout's information card: the type switch (new invoices), the
// date rows, the currency and, for a foreign currency, the exchange rate.
class InvoiceInfoCard final : public QFrame {
    Q_OBJECT
  public:
    InvoiceInfoCard(const ScreenContext& context, InvoiceFormController& form, QWidget* parent = nullptr);
    void refresh();
    // The rate field's check, shown after a failed save.
    void showRateError(bool show);

  private:
    QFuture<void> pickDueDate();
    void fillCurrencies();

    ScreenContext _context;
    InvoiceFormController& _form;
    QWidget* _type = nullptr;
    InvoiceDateRow* _date = nullptr;
    TappableFrame* _dueRow = nullptr;
    QLabel* _dueValue = nullptr;
    QToolButton* _dueClear = nullptr;
    QComboBox* _currency = nullptr;
    QWidget* _rateBox = nullptr;
    QLabel* _rateLabel = nullptr;
    QLineEdit* _rate = nullptr;
    QLabel* _rateError = nullptr;
    bool _rateErrorShown = false;
    QString _shownCurrencies;
};

// Subtotal, discount and tax (when above 0) and the total.
class InvoiceTotalsCard final : public QFrame {
    Q_OBJECT
  public:
    InvoiceTotalsCard(const QLocale& locale, InvoiceFormController& form, bool narrow,
                      QWidget* parent = nullptr);
    void refresh();

  private:
    InvoiceFormController& _form;
    QLabel* _subtotal = nullptr;
    QWidget* _discountRow = nullptr;
    QLabel* _discount = nullptr;
    QWidget* _taxRow = nullptr;
    QLabel* _tax = nullptr;
    QLabel* _total = nullptr;
};

// The notes: a card on the wide layout, a plain field on the narrow one.
class InvoiceNotesField final : public QFrame {
    Q_OBJECT
  public:
    InvoiceNotesField(const QLocale& locale, InvoiceFormController& form, bool narrow,
                      QWidget* parent = nullptr);
    void refresh();

  private:
    InvoiceFormController& _form;
    QPlainTextEdit* _notes = nullptr;
};

} // namespace tamvoria
