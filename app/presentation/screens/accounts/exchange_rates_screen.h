// ExchangeRatesScreen: the company's dated exchange rates (route
// /exchange-rates): the latest rate of a chosen pair with a converter, seven
// common pairs, the rates recorded today, the pair's history and the dialog
// that records a rate. A rate belongs to one ordered pair: nothing is derived
// from the opposite pair, a third currency or the identity. One layout for
// every width.
#pragma once

#include "presentation/router/route_pages.h"
#include "presentation/widgets/common/later_rebuild.h"
#include "presentation/widgets/common/widget_declarations.h"
#include "providers/async_value.h"
#include "providers/provider_container.h"
#include "tables/exchange_rates.h"

#include <QLocale>
#include <QWidget>

namespace tamvoria {

// The converter under the current rate: its amount text stays while it is
// shown, whatever rate it is given.
class RateConverter final : public QWidget {
    Q_OBJECT
  public:
    RateConverter(const QString& from, const QString& to, double rate, QWidget* parent = nullptr,
                  const QLocale& locale = QLocale(QLocale::Arabic));
    void setRate(double rate);
    QString resultText() const;

  private:
    void calculate();

    QString _to;
    double _rate = 0;
    QLineEdit* _amount = nullptr;
    QLabel* _result = nullptr;
};

class ExchangeRatesScreen final : public QWidget {
    Q_OBJECT
  public:
    explicit ExchangeRatesScreen(const ScreenContext& context, QWidget* parent = nullptr);
    ~ExchangeRatesScreen() override;

    QString from() const { return _from; }
    QString to() const { return _to; }
    // The pair at once; the body shows it once the signal being handled has returned.
    void setPair(QString from, QString to);
    RateConverter* converter() const { return _converter; }
    void openAddRate(const std::optional<QString>& from = std::nullopt,
                     const std::optional<QString>& to = std::nullopt);
    void openHistory();
    // The rates of today's card as last read.
    const std::vector<ExchangeRate>& todayRates() const { return _today; }

  private:
    void rebuild();
    void refreshCurrent();
    void refreshQuickCard(int index);
    void readToday();
    QWidget* currencySelector(const QString& caption, const QString& name, bool source);

    ScreenContext _context;
    std::vector<ProviderSubscription> _subscriptions;
    std::vector<ProviderSubscription> _rateSubscriptions;
    QString _from = QStringLiteral("USD");
    QString _to = QStringLiteral("SDG");
    std::vector<ExchangeRate> _today;
    quint64 _todayGeneration = 0;

    QScrollArea* _scroll = nullptr;
    QWidget* _currentArea = nullptr;
    QVBoxLayout* _currentColumn = nullptr;
    RateConverter* _converter = nullptr;
    std::vector<QLabel*> _quickValues;
    QWidget* _todayCard = nullptr;
    QPushButton* _fab = nullptr;
    QComboBox* _fromChoice = nullptr;
    QComboBox* _toChoice = nullptr;
    LaterRebuild _rebuildLater;
};

} // namespace tamvoria
