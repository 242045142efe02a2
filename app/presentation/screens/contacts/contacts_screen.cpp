// The contacts list: its two layouts over one set of rows.
#include "presentation/screens/contacts/contacts_screen.h"

#include "core/widgets/page_stack_sizing.h"
#include "core/config/currencies.h"
#include "core/localization/app_text.h"
#include "core/models/role_permissions.h"
#include "core/theme/app_theme.h"
#include "core/utils/friendly_error.h"
#include "core/widgets/adaptive_layout.h"
#include "core/widgets/desktop_widgets.h"
#include "core/widgets/model_data_table.h"
#include "presentation/screens/contacts/contact_list_delegate.h"
#include "presentation/screens/contacts/contact_visuals.h"
#include "presentation/screens/contacts/contacts_chrome.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/screen_layouts.h"
#include "presentation/widgets/common/screen_parts.h"
#include "providers/party_providers.h"
#include "providers/providers.h"
#include "providers/startup_providers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamvoria {

namespace {

// A list whose last rows can scroll clear of the floating button.
class RoomyListView final : public QListView {
  public:
    using QListView::QListView;
    using QListView::setViewportMargins;
};

// Shows the contacts in a wide table or in narrow lists, one per tab, all fed from the single row
// model _rows. Four filtered models sit on it: one for the table, following the selected tab, and
// one fixed to each narrow tab. Provider changes arrive in onRows, onStats and onRole, while
// selectTab and setQuery keep both layouts on the same tab and search. These paths, except onStats
// and onRole, end in showListState, which picks the page to show. The ListState numbers are page
// indexes, so every state stack must add its pages in this order.
enum ListState { listLoading = 0, listShown = 1, listEmpty = 2, listFailed = 3 };

// The tab indexes the array directly, so it must be 0, 1 or 2; selectTab turns away other values
// before it asks for a name.
QString contactsTabName(const QLocale& l, int tab) {
    static const char16_t* names[] = {u"الكل", u"عملاء", u"موردين"};
    return AppText::of(l, QString::fromUtf16(names[tab]));
}

QTabBar* contactsTabBar(const QLocale& l, const QString& name, QWidget* parent) {
    return underlineTabs({contactsTabName(l, 0), contactsTabName(l, 1), contactsTabName(l, 2)}, name, parent);
}

// Blank until the company's currency is known (an empty code).
AdaptiveCell moneyCell(double amount, const QString& currency, const QColor& color, const QLocale& locale) {
    // The empty code is tested along with the amount so that a zero is not drawn as a dash before
    // the currency is known. After that, 150 gives a bold coloured amount, and 0 or less gives
    // "-".
    if (amount > 0 || currency.isEmpty())
        return {.text = companyMoneyOnScreen(locale, currency, amount), .color = color, .bold = true};
    return {.text = QStringLiteral("-")};
}

// The key ends both the object name and the style selector, which keeps the border and background
// on the card itself and off the labels inside it. Keys should differ between cards and be plain
// identifiers.
QWidget* contactCountCard(const QString& key, const QString& label, AppIcon icon, const QColor& color,
                          qint64 value, QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("countCard_") + key);
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#countCard_%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
                            .arg(key, cssColor(AppTheme::current().colors.card),
                                 cssColor(AppTheme::current().colors.divider)));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    row->addWidget(iconLabel(icon, 28, color, card));
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(styledLabel(label, TextStyle::bodySmall, card, mutedTextColor(card), QStringLiteral("countLabel")));
    auto* number = styledLabel(QString::number(value), TextStyle::headlineSmall, card, QColor(),
                               QStringLiteral("countValue"));
    QFont f = number->font();
    f.setWeight(QFont::Bold);
    number->setFont(f);
    texts->addWidget(number);
    row->addLayout(texts, 1);
    return card;
}

// A sale changes one contact's balance: when the list holds the same contacts
// in the same order, only the rows that differ are replaced (each folded for
// the search again), not all of them. False when the order or the contacts
// changed.
bool updateChangedRows(ContactsScreen::Rows& model, const std::vector<ContactWithBalance>& rows) {
    // Equal sizes also keep the index within the model in the loops below.
    if (int(rows.size()) != model.size())
        return false;
    // Every key is compared before anything is written, so a false answer leaves the model
    // untouched. With A, B, C in the model and A, C, B arriving, the check stops at index 1.
    for (size_t i = 0; i < rows.size(); ++i)
        if (model.keyAt(int(i)) != rows[i].contact.id)
            return false;
    // The keys are known to match by now, so an upsert finds its existing row instead of adding
    // one. Equal rows are skipped and cause no work.
    for (size_t i = 0; i < rows.size(); ++i)
        if (!(model.rowAt(int(i)) == rows[i]))
            model.upsertRow(rows[i]);
    return true;
}

} // namespace

