// The chart of accounts: both layouts built once and switched by width; the
// accounts, their types and all balances followed (one read of the kept
// totals per write); the wide table filtered in memory on every keystroke.
#include "presentation/screens/accounts/accounts_screen.h"

#include "core/config/currencies.h"
#include "core/localization/app_message.h"
#include "core/localization/app_text.h"
#include "core/utils/friendly_error.h"
#include "core/widgets/adaptive_layout.h"
#include "core/widgets/desktop_data_widgets.h"
#include "core/widgets/desktop_widgets.h"
#include "core/widgets/page_stack_sizing.h"
#include "presentation/screens/accounts/account_display.h"
#include "presentation/screens/accounts/account_search_page.h"
#include "presentation/screens/accounts/books_style.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/floating_action_button.h"
#include "presentation/widgets/common/later_rebuild.h"
#include "presentation/widgets/common/screen_app_bar.h"
#include "presentation/widgets/common/screen_layouts.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/common/tappable_frame.h"
#include "providers/accounts_providers.h"
#include "providers/ledger_providers.h"
#include "providers/startup_providers.h"
#include "repositories/account_repository.h"
#include "search_text/search_text.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamvoria {

namespace {

// Shows the accounts as a filtered table when wide and as cards grouped by type when narrow. Three
// listeners store the latest accounts, types and balances with their loading and error states, and
// the refresh methods redraw from these fields together with _search and _typeCode, so a refresh
// can run at any moment and in any loading state. The search and the type filter reach the wide
// page only; the groups show the whole chart. followLayout decides which page and whether the
// floating button is seen.
constexpr int kPanelWidth = 250;

QWidget* spinnerView(const QString& name) {
    auto* spinner = new BusySpinner(32);
    spinner->setObjectName(name);
    return centredPage(spinner);
}

// Used by the table and by the groups, and only when there is no value to show: an error that
// arrives beside an earlier value leaves that value on screen.
QWidget* errorView(const std::exception_ptr& error, const QString& name) {
    QLabel* label = styledLabel(friendlyError(error), TextStyle::bodyLarge, nullptr, errorColor(), name);
    label->setAlignment(Qt::AlignCenter);
    return centredPage(label);
}

} // namespace

