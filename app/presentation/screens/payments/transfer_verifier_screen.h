// TransferVerifierScreen ("/verify-transfer"): records a bank-app transfer by
// the operation number on its receipt and its amount, refuses a number already
// recorded (a receipt shown twice), lists the pending transfers, and answers
// the route with the stored row once the user confirms the success dialog.
// Opened for an invoice it stores the transfer only together with its payment
// on the part the caller chose, in the invoice's currency; opened on its own,
// in the company's. Its texts read the same in both languages. Its back arrow,
// a tab's close or going elsewhere over a typed transfer asks first; the
// default keeps it.
#pragma once

#include "presentation/router/route_pages.h"
#include "providers/provider_container.h"
#include "tables/bank_transactions.h"

#include <QFuture>
#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;

namespace tamvoria {

class FollowedCompanyCurrency;
class TypedRecordWatch;

class TransferVerifierScreen final : public QWidget {
    Q_OBJECT
  public:
    struct Request {
        std::optional<QString> invoiceId;
        std::optional<QString> debtId;
        std::optional<double> expectedAmount;
        std::optional<QString> currency; // the invoice's; none: the company's
    };

    TransferVerifierScreen(const ScreenContext& context, Request request, QWidget* parent = nullptr);
    ~TransferVerifierScreen() override;

    // The verify button's run (the tests await it).
    QFuture<void> verify();
    // The pending transfers as last followed.
    const std::vector<BankTransaction>& pending() const { return _pending; }
    // Unsaved while what it shows differs from what it opened with.
    TypedRecordWatch& typedWork() const { return *_watch; }

  private:
    QWidget* buildExpectedBand();
    QWidget* buildScanTab();
    QWidget* buildManualTab();
    QWidget* buildPendingSection();
    void onPending();
    QFuture<void> showSuccessDialog(BankTransaction stored);
    void showDuplicateWarning();
    void showPendingDialog();
    void setWriting(bool writing);
    void message(const QString& text, int tone);
    // The currency the typed amount is in.
    QString currency() const;

    ScreenContext _context;
    Request _request;
    TypedRecordWatch* _watch = nullptr;
    QTabBar* _tabs = nullptr;
    QStackedWidget* _pages = nullptr;
    QLineEdit* _reference = nullptr;
    QLineEdit* _amount = nullptr;
    QPlainTextEdit* _notes = nullptr;
    QPushButton* _verify = nullptr;
    QLabel* _amountSuffix = nullptr;
    QWidget* _pendingBand = nullptr;
    QLabel* _pendingBadge = nullptr;
    std::vector<BankTransaction> _pending;
    std::unique_ptr<FollowedCompanyCurrency> _companyCurrency; // without an invoice
    std::vector<ProviderSubscription> _subscriptions;
    bool _writing = false;
};

QWidget* buildTransferVerifierScreen(const ScreenRequest& request, const RouteState& state,
                                     const ScreenContext& context);

} // namespace tamvoria