// A contact of type "both" passes tab 1 and tab 2, so the tabs overlap and their counts need not
// add up to the first tab's. An "insurer" appears under tab 0 only.
bool ContactsScreen::belongsToTab(int tab, const QString& contactType) {
    if (tab == 1)
        return contactType == u"customer" || contactType == u"both";
    if (tab == 2)
        return contactType == u"vendor" || contactType == u"both";
    return true;
}

// The order matters: the models come first because the layouts take them, and the layouts come
// before the subscriptions because the handlers write to their widgets. The handlers are then run
// once by hand to show whatever the providers already hold.
ContactsScreen::ContactsScreen(const ScreenContext& context, QWidget* parent)
    : QWidget(parent), _context(context) {
    setObjectName(QStringLiteral("contactsScreen"));
    setAttribute(Qt::WA_StyledBackground);
    _currency = std::make_unique<FollowedCompanyCurrency>(_context.container, [this] { onCurrency(); });
    // Rows are identified by the contact's id, which updateChangedRows relies on to match old rows
    // with new ones.
    _rows = new Rows([](const ContactWithBalance& r) { return r.contact.id; }, {{}}, this);
    _rows->setSearchFields([](const ContactWithBalance& r) {
        const Contact& c = r.contact;
        return SearchIndex::Fields{c.name, c.nameAr, c.code, c.phone, c.mobile, c.email, c.taxNumber};
    });
    _tableRows = new FilteredListModel(_rows, this);
    // This filter reads _tab at the time it runs, so a change of tab has no effect on the table
    // until refilter() is called, as selectTab does.
    _tableRows->setRowFilter([this](int row) { return belongsToTab(_tab, _rows->rowAt(row).contact.contactType); });
    for (int tab = 0; tab < 3; ++tab) {
        // Each of these captures its own tab number by value, so its filter does not depend on the
        // selected tab and needs no refilter when that changes.
        _tabRows[size_t(tab)] = new FilteredListModel(_rows, this);
        _tabRows[size_t(tab)]->setRowFilter(
            [this, tab](int row) { return belongsToTab(tab, _rows->rowAt(row).contact.contactType); });
    }

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    _layouts = new QStackedWidget(this);
    sizeByCurrentPage(_layouts);
    // The wide page must be added first: isDesktopLayout and followLayout take index 0 as wide and
    // 1 as narrow.
    _layouts->addWidget(buildWide());
    _layouts->addWidget(buildNarrow());
    root->addWidget(_layouts);

    ProviderContainer& c = _context.container;
    // The same std::nullopt argument is used here, in refresh, in onRows and in showListState, so
    // that they all concern the same provider.
    _subscriptions.push_back(c.listen(contactsWithBalanceProvider(std::nullopt), [this](const auto&) { onRows(); }));
    _subscriptions.push_back(c.listen(contactStatsProvider, [this](const auto&) { onStats(); }));
    _subscriptions.push_back(c.listen(activeRoleProvider, [this](const auto&) { onRole(); }));
    onRows();
    onStats();
    onRole();
    followLayout();
}

ContactsScreen::~ContactsScreen() = default;

