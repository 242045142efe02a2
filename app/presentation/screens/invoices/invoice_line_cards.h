// The narrow layout's lines: one card per line with its number, the product
// picker, the unit control (once a product is on it), quantity, price and
// discount fields and the line total. A card is made when its line comes and
// refreshed only when its own line changes; its fields keep the user's text
// while the line's revision stands, as the wide table's do.
#pragma once

#include "presentation/widgets/common/autocomplete_field.h"
#include "providers/invoices/invoice_form_controller.h"

#include <QFrame>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;
class QVBoxLayout;

namespace tamvoria {

class InvoiceLineCard final : public QFrame {
    Q_OBJECT
  public:
    InvoiceLineCard(const QLocale& locale, InvoiceFormController& form, int lineId,
                    QWidget* parent = nullptr);
    int lineId() const { return _lineId; }
    void refresh();
    // The keyboard to the card's first field, the card scrolled into view.
    void takeFocus();

  private:
    int row() const;
    void fillUnits(const InvoiceLineItem& line);
    void showField(QLineEdit* field, const InvoiceLineItem& line, const QString& name);

    QLocale _locale;
    InvoiceFormController& _form;
    int _lineId;
    QLabel* _number = nullptr;
    QToolButton* _delete = nullptr;
    QProgressBar* _loading = nullptr;
    QLabel* _failed = nullptr;
    AutocompleteField* _product = nullptr;
    QWidget* _unitRow = nullptr;
    QLabel* _unitText = nullptr;
    QComboBox* _unit = nullptr;
    QString _unitKey;
    QLineEdit* _quantity = nullptr;
    QLineEdit* _price = nullptr;
    QLineEdit* _discount = nullptr;
    QLabel* _discountCurrency = nullptr;
    QLabel* _discountError = nullptr;
    QLabel* _priceError = nullptr;
    QLabel* _total = nullptr;
};

// The cards of every line, following the lines model row by row.
class InvoiceLineCards final : public QWidget {
    Q_OBJECT
  public:
    InvoiceLineCards(const QLocale& locale, InvoiceFormController& form, QWidget* parent = nullptr);
    void refreshAll();
    InvoiceLineCard* cardAt(int row) const;

  private:
    void rebuild();

    QLocale _locale;
    InvoiceFormController& _form;
    QVBoxLayout* _layout = nullptr;
    std::vector<InvoiceLineCard*> _cards;
};

} // namespace tamvoria
