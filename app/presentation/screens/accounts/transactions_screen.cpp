// The journal list: both layouts built once and switched by width, the three
// lists followed, the wide table filtered by search and tab.
#include "presentation/screens/accounts/transactions_screen.h"

#include "core/localization/app_message.h"
#include "core/localization/stored_texts.h"
#include "core/theme/app_theme.h"
#include "core/utils/bidi_text.h"
#include "core/utils/friendly_error.h"
#include "core/widgets/adaptive_layout.h"
#include "core/widgets/desktop_data_widgets.h"
#include "core/widgets/desktop_widgets.h"
#include "core/widgets/page_stack_sizing.h"
#include "presentation/screens/accounts/books_style.h"
#include "presentation/screens/accounts/journal_entry_cards.h"
#include "presentation/screens/accounts/journal_entry_display.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/floating_action_button.h"
#include "presentation/widgets/common/screen_app_bar.h"
#include "presentation/widgets/common/screen_layouts.h"
#include "presentation/widgets/common/screen_parts.h"
#include "providers/ledger_providers.h"
#include "search_text/search_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tamvoria {

namespace {

// Keeps two layouts of the journal, a wide table and narrow card lists, fed from the same three
// provider subscriptions. Each emission is stored in _lists first, then drawn into that tab's
// narrow page and, where it matters, into the single table and the entry count. Tab changes from
// either tab bar or the filter menu meet in setTab, which brings the bars, the narrow pages and
// _tab to one value. Both layouts must be built before the subscriptions start, because the
// refresh methods use their widgets without null checks. Search text touches only the table.
const char16_t* const kTabLabels[] = {u"الكل", u"مسودات", u"مرحّلة"};
// Indexed like kTabLabels and _lists, so the three orders must stay the same. Only the narrow
// pages read these texts; the table shows one sentence for every tab.
const char16_t* const kEmptyTexts[] = {u"لا توجد قيود", u"لا توجد مسودات", u"لا توجد قيود مرحّلة"};
// Under the last card, for the floating button.
constexpr int kFabRoom = 80;

// The first addTab makes index 0 current and emits currentChanged. Callers connect only after this
// returns, so setTab isn't run while the other layout's bar is still null.
QTabBar* entryTabs(QWidget* parent, const QString& name, const QLocale& locale) {
    auto* tabs = new QTabBar(parent);
    tabs->setObjectName(name);
    tabs->setExpanding(true);
    tabs->setDrawBase(false);
    for (const char16_t* label : kTabLabels)
        tabs->addTab(lookedUp(locale, QString::fromUtf16(label)));
    return tabs;
}

// A centred icon, text and optional button.
QWidget* emptyView(const QString& text, const QString& name, QPushButton* button = nullptr) {
    // Made without a parent; the stacked widget that takes the page becomes its owner.
    auto* page = new QWidget();
    page->setObjectName(name);
    auto* column = new QVBoxLayout(page);
    column->addStretch(1);
    column->addWidget(iconLabel(AppIcon::receiptLong, 64, mutedTextColor(page), page), 0, Qt::AlignHCenter);
    QLabel* label =
        styledLabel(text, TextStyle::titleMedium, page, mutedTextColor(page), QStringLiteral("emptyText"));
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label);
    if (button) {
        // The button arrives without a parent; from here it lives and dies with the page.
        button->setParent(page);
        column->addWidget(button, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
    return page;
}

// A new page for each use, because the refresh methods retire the old state page before they
// choose the next one.
QWidget* loadingView() {
    auto* page = new QWidget();
    page->setObjectName(QStringLiteral("entriesLoading"));
    auto* column = new QVBoxLayout(page);
    column->addStretch(1);
    column->addWidget(new BusySpinner(36, QColor(), page), 0, Qt::AlignHCenter);
    column->addStretch(1);
    return page;
}

// Used only when a list has an error and no value to show in its place.
QWidget* errorView(const std::exception_ptr& error) {
    auto* page = new QWidget();
    page->setObjectName(QStringLiteral("entriesError"));
    auto* column = new QVBoxLayout(page);
    column->addStretch(1);
    QLabel* label = styledLabel(friendlyError(error), TextStyle::bodyLarge, page, errorColor());
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label);
    column->addStretch(1);
    return page;
}

} // namespace