// Besides building the page, this sets the members that selectTab, setQuery, onStats and
// showListState use without a null check, so it has to run before any of them.
QWidget* ContactsScreen::buildWide() {
    const QLocale& l = _context.locale;
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("contactsWide"));
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* add = new ToolbarButton(AppIcon::personAdd, AppText::of(l, QStringLiteral("إضافة جهة اتصال")),
                                  [this] { openForm(); }, QStringLiteral("Ctrl+N"));
    add->setObjectName(QStringLiteral("toolbarAddContact"));
    auto* separator = new ToolbarSeparator();
    auto* refreshButton = new ToolbarButton(AppIcon::refresh, AppText::of(l, QStringLiteral("تحديث")), [this] { refresh(); },
                                            QStringLiteral("F5"));
    refreshButton->setObjectName(QStringLiteral("toolbarRefresh"));
    // The keys the tooltips name work while the list has the focus.
    listPageKeys(page, [this] { openForm(); }, [this] { refresh(); });
    // onRole shows or hides these by role. The separator goes with the add button so that it does
    // not stay behind alone in front of refresh.
    _writeControls.push_back(add);
    _writeControls.push_back(separator);
    auto* centre = new QWidget();
    auto* centreRow = new QHBoxLayout(centre);
    centreRow->setContentsMargins(8, 0, 8, 0);
    auto* title = styledLabel(AppText::of(l, QStringLiteral("العملاء والموردين")), TextStyle::titleMedium, centre,
                              QColor(), QStringLiteral("contactsTitle"));
    title->setWordWrap(false);
    centreRow->addWidget(title);
    centreRow->addStretch(1);
    _search = iconField(AppText::of(l, QStringLiteral("بحث بالاسم أو الكود أو الهاتف...")), AppIcon::search,
                        QStringLiteral("contactsSearch"), centre);
    _search->setFixedWidth(300);
    // Typing goes through setQuery, the same path the narrow search dialog takes, so both layouts
    // keep one query.
    connect(_search, &QLineEdit::textChanged, this, [this](const QString& text) { setQuery(text); });
    centreRow->addWidget(_search);
    col->addWidget(new DesktopToolbar({add, separator, refreshButton}, centre, {}, page));

    _countsHolder = new QWidget(page);
    _countsHolder->setObjectName(QStringLiteral("contactsCounts"));
    auto* countsLayout = new QVBoxLayout(_countsHolder);
    countsLayout->setContentsMargins(16, 12, 16, 4);
    col->addWidget(_countsHolder);

    _wideTabs = contactsTabBar(l, QStringLiteral("contactsTabs"), page);
    connect(_wideTabs, &QTabBar::currentChanged, this, [this](int tab) { selectTab(tab); });
    col->addWidget(padded(_wideTabs, QMargins(16, 4, 16, 0), page));

    _tableArea = new QStackedWidget(page);
    _tableArea->setObjectName(QStringLiteral("contactsTableArea"));
    // This page has to be the first one added, as listLoading is index 0; the table, the empty
    // state and the failure follow as 1, 2 and 3.
    _tableArea->addWidget(spinnerState(_tableArea, QStringLiteral("contactsLoading")));
    const auto green = [] { return contact_colors::green(); };
    const auto red = [] { return contact_colors::red(); };
    AdaptiveDataTableConfig<ContactWithBalance> config;
    config.columns = {
        {AppText::of(l, QStringLiteral("الكود")),
         [](const ContactWithBalance& r) {
             return AdaptiveCell{.text = r.contact.code.value_or(QStringLiteral("-"))};
         },
         1},
        {AppText::of(l, QStringLiteral("الاسم")),
         [](const ContactWithBalance& r) {
             AdaptiveCell cell{.text = r.contact.name};
             // The Arabic name becomes a second line only when it has visible text and differs
             // from the main name, so a contact with the same text in both fields is not shown
             // twice.
             if (givenText(r.contact.nameAr) && *r.contact.nameAr != r.contact.name)
                 cell.subtitle = *r.contact.nameAr;
             return cell;
         },
         3},
        {AppText::of(l, QStringLiteral("النوع")),
         [l](const ContactWithBalance& r) {
             const ContactTypeLook look = contactTypeLook(r.contact.contactType);
             return AdaptiveCell{.text = AppText::of(l, look.text), .color = look.color, .bold = true};
         },
         1},
        {AppText::of(l, QStringLiteral("الهاتف")),
         [](const ContactWithBalance& r) {
             // A phone of only white space counts as missing and the mobile number is tried next.
             // A phone of "  " with a mobile of "0100" shows "0100"; with neither, a dash is
             // shown.
             const auto phone = givenText(r.contact.phone) ? r.contact.phone : givenText(r.contact.mobile);
             return AdaptiveCell{.text = phone.value_or(QStringLiteral("-"))};
         },
         2},
        {AppText::of(l, QStringLiteral("عليه (مدين)")),
         [this, green](const ContactWithBalance& r) {
             // The currency is read through the screen whenever the cell is made, not stored when
             // the column is defined, so a code that arrives later is picked up on the repaint in
             // onCurrency.
             return moneyCell(r.receivableBalance, _currency->code(), green(), _context.locale);
         },
         2},
        {AppText::of(l, QStringLiteral("له (دائن)")),
         [this, red](const ContactWithBalance& r) {
             return moneyCell(r.payableBalance, _currency->code(), red(), _context.locale);
         },
         2},
        {AppText::of(l, QStringLiteral("الحالة")),
         [](const ContactWithBalance& r) {
             return r.contact.isActive
                        ? AdaptiveCell{.color = contact_colors::green(), .icon = AppIcon::checkCircle}
                        : AdaptiveCell{.color = contact_colors::grey(), .icon = AppIcon::highlightOff};
         },
         1},
    };
    config.onRowTap = [this](const ContactWithBalance& r) { openContact(r.contact.id); };
    // The table gets both the source rows and the filtered view; the view decides which rows
    // appear, and the source holds their data.
    auto* table = new ModelDataTable<ContactWithBalance, QString>(config, _rows, _tableRows);
    table->setObjectName(QStringLiteral("contactsTable"));
    _table = table;
    auto* tableCard = new QWidget(_tableArea);
    auto* tableRow = new QHBoxLayout(tableCard);
    tableRow->setContentsMargins(16, 8, 16, 8);
    table->setMaximumWidth(1400);
    tableRow->addWidget(table);
    _tableArea->addWidget(tableCard);
    // The empty state: icon, text and the add button.
    auto* empty = messageState(AppText::of(l, QStringLiteral("لا توجد جهات اتصال")), AppIcon::peopleOutline,
                               _tableArea, QStringLiteral("contactsEmpty"));
    auto* emptyAdd = new QPushButton(AppIcons::icon(AppIcon::personAdd, 18, AppTheme::current().colors.onPrimary),
                                     AppText::of(l, QStringLiteral("إضافة جهة اتصال")), empty);
    emptyAdd->setObjectName(QStringLiteral("emptyAddContact"));
    emptyAdd->setProperty("variant", QStringLiteral("filled"));
    connect(emptyAdd, &QPushButton::clicked, this, [this] { openForm(); });
    // messageState was given an icon, so its column is stretch 0, icon 1, text 2, stretch 3.
    // Inserting at 3 puts the button under the text and above the lower stretch, keeping the group
    // centred. The cast holds because messageState lays its page out with a QVBoxLayout.
    static_cast<QVBoxLayout*>(empty->layout())->insertWidget(3, emptyAdd, 0, Qt::AlignHCenter);
    _writeControls.push_back(emptyAdd);
    _tableArea->addWidget(empty);
    auto* failed = messageState(QString(), std::nullopt, _tableArea, QStringLiteral("contactsFailed"));
    // The page starts with empty text, and this label is kept so that showListState can write the
    // error into it.
    _tableError = failed->findChild<QLabel*>(QStringLiteral("stateText"));
    _tableArea->addWidget(failed);
    col->addWidget(_tableArea, 1);

    // The dots stand until the first rows arrive, and come back while a load has failed.
    _statusCount = DesktopStatusBar::item(QStringLiteral("..."), QStringLiteral("statusCount"));
    _statusTab = DesktopStatusBar::item(contactsTabName(l, 0), QStringLiteral("statusTab"));
    col->addWidget(new DesktopStatusBar({_statusCount}, {_statusTab}, page));
    return page;
}

