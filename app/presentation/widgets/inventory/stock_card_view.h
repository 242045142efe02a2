// StockCardView: the history of one product's stock over a chosen period
// (this month, this year, all, or a range of days): five summary figures and
// a virtualised table of the opening row, one row per movement and the total
// row, with the card's export as a workbook. StockCardScreen is the same view
// as a page of its own, with a title bar and a way back.
//
// The card follows every write (a sale shows at once). The period starts at
// this year on each opening; a picked range is kept while other periods are
// chosen and offered again by the range picker.
#pragma once

#include "presentation/widgets/common/widget_declarations.h"
#include "presentation/widgets/inventory/stock_card_rules.h"
#include "providers/provider_container.h"
#include "tables/products.h"

#include <QLocale>
#include <QWidget>

#include <memory>

namespace tamvoria {

class ChipGroup;
class FollowedCompanyCurrency;
class StockCardTableModel;
template <class T> class AsyncValue;

class StockCardView final : public QWidget {
    Q_OBJECT
  public:
    StockCardView(ProviderContainer& container, const QLocale& locale, Product product,
                  QWidget* parent = nullptr);
    ~StockCardView() override;

    StockCardPeriod period() const { return _period; }
    std::optional<DateRange> customRange() const { return _custom; }
    StockCardBounds bounds() const;
    // The card of the current period, once it is there.
    const StockCard* card() const { return _card.get(); }

    void choosePeriod(StockCardPeriod period);
    // Opens the range picker; a chosen range becomes the custom period.
    void pickCustomRange();
    // Builds the workbook off the UI thread and hands it on.
    void exportExcel();

  signals:
    // A card (or its failure) arrived for the current period.
    void cardShown();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QString tr(const QString& text) const;
    void fitColumns();
    void follow();
    void show(const AsyncValue<StockCard>& value);
    void refreshChips();

    ProviderContainer& _container;
    QLocale _locale;
    Product _product;
    StockCardPeriod _period = StockCardPeriod::thisYear;
    std::optional<DateRange> _custom;
    std::shared_ptr<const StockCard> _card;
    std::unique_ptr<ProviderSubscription> _subscription;
    std::unique_ptr<FollowedCompanyCurrency> _currency; // the figures are written in it
    ChipGroup* _chips = nullptr;
    QPushButton* _excel = nullptr;
    QStackedWidget* _body = nullptr;
    QLabel* _error = nullptr;
    QWidget* _content = nullptr;
    QLabel* _empty = nullptr;
    QTableView* _table = nullptr;
    StockCardTableModel* _model = nullptr;
};

class StockCardScreen final : public QWidget {
    Q_OBJECT
  public:
    StockCardScreen(ProviderContainer& container, const QLocale& locale, const Product& product,
                    QWidget* parent = nullptr);

    StockCardView* view() const { return _view; }

  signals:
    void backRequested();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    StockCardView* _view = nullptr;
};

} // namespace tamvoria
