// ShiftsScreen: the shift history of route "/shifts". It lists the company's
// 100 most recently opened cash shifts, newest first, each classified from
// its stored figures as open, closed with a surplus, closed with a shortage,
// or balanced, and follows every write (a shift closed in the cash shift
// sheet shows without leaving the screen). It only reads. The rows are
// painted over a keyed list, so a new read changes only the rows that changed.
#pragma once

#include "core/models/keyed_list_model.h"
#include "providers/future_provider.h"
#include "tables/cash_shifts.h"

#include <QLocale>
#include <QWidget>

class QLabel;
class QListView;
class QStackedWidget;

namespace tamvoria {

enum class ShiftOutcome { open, surplus, shortage, balanced };
// From the stored difference: half of the currency's smallest unit or more is
// a surplus (0 or above) or a shortage; less is balanced (a residue of amounts
// stored unrounded by earlier versions is no shortage); no closing time is open.
ShiftOutcome classifyShift(const CashShift& shift, int currencyDecimals);

// The shift history of the current company (empty without one), read again after every write.
extern const FutureProvider<std::vector<CashShift>> shiftHistoryProvider;

class ShiftsScreen final : public QWidget {
    Q_OBJECT
  public:
    ShiftsScreen(ProviderContainer& container, const QLocale& locale, QWidget* parent = nullptr);
    ~ShiftsScreen() override;

    QListView* list() const { return _list; }
    // "loading", "failed", "empty" or "list".
    QString shownState() const;

  private:
    void refresh();

    ProviderContainer& _container;
    QLocale _locale;
    std::vector<ProviderSubscription> _subscriptions;
    QStackedWidget* _body = nullptr;
    QLabel* _failure = nullptr;
    QListView* _list = nullptr;
    KeyedListModel<CashShift, QString>* _rows = nullptr;
};

} // namespace tamvoria
