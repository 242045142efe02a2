// The debts screen: tabs, totals, paged lists and what the controls open.
#include "presentation/screens/contacts/debts_screen.h"

#include "core/config/currencies.h"
#include "core/localization/app_text.h"
#include "core/models/role_permissions.h"
#include "core/theme/app_theme.h"
#include "decimal_utils/display_number.h"
#include "presentation/screens/contacts/contact_visuals.h"
#include "presentation/screens/contacts/contacts_chrome.h"
#include "presentation/screens/contacts/debt_card_delegate.h"
#include "presentation/screens/contacts/debt_details_sheet.h"
#include "presentation/screens/contacts/debt_dialogs.h"
#include "presentation/screens/contacts/debts_report.h"
#include "presentation/widgets/common/screen_parts.h"
#include "providers/party_providers.h"
#include "providers/providers.h"
#include "providers/startup_providers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamvoria {

namespace {

// The values are also the page indexes of each tab's stack, so `buildTab` has to add its four
// pages in exactly this order.
enum DebtListState { debtsLoading = 0, debtsShown = 1, debtsEmpty = 2, debtsFailed = 3 };

// The list's own room under the last card for the floating button.
class DebtListView final : public QListView {
  public:
    using QListView::QListView;
    using QListView::setViewportMargins;
};

// The callbacks run after this function has returned, so they capture tenant and type by value and
// the database as a pointer, which must outlive the list. Without a tenant they answer zero or no
// rows and never reach the database.
PagedQueries<DebtListRow> debtQueries(AppDatabase& db, const std::optional<QString>& tenant, const QString& type) {
    PagedQueries<DebtListRow> q;
    q.table = QStringLiteral("debts");
    q.relatedTables = {QStringLiteral("contacts")};
    AppDatabase* handle = &db;
    q.count = [handle, tenant, type] { return tenant ? countDebtList(*handle, *tenant, type) : 0; };
    // A page is found from the row it follows, not from a position, which is why the middle number
    // is left unnamed and unused.
    q.page = [handle, tenant, type](const std::optional<DebtListRow>& after, int, int limit) {
        return tenant ? debtListPage(*handle, *tenant, type, after, limit) : std::vector<DebtListRow>();
    };
    q.readRows = [handle, tenant, type](const std::vector<qint64>& rowids) {
        return tenant ? debtListRows(*handle, *tenant, type, rowids) : std::vector<DebtListRow>();
    };
    q.rowidOf = [](const DebtListRow& r) { return r.rowid; };
    q.pageSize = 60;
    return q;
}

} // namespace

