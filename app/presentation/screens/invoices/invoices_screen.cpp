// The invoice list's state: the filter both layouts share, the paged list and
// its query, the change of layout at 1200 px, and the way into the details.
#include "presentation/screens/invoices/invoices_screen.h"
#include "date_format/date_pattern.h"

#include "core/localization/app_text.h"
#include "core/models/paged_list.h"
#include "core/models/role_permissions.h"
#include "core/widgets/adaptive_layout.h"
#include "core/config/currencies.h"
#include "decimal_utils/display_number.h"
#include "presentation/screens/invoices/invoice_details_sheet.h"
#include "presentation/screens/invoices/invoice_list_rules.h"
#include "presentation/widgets/common/bottom_sheet.h"
#include "presentation/widgets/common/card_list_delegate.h"
#include "presentation/widgets/common/screen_layouts.h"
#include "presentation/widgets/common/screen_parts.h"
#include "providers/providers.h"
#include "providers/startup_providers.h"

#include <QDialog>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tamvoria {

namespace invoices_screen_detail {

// Builds the set of readers for one tenant and filter. The closures share one page object and also
// hold the database, so both live as long as the list keeps these queries. A changed filter needs
// a new set, because the filter is handed over once, here.
PagedQueries<InvoiceListRow> invoiceListQueries(std::shared_ptr<AppDatabase> db,
                                                const std::optional<QString>& tenantId,
                                                const InvoiceListFilter& filter) {
    auto page = std::make_shared<InvoiceListPage>(*db, tenantId.value_or(QString()), filter);
    // Without a tenant the readers answer zero or no rows and never reach the page object, which
    // was built with an empty tenant id. applyQuery uses this to put a list to rest.
    const bool company = tenantId.has_value();
    PagedQueries<InvoiceListRow> q;
    q.table = QStringLiteral("invoices");
    q.relatedTables = {QStringLiteral("contacts")};
    q.count = [db, page, company] { return company ? page->countAll() : 0; };
    q.listCount = [db, page, company] { return company ? page->count() : 0; };
    q.page = [db, page, company](const std::optional<InvoiceListRow>& after, int offset, int limit) {
        if (!company)
            return std::vector<InvoiceListRow>();
        // A known previous row wins over the offset: reading continues after that row. The offset
        // counts only when there is no row to continue from.
        return after ? page->page(after, limit) : page->pageAt(offset, limit);
    };
    q.pageBefore = [db, page, company](const std::optional<InvoiceListRow>& before, int limit) {
        return company ? page->pageBefore(before, limit) : std::vector<InvoiceListRow>();
    };
    q.readRows = [db, page, company](const std::vector<qint64>& rowids) {
        return company ? page->rows(rowids) : std::vector<InvoiceListRow>();
    };
    q.rowidOf = [](const InvoiceListRow& r) { return r.rowid; };
    q.windowed = true;
    q.pageSize = 60;
    return q;
}

const QColor kInsuredBlue(0x1E, 0x88, 0xE5);
const QColor kPaidOrange(0xFB, 0x8C, 0x00);

QString invoiceDateText(const QDateTime& date) {
    return formatDisplayDate(date.date());
}

} // namespace invoices_screen_detail

InvoicesScreen::InvoicesScreen(const ScreenContext& context, int initialTab, std::optional<QString> open,
                               QWidget* parent)
    : QWidget(parent), _context(context), _open(std::move(open)) {
    using namespace invoices_screen_detail;
    setObjectName(QStringLiteral("invoicesScreen"));
    setAttribute(Qt::WA_StyledBackground);
    // Out-of-range tabs are clamped, so 7 becomes 2 and -1 becomes 0. This has to precede
    // makeList, which hands the filter to the queries.
    _filter.kind = InvoiceListKind(std::clamp(initialTab, 0, 2));
    _list = makeList();
    for (auto*& pageList : _pageLists)
        pageList = makeList();
    _searchPause = new QTimer(this);
    _searchPause->setSingleShot(true);
    _searchPause->setInterval(kSearchPauseMs);
    // The pause ends by passing the latest pending text back as immediate, which is the path that
    // commits it to the filter.
    connect(_searchPause, &QTimer::timeout, this, [this] { setSearchText(_pendingSearch, true); });

    _layouts = addLayoutStack(this, {buildDesktop(), buildNarrow()});

    // Starting a running timer restarts it, so signals arriving close together, such as three
    // narrow lists loading at once, end in one refresh. A failure skips the timer and is shown
    // directly.
    QTimer* coalesce = coalescingTimer(this, [this] { onListChanged(); });
    for (PagedList<InvoiceListRow>* l : {_list, _pageLists[0], _pageLists[1], _pageLists[2]}) {
        connect(l, &PagedListBase::loaded, coalesce, qOverload<>(&QTimer::start));
        connect(l, &PagedListBase::updated, coalesce, qOverload<>(&QTimer::start));
        connect(l, &PagedListBase::countChanged, coalesce, qOverload<>(&QTimer::start));
        connect(l, &PagedListBase::failed, this, &InvoicesScreen::onListChanged);
    }
    // A change of tenant replaces the queries of the shown layout's lists, so rows of the former
    // tenant do not stay in them.
    _subscriptions.push_back(
        _context.container.listen(currentTenantIdProvider, [this](const auto&) { applyQuery(); }));
    // A role that may not open a new invoice is not offered one.
    _subscriptions.push_back(_context.container.listen(
        activeRoleProvider,
        [this](AppRole role) {
            const bool creates = RolePermissions::canAccessRoute(role, QStringLiteral("/invoices/new"));
            for (QWidget* w : _createControls)
                w->setVisible(creates);
        },
        true));
    // The lists read once the screen is shown at its width (see applyLayout).
    applyLayout();
}

