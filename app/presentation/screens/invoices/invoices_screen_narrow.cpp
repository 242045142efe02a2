// The invoice list below 1200 px: a title bar with the insurance filter, the
// kind tabs over three pages that swipe with them (all, sales with returns,
// purchases), each one card an invoice over its own paged list, and the
// floating add button. There is no search here; a status chosen on the wide
// layout still applies.
#include "core/localization/app_text.h"
#include "core/models/paged_list.h"
#include "core/utils/friendly_error.h"
#include "database/database_errors.h"
#include "presentation/screens/invoices/invoices_screen.h"
#include "presentation/widgets/common/card_list_delegate.h"
#include "presentation/widgets/common/floating_action_button.h"
#include "presentation/widgets/common/screen_app_bar.h"
#include "presentation/widgets/common/screen_layouts.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/common/swipe_pages.h"
#include "providers/business_profile_provider.h"

#include <QLabel>
#include <QListView>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamvoria {

namespace invoices_narrow_detail {

// Builds the narrow layout once and then keeps it in step with the shared filter. buildNarrow()
// makes the tabs and swipe pages, and both report a change through setTab(). refreshNarrow() goes
// the other way, writing the filter and the state of each list back into the widgets. Tabs, swipe
// pages, _pageLists and _narrowPages share one index, which is also the integer value of
// _filter.kind. The enum values are positions in each page's stack, so their order must match the
// order buildNarrowPage() adds the widgets.
enum InvoicesNarrowPage { cardsLoadingPage, cardsErrorPage, cardsListPage, cardsEmptyPage };

constexpr int kFabRoom = 80;

} // namespace invoices_narrow_detail

QWidget* InvoicesScreen::buildNarrow() {
    using namespace invoices_narrow_detail;
    auto* page = new QWidget();
    page->setObjectName(QStringLiteral("invoicesNarrow"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar =
        new ScreenAppBar(languageCode(_context.locale) == QStringLiteral("en") ? QStringLiteral("Invoices")
                                                                               : QStringLiteral("الفواتير"),
                         {}, page);
    bar->setObjectName(QStringLiteral("invoicesNarrowBar"));
    // The click only flips the filter; the check mark and the visibility are set from the filter
    // in refreshNarrow().
    _narrowInsurance = bar->addTextAction(AppIcon::healthAndSafety, tr(QStringLiteral("تأمين فقط")),
                                          QStringLiteral("invoicesNarrowInsuranceChip"),
                                          [this] { setInsuranceOnly(!_filter.insuranceOnly); });
    _narrowInsurance->setCheckable(true);
    layout->addWidget(bar);
    _narrowTabs = new QTabBar(page);
    _narrowTabs->setObjectName(QStringLiteral("invoicesNarrowTabs"));
    for (const char16_t* label : {u"الكل", u"مبيعات", u"مشتريات"})
        _narrowTabs->addTab(tr(QString::fromUtf16(label)));
    _narrowTabs->setExpanding(true);
    // Connected after the tabs are added: QTabBar emits currentChanged when its first tab becomes
    // current, which would call setTab(0) and lose a kind already chosen.
    connect(_narrowTabs, &QTabBar::currentChanged, this, [this](int index) { setTab(index); });
    layout->addWidget(_narrowTabs);

    _swipe = new SwipePages(page);
    _swipe->setObjectName(QStringLiteral("invoicesPages"));
    for (int i = 0; i < 3; ++i)
        _swipe->addPage(buildNarrowPage(i));
    // Set before the connection below, so that opening on the filter's kind does not come back as
    // a user's change.
    _swipe->setCurrentIndex(int(_filter.kind), false);
    connect(_swipe, &SwipePages::currentChanged, this, [this](int index) { setTab(index); });
    layout->addWidget(_swipe, 1);

    _fab = new FloatingActionButton(AppIcon::add, QString(), page);
    _fab->setObjectName(QStringLiteral("invoicesAddFab"));
    connect(_fab, &QPushButton::clicked, this, [this] { openNewInvoice(); });
    _createControls.push_back(_fab);
    // A changed business profile can show or hide the insurance button, so the layout is refreshed
    // with it.
    _subscriptions.push_back(
        _context.container.listen(businessProfileProvider, [this](const auto&) { refreshNarrow(); }));
    return page;
}

// One page: loading, the error, the cards of its list, or the empty text.
QWidget* InvoicesScreen::buildNarrowPage(int index) {
    using namespace invoices_narrow_detail;
    auto* body = new QStackedWidget();
    body->setObjectName(QStringLiteral("invoicesPage%1").arg(index));
    // Must come before the other pages are added: loading and error take places 0 and 1, the cards
    // 2 and the empty text 3.
    QLabel* error = addLoadingAndErrorPages(body, QStringLiteral("invoicesNarrowError%1").arg(index));
    PagedList<InvoiceListRow>* list = _pageLists[size_t(index)];
    body->addWidget(cardListView(
        list->model(), QStringLiteral("invoicesCards%1").arg(index),
        [this, list](int row) {
            // The list is paged, so a row may not be held at the moment; pressing such a card does
            // nothing.
            if (const InvoiceListRow* r = list->model()->heldRow(row))
                openDetails(r->id, false);
        }, nullptr,
        kFabRoom));
    body->addWidget(buildEmptyPage(QStringLiteral("invoicesNarrowEmptyText%1").arg(index), nullptr));
    // Kept for refreshNarrow(), which switches the stack and fills in the error text.
    _narrowPages[size_t(index)] = {body, error};
    return body;
}

// Can be called before the narrow layout is built, and then does nothing.
void InvoicesScreen::refreshNarrow() {
    using namespace invoices_narrow_detail;
    if (!_narrowTabs)
        return;
    {
        // Without the blocker, moving the tab here would call setTab() as if the user had pressed
        // it.
        const QSignalBlocker quiet(_narrowTabs);
        _narrowTabs->setCurrentIndex(int(_filter.kind));
    }
    // The insurance filter shows for a business with insurance claims, or while it is on.
    const bool claims =
        _context.container.read(businessProfileProvider).hasScreen(ExtraScreen::insuranceClaimsReport);
    _narrowInsurance->setVisible(claims || _filter.insuranceOnly);
    _narrowInsurance->setChecked(_filter.insuranceOnly);
    _swipe->setCurrentIndex(int(_filter.kind));
    for (size_t i = 0; i < _narrowPages.size(); ++i) {
        const PagedList<InvoiceListRow>* list = _pageLists[i];
        InvoicesNarrowPage page = cardsListPage;
        // The order of the tests matters. An error wins even over rows already loaded, and a list
        // still loading has size 0 too, so it must be ruled out before the empty text is chosen.
        if (list->lastError()) {
            page = cardsErrorPage;
            _narrowPages[i].error->setText(QStringLiteral("خطأ: ") + friendlyError(list->lastError()));
        } else if (!list->isLoaded()) {
            page = cardsLoadingPage;
        } else if (list->model()->size() == 0) {
            page = cardsEmptyPage;
        }
        _narrowPages[i].body->setCurrentIndex(page);
    }
}

} // namespace tamvoria