// The order matters: both builders, then the subscriptions whose callbacks write into the built
// widgets, then the choice of layout.
TransactionsScreen::TransactionsScreen(const ScreenContext& context, QWidget* parent)
    : QWidget(parent), _context(context) {
    setObjectName(QStringLiteral("transactionsScreen"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    _layouts = new QStackedWidget(this);
    sizeByCurrentPage(_layouts);
    root->addWidget(_layouts);
    _desktopPage = buildDesktop();
    _narrowPage = buildNarrow();
    _layouts->addWidget(_desktopPage);
    _layouts->addWidget(_narrowPage);

    // A generic lambda, so each provider may have its own type. The inner callback copies `tab`,
    // since it runs long after the constructor's locals are gone, and the subscription is kept in
    // a member for as long as the screen lives.
    const auto follow = [this](int tab, const auto& provider) {
        _subscriptions.push_back(_context.container.listen(
            provider,
            [this, tab](const Entries& entries) {
                // Stored before any refresh, because the refresh methods read the list back
                // through listOf.
                _lists[tab] = entries;
                refreshPage(tab);
                // A new drafts list while "all" is open changes only its narrow page. List 0
                // redraws the table whichever tab is open, still from the open tab's own list.
                if (tab == _tab || tab == 0)
                    refreshTable();
                if (tab == 0)
                    refreshStatus();
            },
            true));
    };
    follow(0, transactionsProvider);
    follow(1, draftTransactionsProvider);
    follow(2, postedTransactionsProvider);
    followLayout();
}

TransactionsScreen::~TransactionsScreen() = default;

// Sets _searchField, _desktopTabs, _tableArea, _table and _countText, which setTab, refreshTable
// and refreshStatus later use unchecked.
QWidget* TransactionsScreen::buildDesktop() {
    auto* page = new QWidget();
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QLocale& l = _context.locale;
    const BooksListToolbar toolbar =
        booksListToolbar({.locale = l,
                          .newText = lookedUp(_context.locale, QStringLiteral(u"قيد جديد")),
                          .newButtonName = QStringLiteral("toolbarNewEntry"),
                          .onNew = [this] { openNew(); },
                          .onRefresh = [this] { refresh(); },
                          .title = lookedUp(_context.locale, QStringLiteral(u"القيود المحاسبية")),
                          .titleName = QStringLiteral("entriesTitle"),
                          .searchHint = lookedUp(_context.locale, QStringLiteral(u"بحث في القيود...")),
                          .searchName = QStringLiteral("entriesSearch"),
                          .searchWidth = 300});
    _searchField = toolbar.search;
    // Each change of the text filters the rows already held; no provider is read again.
    connect(_searchField, &QLineEdit::textChanged, this, [this](const QString& text) {
        _search = text;
        refreshTable();
    });
    toolbar.centreRow->addStretch(1);

    auto* filter = new QToolButton();
    filter->setObjectName(QStringLiteral("entriesFilter"));
    filter->setAutoRaise(true);
    filter->setIcon(AppIcons::icon(AppIcon::filterList, 22, onSurfaceColor(page)));
    filter->setToolTip(lookedUp(l, QStringLiteral(u"تصفية")));
    filter->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(filter);
    // Item i stands for tab i, with the same labels as the bars. Going through setTab moves the
    // bars along with the menu's choice.
    for (int i = 0; i < 3; ++i) {
        QAction* item = menu->addAction(lookedUp(l, QString::fromUtf16(kTabLabels[i])));
        item->setObjectName(QStringLiteral("filterTab_%1").arg(i));
        connect(item, &QAction::triggered, this, [this, i] { setTab(i); });
    }
    filter->setMenu(menu);
    // The keys the tooltips name work while the focus is anywhere in the page.
    listPageKeys(page, [this] { openNew(); }, [this] { refresh(); });
    column->addWidget(new DesktopToolbar(toolbar.actions, toolbar.centre, {filter}, page));

    _desktopTabs = entryTabs(page, QStringLiteral("desktopEntryTabs"), _context.locale);
    connect(_desktopTabs, &QTabBar::currentChanged, this, [this](int i) { setTab(i); });
    column->addWidget(_desktopTabs);

    _tableArea = new QStackedWidget(page);
    column->addWidget(_tableArea, 1);
    AdaptiveDataTableConfig<Transaction> config;
    config.columns = {
        {lookedUp(_context.locale, QStringLiteral(u"رقم القيد")),
         [locale = _context.locale](const Transaction& t) { return AdaptiveCell{.text = entryTitle(t, locale)}; },
         2},
        {lookedUp(_context.locale, QStringLiteral(u"التاريخ")),
         [](const Transaction& t) { return AdaptiveCell{.text = entryDate(t.transactionDate)}; }, 2},
        {lookedUp(_context.locale, QStringLiteral(u"الوصف")),
         [locale = _context.locale](const Transaction& t) {
             // A missing and an empty description both show "-", so the cell is not blank.
             return AdaptiveCell{.text = t.description && !t.description->isEmpty()
                                             ? isolatedLtrRuns(storedText(locale, *t.description))
                                                                                    : QStringLiteral("-")};
         },
         3},
        {lookedUp(_context.locale, QStringLiteral(u"الحالة")),
         [locale = _context.locale](const Transaction& t) {
             // Looked up once per cell, so label, colour and icon come from the same status.
             const EntryStatusLook look = entryStatusLook(t.status, locale);
             return AdaptiveCell{
                 .text = look.label, .color = readableColor(look.color), .icon = look.icon, .bold = true};
         },
         1},
    };
    config.onRowTap = [this](const Transaction& t) { openEntry(t); };
    config.itemKey = [](const Transaction& t) { return t.id; };
    // Starts without rows; refreshTable fills it once a list has a value.
    _table = new AdaptiveDataTable<Transaction>(config, {}, nullptr);
    _table->setObjectName(QStringLiteral("entriesTable"));
    QFrame* tableCard = booksTableCard(QStringLiteral("entriesTableCard"), _table);
    auto* tableHolder = new QWidget();
    auto* holderRow = new QHBoxLayout(tableHolder);
    holderRow->setContentsMargins(16, 16, 16, 16);
    // The two side stretches centre the card once it reaches its maximum. In a holder 1600 wide
    // the margins leave 1568; the card stops at 1200 and about 184 remain on each side. Below the
    // maximum the 100 to 1 ratio gives the card nearly all the width.
    holderRow->addStretch(1);
    tableCard->setMaximumWidth(1200);
    holderRow->addWidget(tableCard, 100);
    holderRow->addStretch(1);
    _tableArea->addWidget(tableHolder); // 0: the table; others come and go

    // Kept in a member because refreshStatus rewrites its text in place; "..." stands until the
    // first count.
    _countText = DesktopStatusBar::item(QStringLiteral("..."), QStringLiteral("entriesCount"));
    column->addWidget(new DesktopStatusBar(
        {_countText},
        {DesktopStatusBar::item(lookedUp(_context.locale, QStringLiteral(u"ترتيب تنازلي")),
                                QStringLiteral("entriesOrder"))},
        page));
    return page;
}

// Sets _narrowTabs, _narrowPages, _fab and the three bodies and models, all needed by setTab,
// refreshPage and followLayout even while the wide layout is the one shown.
QWidget* TransactionsScreen::buildNarrow() {
    auto* page = new QWidget();
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Whether there is a page to go back to is asked once, while building; with none, the bar gets
    // an empty function.
    column->addWidget(new ScreenAppBar(lookedUp(_context.locale, QStringLiteral(u"القيود المحاسبية")),
                                       _context.router.canPop()
                                           ? std::function<void()>([this] { _context.router.pop(); })
                                           : std::function<void()>(),
                                       page));
    _narrowTabs = entryTabs(page, QStringLiteral("narrowEntryTabs"), _context.locale);
    connect(_narrowTabs, &QTabBar::currentChanged, this, [this](int i) { setTab(i); });
    column->addWidget(_narrowTabs);
    _narrowPages = new QStackedWidget(page);
    for (int i = 0; i < 3; ++i) {
        // The cards stay; the loading, error and empty pages come and go behind them.
        _pageBodies[i] = new QStackedWidget(_narrowPages);
        _pageBodies[i]->setObjectName(QStringLiteral("entriesPage_%1").arg(i));
        // One model per tab, so replacing the rows of one list leaves the other two alone.
        _pageModels[i] = newEntryCardModel(_context.locale, this);
        // Added first and therefore at index 0, the index refreshPage returns to when the tab has
        // entries.
        _pageBodies[i]->addWidget(entryCardList(_pageModels[i], _context.locale,
                                                QStringLiteral("entryCards_%1").arg(i),
                                                [this](const Transaction& entry) { openEntry(entry); }, kFabRoom));
        _narrowPages->addWidget(_pageBodies[i]);
    }
    column->addWidget(_narrowPages, 1);
    // A child of the page but in no layout, so it takes no room from the lists.
    _fab =
        new FloatingActionButton(AppIcon::add, lookedUp(_context.locale, QStringLiteral(u"قيد جديد")), page);
    _fab->setObjectName(QStringLiteral("newEntryFab"));
    connect(_fab, &QPushButton::clicked, this, [this] { openNew(); });
    // The wide toolbar's keys, here too: a narrow window on a desktop keeps its keyboard.
    listPageKeys(page, [this] { openNew(); }, [this] { refresh(); });
    return page;
}

// Out-of-range tabs are pulled in: -1 reads list 0 and 7 reads list 2. The result refers to the
// stored slot, so its content changes with that tab's next emission.
const TransactionsScreen::Entries& TransactionsScreen::listOf(int tab) const {
    return _lists[std::clamp(tab, 0, 2)];
}

// Runs nested when it moves a bar. A click on wide tab 2 calls setTab(2); moving the narrow bar
// emits currentChanged and calls setTab(2) again. That inner call finds both bars at 2, sets _tab
// and refreshes the table; the outer call then sees _tab already 2 and returns, so the table is
// rebuilt once.
void TransactionsScreen::setTab(int tab) {
    tab = std::clamp(tab, 0, 2);
    if (_desktopTabs->currentIndex() != tab)
        _desktopTabs->setCurrentIndex(tab);
    if (_narrowTabs->currentIndex() != tab)
        _narrowTabs->setCurrentIndex(tab);
    _narrowPages->setCurrentIndex(tab);
    // Tested after the bars and pages are set, so a call with the current tab still brings them
    // into line.
    if (_tab == tab)
        return;
    _tab = tab;
    refreshTable();
}

// Works on copies, leaving the stored list untouched. Without a value it returns nothing, so the
// result alone can't tell "still loading" from "no entries"; refreshTable checks that first.
std::vector<Transaction> TransactionsScreen::tableEntries() const {
    const Entries& list = listOf(_tab);
    if (!list.hasValue())
        return {};
    std::vector<Transaction> out;
    // An empty search keeps each row; otherwise number, reference and description are searched,
    // within the open tab's list only.
    for (const Transaction& t : list.value())
        if (_search.isEmpty() || searchMatches(_search, {t.transactionNumber, t.reference, t.description}))
            out.push_back(t);
    // Latest date first. Being stable, the sort keeps the list's own order within a day: A on the
    // 3rd, B on the 5th, C on the 3rd gives B, A, C.
    std::stable_sort(out.begin(), out.end(), [](const Transaction& a, const Transaction& b) {
        return a.transactionDate > b.transactionDate;
    });
    return out;
}

// Drops the previous state page, then shows one of four: error, loading, empty or the table.
void TransactionsScreen::refreshTable() {
    // Index 0 is the table and stays. Removing index 1 moves later pages down, so the loop always
    // takes index 1. removeWidget only detaches a page, hence the separate retireWidget.
    while (_tableArea->count() > 1) {
        QWidget* w = _tableArea->widget(1);
        _tableArea->removeWidget(w);
        retireWidget(w);
    }
    const Entries& list = listOf(_tab);
    // An error counts only when no value is held; if a reload fails but earlier rows remain, those
    // rows stay on show.
    if (list.hasError() && !list.hasValue()) {
        _tableArea->setCurrentIndex(_tableArea->addWidget(errorView(list.error())));
        return;
    }
    if (!list.hasValue()) {
        _tableArea->setCurrentIndex(_tableArea->addWidget(loadingView()));
        return;
    }
    auto entries = tableEntries();
    // Reached by an empty list and also by a search that matches nothing; both get the same page.
    if (entries.empty()) {
        auto* add = new QPushButton(lookedUp(_context.locale, QStringLiteral(u"إضافة قيد جديد")));
        add->setObjectName(QStringLiteral("emptyAddEntry"));
        add->setProperty("variant", QStringLiteral("filled"));
        connect(add, &QPushButton::clicked, this, [this] { openNew(); });
        _tableArea->setCurrentIndex(
            _tableArea->addWidget(emptyView(lookedUp(_context.locale, QStringLiteral(u"لا توجد قيود")),
                                            QStringLiteral("entriesEmpty"), add)));
        // Clears the hidden table too, so it doesn't keep rows from the previous tab or search.
        _table->setItems({});
        return;
    }
    // `entries` is moved from here and must not be read below.
    _table->setItems(std::move(entries));
    _tableArea->setCurrentIndex(0);
}

// `tab` must be 0 to 2: listOf clamps it, but the body and model arrays are indexed with it
// directly.
void TransactionsScreen::refreshPage(int tab) {
    const Entries& list = listOf(tab);
    QStackedWidget* body = _pageBodies[tab];
    while (body->count() > 1) {
        QWidget* w = body->widget(1);
        body->removeWidget(w);
        retireWidget(w);
    }
    // Done in each state, so the cards hold no old rows behind a loading or error page.
    _pageModels[tab]->replaceRows(list.hasValue() ? list.value() : std::vector<Transaction>());
    QWidget* state = nullptr;
    if (list.hasError() && !list.hasValue())
        state = errorView(list.error());
    else if (!list.hasValue())
        state = loadingView();
    else if (list.value().empty())
        state = emptyView(lookedUp(_context.locale, QString::fromUtf16(kEmptyTexts[tab])),
                          QStringLiteral("entriesEmpty"));
    // No state page means there are entries, so the cards at index 0 show. Otherwise addWidget
    // returns the new page's index, which is 1 after the loop above.
    body->setCurrentIndex(state ? body->addWidget(state) : 0);
}

// Counts list 0 whatever tab or search is active. It asks for the data status, not just a held
// value, so "..." can stand here while the table still shows earlier rows.
void TransactionsScreen::refreshStatus() {
    const Entries& all = listOf(0);
    _countText->setText(
        all.status() == AsyncStatus::data
            ? countText(_context.locale, QStringLiteral(u"%1 قيد"), qint64(all.value().size()))
            : QStringLiteral("..."));
}

void TransactionsScreen::openEntry(const Transaction& entry) {
    _context.router.push(QStringLiteral("/transactions/") + entry.id);
}

void TransactionsScreen::openNew() {
    _context.router.push(QStringLiteral("/transactions/new"));
}

// Draws nothing itself; the new result comes back through the subscription made in the
// constructor.
void TransactionsScreen::refresh() {
    _context.container.invalidate(transactionsProvider);
}

// Safe to repeat: it only sets the page and the button to match the present width, without
// touching tab, search or rows.
void TransactionsScreen::followLayout() {
    const bool desktop = useDesktopLayout(this);
    _desktop = desktop;
    _layouts->setCurrentWidget(desktop ? _desktopPage : _narrowPage);
    _fab->setVisible(!desktop);
}

void TransactionsScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    followLayout();
}

// The layout is chosen again here, since the constructor may run before the screen sits in its
// final window.
void TransactionsScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    followLayout();
    // Passed as a function, so the page is looked up when needed and not fixed to the layout of
    // this moment.
    focusListWhenShown(this, [this] { return _layouts->currentWidget(); });
}

} // namespace tamvoria
