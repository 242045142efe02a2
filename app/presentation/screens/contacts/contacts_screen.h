// ContactsScreen: the company's active contacts with what each owes and is
// owed, in three tabs (all; customers and "both"; vendors and "both"; an
// older "supplier" and an insurer only under all). From a window 1200 pixels
// wide: toolbar with the search, four count cards, the tab strip, a table and
// a status bar; narrower: a title bar with a search button, the tab strip, one
// list per tab and a floating add button. Both layouts always exist over the
// same rows; a resize shows the other one and keeps tab and query.
//
// State (lives with the screen): the tab (0 all, 1 customers, 2 vendors) and
// the search query, which stays across tab changes. The rows come from one
// grouped query per data revision (every type at once) and are applied as a
// diff by contact id, so the table keeps its place; the tabs and the search
// filter them here. The status count is the tab's rows before the search; the
// count cards follow neither tab nor query.
#pragma once

#include "core/models/filtered_list_model.h"
#include "core/models/keyed_list_model.h"
#include "presentation/router/route_pages.h"
#include "presentation/widgets/common/widget_declarations.h"
#include "providers/provider_container.h"
#include "repositories/contact_repository.h"

#include <QWidget>

#include <array>
#include <memory>
#include <optional>

namespace tamvoria {

class DataTableView;
class FollowedCompanyCurrency;

class ContactsScreen final : public QWidget {
    Q_OBJECT
  public:
    using Rows = KeyedListModel<ContactWithBalance, QString>;

    explicit ContactsScreen(const ScreenContext& context, QWidget* parent = nullptr);
    ~ContactsScreen() override;

    int currentTab() const { return _tab; }
    void selectTab(int tab);
    // "all", "customer" or "vendor".
    QString filterType() const;
    const QString& query() const { return _query; }
    void setQuery(const QString& query);
    bool isDesktopLayout() const;
    Rows* rows() const { return _rows; }
    // The rows each narrow tab shows, and the table's.
    FilteredListModel* tabRows(int tab) const { return _tabRows[size_t(tab)]; }
    FilteredListModel* tableRows() const { return _tableRows; }
    // The whole tab before the search, "..." while loading or failed.
    QString statusCountText() const;
    // Asks the list and the counts to load again.
    void refresh();
    // The narrow layout's search dialog; returns it.
    QWidget* openSearchDialog();

    // Which tab a stored type is listed in (the all tab lists every type).
    static bool belongsToTab(int tab, const QString& contactType);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    QWidget* buildWide();
    QWidget* buildNarrow();
    QWidget* buildCountCards(QWidget* parent);
    void followLayout();
    void onRows();
    void onStats();
    void onCurrency();
    void onRole();
    void showListState();
    void openForm();
    void openContact(const QString& id);

    ScreenContext _context;
    std::vector<ProviderSubscription> _subscriptions;
    int _tab = 0;
    QString _query;
    std::unique_ptr<FollowedCompanyCurrency> _currency; // the balances are written in it
    bool _loadedOnce = false;

    Rows* _rows = nullptr;
    FilteredListModel* _tableRows = nullptr;
    std::array<FilteredListModel*, 3> _tabRows{};

    QStackedWidget* _layouts = nullptr;
    // wide
    QTabBar* _wideTabs = nullptr;
    QLineEdit* _search = nullptr;
    QStackedWidget* _tableArea = nullptr;
    DataTableView* _table = nullptr;
    QLabel* _tableError = nullptr;
    QWidget* _countsHolder = nullptr;
    QLabel* _statusCount = nullptr;
    QLabel* _statusTab = nullptr;
    std::vector<QWidget*> _writeControls;
    // narrow
    QTabBar* _narrowTabs = nullptr;
    QStackedWidget* _narrowPages = nullptr;
    std::array<QStackedWidget*, 3> _narrowStates{};
    std::array<QListView*, 3> _lists{};
    QPushButton* _fab = nullptr;
};

} // namespace tamvoria
