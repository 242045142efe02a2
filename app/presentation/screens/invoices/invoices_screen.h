// InvoicesScreen: every invoice of the company at "/invoices", with its kind
// tabs (all, sales with returns, purchases), a status filter, an insurance
// filter and, from 1200 px, a search, the company's invoice figures, a table
// and a status bar; narrower, a title bar with the tabs and one card an
// invoice on three pages, one a kind, that swipe with the tabs. Both layouts
// show one state. A row or a card opens the invoice's details.
//
// The list is never held whole: a paged list reads the window a view shows,
// through the (tenant, date) index, with the filters in its query; the search
// finds rowids in the records the global search keeps folded. A write
// elsewhere re-reads only the window and the count, and the view keeps its
// place. The status-bar count is every live invoice, before the filters. The
// wide table has one list (the chosen kind); the narrow layout one a page. Only
// the shown layout's lists read the database; the other's rest empty.
#pragma once

#include "presentation/router/route_pages.h"
#include "presentation/widgets/common/widget_declarations.h"
#include "providers/provider_container.h"
#include "repositories/invoice_list_page.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>

namespace tamvoria {

class DataTableView;
class FollowedCompanyCurrency;
class InvoiceDetailsSheet;
class SwipePages;
template <class Row> class PagedList;

class InvoicesScreen final : public QWidget {
    Q_OBJECT
  public:
    InvoicesScreen(const ScreenContext& context, int initialTab, std::optional<QString> open,
                   QWidget* parent = nullptr);
    ~InvoicesScreen() override;

    InvoiceListFilter filter() const { return _filter; }
    bool isDesktop() const { return _desktop; }
    // The filter the list's query runs with now (the search only on the wide layout).
    InvoiceListFilter queryFilter() const;
    // The list the shown layout shows now: the table's, or the current page's.
    PagedList<InvoiceListRow>* list() const { return _desktop ? _list : _pageLists[size_t(_filter.kind)]; }
    // The list of one narrow page (0 all, 1 sales, 2 purchases).
    PagedList<InvoiceListRow>* pageList(int page) const { return _pageLists.at(size_t(page)); }

    void setTab(int tab);
    void setStatusFilter(const QString& status);
    void setInsuranceOnly(bool on);
    // Applied after the search pause (at once with immediate).
    void setSearchText(const QString& text, bool immediate = false);
    // The details of an invoice: a dialog on the wide layout, a sheet on the narrow one.
    InvoiceDetailsSheet* openDetails(const QString& invoiceId, bool asDialog);
    InvoiceDetailsSheet* openDetailsSheet() const;

    static constexpr int kSearchPauseMs = 150;

  signals:
    void listChanged();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    // ---- state and list (invoices_screen.cpp) ----
    void applyQuery();
    // Shown: the lists and figures follow each write; hidden, they wait.
    void followWrites(bool shown);
    void applyLayout();
    void onListChanged();
    QString tr(const QString& text) const;
    PagedList<InvoiceListRow>* makeList();
    void openNewInvoice(const QString& type = QString());
    void showCreateChoice();
    // The page shown when no invoice passes the filters: a receipt, "لا توجد فواتير", and `action` if given.
    QWidget* buildEmptyPage(const QString& textName, QPushButton* action);

    // ---- wide layout (invoices_screen_desktop.cpp) ----
    QWidget* buildDesktop();
    QWidget* buildFigures();
    void showFigures();
    void refreshDesktop();

    // ---- narrow layout (invoices_screen_narrow.cpp) ----
    QWidget* buildNarrow();
    QWidget* buildNarrowPage(int page);
    void refreshNarrow();

    ScreenContext _context;
    InvoiceListFilter _filter;
    QString _pendingSearch;
    std::optional<QString> _open;
    bool _opened = false;
    bool _desktop = true;
    int _liveLayout = -1; // the layout whose lists read: 0 wide, 1 narrow
    std::vector<ProviderSubscription> _subscriptions;
    std::unique_ptr<FollowedCompanyCurrency> _currency; // the figures are written in it
    PagedList<InvoiceListRow>* _list = nullptr;
    std::array<PagedList<InvoiceListRow>*, 3> _pageLists{};
    QStackedWidget* _layouts = nullptr;
    QTimer* _searchPause = nullptr;
    QPointer<InvoiceDetailsSheet> _details;

    // Wide layout.
    QLineEdit* _search = nullptr;
    QComboBox* _statusBox = nullptr;
    QToolButton* _insuranceChip = nullptr;
    QWidget* _figures = nullptr;
    QWidget* _figureCards = nullptr;
    std::vector<QPushButton*> _tabChips;
    QStackedWidget* _desktopBody = nullptr;
    QLabel* _desktopError = nullptr;
    DataTableView* _table = nullptr;
    QLabel* _statusCount = nullptr;
    QLabel* _statusFilterText = nullptr;

    // Narrow layout.
    QTabBar* _narrowTabs = nullptr;
    QToolButton* _narrowInsurance = nullptr;
    SwipePages* _swipe = nullptr;
    struct NarrowPage {
        QStackedWidget* body = nullptr;
        QLabel* error = nullptr;
    };
    std::array<NarrowPage, 3> _narrowPages{};
    QPushButton* _fab = nullptr;
    // Whatever starts a new invoice, in both layouts.
    std::vector<QWidget*> _createControls;
};

// The screen as the route builds it: "initialTab" (0..2) and "open" (an invoice id or none).
QWidget* buildInvoicesScreen(const ScreenRequest& request, const RouteState& state,
                             const ScreenContext& context);

} // namespace tamvoria