// One list of invoices: the table's, or a narrow page's cards (the card's
// words are looked up once; the cards only read them).
PagedList<InvoiceListRow>* InvoicesScreen::makeList() {
    using namespace invoices_screen_detail;
    ProviderContainer& c = _context.container;
    const QLocale locale = _context.locale;
    const QString paidWord = tr(QStringLiteral("مدفوع:"));
    const QString insuredWord = tr(QStringLiteral("تأمين"));
    // The list starts with no tenant and therefore reads nothing until applyQuery gives it real
    // queries. The cell function copies the locale and the words because it runs long after
    // makeList has returned.
    return new PagedList<InvoiceListRow>(
        c.read(databaseProvider), invoiceListQueries(holdValue(c, databaseProvider), std::nullopt, _filter),
        {{tr(QStringLiteral("رقم الفاتورة")),
          [=](const InvoiceListRow& r, int role) -> QVariant {
              const InvoiceListRow& i = r;
              switch (role) {
              case card_roles::title:
                  return i.invoiceNumber;
              case card_roles::wholeTitle:
                  return true;
              case card_roles::tags: {
                  // The status, and a blue tag on an insured invoice.
                  QList<Pill> tags{
                      {invoiceStatusChipText(i.status, locale), invoiceStatusChip(i.status).color}};
                  if (i.insured)
                      tags.push_back({insuredWord, kInsuredBlue, AppIcon::healthAndSafety});
                  return QVariant::fromValue(tags);
              }
              case card_roles::subtitle: {
                  // A contact's name as stored; the words for none in the language shown.
                  const QString party = invoicePartyText(i.invoiceType, r.contactName);
                  return (r.contactName ? party : AppText::of(locale, party)) + QStringLiteral("  ·  ") +
                         invoiceDateText(i.invoiceDate);
              }
              case card_roles::icon:
                  // The return test comes first, so a type that satisfies both tests gets the
                  // return icon and not the sales arrow.
                  return int(isReturnInvoiceType(i.invoiceType)  ? AppIcon::assignmentReturn
                             : isSalesInvoiceType(i.invoiceType) ? AppIcon::arrowUpward
                                                                 : AppIcon::arrowDownward);
              case card_roles::iconColor:
                  return invoiceKindColor(i.invoiceType);
              // The figures read as the wide table reads them.
              case card_roles::trailing:
                  return moneyOnScreen(locale, i.currency, i.totalAmount);
              case card_roles::trailingNote:
                  // Only a partly paid invoice carries the note: 200 paid of 500 shows it, while 0
                  // or 500 paid of 500 does not.
                  return i.paidAmount > 0 && i.paidAmount < i.totalAmount
                             ? QVariant(paidWord + u' ' + moneyOnScreen(locale, i.currency, i.paidAmount))
                             : QVariant();
              case card_roles::trailingNoteColor:
                  return kPaidOrange;
              default:
                  return {};
              }
          }}},
        this);
}

InvoicesScreen::~InvoicesScreen() = default;

QString InvoicesScreen::tr(const QString& text) const {
    return AppText::of(_context.locale, text);
}

// The search is cleared in the copy only. The text stays in the shared filter and applies again
// when the wide table returns.
InvoiceListFilter InvoicesScreen::queryFilter() const {
    InvoiceListFilter f = _filter;
    if (!_desktop)
        f.search.clear();
    return f;
}

