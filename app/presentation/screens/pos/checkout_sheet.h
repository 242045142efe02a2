// pos::CheckoutSheet: the sheet that takes the payment of the cart as it stood
// when the sheet opened. It shows the amount due, splits it with an insurer,
// takes the way of paying and the cash received with one-tap amounts, shows
// the change or the shortfall, asks before selling below cost or the minimum
// price, and completes the sale: the payment data goes into the live cart, the
// sale processor writes it, and the result goes to onComplete.
//
// States: open -> (completing: the price question, then processing: the
// write) -> ended. While processing, the sheet cannot be dismissed and a
// second completion (button, F12, Ctrl+Enter, Enter in the amount field) is
// ignored. Received cash is compared with the amount due rounded to the
// company currency's decimals, so float noise or a third decimal never blocks
// a prefilled sale; cash far above the amount due (farAboveAmountDue) is
// asked about first. After every wait the sheet acts only while it has not
// ended; a hidden living sheet (a page pushed over it) still checks.
#pragma once

#include "presentation/router/route_pages.h"
#include "presentation/widgets/common/scan_burst.h"
#include "presentation/widgets/common/bottom_sheet.h"
#include "providers/pos/pos_sale_processor.h"
#include "providers/provider_container.h"

#include <QFuture>

#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tamvoria {

class BusySpinner;
class ChipGroup;
class CheckoutInsurerSelector;
class ToggleSwitch;

namespace pos {

class CheckoutSheet final : public BottomSheet {
    Q_OBJECT
  public:
    using OnComplete = std::function<void(const PosSaleResult&)>;

    // `over`: a widget of the window the sheet rises in.
    CheckoutSheet(const ScreenContext& context, QWidget* over, PosCartState cart, OnComplete onComplete);
    ~CheckoutSheet() override;

    const PosCartState& cart() const { return _cart; }
    const QString& paymentMethod() const { return _paymentMethod; }
    const QString& currency() const { return _currency; }
    bool isProcessing() const { return _isProcessing; }
    // Nothing to collect on credit; the patient's share when insured; else the grand total.
    double requiredImmediateAmount() const;
    bool canComplete() const;
    // The amount field read as the rest of the product reads typed money
    // (Arabic-Indic digits and separators too); 0 when it does not read.
    double receivedAmount() const;
    // Something is typed that does not read as an amount (nor one the till
    // takes): the sheet says so instead of calling it short.
    bool amountUnreadable() const;
    double calculateChange() const;
    double shortfall() const;

    // Runs the completion when canComplete(); else nothing.
    void completeIfReady();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void buildLayout();
    QWidget* buildInsurance();
    QWidget* buildMethods();
    QWidget* buildCash();
    void buildCompleteButton();

    void choosePaymentMethod(const QString& code);
    // Enter completes from the amount field; while the method needs no amount
    // (the field is hidden), from anywhere in the sheet but another text field.
    bool enterCompletesFrom(const QObject* focus) const;
    // The completion button's key: Enter where Enter works from the focus, else F12.
    QString completeKeyHint() const;
    void setInsuranceEnabled(bool on);
    void tapInsurer(const QString& insurerId);
    void coverageEdited(const QString& text);
    void setCurrency(const QString& code);
    void refresh();
    void rebuildQuickAmounts();

    int decimals() const;
    QString money(double amount) const;
    QString moneyInput(double amount) const;
    // The amount field after an insurance change: the currency's decimals, zeros dropped.
    QString insuranceAmountText() const;
    void fillAmountField(const QString& text);
    bool isInsuranceSale() const;
    bool insuranceAvailable() const;
    double coverageAmount() const;
    double patientCopay() const;
    QString looked(const char* text) const;

    // Cash far above the amount due is asked about before the sale; the
    // default answer (Enter, the next scan's Enter) goes back to the amount.
    QFuture<bool> _confirmAmount();
    QFuture<bool> _confirmPrices();
    QFuture<void> _completeSale();
    QFuture<void> _addInsurerQuickly();

    ProviderContainer& _container;
    QPointer<AppRouter> _router;
    QLocale _locale;
    // As it stood when the sheet opened, its figures at the sheet's currency.
    PosCartState _cart;
    OnComplete _onComplete;

    QString _currency = QStringLiteral("SDG");
    QString _paymentMethod;
    bool _insuranceEnabled = false;
    std::optional<QString> _selectedInsurerId;
    double _coveragePercent = 0.0;
    bool _isProcessing = false;
    bool _completing = false;
    bool _ended = false;
    bool _shownOnce = false;
    // The amount field's text as the sheet last wrote it, so a late currency
    // can write it again with its own decimals unless the cashier typed.
    QString _lastFilled;
    // The amount and currency the quick buttons were made for.
    double _quickAmountsFor = -1.0;
    QString _quickAmountsIn;
    // The amount behind each quick chip, by its key.
    std::vector<std::pair<QString, double>> _quickAmountValues;

    // A scanner's run of keys ending in Enter is a code, not an amount: the
    // amount field gets back what it held before the run and the sheet says
    // the item was not added; its Enter completes nothing.
    ScanGuard* _scanGuard = nullptr;

    std::vector<ProviderSubscription> _subscriptions;
    CheckoutInsurerSelector* _insurers = nullptr;
    ToggleSwitch* _insuranceSwitch = nullptr;
    QWidget* _insuranceSection = nullptr;
    QWidget* _insuranceDetails = nullptr;
    QLineEdit* _coverageField = nullptr;
    QLineEdit* _claimField = nullptr;
    QLabel* _coverageAmountLabel = nullptr;
    QLabel* _patientCopayLabel = nullptr;
    QLabel* _amountDueLabel = nullptr;
    std::vector<QPushButton*> _methodChips;
    QWidget* _cashSection = nullptr;
    QLineEdit* _amountField = nullptr;
    QLabel* _amountCurrency = nullptr;
    ChipGroup* _quickAmounts = nullptr;
    QFrame* _changeBox = nullptr;
    QLabel* _changeAmount = nullptr;
    QFrame* _shortfallBox = nullptr;
    QLabel* _shortfallAmount = nullptr;
    QLabel* _amountUnreadable = nullptr;
    QLabel* _scanNotAdded = nullptr;
    QPushButton* _completeButton = nullptr;
    QLabel* _completeText = nullptr;
    QLabel* _completeIcon = nullptr;
    BusySpinner* _completeSpinner = nullptr;
};

} // namespace pos
} // namespace tamvoria