// Builds three independent lists, one per tab, so each keeps its own scroll position when the user
// switches tabs. The floating button belongs to the page but to no layout; followLayout positions
// it.
QWidget* ContactsScreen::buildNarrow() {
    const QLocale& l = _context.locale;
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("contactsNarrow"));
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // Built without a parent because narrowTitleBar adopts its actions.
    auto* searchButton = barIconButton(AppIcon::search, onSurfaceColor(page), QStringLiteral("narrowSearch"),
                                       AppText::of(l, QStringLiteral("بحث")), nullptr);
    connect(searchButton, &QToolButton::clicked, this, [this] { openSearchDialog(); });
    col->addWidget(narrowTitleBar(AppText::of(l, QStringLiteral("العملاء والموردين")), nullptr, {searchButton}, page));
    _narrowTabs = contactsTabBar(l, QStringLiteral("contactsNarrowTabs"), page);
    connect(_narrowTabs, &QTabBar::currentChanged, this, [this](int tab) { selectTab(tab); });
    col->addWidget(_narrowTabs);
    _narrowPages = new QStackedWidget(page);
    for (int tab = 0; tab < 3; ++tab) {
        auto* states = new QStackedWidget(_narrowPages);
        states->setObjectName(QStringLiteral("contactsTabPage_%1").arg(tab));
        // The pages go in as spinner, list, empty, failed, matching ListState just as in the wide
        // table area.
        states->addWidget(spinnerState(states, QStringLiteral("contactsTabLoading")));
        auto* list = new RoomyListView(states);
        list->setObjectName(QStringLiteral("contactsList_%1").arg(tab));
        list->setModel(_tabRows[size_t(tab)]);
        list->setFrameShape(QFrame::NoFrame);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Lets Qt measure one row and use that height for the rest, which keeps long lists quick.
        // It requires the delegate to give every row the same height.
        list->setUniformItemSizes(true);
        list->setMouseTracking(true);
        list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        list->setViewportMargins(0, 4, 0, 88); // room for the floating button
        FilteredListModel* filter = _tabRows[size_t(tab)];
        // A row number from the view counts filtered rows, so it is translated to a source row
        // before _rows is read. If the filter passes source rows 0, 3 and 5, view row 1 reads
        // source row 3. An index past the end of the filter gives null.
        list->setItemDelegate(new ContactListDelegate(
            [this, filter](const QModelIndex& i) -> const ContactWithBalance* {
                return i.row() < filter->rowCount() ? &_rows->rowAt(filter->sourceRowAt(i.row())) : nullptr;
            },
            [this] { return _currency->code(); }, l, list));
        // The same translation as for drawing; using the view's row on _rows directly would open
        // the wrong contact on a filtered tab.
        connect(list, &QListView::clicked, this, [this, filter](const QModelIndex& i) {
            if (i.row() < filter->rowCount())
                openContact(_rows->rowAt(filter->sourceRowAt(i.row())).contact.id);
        });
        _lists[size_t(tab)] = list;
        states->addWidget(list);
        states->addWidget(messageState(AppText::of(l, QStringLiteral("لا توجد جهات اتصال")), AppIcon::peopleOutline,
                                       states, QStringLiteral("contactsTabEmpty")));
        states->addWidget(messageState(QString(), std::nullopt, states, QStringLiteral("contactsTabFailed")));
        _narrowStates[size_t(tab)] = states;
        _narrowPages->addWidget(states);
    }
    col->addWidget(_narrowPages, 1);
    _fab = floatingButton(AppText::of(_context.locale, QStringLiteral("إضافة")), AppIcon::personAdd, QStringLiteral("contactsFab"), page);
    connect(_fab, &QPushButton::clicked, this, [this] { openForm(); });
    // Listed with the write controls, so the role decides whether it is visible.
    _writeControls.push_back(_fab);
    // The wide toolbar's keys at a phone's width too.
    listPageKeys(page, [this] { openForm(); }, [this] { refresh(); });
    return page;
}

