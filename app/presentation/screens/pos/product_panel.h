// pos::ProductPanel: the product side of the counter, the same in both
// layouts: the search bar (field, clear button, scan button), the category
// chips on one sideways-scrolling strip, and the grid of the catalogue's
// products filtered by every word of the search and by the chosen category;
// or, in the grid's place, a progress indicator while the catalogue loads,
// its failure, or the empty texts. The panel holds the keyboard selection
// (an index into the cards shown, -1 for none): typing in the search field
// and choosing a chip clear it; emptying the field by its clear button or
// after a scan does not. Nothing here but the search field takes the focus.
// Keys typed at a scanner's pace filter the grid once they pause, not one by
// one; a scanned code ended by Enter never filters it. A scanner's run is
// submitted as Enter submits it whatever ends it (Tab, a line feed, silence),
// and the key that ended it goes no further.
#pragma once

#include "core/models/filtered_list_model.h"
#include "presentation/screens/pos/product_grid_view.h"
#include "presentation/widgets/common/scan_burst.h"
#include "providers/provider_container.h"

#include <QLocale>
#include <QTimer>
#include <QWidget>

#include <memory>

class QKeyEvent;
class QLineEdit;
class QScrollArea;
class QStackedWidget;
class QLabel;

namespace tamvoria {

class ChipGroup;

namespace pos {

class ProductPanel final : public QWidget {
    Q_OBJECT
  public:
    enum class State { loading, failed, empty, products };

    ProductPanel(ProviderContainer& container, const QLocale& locale, QWidget* parent = nullptr);
    ~ProductPanel() override;

    QLineEdit* searchField() const { return _search; }
    ProductGridView* grid() const { return _grid; }
    ChipGroup* categoryChips() const { return _chips; }
    const QString& selectedCategory() const { return _category; }
    State state() const;
    const std::shared_ptr<ProductCatalogue>& catalogue() const { return _catalogue; }

    // The cards shown (none while loading or failed), in grid order.
    int visibleCount() const;
    std::shared_ptr<const Product> visibleProduct(int index) const;
    int selectedIndex() const;
    void setSelectedIndex(int index);
    // The arrow keys' move: the first card when none is selected, else the
    // index moved by `step`, held to the cards shown; then scrolled into view.
    void moveSelection(int step);
    int gridColumns() const;

    // Empties the search field without clearing the selection.
    void clearSearchQuietly();
    void chooseCategory(const QString& category);
    void setDesktop(bool desktop);
    void setScreenCurrency(const QString& currency);
    void setCartFigures(QHash<QString, InCart> figures);
    // A key pressed in the search field, handed over before anything else of
    // the window sees it (a walk of Tab through the page would): true when it
    // ended a scanner's code and is taken.
    bool takeSearchKey(const QKeyEvent& key);

  signals:
    void productTapped(const std::shared_ptr<const Product>& product);
    void detailsRequested(const std::shared_ptr<const Product>& product);
    // Enter in the search field that the key map passed on: the text as typed.
    void searchSubmitted(const QString& text);
    void scanPressed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* buildSearchBar();
    // The catalogue filtered by the field's text now; a read of the cards
    // first settles a filter still waiting for the keys to pause.
    void settleSearch() const;
    void settleIfWaiting() const;
    // A scanner's code typed into the search: looked up, when `submit`, as
    // the search's Enter looks it up; never filtering the cards first.
    void submitScanned(bool submit);
    QWidget* buildChipStrip();
    void followCatalogue();
    void refreshState() const;
    void refreshCategories();
    void refreshLook();

    ProviderContainer& _container;
    QLocale _locale;
    std::vector<ProviderSubscription> _subscriptions;
    std::shared_ptr<ProductCatalogue> _catalogue;
    FilteredListModel* _filter = nullptr;
    QString _category = QStringLiteral("all");
    QString _screenCurrency; // the company's, empty until it is known
    bool _desktop = true;
    bool _quiet = false;
    // The keys typed into the search field, and the filter they wait for.
    ScanRun _typed;
    mutable QTimer _searchPause;
    mutable bool _searchStale = false;

    QLineEdit* _search = nullptr;
    QScrollArea* _chipStrip = nullptr;
    ChipGroup* _chips = nullptr;
    QWidget* _chipsLoading = nullptr;
    QStackedWidget* _body = nullptr;
    QLabel* _failure = nullptr;
    QLabel* _emptyText = nullptr;
    ProductGridView* _grid = nullptr;
};

} // namespace pos
} // namespace tamvoria
