// The dialog's layout, its debounce and request counter, its keys and where a
// result opens. The list holds at most six rows of each kind, so rows are
// plain widgets rebuilt with each answer.
#include "presentation/widgets/search/global_search_dialog.h"

#include "core/config/currencies.h"
#include "core/localization/app_text.h"
#include "core/localization/stored_texts.h"
#include "core/models/role_permissions.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/utils/bidi_text.h"
#include "core/ui_thread_future.h"
#include "core/utils/friendly_error.h"
#include "decimal_utils/display_number.h"
#include "core/widgets/desktop_widgets.h"
#include "core/widgets/outside_press_dismissal.h"
#include "database/app_database.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/dialog_backdrop.h"
#include "presentation/widgets/common/screen_layouts.h"
#include "presentation/widgets/common/screen_parts.h"
#include "providers/providers.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <algorithm>

namespace tamvoria {

namespace {

// For texts of the dialog itself, which follow the application's default locale;
// searchResultSubtitle() takes its locale from the caller instead.
QString searchText(const QString& arabic) {
    return AppText::of(QLocale(), arabic);
}

// The switch has no default case, so a compiler can warn when a new result type is left out. The
// return after it serves only a value outside the enum.
AppIcon searchIcon(SearchResultType type) {
    switch (type) {
    case SearchResultType::contact:
        return AppIcon::peopleOutline;
    case SearchResultType::product:
        return AppIcon::inventory;
    case SearchResultType::invoice:
        return AppIcon::description;
    case SearchResultType::account:
        return AppIcon::accountTree;
    case SearchResultType::transaction:
        return AppIcon::receiptLong;
    }
    return AppIcon::description;
}

// These values are the page indexes in _area. The constructor inserts the pages in this same
// order, and refresh() and place() choose by them, so a new page needs its place in both.
enum SearchAreaPage { helpPage, listPage, emptyPage, errorPage };

// One dense result row; a click opens it.
class SearchResultRow final : public QWidget {
  public:
    // The onClick callback carries what to open, so the row never learns its index or its route.
    // Its colours and text direction are taken when it is built, which is enough because rows are
    // replaced with each answer.
    SearchResultRow(const SearchResult& result, std::function<void()> onClick, QWidget* parent)
        : QWidget(parent), _onClick(std::move(onClick)) {
        setObjectName(QStringLiteral("searchResultRow"));
        setCursor(Qt::PointingHandCursor);
        const DesktopSurfaces s = DesktopSurfaces::current();
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(GlobalSearchDialog::kPadding, 6, GlobalSearchDialog::kPadding, 6);
        row->setSpacing(12);
        row->addWidget(iconLabel(searchIcon(result.type), 20, s.muted, this), 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        // An entry is named by its description, read as every list of entries reads it.
        const QString title =
            result.type == SearchResultType::transaction ? storedText(QLocale(), result.title) : result.title;
        _title = oneLineLabel(title, TextStyle::bodyMedium, QStringLiteral("searchResultTitle"));
        texts->addWidget(_title);
        // Whether there is a second line depends on result.subtitle, while its words come from
        // searchResultSubtitle(), which prefers the details. Details with an empty subtitle
        // therefore show no second line.
        if (!result.subtitle.isEmpty()) {
            _subtitle =
                oneLineLabel(searchResultSubtitle(QLocale(), result), TextStyle::bodySmall, QStringLiteral("searchResultSubtitle"));
            setTextColor(_subtitle, s.muted);
            texts->addWidget(_subtitle);
        }
        row->addLayout(texts, 1);
    }
    // markSelected() calls this on every row at each arrow key; the comparison limits repainting
    // to the two rows that change.
    void setSelected(bool selected) {
        if (selected != _selected) {
            _selected = selected;
            update();
        }
    }
    bool isSelected() const { return _selected; }

  protected:
    void paintEvent(QPaintEvent*) override {
        if (!_selected)
            return;
        QPainter painter(this);
        painter.fillRect(rect(), withOpacity(DesktopSurfaces::current().primaryContainer, 0.5));
    }
    // Always cuts the full text kept in the property, not the label's current text. Cutting the
    // current text would lose letters for good: a row made narrow and then wide again would keep
    // its ellipsis.
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        for (QLabel* l : {_title, _subtitle})
            if (l)
                l->setText(_mark + l->fontMetrics().elidedText(l->property("fullText").toString(),
                                                               Qt::ElideRight, std::max(0, l->width())));
    }
    // Acts on release, and only while the pointer is still inside the row, so a press can be
    // cancelled by dragging away before letting go.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onClick)
            _onClick();
    }

