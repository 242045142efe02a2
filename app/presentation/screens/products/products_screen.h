// ProductsScreen: the catalogue at "/products" in three tabs (all, products,
// services), filtered by a search text. From 1200 px a toolbar, the figures,
// the tab bar, a table and a status bar; narrower, a title bar with the tab
// bar and one card per product. Both layouts show one state: the tab, the
// search text and the checked rows survive a change of width.
//
// The list is read once on the database worker and then followed row by row:
// a sale elsewhere re-reads only the rows it changed and the table changes
// them in place. The tab and the search filter it in memory (the search text
// of each row is folded once per version of the row).
//
// Invariants:
//   1. the table's check boxes clear whenever the tab or (in the wide layout)
//      the search changes, or the selection is cleared: the table generation
//      counts these;
//   2. the status count is the tab's rows before the search;
//   3. the location column shows only while a filtered row has a shelf;
//   4. the selection lies within the tab: a tab change clears it, and so does
//      a search typed in the wide layout; the narrow search leaves it alone.
//      The actions take the tab's selected rows before the search.
#pragma once

#include "presentation/router/route_pages.h"
#include "presentation/screens/products/product_list_rules.h"
#include "presentation/widgets/common/widget_declarations.h"
#include "providers/provider_container.h"
#include "repositories/product_repository.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QSet>
#include <QWidget>

namespace tamvoria {

class DataTableView;
class FilteredListModel;
template <class Row> class FollowedList;
struct BusinessProfile;

class ProductsScreen final : public QWidget {
    Q_OBJECT
  public:
    explicit ProductsScreen(const ScreenContext& context, QWidget* parent = nullptr);
    ~ProductsScreen() override;

    ProductListTab tab() const { return _tab; }
    QString searchText() const { return _search; }
    bool isDesktop() const { return _desktop; }
    // The whole list has been read.
    bool isLoaded() const;
    // Rows can be shown: the first screenful or the whole list.
    bool hasRowsToShow() const;

    // Rows read ahead of the whole list, so the first of them paint at once.
    static constexpr int kFirstScreenRows = 60;
    // The ids of the checked rows, in no particular order.
    QSet<QString> selectedIds() const { return _selected; }
    int tableGeneration() const { return _generation; }
    // The rows shown now (tab and search applied), in list order.
    std::vector<Product> shownProducts() const;
    // The tab's rows before the search.
    int tabCount() const;

    void setTab(ProductListTab tab);
    void setSearchText(const QString& text);
    // Empties the selection and clears every check box.
    void clearSelection();

    // ---- selecting (products_selection.cpp) ----
    // The tab's rows (before the search) that are selected, in list order.
    std::vector<Product> selectedProducts() const;
    // Narrow: a card in or out of the selection; every card the search shows.
    void toggleSelected(const QString& productId);
    void selectAllShown();
    // A new draft count of the selected tracked goods, opened at once.
    void editQuantities();
    void bulkEdit();
    bool isEditingQuantities() const { return _editingQuantities; }
    // The stock dialog for one row.
    void openStockDialog(const Product& product, const QString& direction);
    // Reads the list and the figures again.
    void refresh();

    // How long the list and its figures took to arrive, for the benchmarks.
    FilteredListModel* filteredModel() const { return _filtered; }

  signals:
    // The list's rows arrived or changed.
    void listChanged();
    // The selection changed (by the user or the program).
    void selectionChanged();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void lookUpBarcode(const QString& text);
    // ---- the list (products_screen.cpp) ----
    void follow(const std::optional<QString>& tenantId);
    // The first screenful read ahead of the list, shown until the list is in.
    void showFirstScreen(std::vector<ProductListRow> rows);
    const ProductListRow& shownRow(int row) const;
    void onListChanged();
    void applyLayout();
    void openProduct(const Product& product);
    void openNewProduct();
    QString tr(const QString& text) const;
    bool isEditor() const;
    // Whether the active role may open `location` (its buttons are hidden otherwise).
    bool opens(const QString& location) const;

    // ---- the wide layout (products_screen_desktop.cpp) ----
    QWidget* buildDesktop();
    QWidget* buildFigures();
    void buildTable();
    void showFigures();
    void refreshDesktop();

    // ---- the selection bars (products_selection.cpp) ----
    QWidget* buildSelectionBar();
    QWidget* buildSelectionAppBar();
    void refreshSelection();
    void refuse();
    // A press held on a card selects it; a tap while selecting toggles it.
    bool handleCardPress(QEvent* event);
    void tapCard(int row);

    // ---- the narrow layout (products_screen_narrow.cpp) ----
    QWidget* buildNarrow();
    void refreshNarrow();
    void setSearchOpen(bool open);

    ScreenContext _context;
    ProductListTab _tab = ProductListTab::all;
    QString _search;
    // The product that holds the search text as one of its other barcodes.
    QString _barcodeHolder;
    bool _searchOpen = false;
    bool _desktop = true;
    bool _failed = false;
    bool _firstScreenShown = false;
    std::optional<std::vector<ProductListRow>> _pendingFirstScreen;
    QString _failure;
    QSet<QString> _selected;
    int _generation = 0;
    bool _editingQuantities = false;
    std::vector<ProviderSubscription> _subscriptions;
    FollowedList<ProductListRow>* _list = nullptr;
    FilteredListModel* _filtered = nullptr;
    QStackedWidget* _layouts = nullptr;

    // Wide layout.
    QWidget* _addButton = nullptr;
    QWidget* _addSeparator = nullptr;
    // Shown only to the roles that may open the screens they lead to.
    QWidget* _warehousesButton = nullptr;
    QWidget* _countsButton = nullptr;
    QWidget* _narrowCountsButton = nullptr;
    QLineEdit* _desktopSearch = nullptr;
    QWidget* _figures = nullptr;
    QTabBar* _desktopTabs = nullptr;
    QStackedWidget* _desktopBody = nullptr;
    QWidget* _tableHost = nullptr;
    DataTableView* _table = nullptr;
    int _locationColumn = -1;
    QLabel* _desktopError = nullptr;
    QPushButton* _emptyAdd = nullptr;
    QLabel* _statusCount = nullptr;
    QLabel* _statusView = nullptr;
    QWidget* _selectionBar = nullptr;
    QLabel* _selectionText = nullptr;

    // Narrow layout.
    QLabel* _narrowTitle = nullptr;
    QLineEdit* _narrowSearch = nullptr;
    QToolButton* _searchToggle = nullptr;
    QTabBar* _narrowTabs = nullptr;
    QLabel* _hint = nullptr;
    QStackedWidget* _narrowBody = nullptr;
    QListView* _cards = nullptr;
    QLabel* _narrowEmptyIcon = nullptr;
    QLabel* _narrowEmptyText = nullptr;
    QLabel* _narrowError = nullptr;
    QPushButton* _fab = nullptr;
    QWidget* _narrowAppBar = nullptr;
    QWidget* _selectionAppBar = nullptr;
    QLabel* _selectionTitle = nullptr;
    QTimer* _holdTimer = nullptr;
    QPersistentModelIndex _heldCard;
    bool _heldLong = false;
    QPoint _pressedAt;
};

} // namespace tamvoria
