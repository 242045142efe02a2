// The cash shift sheet: where a cashier starts the till's shift and closes it
// against the counted cash. The counter's toolbar and the dashboard's today
// card open it. It shows one of four views, in this order of precedence:
//   1. loading: while the open shift (or, without one, the cash balance) is
//      read, and until the company currency is known (no figure is ever
//      shown in another currency); without a company it stays here;
//   2. start: no open shift; the cash in the till now and "بدء الوردية";
//   3. close: the open shift's figures, the counted amount (digits, "." and
//      "," only) with the live surplus or shortage, notes, "إغلاق الوردية";
//   4. closed: the stored expected, counted and difference.
// A failure shows its text under the view and keeps it; a failed load shows
// the start view, from which starting is still possible. Start and close
// disable their buttons and hold the sheet open while they write. A close
// whose difference (as typed, unrounded) is 0.001 or more asks first; the
// service rounds and books it. After every wait the sheet acts only while it
// is still there; the service's work stands either way.
#pragma once

#include "presentation/widgets/common/bottom_sheet.h"
#include "providers/async_value.h"
#include "providers/provider_container.h"
#include "services/shift_service.h"

#include <QFuture>
#include <QLocale>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tamvoria {

class ShiftSheet final : public BottomSheet {
    Q_OBJECT
  public:
    enum class View { loading, start, close, closed };

    ShiftSheet(ProviderContainer& container, QWidget* over, const QLocale& locale);

    View view() const;
    bool isBusy() const { return _busy; }
    const std::optional<QString>& error() const { return _error; }
    // The counted field's text read as typed money (grouping and Arabic-Indic
    // digits too); none when it is not one.
    std::optional<double> countedValue() const;
    // What the close will book for this count: 0 when it is the figure shown.
    double countedDifference(double counted) const;

    // The start and close buttons' actions.
    void startShift();
    void closeShift();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QWidget* buildStartView();
    QWidget* buildCloseView();
    QWidget* buildClosedView();
    void focusItsAction();
    void load();
    void finishClose();
    // A write's start holds the sheet open with its buttons off; a failure lets go and shows why.
    void beginWrite();
    void writeFailed(const std::exception& e);
    void refresh();
    QString money(double amount) const;
    QString currency() const;
    void takeCurrency(const AsyncValue<QString>& currency);

    ProviderContainer& _container;
    QPointer<QWidget> _over;
    QLocale _locale;
    bool _loading = true;
    bool _busy = false;
    bool _shownOnce = false;
    std::optional<QString> _error;
    std::optional<ShiftSummary> _summary;
    std::optional<double> _cashBalance;
    std::optional<CashShift> _closed;
    // The company currency once read; it stays while the provider reads it
    // again after each write (a sale, this sheet's own close).
    std::optional<QString> _currency;
    ProviderSubscription _currencyFollowed;

    QWidget* _views = nullptr;
    QLabel* _errorLabel = nullptr;
    QLabel* _cashNow = nullptr;
    QPushButton* _startButton = nullptr;
    QLabel* _shiftLine = nullptr;
    QLabel* _opening = nullptr;
    QLabel* _cashIn = nullptr;
    QLabel* _cashOut = nullptr;
    QLabel* _expected = nullptr;
    QLineEdit* _counted = nullptr;
    QLabel* _countedSuffix = nullptr;
    QLabel* _liveDifference = nullptr;
    QLineEdit* _notes = nullptr;
    QPushButton* _closeButton = nullptr;
    QLabel* _closedExpected = nullptr;
    QLabel* _closedCounted = nullptr;
    QLabel* _resultLabel = nullptr;
    QLabel* _resultValue = nullptr;
    QPushButton* _doneButton = nullptr;
    QPointer<QDialog> _question;
};

// Opens the sheet over the window of `over`; ends when the sheet is closed.
// Callers learn of a change through openShiftProvider, which the sheet
// invalidates after a start and after a close.
QFuture<void> showShiftSheet(ProviderContainer& container, QWidget* over, const QLocale& locale);

} // namespace tamvoria