  private:
    // One line, cut with an ellipsis at the width the row gives it.
    QLabel* oneLineLabel(const QString& text, TextStyle style, const QString& name) {
        auto* label = new QLabel(text, this);
        label->setObjectName(name);
        label->setProperty("fullText", text);
        label->setFont(AppFonts::font(style));
        // The text's own width is ignored, so a long name is cut to the row instead of widening
        // the list, which has no horizontal scroll bar to reach the rest.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // Lines that start with Latin text (an invoice number, a code) still
        // stand at the reading start of an Arabic window.
        label->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter |
                            (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
        return label;
    }

    std::function<void()> _onClick;
    // A right-to-left mark in an Arabic window, so mixed lines read right to left.
    QString _mark = QApplication::layoutDirection() == Qt::RightToLeft ? QString(QChar(0x200F)) : QString();
    QLabel* _title = nullptr;
    QLabel* _subtitle = nullptr;
    bool _selected = false;
};

} // namespace

// Builds the line from the typed details in the caller's language and falls back to the stored
// subtitle when there are none. The parts keep their order and are joined with a middle dot, so
// two details "A" and "B" read as "A · B".
QString searchResultSubtitle(const QLocale& locale, const SearchResult& result) {
    if (result.details.empty())
        return result.subtitle;
    QStringList parts;
    for (const SearchDetail& d : result.details) {
        switch (d.kind) {
        case SearchDetail::Kind::text:
            // A free text keeps its own direction inside the line, so an Arabic name next to a
            // Latin code does not reorder its neighbours. A word, in contrast, is looked up as a
            // translatable text.
            parts << ownDirectionIsolated(d.text);
            break;
        case SearchDetail::Kind::word:
            parts << AppText::of(locale, d.text);
            break;
        case SearchDetail::Kind::money:
            // For money, the detail's text is the currency code and the number is in amount.
            parts << moneyOnScreen(locale, d.text, d.amount);
            break;
        case SearchDetail::Kind::available:
            parts << AppText::of(locale, QStringLiteral(u"المتاح: ")) + ltrIsolated(formatDisplayNumber(d.amount, 4));
            break;
        }
    }
    return parts.join(QStringLiteral(" · "));
}

// The route serves two purposes: openResult() goes to it, and openableBy() checks it against the
// role. A change here therefore also changes which hits a role gets to see. Invoices open through
// their list, so id 42 gives "/invoices?open=42", while the other kinds have the id in the path.
QString routeForSearchResult(const SearchResult& result) {
    switch (result.type) {
    case SearchResultType::contact:
        return QStringLiteral("/contacts/") + result.id;
    case SearchResultType::product:
        return QStringLiteral("/products/") + result.id;
    case SearchResultType::invoice:
        return QStringLiteral("/invoices?open=") + result.id;
    case SearchResultType::account:
        return QStringLiteral("/accounts/") + result.id;
    case SearchResultType::transaction:
        return QStringLiteral("/transactions/") + result.id;
    }
    return QStringLiteral("/");
}

// Returns the Arabic source text untranslated; rebuildRows() passes it through searchText(). A
// value outside the enum gives an empty heading.
QString searchGroupHeading(SearchResultType type) {
    switch (type) {
    case SearchResultType::contact:
        return QStringLiteral("العملاء والموردون");
    case SearchResultType::product:
        return QStringLiteral("الأصناف");
    case SearchResultType::invoice:
        return QStringLiteral("الفواتير");
    case SearchResultType::account:
        return QStringLiteral("الحسابات");
    case SearchResultType::transaction:
        return QStringLiteral("القيود");
    }
    return QString();
}

namespace {

// The hits the role may open.
std::vector<SearchResult> openableBy(AppRole role, std::vector<SearchResult> found) {
    // Keeps the order of the hits, which rebuildRows() depends on to put each kind under one
    // heading. The list is taken by value so that the kept hits can be moved out of it.
    std::vector<SearchResult> kept;
    kept.reserve(found.size());
    for (auto& r : found)
        if (RolePermissions::canAccessRoute(role, routeForSearchResult(r)))
            kept.push_back(std::move(r));
    return kept;
}

} // namespace

// Wraps a job so that only the newest question costs work. Each call takes the next number from a
// shared counter. If "a" got 1 and "ab" then got 2, the work for "a" sees 2 when it starts and
// returns nothing; if it is already running, it can learn the same from stale(). The counter is
// atomic because it is raised by the caller and read where the job runs.
GlobalSearchRunner newestSearchRunner(std::shared_ptr<AppDatabase> db, GlobalSearchJob job) {
    auto newest = std::make_shared<std::atomic<quint64>>(0);
    return [db = std::move(db), job = std::move(job), newest](const QString& tenantId, const QString& query) {
        const quint64 asked = ++*newest;
        return db->run([job, newest, asked, tenantId, query] {
            const std::function<bool()> stale = [newest, asked] { return newest->load() != asked; };
            // The empty list returned here does not mean that nothing was found. The dialog must
            // not show it as an answer, which is why run() compares its own request number as
            // well.
            if (stale())
                return std::vector<SearchResult>();
            return job(tenantId, query, stale);
        });
    };
}

GlobalSearchDialog::GlobalSearchDialog(ProviderContainer& container, GlobalSearchNavigation navigation,
                                       QWidget* parent, GlobalSearchRunner runner)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), _container(container),
      _navigation(std::move(navigation)), _runner(std::move(runner)) {
    setObjectName(QStringLiteral("globalSearchDialog"));
    setModal(true);
    // A press outside closes it, as Escape does.
    dismissOnPressOutside(this);
    // A runner passed in replaces the whole arrangement below: without it the dialog takes no
    // database, shows no early hits and reads nothing ahead.
    if (!_runner) {
        auto db = holdValue(container, databaseProvider);
        // While the records are read ahead, the hits found through the
        // indexes show before the long kinds are scanned.
        const QPointer<GlobalSearchDialog> self(this);
        _runner = newestSearchRunner(db, [db = db.get(), self](const QString& tenantId, const QString& query,
                                                               const std::function<bool()>& stale) {
            return GlobalSearchService(*db).search(
                tenantId, query, stale, [self, query](const std::vector<SearchResult>& first) {
                    // The early hits are found on the worker, while the dialog belongs to the UI
                    // thread. The call is queued on qApp, which outlives the dialog, and the
                    // guarded pointer is tested only once it runs there. The query and the hits
                    // are copied for the journey.
                    QMetaObject::invokeMethod(
                        qApp,
                        [self, query, first] {
                            if (self)
                                self->showEarly(query, first);
                        },
                        Qt::QueuedConnection);
                });
        });
        // The company's records are read and folded on the worker while the
        // user types the first letters, so the first answer comes as fast as
        // the rest; while they are being read ahead, the worker does not wait
        // for that reading (the searches answer beside it).
        if (const std::optional<QString> tenantId = container.read(currentTenantIdProvider)) {
            // Captures the shared pointer, so the database stays alive until this reading is done
            // even if the dialog is closed straight away.
            db->run([db, tenant = *tenantId] {
                const GlobalSearchService search(*db);
                if (!search.isReadingAhead())
                    search.prepare(tenant);
            });
        }
    }
    const DesktopSurfaces s = DesktopSurfaces::current();
    const ThemeColors& colors = AppTheme::current().colors;
    // A framed card; its field is part of the card, without a field's own border.
    setStyleSheet(QStringLiteral("#globalSearchDialog { background: %1; border: 1px solid %2; }")
                      .arg(s.surface.name(), colors.controlBorder.name()));
    // The page beneath is dimmed while the search is open.
    attachDialogBackdrop(this);

    auto* column = new QVBoxLayout(this);
    // One pixel on each side is left for the border drawn by the style sheet; place() adds the
    // same two pixels to the height.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);

    auto* fieldRow = new QWidget(this);
    _fieldRow = fieldRow;
    auto* fieldLayout = new QHBoxLayout(fieldRow);
    fieldLayout->setContentsMargins(kPadding, 8, kPadding, 8);
    fieldLayout->setSpacing(8);
    fieldLayout->addWidget(iconLabel(AppIcon::search, 22, s.muted, fieldRow));
    _field = new QLineEdit(fieldRow);
    _field->setObjectName(QStringLiteral("globalSearchField"));
    _field->setPlaceholderText(
        searchText(QStringLiteral("ابحث عن عميل، صنف، باركود، فاتورة، مبلغ، حساب...")));
    _field->setFrame(false);
    _field->setStyleSheet(QStringLiteral("QLineEdit, QLineEdit:focus { border: none; background: transparent;"
                                         " padding: 0; }"));
    _field->setFont(AppFonts::font(TextStyle::bodyLarge));
    _field->setMinimumHeight(40);
    fieldLayout->addWidget(_field, 1);
    _spinner = new BusySpinner(18, QColor(), fieldRow);
    _spinner->setObjectName(QStringLiteral("globalSearchSpinner"));
    _spinner->hide();
    fieldLayout->addWidget(_spinner);
    column->addWidget(fieldRow);

    auto* divider = new QFrame(this);
    divider->setFixedHeight(1);
    divider->setProperty("divider", true);
    divider->setAutoFillBackground(true);
    QPalette dp = divider->palette();
    dp.setColor(QPalette::Window, s.outline);
    divider->setPalette(dp);
    column->addWidget(divider);

    _area = new QStackedWidget(this);
    // Ctrl+Enter opens a new tab: only where there are tabs.
    const bool tabs = _navigation.useDesktopLayout && _navigation.useDesktopLayout();
    auto* help = styledLabel(
        searchText(tabs ? QStringLiteral("↑ ↓ للتنقل · Enter للفتح · Ctrl+Enter في تبويب جديد · Esc للإغلاق")
                        : QStringLiteral("↑ ↓ للتنقل · Enter للفتح · Esc للإغلاق")),
        TextStyle::bodySmall, _area, s.muted, QStringLiteral("globalSearchHelpLabel"));
    _area->insertWidget(helpPage, padded(help, QMargins(kPadding, 12, kPadding, 14), _area));

    auto* scroll = new QScrollArea(_area);
    scroll->setObjectName(QStringLiteral("globalSearchResults"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The arrows in the field choose a result: the list never takes the typing.
    scroll->setFocusPolicy(Qt::NoFocus);
    _list = new QWidget(scroll);
    _list->setObjectName(QStringLiteral("globalSearchResultList"));
    _list->setAutoFillBackground(true);
    QPalette lp = _list->palette();
    lp.setColor(QPalette::Window, s.surface);
    _list->setPalette(lp);
    _listLayout = new QVBoxLayout(_list);
    _listLayout->setContentsMargins(0, 4, 0, 8);
    _listLayout->setSpacing(0);
    scroll->setWidget(_list);
    _area->insertWidget(listPage, scroll);

    auto* empty = styledLabel(searchText(QStringLiteral("لا توجد نتائج")), TextStyle::bodyMedium, _area,
                              s.muted, QStringLiteral("globalSearchEmptyLabel"));
    _area->insertWidget(emptyPage, padded(empty, QMargins(kPadding, 16, kPadding, 18), _area));
    _errorLabel = styledLabel(QString(), TextStyle::bodyMedium, _area, errorColor(),
                              QStringLiteral("globalSearchErrorLabel"));
    _area->insertWidget(errorPage, padded(_errorLabel, QMargins(kPadding, 16, kPadding, 18), _area));
    column->addWidget(_area, 1);

    // A single shot that onChanged() restarts on every keystroke, so a query is sent only after
    // kDebounceMs without typing.
    _debounce.setSingleShot(true);
    _debounce.setInterval(kDebounceMs);
    connect(&_debounce, &QTimer::timeout, this, [this] { run(_pendingQuery); });
    connect(_field, &QLineEdit::textChanged, this, &GlobalSearchDialog::onChanged);
    // The filter sees the keys before the line edit and the dialog do, which lets the arrows and
    // Enter work on the list while the focus stays in the field.
    _field->installEventFilter(this);
    // The field is the one stop: Tab keeps the typing there.
    tabInLayoutOrder(this);
    // Chooses the first page and sets the first geometry; it needs the spinner, the pages and the
    // error label to exist already.
    refresh();
}

GlobalSearchDialog::~GlobalSearchDialog() = default;

void GlobalSearchDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The geometry set during construction may be out of date if the window has been moved or
    // resized before the dialog is shown.
    place();
    _field->setFocus(Qt::PopupFocusReason);
}

// Accepting and rejecting both end here. The flag is set before the base class closes the dialog,
// so answers that arrive later are dropped, and stopping the timer keeps a waiting query from
// being sent.
void GlobalSearchDialog::done(int result) {
    _closing = true;
    _debounce.stop();
    QDialog::done(result);
}

// The query waits for the timer, but refresh() runs at once, so clearing the field brings the help
// page back without the delay.
void GlobalSearchDialog::onChanged(const QString& text) {
    _pendingQuery = text;
    _debounce.start();
    refresh();
}

void GlobalSearchDialog::runNow() {
    // Without stopping the timer, the same text would be asked a second time when it ran out.
    _debounce.stop();
    run(_field->text());
}

// Sends one query and shows its answer. Without a company nothing is asked and the state stays as
// it was. Hits of the previous query stay in _results until new ones arrive, so the list does not
// go blank between keystrokes.
void GlobalSearchDialog::run(const QString& query) {
    const std::optional<QString> tenantId = _container.read(currentTenantIdProvider);
    if (!tenantId)
        return;
    // This number decides what may be shown, while the counter in newestSearchRunner() only saves
    // work. Both are needed: a runner passed to the constructor need not drop old questions, and a
    // dropped one still answers with an empty list.
    const quint64 request = ++_requestCounter;
    _askedQuery = query;
    _loading = true;
    _error.reset();
    refresh();
    const AppRole role = _container.read(activeRoleProvider);
    onUiThread(_runner(*tenantId, query))
        .then(this,
              [this, request, role](std::vector<SearchResult> found) {
                  if (_closing || request != _requestCounter)
                      return; // an older question, or nobody is looking any more
                  _results = openableBy(role, std::move(found));
                  // The selection is reset together with the results and before the rows are
                  // built. onKey() indexes _results with it, so an index left over from a longer
                  // list would point past the end.
                  _selectedIndex = 0;
                  _loading = false;
                  rebuildRows();
                  refresh();
                  // Sent last, when the rows and the geometry are up to date. Early hits and
                  // failures do not send it.
                  emit resultsShown();
              })
        .onFailed(this, [this, request](const std::exception& error) {
            if (_closing || request != _requestCounter)
                return;
            _loading = false;
            _error = friendlyError(error);
            refresh();
        });
}

// Shows a partial answer while the whole one is still on its way. It carries no request number, so
// it is matched by its query text, and _loading tells whether the full answer has come already;
// without that test a late partial list could replace the complete one. The spinner keeps running.
void GlobalSearchDialog::showEarly(const QString& query, const std::vector<SearchResult>& found) {
    if (_closing || !_loading || query != _askedQuery)
        return; // answered whole already, or asked again since
    _results = openableBy(_container.read(activeRoleProvider), found);
    _selectedIndex = 0;
    rebuildRows();
    refresh();
}

// Picks the page in order of precedence. A field that is empty or holds only spaces shows the help
// whatever else is known. An error comes before the hits, because a failed search leaves the
// earlier ones in _results. A first search still running shows the list page, so "no results"
// appears only after an answer.
void GlobalSearchDialog::refresh() {
    _spinner->setVisible(_loading);
    SearchAreaPage page;
    if (_field->text().trimmed().isEmpty())
        page = helpPage;
    else if (_error)
        page = errorPage;
    else if (!_results.empty() || _loading)
        page = listPage;
    else
        page = emptyPage;
    if (_error)
        _errorLabel->setText(*_error);
    _area->setCurrentIndex(page);
    // Must follow the page change, because the height is taken from the current page.
    place();
}

// Replaces all rows and headings. It has to follow every change of _results, because each row's
// click refers to its hit by index.
void GlobalSearchDialog::rebuildRows() {
    // The layout does not own the widgets, so both the item and its widget are deleted. The
    // closing stretch has no widget, and deleting a null pointer does nothing.
    while (QLayoutItem* item = _listLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    _rows.clear();
    std::optional<SearchResultType> lastType;
    for (size_t i = 0; i < _results.size(); ++i) {
        const SearchResult& r = _results[i];
        // A heading is set wherever the kind changes, so the hits must arrive grouped: contact,
        // contact, product gives two headings, while contact, product, contact would repeat the
        // first.
        if (r.type != lastType) {
            auto* heading = styledLabel(searchText(searchGroupHeading(r.type)), TextStyle::labelSmall, _list,
                                        primaryColor(this), QStringLiteral("searchGroupHeading"));
            heading->setWordWrap(false);
            QWidget* holder = padded(heading, QMargins(kPadding, 8, kPadding, 2), _list);
            _listLayout->addWidget(holder);
            holder->show(); // now, not on the next turn, so the dialog's height counts it
            lastType = r.type;
        }
        auto* row = new SearchResultRow(
            r, [this, i] { openResult(_results[i], false); }, _list);
        _listLayout->addWidget(row);
        row->show();
        _rows.push_back(row);
    }
    // Takes up the spare height when the list is taller than its rows, so they stay together at
    // the top.
    _listLayout->addStretch(1);
    markSelected();
}

void GlobalSearchDialog::markSelected() {
    // The cast holds because rebuildRows() puts nothing but SearchResultRow objects into _rows,
    // one for each hit and in the same order; headings are not counted.
    for (size_t i = 0; i < _rows.size(); ++i)
        static_cast<SearchResultRow*>(_rows[i])->setSelected(int(i) == _selectedIndex);
    if (_selectedIndex >= 0 && size_t(_selectedIndex) < _rows.size())
        if (auto* scroll = qobject_cast<QScrollArea*>(_area->widget(listPage)))
            scroll->ensureWidgetVisible(_rows[size_t(_selectedIndex)], 0, 24);
}

bool GlobalSearchDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _field && event->type() == QEvent::KeyPress)
        return onKey(static_cast<QKeyEvent*>(event));
    return QDialog::eventFilter(watched, event);
}