// Any type but "payable" opens the first tab. The order of construction matters: a list exists
// before the tab that shows its model, and the handlers called at the end need the summaries, the
// views and the floating button to be there.
DebtsScreen::DebtsScreen(const ScreenContext& context, const QString& type, QWidget* parent)
    : QWidget(parent), _context(context), _tab(type == u"payable" ? 1 : 0) {
    setObjectName(QStringLiteral("debtsScreen"));
    setAttribute(Qt::WA_StyledBackground);
    const QLocale& l = context.locale;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* pdf = barIconButton(AppIcon::pictureAsPdf, onSurfaceColor(this), QStringLiteral("debtsReport"),
                              AppText::of(_context.locale, QStringLiteral("تصدير تقرير PDF")), nullptr);
    connect(pdf, &QToolButton::clicked, this, [this] { exportReport(); });
    auto* addContact =
        barIconButton(AppIcon::personAdd, onSurfaceColor(this), QStringLiteral("debtsAddContact"),
                      AppText::of(_context.locale, QStringLiteral("إضافة جهة اتصال")), nullptr);
    connect(addContact, &QToolButton::clicked, this, [this] { openQuickContact(); });
    _addContact = addContact;
    col->addWidget(narrowTitleBar(AppText::of(l, QStringLiteral("الديون")), nullptr, {pdf, addContact}, this));
    _tabs = underlineTabs({AppText::of(_context.locale, QStringLiteral("لك (مدينون)")),
                           AppText::of(_context.locale, QStringLiteral("عليك (دائنون)"))},
                          QStringLiteral("debtsTabs"), this);
    _tabs->setTabIcon(0, AppIcons::icon(AppIcon::arrowDownward, 18, contact_colors::green()));
    _tabs->setTabIcon(1, AppIcons::icon(AppIcon::arrowUpward, 18, contact_colors::red()));
    col->addWidget(_tabs);
    _pages = new QStackedWidget(this);
    AppDatabase& db = context.container.read(databaseProvider);
    // Read once and copied into both lists' queries, so the lists stay with this tenant for as
    // long as the screen lives.
    const std::optional<QString> tenant = context.container.read(currentTenantIdProvider);
    for (int tab = 0; tab < 2; ++tab) {
        _lists[size_t(tab)] = new PagedList<DebtListRow>(db, debtQueries(db, tenant, tabType(tab)), {{}}, this);
        _pages->addWidget(buildTab(tab));
    }
    col->addWidget(_pages, 1);
    connect(_tabs, &QTabBar::currentChanged, this, [this](int tab) { selectTab(tab); });
    _fab = floatingButton(AppText::of(l, QStringLiteral("دين جديد")), AppIcon::add, QStringLiteral("newDebtFab"), this);
    connect(_fab, &QPushButton::clicked, this, [this] { openNewDebt(); });

    ProviderContainer& c = context.container;
    // The callbacks capture `this`, so the handles are kept as members and the listening belongs
    // to the screen. The value passed in is ignored, as each handler reads the provider itself.
    _subscriptions.push_back(c.listen(debtTotalsProvider, [this](const auto&) { onTotals(); }));
    _subscriptions.push_back(c.listen(companyCurrencyProvider, [this](const auto&) { onCurrency(); }));
    _subscriptions.push_back(c.listen(activeRoleProvider, [this](const auto&) { onRole(); }));
    // Because the handlers read current values, calling them once by hand gives the first state:
    // currency, totals, what the role may see, then the starting tab.
    onCurrency();
    onTotals();
    onRole();
    selectTab(_tab);
}

DebtsScreen::~DebtsScreen() = default;

// Expects `_lists[tab]` to be set already. The page is a summary holder, refilled by `onTotals`,
// above a stack of states that `showListState` switches.
QWidget* DebtsScreen::buildTab(int tab) {
    const QLocale& l = _context.locale;
    auto* page = new QWidget(_pages);
    page->setObjectName(QStringLiteral("debtsTab_%1").arg(tab));
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 8, 0, 0);
    col->setSpacing(8);
    _summaries[size_t(tab)] = new QWidget(page);
    auto* summaryLayout = new QVBoxLayout(_summaries[size_t(tab)]);
    summaryLayout->setContentsMargins(12, 0, 12, 0);
    col->addWidget(_summaries[size_t(tab)]);
    auto* states = new QStackedWidget(page);
    states->addWidget(spinnerState(states, QStringLiteral("debtsLoading")));
    auto* view = new DebtListView(states);
    view->setObjectName(QStringLiteral("debtsList_%1").arg(tab));
    view->setModel(_lists[size_t(tab)]->model());
    view->setFrameShape(QFrame::NoFrame);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setMouseTracking(true);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Leaves 80 pixels free at the bottom. The method is protected in Qt's scroll area, hence the
    // `using` in `DebtListView`.
    view->setViewportMargins(0, 0, 0, 80);
    PagedList<DebtListRow>* list = _lists[size_t(tab)];
    // Row, time and right to write are handed over as functions, so the delegate gets the present
    // values whenever it asks and need not be rebuilt when the role changes or time passes.
    auto* delegate = new DebtCardDelegate(
        [list](const QModelIndex& i) -> const DebtListRow* {
            // An index past the end of the model, as can be left over after the list shrinks,
            // gives null instead of a read out of range. The pointer leads into the model's own
            // row, not to a copy.
            return i.row() < list->model()->size() ? &list->model()->rowAt(i.row()) : nullptr;
        },
        [this] { return _context.container.read(clockProvider).now(); }, [this] { return canWrite(); }, view,
        _context.locale);
    connect(delegate, &DebtCardDelegate::paymentRequested, this, [this](const DebtListRow& r) { openPayment(r); });
    connect(delegate, &DebtCardDelegate::detailsRequested, this, [this](const DebtListRow& r) { openDetails(r); });
    view->setItemDelegate(delegate);
    states->addWidget(view);
    states->addWidget(
        messageState(tab == 0 ? AppText::of(_context.locale, QStringLiteral("لا توجد ديون لك"))
                              : AppText::of(_context.locale, QStringLiteral("لا توجد ديون عليك")),
                     tab == 0 ? AppIcon::wallet : AppIcon::creditCard, states, QStringLiteral("debtsEmpty")));
    // Starts with an empty text on purpose: `showListState` takes an empty text to mean that
    // nothing has failed.
    states->addWidget(messageState(QString(), std::nullopt, states, QStringLiteral("debtsFailed")));
    _views[size_t(tab)] = view;
    _states[size_t(tab)] = states;
    col->addWidget(states, 1);
    // All of these signals lead to the same method, which works the state out afresh from the
    // list, so the order in which they arrive does not matter.
    connect(list, &PagedListBase::loaded, this, [this, tab] { showListState(tab); });
    connect(list, &PagedListBase::updated, this, [this, tab] { showListState(tab); });
    connect(list, &PagedListBase::countChanged, this, [this, tab] { showListState(tab); });
    connect(list, &PagedListBase::failed, this, [this, tab, states](const QString& message) {
        // The message has to be set before the state is chosen, since the choice reads it back
        // from this label.
        states->widget(debtsFailed)->findChild<QLabel*>(QStringLiteral("stateText"))->setText(message);
        showListState(tab);
    });
    Q_UNUSED(l);
    return page;
}

