// The exchange-rate screen's dialogs: recording a rate for a pair (its own
// pair choice, the rate, the day and notes), one rate's details, and the
// history of a pair as a working sheet with the change from each rate to the
// one before it. The fixed currency list they and the screen offer first.
#pragma once

#include "presentation/router/route_pages.h"
#include "presentation/widgets/common/widget_declarations.h"
#include "providers/provider_container.h"
#include "tables/currencies.h"
#include "tables/exchange_rates.h"

#include <QDateTime>
#include <QDialog>

namespace tamvoria {

struct FixedCurrency {
    const char* code;
    const char16_t* name;
};
// SDG, USD, SAR, AED, EUR, EGP, KWD, in this order.
const std::vector<FixedCurrency>& fixedCurrencies();
// The seven codes, then every listed currency not among them, in list order.
QStringList offeredCurrencyCodes(const std::vector<Currency>& listed);

class AddRateDialog final : public QDialog {
    Q_OBJECT
  public:
    AddRateDialog(const ScreenContext& context, const QString& from, const QString& to, QWidget* parent);

    QDateTime rateDate() const { return _date; }
    void save();

  private:
    void fillPickers();
    void refreshHint();
    void message(const QString& text, bool error);

    ScreenContext _context;
    std::vector<ProviderSubscription> _subscriptions;
    QString _from;
    QString _to;
    QDateTime _date;
    bool _saving = false;
    QComboBox* _fromChoice = nullptr;
    QComboBox* _toChoice = nullptr;
    QLabel* _pickersState = nullptr;
    QLineEdit* _rate = nullptr;
    QLabel* _hint = nullptr;
    QPushButton* _dateButton = nullptr;
    QPlainTextEdit* _notes = nullptr;
};

// "USD → SDG" with the rate (4 decimals), the date, the source and the notes.
void showRateDetails(const ExchangeRate& rate, QWidget* parent);
// The pair's history, read when it opens.
void showRateHistory(const ScreenContext& context, const QString& from, const QString& to, QWidget* parent);

} // namespace tamvoria
