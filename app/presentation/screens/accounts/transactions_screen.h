// TransactionsScreen: the company's journal entries (route /transactions) in
// three tabs, all, drafts and posted, each reading its own list of the 50
// entries with the latest dates. From a window 1200 pixels wide: a toolbar
// with a search field and a filter menu, the tabs, one table and a status
// bar; narrower: a title bar with the tabs, one list of cards per tab and a
// floating button for a new entry; the cards are painted over a model of
// each list, not a widget per entry. Both layouts share the tab and the search
// text, so a change of width keeps them, and both take Ctrl+N (a new entry)
// and F5 (read again) while the focus is in them.
#pragma once

#include "presentation/router/route_pages.h"
#include "presentation/screens/accounts/journal_entry_cards.h"
#include "providers/async_value.h"
#include "providers/provider_container.h"
#include "tables/transactions.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;

namespace tamvoria {

template <class T> class AdaptiveDataTable;
class ScreenAppBar;

class TransactionsScreen final : public QWidget {
    Q_OBJECT
  public:
    explicit TransactionsScreen(const ScreenContext& context, QWidget* parent = nullptr);
    ~TransactionsScreen() override;

    int tab() const { return _tab; }
    void setTab(int tab);
    QString searchText() const { return _search; }
    bool isDesktopLayout() const { return _desktop; }
    // The entries the wide table shows now, in its order.
    std::vector<Transaction> tableEntries() const;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    using Entries = AsyncValue<std::vector<Transaction>>;
    const Entries& listOf(int tab) const;
    void followLayout();
    void refreshTable();
    void refreshPage(int tab);
    void refreshStatus();
    void openEntry(const Transaction& entry);
    void openNew();
    // The toolbar's refresh and F5: the list of all entries read again.
    void refresh();
    QWidget* buildDesktop();
    QWidget* buildNarrow();

    ScreenContext _context;
    std::vector<ProviderSubscription> _subscriptions;
    Entries _lists[3];
    int _tab = 0;
    QString _search;
    bool _desktop = false;

    QStackedWidget* _layouts = nullptr;
    // Wide layout.
    QWidget* _desktopPage = nullptr;
    QLineEdit* _searchField = nullptr;
    QTabBar* _desktopTabs = nullptr;
    QStackedWidget* _tableArea = nullptr;
    AdaptiveDataTable<Transaction>* _table = nullptr;
    QLabel* _countText = nullptr;
    // Narrow layout.
    QWidget* _narrowPage = nullptr;
    QTabBar* _narrowTabs = nullptr;
    QStackedWidget* _narrowPages = nullptr;
    QStackedWidget* _pageBodies[3] = {nullptr, nullptr, nullptr};
    EntryCardModel* _pageModels[3] = {nullptr, nullptr, nullptr};
    QPushButton* _fab = nullptr;
};

} // namespace tamvoria