// Gives the shown layout's lists new queries for the current tenant and filter, and empties the
// other layout's lists when the layout has changed since the last call. Filter setters and the
// tenant listener end up here, so _desktop must be up to date beforehand.
void InvoicesScreen::applyQuery() {
    using namespace invoices_screen_detail;
    ProviderContainer& c = _context.container;
    const auto db = holdValue(c, databaseProvider);
    const int layout = _desktop ? 0 : 1;
    // The hidden layout's lists stop reading: they rest empty until shown again.
    if (_liveLayout != layout) {
        // Remembers which layout last read, 0 for the wide table and 1 for the narrow pages.
        // applyLayout compares against it to decide whether a read is needed.
        _liveLayout = layout;
        if (_desktop)
            for (auto* pageList : _pageLists)
                pageList->setQueries(invoiceListQueries(db, std::nullopt, _filter));
        else
            _list->setQueries(invoiceListQueries(db, std::nullopt, _filter));
    }
    const std::optional<QString> tenant = c.read(currentTenantIdProvider);
    if (_desktop) {
        _list->setQueries(invoiceListQueries(db, tenant, queryFilter()));
    } else {
        for (int page = 0; page < 3; ++page) {
            InvoiceListFilter f = queryFilter();
            // The page index replaces the shared kind, so the three pages hold their own kinds at
            // the same time whatever tab is selected.
            f.kind = InvoiceListKind(page);
            _pageLists[size_t(page)]->setQueries(invoiceListQueries(db, tenant, f));
        }
    }
    // Refreshes at once, without waiting for the new queries to report back through the coalescing
    // timer.
    onListChanged();
}

// A tab chosen in the narrow layout is kept in the shared filter, so the wide table opens on the
// same kind when the layout changes.
void InvoicesScreen::setTab(int tab) {
    const auto kind = InvoiceListKind(std::clamp(tab, 0, 2));
    if (kind == _filter.kind)
        return;
    _filter.kind = kind;
    // Each narrow page keeps its own kind: only the table reads again.
    if (_desktop)
        applyQuery();
    else
        onListChanged();
}

void InvoicesScreen::setStatusFilter(const QString& status) {
    // An empty status means the same as "all". Mapping it before the comparison keeps a switch
    // between the two from reading the list again.
    const QString value = status.isEmpty() ? QStringLiteral("all") : status;
    if (value == _filter.status)
        return;
    _filter.status = value;
    applyQuery();
}

void InvoicesScreen::setInsuranceOnly(bool on) {
    if (on == _filter.insuranceOnly)
        return;
    _filter.insuranceOnly = on;
    applyQuery();
}

// Typing calls this without immediate: each call replaces the pending text and restarts the pause,
// so three quick keystrokes cause one query with the last text.
void InvoicesScreen::setSearchText(const QString& text, bool immediate) {
    _pendingSearch = text;
    if (!immediate) {
        _searchPause->start();
        return;
    }
    // Stopping the timer keeps an earlier pending text from being committed a second time after
    // this one.
    _searchPause->stop();
    if (text == _filter.search)
        return;
    _filter.search = text;
    // In the narrow layout the text is only stored, because queryFilter would drop it and the same
    // rows would be read again.
    if (_desktop)
        applyQuery();
}

// Runs on every resize, but the queries are replaced only when the width crosses to the other
// layout; otherwise the widgets are just refreshed.
void InvoicesScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyLayout();
}

// Writes are followed again before the layout is applied, so the lists are no longer held when
// applyLayout gives them queries. Qt already reports the widget as visible inside its show event,
// which lets applyLayout read here.
void InvoicesScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The sales made while another tab was in front: the window and the figures are read again now.
    followWrites(true);
    applyLayout();
    // The invoice the route names opens once the screen has painted, as a
    // row tapped in the layout shown would open it.
    if (_open && !_opened) {
        // Set before the timer fires, so hiding and showing the screen again does not queue the
        // same invoice twice.
        _opened = true;
        // The screen is the timer's context object, so the call is dropped if the screen is
        // destroyed first.
        QTimer::singleShot(0, this, [this, id = *_open] {
            if (isVisible())
                openDetails(id, _desktop);
        });
    }
}

void InvoicesScreen::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Behind another tab (the counter's, most often) a sale re-reads neither
    // the window a long scroll left open nor the figures of every invoice.
    followWrites(false);
}

// Hidden lists are held and the subscriptions paused together. The pause also reaches the tenant
// and role listeners added in the constructor.
void InvoicesScreen::followWrites(bool shown) {
    for (PagedList<InvoiceListRow>* l : {_list, _pageLists[0], _pageLists[1], _pageLists[2]})
        l->setHeld(!shown);
    setPaused(_subscriptions, !shown);
}