bool ContactsScreen::isDesktopLayout() const {
    return _layouts->currentIndex() == 0;
}

void ContactsScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The balances the sales changed while another tab was in front are read now.
    setPaused(_subscriptions, false);
    // The layout is chosen again because the available width may have changed since the screen was
    // last in front.
    followLayout();
    // The page is passed as a function, so it is looked up when asked for and follows a switch
    // between wide and narrow.
    focusListWhenShown(this, [this] { return _layouts->currentWidget(); });
}

void ContactsScreen::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Behind another tab a sale reads no contact's balance again.
    setPaused(_subscriptions, true);
}

void ContactsScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    followLayout();
}

// Called on show, on resize and after a role change. The button is placed only in the narrow
// layout, since its position is worked out from that page's size.
void ContactsScreen::followLayout() {
    _layouts->setCurrentIndex(useDesktopLayout(this) ? 0 : 1);
    if (!isDesktopLayout())
        placeFloating(_fab, _layouts->currentWidget());
}

// Indexed by _tab without a check; selectTab is what keeps _tab within 0 to 2.
QString ContactsScreen::filterType() const {
    static const char* types[] = {"all", "customer", "vendor"};
    return QString::fromLatin1(types[_tab]);
}

// Both tab bars and outside callers come through here, so a choice in one layout carries over to
// the other. Values outside 0 to 2 are ignored, including the -1 that a QTabBar reports when it
// has no current tab.
void ContactsScreen::selectTab(int tab) {
    if (tab < 0 || tab > 2)
        return;
    // Compared before _tab is overwritten; afterwards the two would be equal and the table would
    // not be filtered again.
    const bool changed = tab != _tab;
    _tab = tab;
    for (QTabBar* bar : {_wideTabs, _narrowTabs}) {
        // Without the blocker, setting the index would emit currentChanged and call selectTab
        // again from inside itself.
        const QSignalBlocker quiet(bar);
        bar->setCurrentIndex(tab);
    }
    _narrowPages->setCurrentIndex(tab);
    _statusTab->setText(contactsTabName(_context.locale, tab));
    if (changed)
        _tableRows->refilter();
    showListState();
}

