// TodayHeroCard: today's sales, their count, the day's profit and the cash
// balance on the theme's primary colour, the cash-shift chip and the new-sale
// button. It follows today's summary, the open shift and the company currency
// itself while shown, so a sale made anywhere shows at once (hidden, it reads
// nothing and catches up when shown again); the cash balance and whether
// the new-sale button shows are given by the screen.
#pragma once

#include "presentation/widgets/common/tappable_frame.h"
#include "providers/provider_container.h"

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;

namespace tamvoria {

class FitLabel;

// The colour behind the card: the theme's primary colour, or in the dark theme
// the chosen accent with 25 % black laid over it.
QColor todayCardColor(const QColor& primary, bool dark, const QColor& accent);

class TodayHeroCard final : public TappableFrame {
    Q_OBJECT
  public:
    struct Actions {
        std::function<void(const QString&)> navigate;
        std::function<void()> openShiftSheet;
    };

    TodayHeroCard(ProviderContainer& container, Actions actions, QWidget* parent = nullptr);

    void setCashBalance(std::optional<double> cash);
    void setShowNewSale(bool show);

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The theme is put on the application after the appearance changes: colour again then.
    void changeEvent(QEvent* event) override;

  private:
    void refresh();
    void restyle();

    ProviderContainer& _container;
    Actions _actions;
    std::optional<double> _cash;
    bool _following = false;
    bool _tills = false; // the active role may start and close the till's shift
    bool _restyling = false;
    std::vector<ProviderSubscription> _subscriptions;
    FitLabel* _sales = nullptr;
    QLabel* _currency = nullptr;
    FitLabel* _count = nullptr;
    FitLabel* _profit = nullptr;
    FitLabel* _cashLabel = nullptr;
    QWidget* _chip = nullptr;
    QLabel* _chipDot = nullptr;
    QLabel* _chipText = nullptr;
    QPushButton* _newSale = nullptr;
};

} // namespace tamvoria
