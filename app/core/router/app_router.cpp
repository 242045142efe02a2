// Resolution of locations, the page stack and its view.
#include "core/router/app_router.h"

#include "core/router/route_location.h"
#include "core/router/unsaved_work.h"
#include "core/utils/app_logger.h"
#include "core/widgets/page_stack_sizing.h"

#include <QPromise>
#include <QStackedWidget>

namespace tamvoria {

// Turns locations into a stack of pages and shows the topmost in a stacked widget. A go resolves
// the location to a whole new stack, compares it with the present one by page keys, asks about
// unsaved work in the pages that would leave, and only then drops and adds pages. A push skips the
// comparison and the question, as it removes nothing. Widgets are built late, in showTop, so a
// page below the top may have none yet.
struct AppRouter::Page {
    QString key; // equal keys in go: the same page, kept
    RouteState state;
    std::optional<ScreenRequest> request;
    std::optional<RouteError> error;
    QPointer<QWidget> widget; // built when first on top
    // The pusher's answer; set by pop(value), else invalid when the page goes.
    std::shared_ptr<QPromise<QVariant>> result;

    // Runs whichever way the page goes, so a pusher's future cannot stay open; only popSparing
    // sets popValue beforehand.
    ~Page() {
        if (result) {
            result->addResult(popValue);
            result->finish();
        }
    }
    QVariant popValue;
};

struct AppRouter::Resolution {
    std::vector<std::unique_ptr<Page>> pages; // bottom to top; one error page on failure
};

namespace app_router_detail {

// Name, pattern, path parameters and the shell flag stay at their defaults; resolve fills them in
// once a route has matched.
RouteState stateFor(const ParsedLocation& parsed, const QVariant& extra) {
    RouteState s;
    s.location = parsed.location();
    s.path = parsed.path;
    s.query = parsed.query;
    s.extra = extra;
    return s;
}

} // namespace app_router_detail

AppRouter::AppRouter(RouterConfig config) : _config(std::move(config)) {}

AppRouter::~AppRouter() = default;

AppRouter* AppRouter::create(RouterConfig config, QWidget* viewParent) {
    auto* view = new QStackedWidget(viewParent);
    view->setObjectName(QStringLiteral("routerView"));
    sizeByCurrentPage(view);
    auto* router = new AppRouter(std::move(config));
    router->setParent(view);
    router->_view = view;
    // The view must be set by now, since this first go already adds a page to it. Its
    // locationChanged goes out before the caller has the router to connect to; location() gives
    // the starting place.
    router->go(router->_config.initialLocation);
    return router;
}

QStackedWidget* AppRouter::view() const {
    return _view;
}

AppRouter::Resolution AppRouter::resolve(const QString& asked, const QVariant& extra) const {
    using app_router_detail::stateFor;
    auto errorResolution = [&](RouteError error) {
        Resolution r;
        auto page = std::make_unique<Page>();
        page->state = stateFor(parseLocation(error.location), extra);
        page->error = std::move(error);
        r.pages.push_back(std::move(page));
        return r;
    };

    QStringList visited;
    QString current = asked;
    for (;;) {
        const ParsedLocation parsed = parseLocation(current);
        const QString canonical = parsed.location();
        // visited holds the starting location too, so a limit of 5 follows five redirects: the
        // sixth brings the size to 6, and 6 > 5 ends in the error page. Canonical forms are
        // compared, so two spellings of one location count as a repeat.
        if (visited.contains(canonical) || visited.size() > _config.redirectLimit) {
            visited << canonical;
            return errorResolution(
                RouteError{.kind = RouteError::Kind::redirectLoop, .location = asked, .redirects = visited});
        }
        visited << canonical;
        RouteState state = stateFor(parsed, extra);

        // A redirect that answers with the present location counts as none; otherwise a rule
        // sending everybody to, say, /login would report a loop on /login itself.
        auto redirected = [&](const RouteRedirect& redirect) {
            if (!redirect)
                return false;
            const auto to = redirect(state);
            if (!to || parseLocation(*to).location() == canonical)
                return false;
            current = *to;
            return true;
        };
        if (redirected(_config.redirect))
            continue;

        const RouteMatch match = matchRoute(_config.routes, parsed.segments);
        if (match.levels.empty())
            return errorResolution(RouteError{.kind = RouteError::Kind::notFound, .location = canonical});
        const MatchedRoute& leaf = match.levels.back();
        state.name = leaf.route->name;
        state.pattern = leaf.pattern;
        state.pathParameters = leaf.pathParameters;
        state.inShell = match.inShell;
        if (redirected(leaf.route->redirect))
            continue;
        if (!leaf.route->screen)
            return errorResolution(RouteError{.kind = RouteError::Kind::notFound, .location = canonical});

        Resolution r;
        // With nested routes, /products/7/edit gives three pages: list, detail and form. Levels
        // without a screen add no page.
        for (const MatchedRoute& level : match.levels) {
            if (!level.route->screen)
                continue;
            auto page = std::make_unique<Page>();
            if (&level == &leaf) {
                page->state = state;
                // The leaf's key carries the query, a lower page's just its path. So the detail
                // opened as /products/7 has the key product-details|/products/7 in both roles, and
                // going on to its edit form keeps it.
                page->key = leaf.route->name + u'|' + canonical;
            } else {
                // A page under the matched one stands for its own path alone.
                page->state = stateFor(parseLocation(level.path), QVariant());
                page->state.name = level.route->name;
                page->state.pattern = level.pattern;
                page->state.pathParameters = level.pathParameters;
                page->state.inShell = match.inShell;
                page->key = level.route->name + u'|' + level.path;
            }
            page->request = level.route->screen(page->state);
            r.pages.push_back(std::move(page));
        }
        return r;
    }
}

void AppRouter::go(const QString& location, const QVariant& extra) {
    goSparing(location, extra, nullptr);
}

// The navigation behind go, leave and goFrom. The spared page is not asked about its unsaved work;
// after a discard the whole call runs again from resolve, so redirects are judged afresh at that
// time.
void AppRouter::goSparing(const QString& location, const QVariant& extra, const QWidget* spared) {
    AppLogger::d(QStringLiteral("Router: go to %1").arg(location));
    Resolution r = resolve(location, extra);
    // A page given an extra object or an error is never the same as one on the stack.
    if (extra.isValid() || r.pages.back()->error)
        r.pages.back()->key += QStringLiteral("|#") + QString::number(++_extraSerial);
    // Counts the shared pages from the bottom. With list and detail on the stack and list, detail
    // and form wanted, keep is 2: nothing is dropped and the form alone is added.
    size_t keep = 0;
    while (keep < _pages.size() && keep < r.pages.size() && _pages[keep]->key == r.pages[keep]->key)
        ++keep;
    // Same stack on both sides: no page is touched and locationChanged is not emitted.
    if (keep == _pages.size() && keep == r.pages.size())
        return;
    if (!mayDrop(keep, spared, [this, location, extra](const QWidget* discarded) {
            goSparing(location, extra, discarded);
        }))
        return;
    dropPagesFrom(keep);
    for (size_t i = keep; i < r.pages.size(); ++i)
        _pages.push_back(std::move(r.pages[i]));
    showTop();
}

QFuture<QVariant> AppRouter::push(const QString& location, const QVariant& extra) {
    AppLogger::d(QStringLiteral("Router: push %1").arg(location));
    Resolution r = resolve(location, extra);
    auto promise = std::make_shared<QPromise<QVariant>>();
    promise->start();
    // Just the topmost resolved page is used; the pages a go would put under it are discarded,
    // since the present stack stays beneath.
    r.pages.back()->result = promise;
    _pages.push_back(std::move(r.pages.back()));
    showTop();
    return promise->future();
}

bool AppRouter::canPop() const {
    return _pages.size() > 1;
}

bool AppRouter::pop(const QVariant& result) {
    return popSparing(result, nullptr);
}

bool AppRouter::popSparing(const QVariant& result, const QWidget* spared) {
    if (!canPop())
        return false;
    QPointer<QWidget> top = _pages.back()->widget;
    if (!mayDrop(_pages.size() - 1, spared, [this, top, result](const QWidget* discarded) {
            // Only the page that asked: another may have come on top meanwhile.
            if (top && currentPage() == top)
                popSparing(result, discarded);
        }))
        return true;
    AppLogger::d(QStringLiteral("Router: pop %1").arg(location()));
    // Must be set before the drop, which destroys the page and so hands the value to the pusher.
    _pages.back()->popValue = result;
    dropPagesFrom(_pages.size() - 1);
    showTop();
    return true;
}

bool AppRouter::leave(const QWidget* page, const QString& otherwise, const QVariant& result) {
    if (!page || currentPage() != page)
        return false;
    // The page is on top and spared, so no question arises here: false means it is the last one,
    // and the go below replaces it.
    if (popSparing(result, page))
        return true;
    goSparing(otherwise, {}, page);
    return true;
}

bool AppRouter::goFrom(const QWidget* page, const QString& location) {
    if (!page || currentPage() != page)
        return false;
    goSparing(location, {}, page);
    return true;
}

void AppRouter::goDiscarding(const QString& location) {
    // The former value is put back, so a nested call does not switch the questions on again for
    // the outer one.
    const bool was = _discarding;
    _discarding = true;
    go(location);
    _discarding = was;
}

bool AppRouter::mayDrop(size_t index, const QWidget* spared,
                        std::function<void(const QWidget* discarded)> again) {
    if (_discarding)
        return true;
    for (size_t i = index; i < _pages.size(); ++i) {
        QWidget* page = _pages[i]->widget;
        // With nothing spared this also passes pages not yet built, which have no widget.
        if (page == spared)
            continue;
        HoldsUnsavedWork* holder = unsavedWorkIn(page);
        if (!holder)
            continue;
        // A second navigation while the question is open changes nothing.
        if (_asking)
            return false;
        _asking = true;
        QPointer<QWidget> asking = page;
        // The router as context keeps the callback from running once the router is gone. The page
        // can go during the question too, by goDiscarding for one; the guarded pointer is then
        // null and the navigation is not resumed. An answer without a result keeps the page.
        holder->askToDiscardWork().then(this, [this, asking, again](QFuture<bool> answer) {
            _asking = false;
            if (asking && answer.resultCount() > 0 && answer.result())
                again(asking);
        });
        return false;
    }
    return true;
}

void AppRouter::dropPagesFrom(size_t index) {
    while (_pages.size() > index) {
        if (QWidget* w = _pages.back()->widget) {
            if (_view)
                _view->removeWidget(w);
            w->hide();
            // Later: the page may be running the handler that navigated away.
            w->deleteLater();
        }
        _pages.pop_back();
    }
}

void AppRouter::showTop() {
    Page& top = *_pages.back();
    if (!top.widget) {
        QWidget* widget = nullptr;
        if (top.error && _config.errorPageFactory)
            widget = _config.errorPageFactory(*top.error, *this);
        else if (top.request && _config.pageFactory)
            widget = _config.pageFactory(*top.request, top.state, *this);
        // A factory may be unset or return null; the blank widget gives the view something to show
        // and marks the page as built.
        if (!widget)
            widget = new QWidget();
        top.widget = widget;
        if (_view)
            _view->addWidget(widget);
    }
    if (_view)
        _view->setCurrentWidget(top.widget);
    AppLogger::d(QStringLiteral("Router: showing %1").arg(top.state.location));
    // Emitted last, when currentPage() and location() already give the new page.
    emit locationChanged(top.state.location);
}

std::optional<QString> AppRouter::namedLocation(const QString& name, const QHash<QString, QString>& params,
                                                const std::vector<std::pair<QString, QString>>& query) const {
    const auto found = findNamedRoute(_config.routes, name);
    if (!found)
        return std::nullopt;
    QStringList segments;
    for (const QString& segment : found->second.split(u'/', Qt::SkipEmptyParts)) {
        if (!segment.startsWith(u':')) {
            segments << segment;
            continue;
        }
        const auto it = params.constFind(segment.mid(1));
        // An empty value is refused like a missing one: it would leave /products//edit, a path of
        // another shape.
        if (it == params.cend() || it->isEmpty())
            return std::nullopt;
        segments << encodeLocationSegment(*it);
    }
    // The pattern /products/:id/edit with id 7 gives /products/7/edit; a pattern without segments
    // gives /.
    QString location = u'/' + segments.join(u'/');
    QStringList items;
    for (const auto& [k, v] : query)
        items << encodeLocationQueryPart(k) + u'=' + encodeLocationQueryPart(v);
    if (!items.isEmpty())
        location += u'?' + items.join(u'&');
    return location;
}

void AppRouter::goNamed(const QString& name, const QHash<QString, QString>& params,
                        const std::vector<std::pair<QString, QString>>& query, const QVariant& extra) {
    if (const auto location = namedLocation(name, params, query)) {
        go(*location, extra);
        return;
    }
    AppLogger::w(QStringLiteral("Router: no location for the route named %1").arg(name));
    showUnknownName(name, nullptr);
}

void AppRouter::showUnknownName(const QString& name, const QWidget* spared) {
    if (!mayDrop(0, spared, [this, name](const QWidget* discarded) { showUnknownName(name, discarded); }))
        return;
    dropPagesFrom(0);
    auto page = std::make_unique<Page>();
    page->state.location = name;
    page->error = RouteError{.kind = RouteError::Kind::unknownName, .location = name};
    // A fresh serial keeps this page from matching one that a later go resolves.
    page->key = QStringLiteral("|#") + QString::number(++_extraSerial);
    _pages.push_back(std::move(page));
    showTop();
}

QString AppRouter::location() const {
    return _pages.empty() ? QString() : _pages.back()->state.location;
}

QStringList AppRouter::locations() const {
    QStringList out;
    out.reserve(qsizetype(_pages.size()));
    for (const auto& page : _pages)
        out << page->state.location;
    return out;
}

// The reference points into the top page, so it must not be used after a navigation that removes
// that page; copy the state if it is needed longer.
const RouteState& AppRouter::state() const {
    static const RouteState none;
    return _pages.empty() ? none : _pages.back()->state;
}

int AppRouter::depth() const {
    return int(_pages.size());
}

QWidget* AppRouter::currentPage() const {
    return _pages.empty() ? nullptr : _pages.back()->widget.data();
}

const RouteTable& AppRouter::routes() const {
    return _config.routes;
}

} // namespace tamvoria