// Takes the query from the toolbar field, the search dialog or its clear button. The table and the
// three narrow lists all receive it, so the search survives a change of tab or layout.
void ContactsScreen::setQuery(const QString& query) {
    _query = query;
    // While the user types in this field the texts already match, and leaving it alone keeps the
    // cursor in place, since setText moves it to the end. The blocker stops a programmed change
    // from calling setQuery again.
    if (_search->text() != query) {
        const QSignalBlocker quiet(_search);
        _search->setText(query);
    }
    _tableRows->setSearchText(query);
    for (FilteredListModel* f : _tabRows)
        f->setSearchText(query);
    // A new query can empty a list or fill it again, so the page for each one is chosen anew.
    showListState();
}

QString ContactsScreen::statusCountText() const {
    return _statusCount->text();
}

// The list and the counts come from separate providers, so both are invalidated. The spinner does
// not replace rows already loaded, because showListState treats only the time before the first
// load as loading.
void ContactsScreen::refresh() {
    _context.container.invalidate(contactsWithBalanceProvider(std::nullopt));
    _context.container.invalidate(contactStatsProvider);
}

// The first rows reset the model. Later ones go through updateChangedRows, and only when contacts
// were added, removed or reordered is the whole set replaced. A value that comes with an error is
// not applied, so the model keeps its last good rows.
void ContactsScreen::onRows() {
    const auto& value = _context.container.read(contactsWithBalanceProvider(std::nullopt));
    if (value.hasValue() && !(value.hasError())) {
        const std::vector<ContactWithBalance>& rows = value.value();
        if (!_loadedOnce)
            _rows->resetRows(rows);
        else if (!updateChangedRows(*_rows, rows))
            _rows->replaceRows(rows);
        // Set even when the list is empty, so that a company with no contacts gets the empty state
        // and not an endless spinner.
        _loadedOnce = true;
    }
    showListState();
}

// A failure comes first, then loading, then empty or shown. An error therefore covers rows that
// were loaded earlier, and they return once the provider has a value without an error.
void ContactsScreen::showListState() {
    const auto& value = _context.container.read(contactsWithBalanceProvider(std::nullopt));
    const bool failed = value.hasError();
    const bool loading = !_loadedOnce && !failed;
    const QString error = failed ? friendlyError(value.error()) : QString();
    const int wide = failed ? listFailed : loading ? listLoading : _tableRows->rowCount() == 0 ? listEmpty : listShown;
    _tableArea->setCurrentIndex(wide);
    _tableError->setText(error);
    // The empty state is decided for each tab by itself: with customers only, tab 1 shows its list
    // while tab 2 shows the empty message.
    for (int tab = 0; tab < 3; ++tab) {
        QStackedWidget* states = _narrowStates[size_t(tab)];
        states->setCurrentIndex(failed    ? listFailed
                                : loading ? listLoading
                                : _tabRows[size_t(tab)]->rowCount() == 0 ? listEmpty
                                                                         : listShown);
        // The label is looked up inside the failed page because the empty page beside it has a
        // "stateText" label as well.
        if (failed)
            states->widget(listFailed)->findChild<QLabel*>(QStringLiteral("stateText"))->setText(error);
    }
    // This count is separate from the rowCount() that decides the empty state above, so the two
    // need not be equal.
    const int shown = _tableRows->passingRowFilter();
    const bool english = languageCode(_context.locale) == QStringLiteral("en");
    // English needs a singular: 1 gives "1 contact", while 0 and 2 give "0 contacts" and "2
    // contacts". The other branch uses one wording for every number.
    _statusCount->setText(failed || loading ? QStringLiteral("...")
                          : english         ? QString::number(shown) +
                                          (shown == 1 ? QStringLiteral(" contact") : QStringLiteral(" contacts"))
                                            : QString::number(shown) + QStringLiteral(" جهة اتصال"));
}