// The failure label doubles as the flag for a failed load. Its text is not cleared after a
// success, so it counts only while the list is not loaded. For example, a first load that fails
// shows page 3; once a retry has loaded 12 rows the old message is still in the label, yet page 1
// is shown.
void DebtsScreen::showListState(int tab) {
    PagedList<DebtListRow>* list = _lists[size_t(tab)];
    QStackedWidget* states = _states[size_t(tab)];
    const bool failed = !states->widget(debtsFailed)->findChild<QLabel*>(QStringLiteral("stateText"))->text().isEmpty() &&
                        !list->isLoaded();
    // Loading is tested before the count, so a list that has not arrived yet shows the spinner and
    // not the "no debts" message.
    states->setCurrentIndex(failed               ? debtsFailed
                            : !list->isLoaded()  ? debtsLoading
                            : list->totalCount() == 0 ? debtsEmpty
                                                      : debtsShown);
}

// Serves both the user's click and the start of the screen. Out of range values are pulled in, -1
// to 0 and 5 to 1, as the result indexes two-element arrays. The blocker keeps `setCurrentIndex`
// from emitting `currentChanged` and calling this method again.
void DebtsScreen::selectTab(int tab) {
    _tab = std::clamp(tab, 0, 1);
    const QSignalBlocker quiet(_tabs);
    _tabs->setCurrentIndex(_tab);
    _pages->setCurrentIndex(_tab);
}

// The floating button is in no layout, so it has to be placed again at every change of size.
void DebtsScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeFloating(_fab, this);
}

// Asked afresh each time, not stored, so a change of role counts from the next check on.
bool DebtsScreen::canWrite() const {
    return _context.container.read(activeRoleProvider) != AppRole::viewer;
}

// Hiding the controls is only the visible half; the methods that open the writing dialogs check
// `canWrite` again.
void DebtsScreen::onRole() {
    const bool write = canWrite();
    _addContact->setVisible(write);
    _fab->setVisible(write);
    placeFloating(_fab, this);
    // The cards' payment row comes and goes with the right to write.
    for (QListView* v : _views)
        v->doItemsLayout();
}

// While the currency is not known the code is an empty string. The totals are built again because
// their text is made with the code.
void DebtsScreen::onCurrency() {
    _currency = knownCompanyCurrency(_context.container).value_or(QString());
    onTotals();
}