// Returning true consumes the key; false passes it on to the field, so ordinary typing is
// unaffected. With no hits nothing is handled here, which also keeps the remainders below from
// dividing by zero.
bool GlobalSearchDialog::onKey(QKeyEvent* event) {
    if (_results.empty())
        return false;
    const int n = int(_results.size());
    switch (event->key()) {
    case Qt::Key_Down:
        _selectedIndex = (_selectedIndex + 1) % n;
        markSelected();
        return true;
    case Qt::Key_Up:
        // Adding n first avoids a negative remainder. With three hits, Up on the first gives (0 +
        // 3 - 1) % 3 = 2, the last one; Down on the last gives (2 + 1) % 3 = 0.
        _selectedIndex = (_selectedIndex + n - 1) % n;
        markSelected();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // On macOS Qt reports the Command key as ControlModifier and the Control key as
        // MetaModifier, so either of them asks for a new tab there.
        const bool newTab = event->modifiers().testAnyFlags(Qt::ControlModifier | Qt::MetaModifier);
        openResult(_results[size_t(_selectedIndex)], newTab);
        return true;
    }
    default:
        return false;
    }
}

// The route and the callbacks are copied before accept(), because result refers into this dialog's
// own list and the dialog may be deleted once closed. A new tab needs the desktop layout and an
// openTab callback; otherwise the route is pushed. The search is closed before the target opens.
void GlobalSearchDialog::openResult(const SearchResult& result, bool newTab) {
    if (_closing)
        return;
    const QString route = routeForSearchResult(result);
    const GlobalSearchNavigation navigation = _navigation;
    const bool desktop = navigation.useDesktopLayout && navigation.useDesktopLayout();
    accept();
    if (desktop && newTab && navigation.openTab)
        navigation.openTab(route);
    else if (navigation.push)
        navigation.push(route);
}