// Rebuilds the strip from nothing on each change: it ends up empty after an error, with a thin bar
// while waiting, or with four cards.
void ContactsScreen::onStats() {
    const auto& value = _context.container.read(contactStatsProvider);
    QLayout* layout = _countsHolder->layout();
    // takeAt hands over the layout item but leaves the widget alive under its parent, so both are
    // deleted. The widget goes first, as it is reached through the item.
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (value.hasError())
        return;
    if (!value.hasValue()) {
        auto* bar = new QProgressBar(_countsHolder);
        bar->setObjectName(QStringLiteral("countsLoading"));
        // A range of 0 to 0 makes Qt draw a busy bar with no percentage.
        bar->setRange(0, 0);
        bar->setTextVisible(false);
        bar->setFixedHeight(4);
        layout->addWidget(bar);
        return;
    }
    const ContactStats& s = value.value();
    const QLocale& l = _context.locale;
    auto* row = new QWidget(_countsHolder);
    auto* cards = new QHBoxLayout(row);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(12);
    cards->addWidget(contactCountCard(QStringLiteral("total"), AppText::of(l, QStringLiteral("إجمالي")),
                                      AppIcon::people, contact_colors::blue(), s.total, row));
    cards->addWidget(contactCountCard(QStringLiteral("customers"), AppText::of(l, QStringLiteral("عملاء")),
                                      AppIcon::person, contact_colors::green(), s.customers, row));
    cards->addWidget(contactCountCard(QStringLiteral("suppliers"), AppText::of(l, QStringLiteral("موردين")),
                                      AppIcon::store, contact_colors::orange(), s.vendors, row));
    cards->addWidget(contactCountCard(QStringLiteral("active"), AppText::of(l, QStringLiteral("نشط")),
                                      AppIcon::checkCircle, contact_colors::teal(), s.active, row));
    layout->addWidget(row);
}

// The rows hold plain amounts and do not change with the currency, so a repaint is requested and
// the models are left alone.
void ContactsScreen::onCurrency() {
    _table->view()->viewport()->update();
    for (QListView* list : _lists)
        list->viewport()->update();
}

void ContactsScreen::onRole() {
    // A viewer reads only: no control that would lead to a write.
    const bool canWrite = _context.container.read(activeRoleProvider) != AppRole::viewer;
    for (QWidget* w : _writeControls)
        w->setVisible(canWrite);
    // placeFloating skips a hidden button, so one that has just become visible would otherwise sit
    // at an outdated position.
    followLayout();
}

void ContactsScreen::openForm() {
    // The role is checked again because the keyboard shortcut also leads here, and hiding the
    // buttons does not switch it off.
    if (_context.container.read(activeRoleProvider) == AppRole::viewer)
        return;
    _context.router.push(QStringLiteral("/contacts/new"));
}

void ContactsScreen::openContact(const QString& id) {
    _context.router.push(QStringLiteral("/contacts/") + id);
}

// Returns the dialog without waiting for an answer. The list is filtered behind it on each
// keystroke, so the apply button has nothing left to do: only answer 1 changes the query, by
// clearing it, while 0 and 2 keep what was typed.
QWidget* ContactsScreen::openSearchDialog() {
    const QLocale& l = _context.locale;
    auto* dialog = new AppDialog(this, QStringLiteral("contactsSearchDialog"), AppText::of(l, QStringLiteral("بحث")),
                                 QString());
    auto* field = iconField(AppText::of(l, QStringLiteral("ابحث بالاسم أو الكود أو الهاتف...")), AppIcon::search,
                            QStringLiteral("searchDialogField"), dialog);
    dialog->body()->addWidget(field);
    connect(field, &QLineEdit::textChanged, this, [this](const QString& text) { setQuery(text); });
    // Answers above 0: a dismissal (0) keeps the query like "بحث".
    dialog->addButton(AppText::of(l, QStringLiteral("مسح")), 1, QStringLiteral("searchClear"));
    dialog->addButton(QStringLiteral("بحث"), 2, QStringLiteral("searchApply"), true);
    // The answer comes later, when the screen may already be gone; the QPointer turns null in that
    // case and the handler does nothing.
    QPointer<ContactsScreen> self(this);
    dialogAnswer(dialog).then(this, [self](int answer) {
        if (self && answer == 1)
            self->setQuery(QString());
    });
    field->setFocus();
    return dialog;
}

} // namespace tamvoria
