// The invoice list below 1200 px: a title bar with the insurance filter, the
// kind tabs, one card an invoice over the same paged list, and the floating
// add button. There is no search here; a status chosen on the wide layout
// still applies.
#include "core/localization/app_text.h"
#include "core/models/paged_list.h"
#include "core/utils/friendly_error.h"
#include "database/database_errors.h"
#include "presentation/screens/invoices/invoices_screen.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/card_list_delegate.h"
#include "presentation/widgets/common/floating_action_button.h"
#include "presentation/widgets/common/screen_app_bar.h"
#include "presentation/widgets/common/screen_parts.h"
#include "providers/business_profile_provider.h"

#include <QLabel>
#include <QListView>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamvoria {

namespace invoices_narrow_detail {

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
    connect(_narrowTabs, &QTabBar::currentChanged, this, [this](int index) { setTab(index); });
    layout->addWidget(_narrowTabs);

    _narrowBody = new QStackedWidget(page);
    auto* loading = new QWidget();
    auto* loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new BusySpinner(32, QColor(), loading), 0, Qt::AlignCenter);
    _narrowBody->addWidget(loading);
    _narrowError = styledLabel(QString(), TextStyle::bodyLarge, nullptr, errorColor(),
                               QStringLiteral("invoicesNarrowError"));
    _narrowError->setAlignment(Qt::AlignCenter);
    _narrowError->setWordWrap(true);
    _narrowBody->addWidget(_narrowError);
    _cards = cardListView(
        _list->model(), QStringLiteral("invoicesCards"),
        [this](int row) { openDetails(_list->model()->rowAt(row).invoice.id, false); }, nullptr, kFabRoom);
    _narrowBody->addWidget(_cards);
    _narrowBody->addWidget(buildEmptyPage(QStringLiteral("invoicesNarrowEmptyText"), nullptr));
    layout->addWidget(_narrowBody, 1);

    _fab = new FloatingActionButton(AppIcon::add, QString(), page);
    _fab->setObjectName(QStringLiteral("invoicesAddFab"));
    connect(_fab, &QPushButton::clicked, this, [this] { openNewInvoice(); });
    _subscriptions.push_back(
        _context.container.listen(businessProfileProvider, [this](const auto&) { refreshNarrow(); }));
    return page;
}

void InvoicesScreen::refreshNarrow() {
    using namespace invoices_narrow_detail;
    if (!_narrowTabs)
        return;
    {
        const QSignalBlocker quiet(_narrowTabs);
        _narrowTabs->setCurrentIndex(int(_filter.kind));
    }
    // The insurance filter shows for a business with insurance claims, or while it is on.
    const bool claims =
        _context.container.read(businessProfileProvider).hasScreen(ExtraScreen::insuranceClaimsReport);
    _narrowInsurance->setVisible(claims || _filter.insuranceOnly);
    _narrowInsurance->setChecked(_filter.insuranceOnly);
    InvoicesNarrowPage page = cardsListPage;
    if (_failed) {
        page = cardsErrorPage;
        _narrowError->setText(QStringLiteral("خطأ: ") + friendlyError(AppException(_failure)));
    } else if (!_list->isLoaded()) {
        page = cardsLoadingPage;
    } else if (_list->model()->size() == 0) {
        page = cardsEmptyPage;
    }
    _narrowBody->setCurrentIndex(page);
}

} // namespace tamvoria