// Sizes the dialog to its content within the parent's window, or within the screen when there is
// no parent. A window of 1280 by 720 leaves 1232 by 624 after the margins; the maximum width and
// height then limit that further. The lower bound of zero covers windows smaller than the margins.
void GlobalSearchDialog::place() {
    QWidget* window = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect bounds = window ? QRect(window->mapToGlobal(QPoint(0, 0)), window->size())
                                : (screen() ? screen()->availableGeometry() : QRect(0, 0, 1280, 720));
    const QRect inside = bounds.adjusted(24, 48, -24, -48);
    const int width = std::min(kMaxWidth, std::max(0, inside.width()));
    // The area below the field shrinks to what it shows.
    const int areaHeight = _area->currentIndex() == listPage ? _list->sizeHint().height()
                                                             : _area->currentWidget()->sizeHint().height();
    const int content = _fieldRow->sizeHint().height() + 1 + areaHeight + 2; // and the frame
    const int tallest = std::min(kMaxHeight, std::max(0, inside.height()));
    const int height = std::min(tallest, content);
    // Above the centre (0.6 of the way from the centre towards the top) as
    // placed at its tallest, so its top stays put while the list grows and shrinks.
    const int x = inside.left() + (inside.width() - width) / 2;
    // Placing it at 0.6 of the way from the centre to the top leaves 0.5 × 0.4 = 0.2 of the free
    // height above. In a 720 pixel window at the top of the screen, with a tallest height of 500,
    // that gives 48 + int(124 × 0.2) = 72.
    const int y = inside.top() + int((inside.height() - tallest) * 0.2);
    setGeometry(x, y, width, height);
}

GlobalSearchDialog* showGlobalSearch(QWidget* parent, ProviderContainer& container,
                                     GlobalSearchNavigation navigation) {
    auto* dialog = new GlobalSearchDialog(container, std::move(navigation), parent);
    // The dialog deletes itself when it closes, so the returned pointer is good only until then; a
    // caller that keeps it needs a guarded pointer. open() returns at once and does not wait for a
    // choice.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

} // namespace tamvoria