AccountsScreen::AccountsScreen(const ScreenContext& context, QWidget* parent)
    : QWidget(parent), _context(context) {
    setObjectName(QStringLiteral("accountsScreen"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    _layouts = new QStackedWidget(this);
    sizeByCurrentPage(_layouts);
    root->addWidget(_layouts);
    // The balances are the company's money; its currency may be read after them.
    _currency = std::make_unique<FollowedCompanyCurrency>(_context.container, [this] {
        // The table's cells ask balanceText again when repainted, so a repaint is enough there.
        // The groups hold their balances as finished labels or spinners and have to be built anew.
        _table->view()->viewport()->update();
        refreshGroups();
    });
    // The order of the two pages matters: followLayout picks them by index, 0 for the wide page
    // and 1 for the narrow one.
    _desktopPage = buildDesktop();
    _layouts->addWidget(_desktopPage);
    _layouts->addWidget(buildNarrow());

    // The listeners come after both pages are built, because their handlers write to the table,
    // the panel, the groups and the status bar, all of which buildDesktop and buildNarrow create.
    _subscriptions.push_back(_context.container.listen(
        accountsProvider,
        [this](const AsyncValue<std::vector<Account>>& v) {
            _accounts = v;
            refreshAll();
        },
        true));
    _subscriptions.push_back(_context.container.listen(
        accountTypesProvider,
        [this](const AsyncValue<std::vector<AccountType>>& v) {
            _types = v;
            // The type box is refilled here only, since it depends on the types alone. The rest
            // follows because the panel, the type column, the type filter and the groups all read
            // _types.
            refreshTypeChoice();
            refreshAll();
        },
        true));
    _subscriptions.push_back(_context.container.listen(
        accountBalancesProvider,
        [this](const AsyncValue<QHash<QString, double>>& v) {
            _balances = v;
            // Only the balance cells change: the rows repaint in place.
            _table->view()->viewport()->update();
            refreshGroups();
        },
        true));
    followLayout();
}

AccountsScreen::~AccountsScreen() = default;

// Builds the wide page from top to bottom: toolbar with search and type box, then the types panel
// beside the table, then the status bar. It fills in no data; the members it sets are what the
// refresh methods write to later.
QWidget* AccountsScreen::buildDesktop() {
    const QLocale& l = _context.locale;
    auto* page = new QWidget();
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const BooksListToolbar toolbar =
        booksListToolbar({.locale = l,
                          .newText = lookedUp(_context.locale, QStringLiteral(u"حساب جديد")),
                          .newButtonName = QStringLiteral("toolbarNewAccount"),
                          .onNew = [this] { openNew(); },
                          .onRefresh = [this] { refresh(); },
                          .title = lookedUp(_context.locale, QStringLiteral(u"الحسابات")),
                          .searchHint = lookedUp(_context.locale, QStringLiteral(u"بحث في الحسابات...")),
                          .searchName = QStringLiteral("accountsSearch"),
                          .searchWidth = 280});
    QWidget* centre = toolbar.centre;
    QHBoxLayout* row = toolbar.centreRow;
    _searchField = toolbar.search;
    // Typing and a call from code both end in setSearchText, which writes the field only when its
    // text differs, so the signal does not circle.
    connect(_searchField, &QLineEdit::textChanged, this, [this](const QString& t) { setSearchText(t); });
    _typeChoice = new QComboBox(centre);
    _typeChoice->setObjectName(QStringLiteral("accountTypeChoice"));
    _typeChoice->setMinimumWidth(160);
    // Hidden until refreshTypeChoice has types to offer.
    _typeChoice->hide();
    // QComboBox::activated fires on the user's choice only, not on setCurrentIndex, so
    // setTypeFilter and refreshTypeChoice can move the selection without setting the filter a
    // second time.
    connect(_typeChoice, &QComboBox::activated, this, [this](int index) {
        // The "all types" item carries an empty string as its data, which becomes nullopt here: no
        // filter.
        const QString code = _typeChoice->itemData(index).toString();
        setTypeFilter(code.isEmpty() ? std::nullopt : std::optional(code));
    });
    row->addWidget(_typeChoice);
    row->addStretch(1);
    // No export of the chart exists yet, so no button offers one.
    column->addWidget(new DesktopToolbar(toolbar.actions, centre, {}, page));
    // The keys the tooltips name work while the focus is anywhere in the page.
    listPageKeys(page, [this] { openNew(); }, [this] { refresh(); });

    auto* body = new QHBoxLayout();
    body->setContentsMargins(16, 16, 16, 16);
    body->setSpacing(16);
    _panel = new QScrollArea(page);
    _panel->setObjectName(QStringLiteral("accountTypesPanel"));
    _panel->setFrameShape(QFrame::NoFrame);
    _panel->setWidgetResizable(true);
    _panel->setFixedWidth(kPanelWidth);
    body->addWidget(_panel);
    _tableArea = new QStackedWidget(page);
    AdaptiveDataTableConfig<Account> config;
    config.columns = {
        {lookedUp(_context.locale, QStringLiteral(u"رقم الحساب")),
         [](const Account& a) { return AdaptiveCell{.text = a.code}; }, 1},
        {lookedUp(_context.locale, QStringLiteral(u"اسم الحساب")),
         [locale = _context.locale](const Account& a) {
             return AdaptiveCell{.text = accountDisplayName(a, locale)};
         },
         2},
        {lookedUp(_context.locale, QStringLiteral(u"النوع")),
         [this](const Account& a) {
             // The type is null while the types are unread or when the account's type id matches
             // none of them; the cell then shows "-" from typeLabel in the default colour.
             const AccountType* type = typeOf(a);
             return AdaptiveCell{.text = typeLabel(a),
                                 .color = type ? readableColor(accountTypeColor(type->code)) : QColor()};
         },
         1},
        {lookedUp(_context.locale, QStringLiteral(u"الرصيد")),
         [this](const Account& a) {
             // No text yet means the balances or the currency are still being read, shown as
             // "..."; a failed read gives "--" from balanceText instead.
             const auto text = balanceText(a.id);
             return AdaptiveCell{.text = text.value_or(QStringLiteral("...")),
                                 .color = showsNegative(a.id) ? readableColor(books_colors::red) : QColor(),
                                 .bold = true};
         },
         1},
    };
    config.onRowTap = [this](const Account& a) { openAccount(a.id); };
    config.itemKey = [](const Account& a) { return a.id; };
    _table = new AdaptiveDataTable<Account>(config, {}, nullptr);
    _table->setObjectName(QStringLiteral("accountsTable"));
    // The table stays page 0 of this stack for the life of the screen. refreshTable puts its
    // loading, error and empty pages after it and takes them away again.
    _tableArea->addWidget(booksTableCard(QStringLiteral("accountsTableCard"), _table));
    body->addWidget(_tableArea, 1);
    column->addLayout(body, 1);

    _countText = DesktopStatusBar::item(QStringLiteral("..."), QStringLiteral("accountsCount"));
    _filterText = DesktopStatusBar::item(QString(), QStringLiteral("accountsFilterText"));
    column->addWidget(new DesktopStatusBar({_countText}, {_filterText}, page));
    return page;
}

// Builds the narrow page as a stack of its own, with the grouped list and the search page as its
// two pages. Whichever of them is current also decides whether the floating button may show, so
// code that switches pages has to settle the button too.
QWidget* AccountsScreen::buildNarrow() {
    _narrow = new QStackedWidget();
    _narrowList = new QWidget();
    auto* column = new QVBoxLayout(_narrowList);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header =
        new ScreenAppBar(lookedUp(_context.locale, QStringLiteral(u"الحسابات")),
                         _context.router.canPop() ? std::function<void()>([this] { _context.router.pop(); })
                                                  : std::function<void()>(),
                         _narrowList);
    header->addIconAction(AppIcon::search, lookedUp(_context.locale, QStringLiteral(u"بحث")),
                          QStringLiteral("accountsSearchButton"), [this] {
                              // The query is cleared before the page is shown, so a search starts
                              // empty and not with the text of the last one.
                              _searchPage->setQuery(QString());
                              _narrow->setCurrentWidget(_searchPage);
                              // The button is a child of the screen and not of the list page, so
                              // switching the stack does not hide it.
                              _fab->hide();
                          });
    column->addWidget(header);
    _groups = new QScrollArea(_narrowList);
    _groups->setObjectName(QStringLiteral("accountGroups"));
    _groups->setFrameShape(QFrame::NoFrame);
    _groups->setWidgetResizable(true);
    column->addWidget(_groups, 1);
    _narrow->addWidget(_narrowList);
    _searchPage = new AccountSearchPage(_context);
    // followLayout brings the button back, but only if the screen is still narrow: it may have
    // been widened while the search was open.
    connect(_searchPage, &AccountSearchPage::closed, this, [this] {
        _narrow->setCurrentWidget(_narrowList);
        followLayout();
    });
    // The list is restored before the account is opened, so coming back from the account lands on
    // the groups and not on the old search.
    connect(_searchPage, &AccountSearchPage::chosen, this, [this](const QString& id) {
        _narrow->setCurrentWidget(_narrowList);
        followLayout();
        openAccount(id);
    });
    _narrow->addWidget(_searchPage);
    // Parented to the screen and made after _layouts, so it is stacked above the page as a later
    // sibling.
    _fab =
        new FloatingActionButton(AppIcon::add, lookedUp(_context.locale, QStringLiteral(u"حساب جديد")), this);
    _fab->setObjectName(QStringLiteral("newAccountFab"));
    connect(_fab, &QPushButton::clicked, this, [this] { openNew(); });
    // The groups end above the floating button: a balance is never under it.
    auto* fabBand = new QWidget(_narrowList);
    fabBand->setObjectName(QStringLiteral("newAccountFabBand"));
    // The button's height plus its margin above and below. With a button 56 high and a margin of
    // 16, for example, the band would be 56 + 2 * 16 = 88.
    fabBand->setFixedHeight(_fab->sizeHint().height() + 2 * FloatingActionButton::kMargin);
    column->addWidget(fabBand);
    // The wide toolbar's keys on the grouped list, not on the search page
    // over it, whose field keeps its own typing.
    listPageKeys(_narrowList, [this] { openNew(); }, [this] { refresh(); });
    // The floating button stands over the list, not in it: the keys work while it holds the focus too
    // (the focus comes back to it when the form it opened closes).
    listPageKeys(_fab, [this] { openNew(); }, [this] { refresh(); });
    return _narrow;
}

// Searches the types by id. The pointer leads into the vector held by _types, so it is good only
// until the next value of the types is stored: use it at once and do not keep it.
const AccountType* AccountsScreen::typeOf(const Account& account) const {
    if (!_types.hasValue())
        return nullptr;
    for (const AccountType& type : _types.value())
        if (type.id == account.accountTypeId)
            return &type;
    return nullptr;
}

// For types that are divided further, the label is the account's own classification and not the
// type's name, so two accounts of one type can read differently in the type column. "-" stands for
// a type not found.
QString AccountsScreen::typeLabel(const Account& account) const {
    const AccountType* type = typeOf(account);
    if (!type)
        return QStringLiteral("-");
    if (accountTypeHasClassification(type->code))
        return lookedUp(_context.locale, accountClassificationLabel(type->code, account.classification));
    return accountTypeName(*type, _context.locale);
}

// Has three outcomes the callers tell apart: "--" when the read failed and no earlier value is
// held, nullopt while the balances or the currency are unread, and otherwise the formatted amount.
// An error beside an earlier value still shows that value. An account without an entry in the
// balances counts as 0.0, so it reads as zero and not as still loading.
std::optional<QString> AccountsScreen::balanceText(const QString& accountId) const {
    if (_balances.hasError() && !_balances.hasValue())
        return QStringLiteral("--");
    if (!_balances.hasValue() || !_currency->isKnown())
        return std::nullopt;
    return _currency->money(_context.locale, _balances.value().value(accountId, 0.0));
}

// Judged with the currency's code through showsAsNegative and not by a bare comparison with zero.
// The same default of 0.0 as in balanceText keeps the colour and the text on one number. False
// while no balances are held.
bool AccountsScreen::showsNegative(const QString& accountId) const {
    return _balances.hasValue() && showsAsNegative(_currency->code(), _balances.value().value(accountId, 0.0));
}

// Serves both the field's signal and calls from code. Take a call with "cash" on an empty field:
// setText emits textChanged at once, which enters here again with equal texts, stores "cash" and
// refreshes the table; back in the outer call _search already equals "cash" and it returns. The
// table is thus refreshed once. The panel's counts and the status bar do not depend on the search
// and are left alone.
void AccountsScreen::setSearchText(const QString& text) {
    if (_searchField->text() != text)
        _searchField->setText(text);
    if (_search == text)
        return;
    _search = text;
    refreshTable();
}

// The one place where the filter changes, for the type box and for the panel's rows alike, so that
// both show the same choice. The groups are not refreshed because they do not read _typeCode.
void AccountsScreen::setTypeFilter(const std::optional<QString>& typeCode) {
    _typeCode = typeCode;
    // No filter looks up the empty string, the data of the "all types" item. While the box is
    // still empty the result is -1 and the selection is left alone; _typeCode is kept, and
    // refreshTypeChoice selects it once the types arrive.
    const int index = _typeChoice->findData(typeCode.value_or(QString()));
    if (index >= 0)
        _typeChoice->setCurrentIndex(index);
    refreshPanel();
    refreshTable();
    refreshStatus();
}

// Gives the rows of the wide table as copies in the order of _accounts; an account must pass both
// the search and the type filter. The result is empty when no accounts are held as well as when
// nothing matches, so refreshTable checks for the first case before it calls this.
std::vector<Account> AccountsScreen::tableAccounts() const {
    if (!_accounts.hasValue())
        return {};
    // Stays unset without a filter, and also while the types are unread or empty, since the code
    // cannot be turned into an id then; the type test below is skipped in that case.
    std::optional<qint64> typeId;
    if (_typeCode && _types.hasValue() && !_types.value().empty()) {
        // A code no type has stands for the first type.
        typeId = _types.value().front().id;
        for (const AccountType& type : _types.value())
            if (type.code == *_typeCode)
                typeId = type.id;
    }
    std::vector<Account> out;
    for (const Account& a : _accounts.value()) {
        // An empty search passes everything; otherwise the Arabic name, the English name and the
        // code are all offered to the match, whatever language the screen is in.
        if (!_search.isEmpty() && !searchMatches(_search, {a.nameAr, a.nameEn, a.code}))
            continue;
        if (typeId && a.accountTypeId != *typeId)
            continue;
        out.push_back(a);
    }
    return out;
}

void AccountsScreen::refreshAll() {
    refreshPanel();
    refreshTable();
    refreshGroups();
    refreshStatus();
}

// Refills the box from the types. Clearing it loses the selection but not the filter, which lives
// in _typeCode and is selected again at the end.
void AccountsScreen::refreshTypeChoice() {
    _typeChoice->clear();
    if (!_types.hasValue()) {
        _typeChoice->hide();
        return;
    }
    _typeChoice->addItem(lookedUp(_context.locale, QStringLiteral(u"جميع الأنواع")), QString());
    for (const AccountType& type : _types.value())
        _typeChoice->addItem(accountTypeName(type, _context.locale), type.code);
    // With no filter the empty string finds item 0. A type's code finds its place after that item:
    // the second type is at index 2.
    _typeChoice->setCurrentIndex(std::max(0, _typeChoice->findData(_typeCode.value_or(QString()))));
    _typeChoice->show();
}

// Builds the whole panel anew each time, because the counts, the marked row and the names may all
// have changed. QScrollArea::setWidget at the end deletes the former content, and with it the row
// whose tap may have led here.
void AccountsScreen::refreshPanel() {
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(styledLabel(lookedUp(_context.locale, QStringLiteral(u"أنواع الحسابات")),
                                  TextStyle::titleSmall, content));
    if (_types.hasError() && !_types.hasValue()) {
        column->addWidget(
            styledLabel(friendlyError(_types.error()), TextStyle::bodyMedium, content, errorColor()));
    } else if (!_types.hasValue()) {
        column->addWidget(new BusySpinner(24, QColor(), content), 0, Qt::AlignHCenter);
    } else {
        // Until the accounts are read the rows already appear, with counts of 0. The counts are
        // taken over the whole chart, so neither the search nor the chosen type changes them.
        const std::vector<Account> all = _accounts.hasValue() ? _accounts.value() : std::vector<Account>();
        // Adds one row to the panel. The key names the row and its badge and is also the filter
        // its tap sets: "all" clears the filter, anything else is a type's code.
        const auto addRow = [&](const QString& key, const QString& label, std::optional<AppIcon> icon,
                                const QColor& color, int count, bool selected) {
            auto* row = new TappableFrame(content);
            row->setObjectName(QStringLiteral("typeRow_") + key);
            row->setProperty("navRow", true);
            row->setProperty("selected", selected);
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(10, 8, 10, 8);
            line->setSpacing(10);
            if (icon)
                line->addWidget(iconLabel(*icon, 20, readableColor(color), row));
            QLabel* name = styledLabel(label, TextStyle::bodyMedium, row);
            if (selected)
                withWeightBold(name);
            line->addWidget(name, 1);
            QLabel* badge = styledLabel(QString::number(count), TextStyle::labelMedium, row, QColor(),
                                        QStringLiteral("typeCount_") + key);
            badge->setWordWrap(false);
            line->addWidget(badge);
            // The panel is made again with the filter: the row goes once its tap has returned.
            connect(row, &TappableFrame::tapped, this, [this, key] {
                afterHandler(this, [this, key] { setTypeFilter(key == u"all" ? std::nullopt : std::optional(key)); });
            });
            column->addWidget(row);
        };
        addRow(QStringLiteral("all"), lookedUp(_context.locale, QStringLiteral(u"جميع الحسابات")),
               std::nullopt, QColor(), int(all.size()), !_typeCode);
        auto* line = new QFrame(content);
        line->setProperty("line", QStringLiteral("horizontal"));
        column->addWidget(line);
        for (const AccountType& type : _types.value()) {
            const int count = int(std::count_if(
                all.begin(), all.end(), [&](const Account& a) { return a.accountTypeId == type.id; }));
            addRow(type.code, accountTypeName(type, _context.locale), accountTypeIcon(type.code), accountTypeColor(type.code), count,
                   _typeCode == type.code);
        }
    }
    column->addStretch(1);
    _panel->setWidget(content);
}

// Shows exactly one of four states: error, loading, empty or rows. A held value wins over an error
// or a reload in progress, so rows already read stay visible while they are read again.
void AccountsScreen::refreshTable() {
    // Everything after page 0 is a state page of an earlier refresh. removeWidget only takes a
    // page out of the stack and does not delete it, hence the separate call to retireWidget.
    while (_tableArea->count() > 1) {
        QWidget* w = _tableArea->widget(1);
        _tableArea->removeWidget(w);
        retireWidget(w);
    }
    QWidget* state = nullptr;
    if (_accounts.hasError() && !_accounts.hasValue()) {
        state = errorView(_accounts.error(), QStringLiteral("accountsError"));
    } else if (!_accounts.hasValue()) {
        state = spinnerView(QStringLiteral("accountsLoading"));
    } else {
        auto rows = tableAccounts();
        if (rows.empty()) {
            auto* box = new QWidget();
            box->setObjectName(QStringLiteral("accountsEmpty"));
            auto* column = new QVBoxLayout(box);
            column->addWidget(iconLabel(AppIcon::accountTree, 56, mutedTextColor(box), box), 0,
                              Qt::AlignHCenter);
            // Only the search text decides the wording: a type without accounts, picked with an
            // empty search, reads as "no accounts" and not as "no results".
            column->addWidget(styledLabel(_search.isEmpty()
                                              ? lookedUp(_context.locale, QStringLiteral(u"لا توجد حسابات"))
                                              : lookedUp(_context.locale, QStringLiteral(u"لا توجد نتائج")),
                                          TextStyle::titleMedium, box, mutedTextColor(box),
                                          QStringLiteral("accountsEmptyText")),
                              0, Qt::AlignHCenter);
            auto* add = new QPushButton(lookedUp(_context.locale, QStringLiteral(u"إضافة حساب جديد")), box);
            add->setObjectName(QStringLiteral("emptyAddAccount"));
            add->setProperty("variant", QStringLiteral("filled"));
            connect(add, &QPushButton::clicked, this, [this] { openNew(); });
            column->addWidget(add, 0, Qt::AlignHCenter);
            state = centredPage(box);
            // Empties the table behind the message too, so it does not keep the rows of the former
            // filter.
            _table->setItems({});
        } else {
            _table->setItems(std::move(rows));
        }
    }
    if (state)
        _tableArea->setCurrentIndex(_tableArea->addWidget(state));
    else
        _tableArea->setCurrentIndex(0);
}

// Rebuilds the narrow list whole on every change, a change of balances included. It needs both the
// accounts and the types before it can show a group, so it keeps the spinner until both are held.
// New groups start open, whatever was folded before.
void AccountsScreen::refreshGroups() {
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    if (_accounts.hasError() && !_accounts.hasValue()) {
        column->addWidget(errorView(_accounts.error(), QStringLiteral("accountsError")));
    } else if (!_accounts.hasValue() || !_types.hasValue()) {
        column->addWidget(spinnerView(QStringLiteral("accountsLoading")));
    } else if (_accounts.value().empty()) {
        auto* box = new QWidget(content);
        box->setObjectName(QStringLiteral("accountsEmpty"));
        auto* boxColumn = new QVBoxLayout(box);
        boxColumn->addWidget(iconLabel(AppIcon::accountTree, 56, mutedTextColor(box), box), 0,
                             Qt::AlignHCenter);
        boxColumn->addWidget(styledLabel(lookedUp(_context.locale, QStringLiteral(u"لا توجد حسابات")),
                                         TextStyle::titleMedium, box, mutedTextColor(box)),
                             0, Qt::AlignHCenter);
        auto* add = new QPushButton(lookedUp(_context.locale, QStringLiteral(u"إضافة حساب جديد")), box);
        add->setProperty("variant", QStringLiteral("filled"));
        connect(add, &QPushButton::clicked, this, [this] { openNew(); });
        boxColumn->addWidget(add, 0, Qt::AlignHCenter);
        column->addWidget(box);
    } else {
        for (const AccountType& type : _types.value()) {
            // Pointers into _accounts, used only during this call. Handlers that outlive it must
            // copy what they need, as the row's tap does with the id.
            std::vector<const Account*> members;
            for (const Account& a : _accounts.value())
                if (a.accountTypeId == type.id)
                    members.push_back(&a);
            // A type without accounts gets no card here, whereas the panel of the wide page lists
            // it with a count of 0.
            if (members.empty())
                continue;
            auto* group = booksCard(QStringLiteral("accountGroup_") + type.code, content);
            auto* groupColumn = new QVBoxLayout(group);
            groupColumn->setContentsMargins(0, 0, 0, 6);
            groupColumn->setSpacing(0);
            auto* head = new TappableFrame(group);
            head->setObjectName(QStringLiteral("groupHeader"));
            auto* headRow = new QHBoxLayout(head);
            headRow->setContentsMargins(12, 10, 12, 10);
            headRow->setSpacing(12);
            const QColor color = accountTypeColor(type.code);
            auto* avatar = iconLabel(accountTypeIcon(type.code), 22, readableColor(color), head);
            avatar->setObjectName(QStringLiteral("groupAvatar"));
            avatar->setFixedSize(40, 40);
            avatar->setAlignment(Qt::AlignCenter);
            // The selector limits the style to the avatar itself; a radius of 20 on the fixed 40
            // by 40 size makes it a circle.
            avatar->setStyleSheet(QStringLiteral("#groupAvatar { background: %1; border-radius: 20px; }")
                                      .arg(cssColor(tintOf(color, 0.15))));
            headRow->addWidget(avatar);
            auto* headTexts = new QVBoxLayout();
            headTexts->setSpacing(0);
            headTexts->addWidget(styledLabel(accountTypeName(type, _context.locale), TextStyle::titleSmall, head));
            headTexts->addWidget(
                styledLabel(countText(_context.locale, QStringLiteral(u"%1 حساب"), qint64(members.size())),
                            TextStyle::bodySmall, head, mutedTextColor(head), QStringLiteral("groupCount")));
            headRow->addLayout(headTexts, 1);
            auto* chevron = iconLabel(AppIcon::expandMore, 22, mutedTextColor(head), head);
            headRow->addWidget(chevron);
            groupColumn->addWidget(head);
            auto* rows = new QWidget(group);
            auto* rowsColumn = new QVBoxLayout(rows);
            rowsColumn->setContentsMargins(0, 0, 0, 0);
            rowsColumn->setSpacing(0);
            for (const Account* a : members) {
                auto* row = new TappableFrame(rows);
                row->setObjectName(QStringLiteral("accountRow_") + a->id);
                auto* line = new QHBoxLayout(row);
                line->setContentsMargins(16, 8, 16, 8);
                auto* texts = new QVBoxLayout();
                texts->setSpacing(0);
                texts->addWidget(
                    styledLabel(accountDisplayName(*a, _context.locale), TextStyle::bodyLarge, row));
                QString sub = a->code;
                // The second line is the code alone, or the code, a dot and the classification for
                // types that are divided further. The type's name is left out, as the group's
                // header already gives it.
                if (accountTypeHasClassification(type.code))
                    sub +=
                        QStringLiteral(" · ") +
                        lookedUp(_context.locale, accountClassificationLabel(type.code, a->classification));
                texts->addWidget(styledLabel(sub, TextStyle::bodySmall, row, mutedTextColor(row)));
                line->addLayout(texts, 1);
                const auto balance = balanceText(a->id);
                // A failed read counts as a text here ("--"). The spinner stands only for balances
                // or a currency still to come, and the listener for either rebuilds the groups and
                // so replaces it.
                if (balance) {
                    QLabel* amount =
                        withWeightBold(styledLabel(*balance, TextStyle::bodyLarge, row,
                                                   showsNegative(a->id) ? readableColor(books_colors::red) : QColor(),
                                                   QStringLiteral("rowBalance")));
                    amount->setWordWrap(false);
                    line->addWidget(amount);
                } else {
                    line->addWidget(new BusySpinner(16, QColor(), row));
                }
                connect(row, &TappableFrame::tapped, this, [this, id = a->id] { openAccount(id); });
                rowsColumn->addWidget(row);
            }
            groupColumn->addWidget(rows);
            // The rows are the connection's context, so it ends when they are destroyed. The
            // visibility is switched first and the chevron then drawn from the new state; the
            // other way round it would show the state just left.
            connect(head, &TappableFrame::tapped, rows, [rows, chevron, head] {
                rows->setVisible(!rows->isVisible());
                chevron->setPixmap(
                    AppIcons::pixmap(rows->isVisible() ? AppIcon::expandMore : AppIcon::chevronLeft, 22,
                                     mutedTextColor(head), 2.0));
            });
            column->addWidget(group);
        }
    }
    column->addStretch(1);
    // Read before setWidget replaces the content, then set again on the new one, so a change of
    // balances does not throw the reader back to the top. QScrollBar keeps the value within its
    // range if the new list is shorter.
    const int scroll = _groups->verticalScrollBar() ? _groups->verticalScrollBar()->value() : 0;
    _groups->setWidget(content);
    _groups->verticalScrollBar()->setValue(scroll);
}

void AccountsScreen::refreshStatus() {
    // Counts the whole chart, not the rows left by the filters. Only a settled value gives a
    // number; in any other state the text is "...", even where the table still shows earlier rows.
    _countText->setText(
        _accounts.status() == AsyncStatus::data
            ? countText(_context.locale, QStringLiteral(u"%1 حساب"), qint64(_accounts.value().size()))
            : QStringLiteral("..."));
    // The filter is named by its code as stored, not by the type's translated name, and the text
    // is hidden when no type is chosen.
    _filterText->setText(_typeCode ? lookedUp(_context.locale, QStringLiteral(u"تصفية: ")) + *_typeCode
                                   : QString());
    _filterText->setVisible(_typeCode.has_value());
}

void AccountsScreen::openAccount(const QString& id) {
    _context.router.push(QStringLiteral("/accounts/") + id);
}

void AccountsScreen::openNew() {
    _context.router.push(QStringLiteral("/accounts/new"));
}

// Invalidates the accounts only and redraws nothing itself: the new state comes back through the
// listener set up in the constructor, which calls refreshAll.
void AccountsScreen::refresh() {
    _context.container.invalidate(accountsProvider);
}

// Brings the visible page and the floating button into line with the present width and the narrow
// stack's page. It changes no data and can be called as often as needed; resizing, showing and
// leaving the search all end here.
void AccountsScreen::followLayout() {
    _desktop = useDesktopLayout(this);
    _layouts->setCurrentIndex(_desktop ? 0 : 1);
    // Both conditions are needed: the wide page has its own button for a new account in the
    // toolbar, and the search page must not be covered.
    const bool fab = !_desktop && _narrow->currentWidget() == _narrowList;
    _fab->setVisible(fab);
}

void AccountsScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    followLayout();
}

void AccountsScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Settles the layout first, since the choice of the page to focus below reads _desktop.
    followLayout();
    // Passed as a function, so the page is picked from the state at the time it is called. Null
    // while the search page is open, so that no list is named to take the focus from its field.
    focusListWhenShown(this, [this]() -> QWidget* {
        if (_desktop)
            return _desktopPage;
        return _narrow->currentWidget() == _narrowList ? _narrowList : nullptr;
    });
}

} // namespace tamvoria
