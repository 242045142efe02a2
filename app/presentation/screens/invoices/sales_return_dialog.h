// The sales return dialog: how many of each sold line came back, and how the
// money goes back (cash, the bank app, or off what the customer still owes on
// the invoice). The invoice service checks and writes the return in one
// transaction; the dialog only collects the choice and is busy while it is
// written, so one dialog sends one return.
#pragma once

#include "presentation/router/route_pages.h"
#include "presentation/screens/invoices/sales_return_rules.h"

#include <QDialog>
#include <QFuture>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace tamvoria {

class SegmentedChoice;

class SalesReturnDialog final : public QDialog {
    Q_OBJECT
  public:
    SalesReturnDialog(const ScreenContext& context, const Invoice& invoice, QWidget* parent);

    const SalesReturnChoice& choice() const { return _choice; }
    bool isBusy() const { return _busy; }
    QString errorText() const { return _error; }

    QFuture<void> save();

  signals:
    void changed();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // The keyboard starts at the lines once they are there, unless the user
    // has moved it meanwhile.
    void focusFirstLine();
    void load();
    void redraw();
    void redrawLater();
    // As tall as its content, within its window, and centred on it.
    void fit();
    QString money(double amount) const;
    QString tr(const QString& text) const;

    ScreenContext _context;
    Invoice _invoice;
    SalesReturnChoice _choice;
    bool _busy = false;
    bool _ended = false;
    bool _redrawQueued = false;
    QString _error;
    QScrollArea* _scroll = nullptr;
    QVBoxLayout* _body = nullptr;
    QWidget* _content = nullptr;
    int _contentWidth = 0;
    QPushButton* _cancel = nullptr;
    QPushButton* _confirm = nullptr;
};

// Shows the dialog over `over`; true when a return was recorded.
QFuture<bool> showSalesReturnDialog(const ScreenContext& context, QWidget* over, const Invoice& invoice);

} // namespace tamvoria
