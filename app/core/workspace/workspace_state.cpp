// The workspace's tabs, their routers and the tab titles.
#include "core/workspace/workspace_state.h"

#include "core/localization/app_text.h"
#include "core/router/app_router_config.h"
#include "core/router/app_routes.h"
#include "providers/providers.h"
#include "tables/local_profiles.h"

#include <QHash>
#include <QStackedWidget>
#include <QUrl>

#include <algorithm>

namespace tamvoria {

namespace workspace_state_detail {

// Keeps a set of tabs, each with its own router, and announces every change of the set through one
// signal. State is replaced as a whole: an operation copies the current state, edits the copy and
// publishes it, and the copies share the tab objects through counted pointers. A tab therefore
// goes when the last state or holder lets go of it, and then through deleteQObjectLater. The main
// tab is the one built without a router, which is how closing recognises it. Titles are worked out
// separately, from a location alone.
WorkspaceTabPtr makeTab(const QString& id, AppRouter* router) {
    return WorkspaceTabPtr(new WorkspaceTab(id, router), [](WorkspaceTab* t) { deleteQObjectLater(t); });
}

} // namespace workspace_state_detail

// ---- WorkspaceTab ----------------------------------------------------------------

WorkspaceTab::WorkspaceTab(QString id, AppRouter* router) : _id(std::move(id)) {
    attach(router);
}

WorkspaceTab::~WorkspaceTab() {
    releaseRouter();
}

QWidget* WorkspaceTab::view() const {
    return _router ? _router->view() : nullptr;
}

// A null router leaves the tab without a view and its last location untouched. Otherwise the
// location is read once here, because the signal reports only later moves.
void WorkspaceTab::attach(AppRouter* router) {
    _router = router;
    if (!router)
        return;
    _location = router->location();
    connect(router, &AppRouter::locationChanged, this, [this](const QString& location) {
        // Repeated reports of the same location stop here, so listeners of the tab hear real moves
        // only.
        if (location == _location)
            return;
        _location = location;
        emit locationChanged(location);
    });
}

void WorkspaceTab::releaseRouter() {
    if (!_router)
        return;
    // Cut before the deferred deletion: the old router lives on until the event loop runs, and a
    // late signal from it would overwrite the location of its successor.
    disconnect(_router, nullptr, this, nullptr);
    // The view owns the router; it may sit in a pane that is still on screen this turn.
    if (QWidget* view = _router->view()) {
        view->hide();
        view->deleteLater();
    } else {
        // With no view there is no owner to take the router along, so it is deleted by itself.
        _router->deleteLater();
    }
    _router = nullptr;
}

// attach() sets the location without a signal, so the emit here tells listeners about the new
// router even when the location is the same.
void WorkspaceTab::replaceRouter(AppRouter* router) {
    releaseRouter();
    attach(router);
    emit locationChanged(_location);
}

// ---- WorkspaceState --------------------------------------------------------------

WorkspaceTab* WorkspaceState::tab(const QString& id) const {
    const int i = indexOf(id);
    // The pointer is borrowed: it lasts only while some state or other holder still has the tab.
    return i < 0 ? nullptr : tabs[size_t(i)].get();
}

int WorkspaceState::indexOf(const QString& id) const {
    for (size_t i = 0; i < tabs.size(); ++i) {
        if (tabs[i]->id() == id)
            return int(i);
    }
    return -1;
}

// ---- WorkspaceNotifier -----------------------------------------------------------

WorkspaceNotifier::WorkspaceNotifier(RouteRedirect redirect, QObject* parent)
    : QObject(parent), _redirect(std::move(redirect)) {
    _state.tabs.push_back(workspace_state_detail::makeTab(QStringLiteral("main"), nullptr));
    setPageFactories({}, {});
}

// makeRouter() passes on the factories held at that moment. Tabs opened earlier keep the router
// they have until rebuildRouters() gives them a new one.
void WorkspaceNotifier::setPageFactories(PageFactory pages, ErrorPageFactory errors) {
    _pages = std::move(pages);
    _errors = std::move(errors);
    if (!_pages)
        _pages = [](const ScreenRequest&, const RouteState&, AppRouter&) -> QWidget* { return new QWidget; };
    if (!_errors)
        _errors = [](const RouteError&, AppRouter&) -> QWidget* { return new QWidget; };
}

// The shell's routes only: a tab never shows the sign-in or the profile picker.
AppRouter* WorkspaceNotifier::makeRouter(const QString& location) const {
    return AppRouter::create(RouterConfig{.routes = RouteTable{.outside = {}, .shell = buildMainRoutes()},
                                          .initialLocation = location,
                                          .redirect = _redirect,
                                          .pageFactory = _pages,
                                          .errorPageFactory = _errors});
}

WorkspaceNotifier::~WorkspaceNotifier() = default;

// The new state is in place before the signal, so a listener reading it back sees the result of
// the change.
void WorkspaceNotifier::publish(WorkspaceState next) {
    _state = std::move(next);
    emit changed();
}

QString WorkspaceNotifier::openTab(const QString& location) {
    // The counter only goes up, so the id of a closed tab is not handed out again.
    const QString id = QStringLiteral("tab-%1").arg(_nextTab++);
    AppRouter* router = makeRouter(location);
    WorkspaceState next = _state;
    next.tabs.push_back(workspace_state_detail::makeTab(id, router));
    next.activeId = id;
    publish(std::move(next));
    return id;
}

void WorkspaceNotifier::activate(const QString& id) {
    if (id == _state.activeId || _state.indexOf(id) < 0)
        return;
    WorkspaceState next = _state;
    // Activating the split partner swaps the two sides: with A active and B beside it, activating
    // B gives B active and A beside it. Any other tab replaces the active side and leaves the
    // partner alone.
    if (next.splitWithId == id)
        next.splitWithId = _state.activeId;
    next.activeId = id;
    publish(std::move(next));
}

void WorkspaceNotifier::cycle(bool backwards) {
    const int n = int(_state.tabs.size());
    if (n < 2)
        return;
    const int i = _state.indexOf(_state.activeId);
    // The remainder of a negative number is negative in C++, hence the second step: going back
    // from the first of 3 tabs gives -1 % 3 = -1, then (-1 + 3) % 3 = 2, the last tab.
    const int target = ((backwards ? i - 1 : i + 1) % n + n) % n;
    activate(_state.tabs[size_t(target)]->id());
}

void WorkspaceNotifier::closeTab(const QString& id) {
    const int i = _state.indexOf(id);
    if (i < 0 || !_state.tabs[size_t(i)]->router())
        return; // unknown, or the main tab, which always stays
    WorkspaceState next = _state;
    // The released tab (and its router) goes once the event loop has it back.
    next.tabs.erase(next.tabs.begin() + i);
    // The left neighbour takes over, counted in the list after the erase. With main, tab-1 and
    // tab-2, closing an active tab-1 (i = 1) activates index 0, main.
    if (id == _state.activeId)
        next.activeId = next.tabs[size_t(std::clamp(i - 1, 0, int(next.tabs.size()) - 1))]->id();
    // A tab cannot be on both sides. The split ends when its partner is the closed tab, or has
    // just become the active one through the line above.
    if (next.splitWithId && (*next.splitWithId == id || *next.splitWithId == next.activeId))
        next.splitWithId.reset();
    publish(std::move(next));
}

void WorkspaceNotifier::toggleSplit() {
    if (_state.isSplit()) {
        WorkspaceState next = _state;
        next.splitWithId.reset();
        publish(std::move(next));
        return;
    }
    if (_state.tabs.size() == 1) {
        // Remembered before openTab() makes the new tab active. The state is copied again after
        // that call, so the new tab is in it; listeners hear two changes, the new tab and then the
        // split.
        const QString partner = _state.activeId;
        openTab();
        WorkspaceState next = _state;
        next.splitWithId = partner;
        publish(std::move(next));
        return;
    }
    const int i = _state.indexOf(_state.activeId);
    WorkspaceState next = _state;
    // The left neighbour becomes the partner, or the right one for the first tab. At least two
    // tabs exist here, so i + 1 stays in range.
    next.splitWithId = _state.tabs[size_t(i > 0 ? i - 1 : i + 1)]->id();
    publish(std::move(next));
}

void WorkspaceNotifier::reset() {
    if (_state.tabs.size() == 1 && _state.activeId == QStringLiteral("main") && !_state.splitWithId)
        return;
    WorkspaceState next;
    // The front tab is main: it is added first, cannot be closed, and later tabs are appended
    // behind it. The active id and the split fall back to the defaults of a fresh state.
    next.tabs.push_back(_state.tabs.front());
    publish(std::move(next));
}

void WorkspaceNotifier::rebuildRouters() {
    for (const WorkspaceTabPtr& tab : _state.tabs) {
        // The main tab has no router to rebuild, and giving it one would make it closable.
        if (tab->id() == QStringLiteral("main"))
            continue;
        // Each tab comes back at the place it was showing, though the history inside its old
        // router is gone. The tabs themselves stay the same objects, so the signal is emitted
        // without publishing a new state.
        const QString location = tab->location();
        tab->replaceRouter(makeRouter(location));
    }
    emit changed();
}

const NotifierProvider<WorkspaceNotifier> workspaceProvider{
    "workspaceProvider", [](ProviderRef& ref) {
        ProviderContainer& container = ref.container();
        // The profile and the viewer mode are read when the redirect asks for them, not fixed
        // here, so tabs follow a later change of either. The container is held by reference and
        // must outlive the notifier.
        RouteRedirect redirect = makeRoleRedirect({
            .activeProfile = [&container] { return container.read(activeProfileProvider); },
            .viewerMode = [&container] { return container.read(readOnlyDataProvider); },
        });
        return std::make_unique<WorkspaceNotifier>(std::move(redirect));
    }};

// ---- titles ----------------------------------------------------------------------

QString workspaceTitle(const QLocale& locale, const QString& location) {
    static const QHash<QString, QString> titles = {
        {QString(), QStringLiteral("الرئيسية")},
        {QStringLiteral("accounts"), QStringLiteral("الحسابات")},
        {QStringLiteral("transactions"), QStringLiteral("القيود")},
        {QStringLiteral("invoices"), QStringLiteral("الفواتير")},
        {QStringLiteral("pos"), QStringLiteral("نقطة البيع")},
        {QStringLiteral("contacts"), QStringLiteral("العملاء والموردون")},
        {QStringLiteral("products"), QStringLiteral("الأصناف")},
        {QStringLiteral("reports"), QStringLiteral("التقارير")},
        {QStringLiteral("employees"), QStringLiteral("الموظفون")},
        {QStringLiteral("payroll"), QStringLiteral("الرواتب")},
        {QStringLiteral("settings"), QStringLiteral("الإعدادات")},
        {QStringLiteral("stock-counts"), QStringLiteral("الجرد")},
        {QStringLiteral("warehouses"), QStringLiteral("المستودعات")},
        {QStringLiteral("expiry-report"), QStringLiteral("تقرير الصلاحية")},
        {QStringLiteral("exchange-rates"), QStringLiteral("أسعار الصرف")},
        {QStringLiteral("daily-summary"), QStringLiteral("ملخص اليوم")},
        {QStringLiteral("verify-transfer"), QStringLiteral("التحقق من التحويل")},
        // Screens reached from the dashboard and the counter: named, not shown by
        // their path ("دين" for debts, "insurance-claims" in an Arabic tab).
        {QStringLiteral("debts"), QStringLiteral("الديون")},
        {QStringLiteral("shifts"), QStringLiteral("سجل الورديات")},
        {QStringLiteral("insurance-claims"), QStringLiteral("مطالبات التأمين")},
        {QStringLiteral("inventory"), QStringLiteral("المخزون")},
    };
    // Taking the path drops query and fragment: "/invoices/new?x=1" leaves the segments "invoices"
    // and "new".
    const QString path = QUrl(location).path();
    const QStringList segments = path.split(u'/', Qt::SkipEmptyParts);
    const QString first = segments.isEmpty() ? QString() : segments.front();
    // A first segment missing from the table is shown as it stands in the path, after the same
    // translation step.
    QString title = AppText::of(locale, titles.value(first, first));
    // Only the second segment is looked at: "new" marks a new record, and anything else, such as
    // an id, reads as details. Deeper segments change nothing.
    if (segments.size() >= 2) {
        title += QStringLiteral(" · ") + AppText::of(locale, segments[1] == QStringLiteral("new")
                                                                 ? QStringLiteral("جديد")
                                                                 : QStringLiteral("تفاصيل"));
    }
    return title;
}

} // namespace tamvoria
