// AppRouter: navigation over a route table with one page stack of its own.
//
// A navigation (go or push) resolves the location first:
//   1. parse it into its canonical form (dot segments resolved);
//   2. apply the top-level redirect, then match, then the matched route's own
//      redirect; any new location starts again at 1;
//   3. more redirects than the limit, or a location seen twice, ends in the
//      error page, as does a location that matches no route.
// Invariants of the page stack:
//   - the top page is the current location; only it is visible;
//   - a page is built once, when it first becomes the top, and lives until it
//     leaves the stack: covered pages keep their scroll, fields and state;
//   - go keeps the pages the new stack shares with the old one from the
//     bottom (a detail page over its list keeps the list), push adds one page,
//     pop removes the top one;
//   - a page holding unsaved work (HoldsUnsavedWork) that a go or a pop would
//     remove asks first, and the navigation waits for the answer: the default
//     keeps the page and nothing changes, a discard does the navigation then.
//     A page's own way out (leave, goFrom) never asks about that page.
// The router is a child of its view, so the view's owner decides both lifetimes.
#pragma once

#include "core/router/route_definition.h"

#include <QFuture>
#include <QObject>
#include <QPointer>

#include <memory>

class QStackedWidget;
class QWidget;

namespace tamvoria {

class AppRouter;

// Why a navigation shows the error page.
struct RouteError {
    enum class Kind { notFound, redirectLoop, unknownName };
    Kind kind = Kind::notFound;
    QString location;      // as asked
    QStringList redirects; // locations visited on the way, for a loop
};

using PageFactory = std::function<QWidget*(const ScreenRequest&, const RouteState&, AppRouter&)>;
using ErrorPageFactory = std::function<QWidget*(const RouteError&, AppRouter&)>;

struct RouterConfig {
    RouteTable routes;
    QString initialLocation = QStringLiteral("/");
    RouteRedirect redirect; // top-level, before matching; may be empty
    int redirectLimit = 5;
    PageFactory pageFactory;
    ErrorPageFactory errorPageFactory;
};

class AppRouter : public QObject {
    Q_OBJECT

  public:
    // Builds the view under `viewParent` (may be null) and goes to the initial location.
    static AppRouter* create(RouterConfig config, QWidget* viewParent = nullptr);
    ~AppRouter() override;

    // The page stack to place in a window or tab; owns the router.
    QStackedWidget* view() const;

    void go(const QString& location, const QVariant& extra = {});
    // The future ends with the value the pushed page is popped with, or an
    // invalid QVariant when the page leaves the stack any other way (a go, a
    // pop without a value, the router's end).
    QFuture<QVariant> push(const QString& location, const QVariant& extra = {});
    bool canPop() const;
    // Removes the top page, handing `result` to whoever pushed it; false (and
    // nothing changes) when only one is left. True too when the page, holding
    // unsaved work, asks first: it goes on a discard only.
    bool pop(const QVariant& result = {});
    // A page's own way out once its work ends (a save, a delete, a dialog it
    // waited for): back to what lies under it, or to `otherwise`. A page no
    // longer in front (the owner went elsewhere while it worked) leaves
    // nothing: the page that took its place stays.
    bool leave(const QWidget* page, const QString& otherwise, const QVariant& result = {});
    // Goes to `location` only while `page` is in front, for the same reason.
    bool goFrom(const QWidget* page, const QString& location);
    // Goes to `location` without asking about unsaved work: a sign-in, a
    // profile change or a sign-out, after which the work is no longer its
    // owner's to keep and nobody else may be left in front of it.
    void goDiscarding(const QString& location);

    // A route's location from its name, path parameters and query; none for an
    // unknown name or a missing parameter. Parameters and query are encoded.
    std::optional<QString> namedLocation(const QString& name, const QHash<QString, QString>& params = {},
                                         const std::vector<std::pair<QString, QString>>& query = {}) const;
    void goNamed(const QString& name, const QHash<QString, QString>& params = {},
                 const std::vector<std::pair<QString, QString>>& query = {}, const QVariant& extra = {});

    // The current location (canonical, with the query) and its state.
    QString location() const;
    // The location of every page on the stack, from the bottom to the top.
    QStringList locations() const;
    const RouteState& state() const;
    int depth() const;
    QWidget* currentPage() const;
    const RouteTable& routes() const;

  signals:
    void locationChanged(const QString& location);

  private:
    struct Page;
    struct Resolution;

    explicit AppRouter(RouterConfig config);
    Resolution resolve(const QString& location, const QVariant& extra) const;
    void showTop(); // builds the top page if needed, shows it, announces it
    void dropPagesFrom(size_t index);
    void goSparing(const QString& location, const QVariant& extra, const QWidget* spared);
    bool popSparing(const QVariant& result, const QWidget* spared);
    void showUnknownName(const QString& name, const QWidget* spared);
    // Whether the pages from `index` up may go now. One holding unsaved work
    // (but `spared`) asks instead; a discard then runs `again` sparing it.
    bool mayDrop(size_t index, const QWidget* spared, std::function<void(const QWidget* discarded)> again);

    RouterConfig _config;
    QPointer<QStackedWidget> _view;
    std::vector<std::unique_ptr<Page>> _pages;
    quint64 _extraSerial = 0;
    bool _asking = false; // a page's question about its work is open
    bool _discarding = false; // goDiscarding's navigation is running
};

} // namespace tamvoria