// Returns an empty string while the tab shows the loading bar or nothing, as the amount label
// exists only on a finished card.
QString DebtsScreen::summaryText(int tab) const {
    auto* label = _summaries[size_t(tab)]->findChild<QLabel*>(QStringLiteral("summaryAmount"));
    return label ? label->text() : QString();
}

// Both summaries are thrown away and built anew each time, so nothing may keep a pointer to a card
// or its labels.
void DebtsScreen::onTotals() {
    const auto& value = _context.container.read(debtTotalsProvider);
    for (int tab = 0; tab < 2; ++tab) {
        QWidget* holder = _summaries[size_t(tab)];
        QLayout* layout = holder->layout();
        // `takeAt` hands the item over to the caller, and deleting a layout item does not delete
        // its widget, so both are deleted.
        while (QLayoutItem* item = layout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        // An error is tested first and leaves the holder empty, with neither bar nor amount.
        if (value.hasError())
            continue;
        if (!value.hasValue()) {
            auto* bar = new QProgressBar(holder);
            // A range of 0 to 0 turns the bar into a busy indicator without a percentage.
            bar->setRange(0, 0);
            bar->setTextVisible(false);
            bar->setFixedHeight(4);
            layout->addWidget(bar);
            continue;
        }
        const bool receivable = tab == 0;
        const double total = receivable ? value.value().totalReceivables : value.value().totalPayables;
        const QColor color = receivable ? contact_colors::green() : contact_colors::red();
        auto* card = new QFrame(holder);
        card->setObjectName(QStringLiteral("summaryCard"));
        card->setAttribute(Qt::WA_StyledBackground);
        // The selector names the card, so that the tint and rounded corners do not spread to the
        // labels inside it.
        card->setStyleSheet(QStringLiteral("#summaryCard { background: %1; border-radius: 12px; }").arg(cssColor(tinted(color, 0.1))));
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(16, 12, 16, 12);
        auto* texts = new QVBoxLayout();
        texts->addWidget(
            styledLabel(receivable ? AppText::of(_context.locale, QStringLiteral("إجمالي ما لك"))
                                   : AppText::of(_context.locale, QStringLiteral("إجمالي ما عليك")),
                        TextStyle::bodyMedium, card, mutedTextColor(card), QStringLiteral("summaryLabel")));
        QLabel* amount = styledLabel(
            companyMoneyOnScreen(_context.locale, _currency, total),
            TextStyle::headlineSmall, card, color, QStringLiteral("summaryAmount"));
        QFont f = amount->font();
        f.setWeight(QFont::Bold);
        amount->setFont(f);
        texts->addWidget(amount);
        // The stretch gives the texts all the spare width and pushes the icon to the far edge.
        row->addLayout(texts, 1);
        row->addWidget(iconLabel(receivable ? AppIcon::trendingUp : AppIcon::trendingDown, 32, color, card));
        layout->addWidget(card);
    }
}

// The type of the open tab is passed on, so from the second tab the dialog is given the payable
// type.
void DebtsScreen::openNewDebt() {
    if (canWrite())
        showAddDebtDialog(_context, this, tabType(_tab));
}

void DebtsScreen::openQuickContact() {
    if (canWrite())
        showQuickContactDialog(_context, this);
}

// Both conditions are tested again at the moment of the request: the right to write, and whether
// this debt still offers a payment according to the row it came with.
void DebtsScreen::openPayment(const DebtListRow& row) {
    if (canWrite() && DebtCardDelegate::offersPayment(row.debt))
        showRecordPaymentDialog(_context, this, row);
}

// Needs no right to write, so viewers can open the details too.
void DebtsScreen::openDetails(const DebtListRow& row) {
    showDebtDetailsSheet(this, row);
}

// Open to every role as well. The type is asked for in the flow itself and does not follow the
// open tab; the toolbar button ignores the returned future, which does not stop the work.
QFuture<void> DebtsScreen::exportReport() {
    return exportDebtsReport(_context, this);
}

} // namespace tamvoria
