// The stock dialog: takes a quantity of one product in (with where it came
// from) or out (with why), with optional notes, and records it through the
// stock service as a movement, its journal entry and its audit row.
//
// States:
//   1. entering: each opening starts empty, stock-in reason "opening", no
//      stock-out reason; a bad quantity or a missing reason shows a message
//      and keeps the dialog as it is;
//   2. recording: the movement is written on the database worker; Confirm is
//      disabled, so two presses record one movement;
//   3. the dialog closes itself and reports the movement, whoever opened it
//      and wherever that is now; a refusal shows "خطأ: " and its reason and
//      returns to 1 with everything typed kept.
#pragma once

#include "presentation/widgets/snack_bar.h"
#include "tables/products.h"

#include <QDialog>
#include <QLocale>

#include <optional>

class QPushButton;

namespace tamvoria {

class FormField;
class ProviderContainer;
class StockInReasonPicker;
class StockOutReasonPicker;

// What the quantity field holds as a quantity to move: plain decimal text
// (ASCII digits, a point, a sign, an exponent; blanks around it ignored) that
// is a finite number above zero. Arabic-Indic digits and separators are refused.
std::optional<double> stockDialogQuantity(const QString& text);

// After a movement: the figures that are not lists read again (the lists
// follow the database on their own).
void refreshAfterStockMovement(ProviderContainer& container, const QString& productId);

class StockMovementDialog final : public QDialog {
    Q_OBJECT
  public:
    // direction: "in" or "out".
    StockMovementDialog(ProviderContainer& container, const QLocale& locale, Product product,
                        const QString& direction, QWidget* parent);

    bool isIncoming() const { return _direction == QStringLiteral("in"); }
    bool isRecording() const { return _recording; }
    // Confirm, as its button does.
    void confirm();

  signals:
    // The movement was written (before the dialog closes).
    void recorded();

  private:
    void record(double quantity, const QString& reason);
    void setRecording(bool recording);
    // The floating message over the window the dialog belongs to.
    void message(const QString& text, MessageTone tone);

    ProviderContainer& _container;
    QLocale _locale;
    Product _product;
    QString _direction;
    FormField* _quantity = nullptr;
    FormField* _notes = nullptr;
    StockInReasonPicker* _inReason = nullptr;
    StockOutReasonPicker* _outReason = nullptr;
    QPushButton* _cancel = nullptr;
    QPushButton* _confirm = nullptr;
    bool _recording = false;
};

// Opens the dialog window-modal over `parent` and returns it (it deletes itself when closed);
// for a role that may not move stock it says so over `parent` and returns null.
StockMovementDialog* showStockMovementDialog(QWidget* parent, ProviderContainer& container,
                                             const QLocale& locale, const Product& product,
                                             const QString& direction);

} // namespace tamvoria