void InvoicesScreen::applyLayout() {
    const bool desktop = useDesktopLayout(this);
    // Stored before the branch below, because applyQuery and queryFilter read it to choose the
    // lists and the search.
    _desktop = desktop;
    showOnlyPage(_layouts, desktop ? 0 : 1);
    // The shown layout's lists read, from the first show on; the search
    // applies only to the wide table. The layout may have changed while the
    // screen was hidden (a pane set aside and brought back split): its lists
    // read when it shows.
    if (isVisible() && _liveLayout != (desktop ? 0 : 1))
        applyQuery();
    else
        onListChanged();
}

// Both layouts are refreshed, the hidden one too. The guard covers calls made before the
// constructor has built the layout stack.
void InvoicesScreen::onListChanged() {
    if (!_layouts)
        return;
    refreshDesktop();
    refreshNarrow();
    emit listChanged();
}

// An empty type opens the plain form; "purchase" gives /invoices/new?type=purchase.
void InvoicesScreen::openNewInvoice(const QString& type) {
    _context.router.push(type.isEmpty() ? QStringLiteral("/invoices/new")
                                        : QStringLiteral("/invoices/new?type=") + type);
}

// Offers the kinds of invoice to create. Sales is offered unconditionally and purchase only if the
// role may open that route. The sheet deletes itself on closing.
void InvoicesScreen::showCreateChoice() {
    auto* sheet = new BottomSheet(this);
    sheet->setObjectName(QStringLiteral("createInvoiceSheet"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    const auto choice = [&](const QString& label, AppIcon icon, const QColor& color, const QString& type,
                            const QString& name) {
        auto* button = new QPushButton(AppIcons::icon(icon, 20, color), tr(label), sheet);
        button->setObjectName(name);
        button->setProperty("variant", QStringLiteral("text"));
        // The click handler copies the sheet pointer and the type, since it runs after this
        // function and its locals are gone. The sheet is closed before the form is pushed.
        connect(button, &QPushButton::clicked, this, [this, sheet, type] {
            sheet->close();
            openNewInvoice(type);
        });
        sheet->body()->addWidget(button);
    };
    choice(QStringLiteral("فاتورة مبيعات"), AppIcon::trendingUp, invoiceKindColor(QStringLiteral("sales")),
           QStringLiteral("sales"), QStringLiteral("createSalesInvoice"));
    // The role is read each time the sheet is opened, so a change of role counts from the next
    // opening.
    if (RolePermissions::canAccessRoute(_context.container.read(activeRoleProvider),
                                        QStringLiteral("/invoices/new?type=purchase")))
        choice(QStringLiteral("فاتورة مشتريات"), AppIcon::trendingDown,
               invoiceKindColor(QStringLiteral("purchase")), QStringLiteral("purchase"),
               QStringLiteral("createPurchaseInvoice"));
    sheet->open();
}

// The returned page has no parent yet, so the caller must place it in a layout or stack that takes
// ownership. The action button is optional and, when given, becomes a child of the page.
QWidget* InvoicesScreen::buildEmptyPage(const QString& textName, QPushButton* action) {
    auto* empty = new QWidget();
    auto* layout = new QVBoxLayout(empty);
    layout->addStretch(1);
    layout->addWidget(iconLabel(AppIcon::receiptLong, 64, QColor(0x9E, 0x9E, 0x9E), empty), 0,
                      Qt::AlignHCenter);
    auto* text = styledLabel(tr(QStringLiteral("لا توجد فواتير")), TextStyle::titleMedium, empty,
                             mutedTextColor(empty), textName);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    if (action) {
        action->setParent(empty);
        layout->addWidget(action, 0, Qt::AlignHCenter);
    }
    layout->addStretch(1);
    return empty;
}

InvoiceDetailsSheet* InvoicesScreen::openDetailsSheet() const {
    return _details;
}

// One details view at a time: an earlier one is closed before the next is made.
InvoiceDetailsSheet* InvoicesScreen::openDetails(const QString& invoiceId, bool asDialog) {
    if (_details)
        _details->closeHost();
    auto* details = new InvoiceDetailsSheet(_context, invoiceId, this);
    // Stored before the sheet is shown, so openDetailsSheet already returns it while its host is
    // opening.
    _details = details;
    details->showHosted(asDialog ? InvoiceDetailsSheet::Host::dialog : InvoiceDetailsSheet::Host::sheet);
    return details;
}

// An initialTab that is absent or not a number converts to 0, the first tab, and the constructor
// clamps the rest. An invalid or null open argument becomes an empty optional, so no invoice opens
// by itself.
QWidget* buildInvoicesScreen(const ScreenRequest& request, const RouteState&, const ScreenContext& context) {
    const QVariant open = request.argument(QStringLiteral("open"));
    return new InvoicesScreen(context, request.argument(QStringLiteral("initialTab")).toInt(),
                              open.isValid() && !open.isNull() ? std::optional<QString>(open.toString())
                                                               : std::nullopt);
}

} // namespace tamvoria
