// InvoiceDetailsSheet: one invoice with what can be done to it: header, party,
// dates, insurance split, lines, totals, recorded payments, and the actions its
// status, type and the user's role allow (edit or post a draft, return,
// correction, the payment block, payment reversal, sharing and PDF). It is
// redrawn from the invoice as last read (read again after every commit), its
// payments and its insurer, and reads the role at every redraw. The list hosts
// it in an 800 x 600 dialog or in a sheet at 70 % of the window.
//
// Every operation that waits acts afterwards only if the sheet is still shown;
// the buttons of the sheet are disabled while one of its writes runs.
#pragma once

#include "presentation/router/route_pages.h"
#include "providers/provider_container.h"
#include "repositories/invoice_repository.h"
#include "tables/debt_payments.h"

#include <QFuture>
#include <QPointer>
#include <QWidget>

class QDialog;
class QScrollArea;
class QVBoxLayout;

namespace tamvoria {

class InvoiceDetailsSheet final : public QWidget {
    Q_OBJECT
  public:
    enum class Host { dialog, sheet };

    InvoiceDetailsSheet(const ScreenContext& context, QString invoiceId, QWidget* over);
    ~InvoiceDetailsSheet() override;

    // Shows the sheet in its host over the window of the widget given at construction.
    void showHosted(Host host);
    void closeHost();
    // The host is open and the sheet in it.
    bool isShown() const;
    QDialog* host() const { return _host; }
    QString invoiceId() const { return _invoiceId; }
    bool isBusy() const { return _busy; }
    // For the payment actions: the context the sheet was opened with, the
    // screen under it (where messages go once it has closed), where its own
    // dialogs and messages go, and its buttons' guard while a write runs.
    const ScreenContext& context() const { return _context; }
    QWidget* over() const { return _over; }
    QWidget* front();
    void setBusy(bool busy);

    // The operations of the buttons (the tests call them too).
    QFuture<void> postDraft();
    QFuture<void> exportPdf();
    void share();
    void editDraft();
    QFuture<void> correctInvoice();
    QFuture<void> reversePayment(DebtPayment payment);
    QFuture<void> salesReturn();

  signals:
    // The contents were drawn again (a read arrived).
    void redrawn();

  private:
    void onInvoice();
    void readPayments();
    void redraw();
    void buildContents(QVBoxLayout* column, const InvoiceWithLines& w);
    void buildActions(QVBoxLayout* column, const InvoiceWithLines& w);
    void buildPayments(QVBoxLayout* column, const InvoiceWithLines& w);
    // The invoice as last read, none while it loads or when it is missing.
    std::optional<InvoiceWithLines> current() const;
    void showMessage(const QString& text, int tone);
    QString tr(const QString& text) const;

    ScreenContext _context;
    QString _invoiceId;
    QPointer<QWidget> _over;
    QPointer<QDialog> _host;
    QScrollArea* _scroll = nullptr;
    QWidget* _content = nullptr;
    std::vector<ProviderSubscription> _subscriptions;
    std::optional<std::vector<DebtPayment>> _payments; // none while read or after a failure
    bool _paymentsReading = false;
    std::optional<QString> _insurerName;
    // Why the invoice cannot be corrected (then the action is not offered).
    std::optional<QString> _correctionRefusal;
    QString _insurerRead; // the insurer id the name belongs to
    bool _busy = false;
    quint64 _paymentsGeneration = 0;
};

} // namespace tamvoria
