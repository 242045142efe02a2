// The router on a small route table: canonical locations, matching with
// parameters, redirects until stable and their loop limit, the page stack
// (pages built once and kept while covered), the error page, named routes,
// typed reads of the extra object, the location-changed signal, and a page
// holding unsaved work asking before a navigation removes it.
#include "app_test_support.h"
#include "core/router/app_router.h"
#include "core/router/route_location.h"
#include "core/router/unsaved_work.h"
#include "provider_test_support.h"

#include <QLabel>
#include <QPromise>
#include <QSignalSpy>
#include <QStackedWidget>

#include <memory>

namespace tamvoria::test {
namespace app_router_tests {

ScreenBuilder plainScreen(const QString& name) {
    return [name](const RouteState& s) {
        return ScreenRequest{
            .screen = name,
            .arguments = {{"id", s.pathParameter("id") ? QVariant(*s.pathParameter("id")) : QVariant()}}};
    };
}

RouteTable smallTable() {
    RouteTable t;
    t.outside.push_back(RouteDef{.path = "/login", .name = "login", .screen = plainScreen("Login")});
    RouteDef items{.path = "/items", .name = "items", .screen = plainScreen("Items")};
    RouteDef detail{.path = ":id", .name = "item", .screen = plainScreen("Item")};
    detail.routes.push_back(RouteDef{.path = "edit", .name = "item-edit", .screen = plainScreen("ItemEdit")});
    items.routes.push_back(RouteDef{.path = "new", .name = "item-new", .screen = plainScreen("ItemNew")});
    items.routes.push_back(std::move(detail));
    t.shell.push_back(RouteDef{.path = "/", .name = "home", .screen = plainScreen("Home")});
    t.shell.push_back(std::move(items));
    t.shell.push_back(RouteDef{.path = "/old", .name = "old", .redirect = [](const RouteState&) {
                                   return QStringLiteral("/items");
                               }});
    t.shell.push_back(RouteDef{
        .path = "/a", .name = "a", .redirect = [](const RouteState&) { return QStringLiteral("/b"); }});
    t.shell.push_back(RouteDef{
        .path = "/b", .name = "b", .redirect = [](const RouteState&) { return QStringLiteral("/a"); }});
    return t;
}

// A form page: whether it holds work is the test's, and so is its answer.
class DraftPage final : public QLabel, public HoldsUnsavedWork {
  public:
    using QLabel::QLabel;
    bool holdsUnsavedWork() const override { return holding; }
    QFuture<bool> askToDiscardWork() override {
        ++asked;
        answer = std::make_shared<QPromise<bool>>();
        answer->start();
        return answer->future();
    }
    void reply(bool discard) {
        answer->addResult(discard);
        answer->finish();
    }
    bool holding = false;
    int asked = 0;
    std::shared_ptr<QPromise<bool>> answer;
};

// Builds labels named after the screen (a draft page for a new item) and counts how many pages were built.
class RouterFixture : public ::testing::Test {
  protected:
    AppRouter* make(RouteRedirect redirect = {}, int limit = 5) {
        RouterConfig config{.routes = smallTable(), .redirect = std::move(redirect), .redirectLimit = limit};
        config.pageFactory = [this](const ScreenRequest& r, const RouteState& s, AppRouter&) -> QWidget* {
            ++built;
            requests.push_back(r);
            QLabel* l =
                r.screen == QStringLiteral("ItemNew") ? new DraftPage(r.screen) : new QLabel(r.screen);
            l->setObjectName(r.screen);
            l->setProperty("location", s.location);
            return l;
        };
        config.errorPageFactory = [this](const RouteError& e, AppRouter&) -> QWidget* {
            errors.push_back(e);
            auto* l = new QLabel(QStringLiteral("error"));
            l->setObjectName(QStringLiteral("error"));
            return l;
        };
        router = AppRouter::create(std::move(config));
        view.reset(router->view());
        return router;
    }
    QString top() const { return router->currentPage()->objectName(); }

    int built = 0;
    std::vector<ScreenRequest> requests;
    std::vector<RouteError> errors;
    AppRouter* router = nullptr;
    std::unique_ptr<QStackedWidget> view;
};

TEST(RouteLocationTest, CanonicalFormOfLocations) {
    const struct {
        const char* raw;
        const char* location;
    } cases[] = {
        {"/", "/"},
        {"", "/"},
        {"reports", "/reports"},
        {"/items/", "/items"},
        {"//items///5", "/items/5"},
        {"/pos/../settings", "/settings"},
        {"/pos/%2e%2e/settings", "/settings"},
        {"/../../items", "/items"},
        {"/items/./5", "/items/5"},
        {"/items/5#frag", "/items/5"},
        {"/items?type=sale&open=7", "/items?type=sale&open=7"},
        {"/items?q=a%20b&empty", "/items?q=a%20b&empty="},
        {"/items/a%2Fb", "/items/a%2Fb"},
        {"/items/%D8%B5", "/items/%D8%B5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseLocation(QString::fromUtf8(c.raw)).location(), QString::fromUtf8(c.location)) << c.raw;

    const ParsedLocation p = parseLocation(QStringLiteral("/items/a%2Fb/%D8%B5?x=1&x=2"));
    EXPECT_EQ(p.segments, (QStringList{"items", "a/b", QStringLiteral("ص")}));
    ASSERT_EQ(p.query.size(), 2u);
    EXPECT_EQ(p.query[1].second, QStringLiteral("2"));
}

TEST_F(RouterFixture, StartsAtTheInitialLocationAndMatchesParameters) {
    make();
    EXPECT_EQ(router->location(), QStringLiteral("/"));
    EXPECT_EQ(top(), QStringLiteral("Home"));

    router->go(QStringLiteral("/items/42/edit?tab=2"));
    EXPECT_EQ(top(), QStringLiteral("ItemEdit"));
    const RouteState& s = router->state();
    EXPECT_EQ(s.name, QStringLiteral("item-edit"));
    EXPECT_EQ(s.pattern, QStringLiteral("/items/:id/edit"));
    EXPECT_EQ(s.path, QStringLiteral("/items/42/edit"));
    EXPECT_EQ(s.location, QStringLiteral("/items/42/edit?tab=2"));
    EXPECT_EQ(s.pathParameter("id"), QStringLiteral("42"));
    EXPECT_EQ(s.queryParameter("tab"), QStringLiteral("2"));
    EXPECT_TRUE(s.inShell);

    // "new" is declared before ":id", so it is never read as an id.
    router->go(QStringLiteral("/items/new"));
    EXPECT_EQ(top(), QStringLiteral("ItemNew"));
    router->go(QStringLiteral("/login"));
    EXPECT_FALSE(router->state().inShell);
}

TEST_F(RouterFixture, RouteInputReachesTheScreenVerbatim) {
    make();
    // Quotes and SQL text are an id like any other: screens bind it, never splice it.
    router->go(QStringLiteral("/items/x'%20OR%201=1%20--"));
    EXPECT_EQ(router->state().pathParameter("id"), QStringLiteral("x' OR 1=1 --"));
    EXPECT_EQ(requests.back().argument("id"), QStringLiteral("x' OR 1=1 --"));
}

TEST_F(RouterFixture, GoKeepsTheSharedPagesAndPopReturnsToThemUnbuilt) {
    make();
    router->go(QStringLiteral("/items/5/edit"));
    // The edit page sits over its detail page, which sits over the list; only the top is built.
    EXPECT_EQ(router->depth(), 3);
    const int afterEdit = built;
    EXPECT_TRUE(router->pop());
    EXPECT_EQ(top(), QStringLiteral("Item"));
    EXPECT_EQ(router->location(), QStringLiteral("/items/5"));
    QWidget* detail = router->currentPage();
    EXPECT_EQ(built, afterEdit + 1);

    router->push(QStringLiteral("/items/5/edit"));
    router->pop();
    EXPECT_EQ(router->currentPage(), detail); // kept alive while covered, not built again

    router->go(QStringLiteral("/items/6"));
    EXPECT_NE(router->currentPage(), detail);
    EXPECT_EQ(router->depth(), 2);
    router->pop();
    EXPECT_EQ(top(), QStringLiteral("Items"));
    EXPECT_FALSE(router->pop()); // the last page stays
    EXPECT_EQ(router->depth(), 1);
}

TEST_F(RouterFixture, APushedPageAnswersItsPusherWhenItLeaves) {
    make();
    router->go(QStringLiteral("/items"));
    QFuture<QVariant> created = router->push(QStringLiteral("/items/new"));
    EXPECT_FALSE(created.isFinished());
    EXPECT_TRUE(router->pop(QStringLiteral("id-7")));
    ASSERT_TRUE(created.isFinished());
    EXPECT_EQ(created.result(), QVariant(QStringLiteral("id-7")));

    // Left without a value, by a go that drops it, or with the router: no value.
    const struct {
        const char* how;
        std::function<void()> leave;
    } ways[] = {
        {"pop", [&] { router->pop(); }},
        {"go", [&] { router->go(QStringLiteral("/login")); }},
        {"router's end", [&] { view.reset(); }},
    };
    for (const auto& way : ways) {
        QFuture<QVariant> left = router->push(QStringLiteral("/items/new"));
        way.leave();
        ASSERT_TRUE(left.isFinished()) << way.how;
        EXPECT_FALSE(left.result().isValid()) << way.how;
    }
}

// A page closing itself once its save ends: it goes back while it is in
// front; when the owner went elsewhere meanwhile, the page in front stays.
TEST_F(RouterFixture, APageLeavesOnlyWhileItIsInFront) {
    make();
    router->go(QStringLiteral("/items/5/edit"));
    QWidget* edit = router->currentPage();
    QFuture<QVariant> saved = router->push(QStringLiteral("/items/new"));
    QWidget* form = router->currentPage();
    EXPECT_TRUE(router->leave(form, QStringLiteral("/items"), QStringLiteral("id-8")));
    EXPECT_EQ(saved.result(), QVariant(QStringLiteral("id-8")));
    EXPECT_EQ(router->currentPage(), edit);

    // The form saves, the owner goes to another page before the save ends.
    router->push(QStringLiteral("/items/new"));
    form = router->currentPage();
    router->go(QStringLiteral("/items/6"));
    QWidget* other = router->currentPage();
    EXPECT_FALSE(router->leave(form, QStringLiteral("/items")));
    EXPECT_FALSE(router->goFrom(form, QStringLiteral("/items/7")));
    EXPECT_EQ(router->currentPage(), other);
    EXPECT_EQ(router->location(), QStringLiteral("/items/6"));

    // Alone on the stack, the page in front goes where it was told.
    router->go(QStringLiteral("/items"));
    EXPECT_TRUE(router->leave(router->currentPage(), QStringLiteral("/")));
    EXPECT_EQ(router->location(), QStringLiteral("/"));
    EXPECT_TRUE(router->goFrom(router->currentPage(), QStringLiteral("/items/9")));
    EXPECT_EQ(router->location(), QStringLiteral("/items/9"));
}

// A go or a pop that would remove a page holding unsaved work asks first:
// "keep" changes nothing, "discard" does the navigation then, and another
// navigation while it asks changes nothing. The page's own way out never
// asks, nor does a page holding nothing.
TEST_F(RouterFixture, APageHoldingUnsavedWorkAsksBeforeANavigationRemovesIt) {
    make();
    const auto pushDraft = [&](bool holding) {
        router->go(QStringLiteral("/items"));
        QFuture<QVariant> pushed = router->push(QStringLiteral("/items/new"));
        auto* draft = dynamic_cast<DraftPage*>(router->currentPage());
        EXPECT_NE(draft, nullptr);
        if (draft)
            draft->holding = holding;
        return std::pair{draft, pushed};
    };
    const struct {
        const char* how;
        std::function<void()> navigate;
        QString after;
    } ways[] = {
        {"go", [&] { router->go(QStringLiteral("/items/5")); }, QStringLiteral("/items/5")},
        {"go to an unknown name", [&] { router->goNamed(QStringLiteral("nowhere")); },
         QStringLiteral("nowhere")},
        {"pop", [&] { EXPECT_TRUE(router->pop(QStringLiteral("id-3"))); }, QStringLiteral("/items")},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        auto [draft, pushed] = pushDraft(true);
        ASSERT_NE(draft, nullptr);
        way.navigate();
        way.navigate();
        EXPECT_EQ(draft->asked, 1);
        draft->reply(false);
        // Once the answer is in, the same navigation asks again.
        QPointer<DraftPage> kept = draft;
        ASSERT_TRUE(waitUntil([&] {
            way.navigate();
            return !kept || kept->asked == 2;
        }));
        ASSERT_TRUE(kept);
        EXPECT_EQ(router->currentPage(), draft);
        EXPECT_EQ(router->location(), QStringLiteral("/items/new"));
        EXPECT_FALSE(pushed.isFinished());
        draft->reply(true);
        EXPECT_TRUE(waitUntil([&] { return router->location() == way.after; }));
        ASSERT_TRUE(pushed.isFinished());
        EXPECT_EQ(pushed.result(),
                  way.after == QStringLiteral("/items") ? QVariant(QStringLiteral("id-3")) : QVariant());
    }

    const struct {
        const char* how;
        std::function<bool(QWidget*)> leave;
    } own[] = {
        {"leave", [&](QWidget* page) { return router->leave(page, QStringLiteral("/")); }},
        {"goFrom", [&](QWidget* page) { return router->goFrom(page, QStringLiteral("/items/7")); }},
        // A sign-in or a change of profile: nobody else is left in front of the work.
        {"goDiscarding",
         [&](QWidget*) {
             router->goDiscarding(QStringLiteral("/items/7"));
             return true;
         }},
    };
    for (const auto& way : own) {
        SCOPED_TRACE(way.how);
        auto [draft, pushed] = pushDraft(true);
        ASSERT_NE(draft, nullptr);
        EXPECT_TRUE(way.leave(draft));
        EXPECT_NE(router->location(), QStringLiteral("/items/new"));
        EXPECT_EQ(draft->asked, 0);
    }
    auto [draft, pushed] = pushDraft(false);
    ASSERT_NE(draft, nullptr);
    router->go(QStringLiteral("/items/5"));
    EXPECT_EQ(router->location(), QStringLiteral("/items/5"));
    EXPECT_EQ(draft->asked, 0);
}

TEST_F(RouterFixture, PagesThatLeaveTheStackAreDeletedAndTheViewHoldsOnlyTheStack) {
    make();
    router->go(QStringLiteral("/items/5"));
    QPointer<QWidget> detail = router->currentPage();
    router->go(QStringLiteral("/login"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(detail.isNull());
    EXPECT_EQ(router->view()->count(), 1);
    EXPECT_EQ(router->view()->currentWidget(), router->currentPage());
}

TEST_F(RouterFixture, GoToTheSameLocationChangesNothingButExtraAlwaysBuildsAnew) {
    make();
    router->go(QStringLiteral("/items"));
    QWidget* list = router->currentPage();
    QSignalSpy spy(router, &AppRouter::locationChanged);
    router->go(QStringLiteral("/items/"));
    EXPECT_EQ(router->currentPage(), list);
    EXPECT_EQ(spy.count(), 0);
    router->go(QStringLiteral("/items"), QVariantMap{{"k", 1}});
    EXPECT_NE(router->currentPage(), list);
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(RouterFixture, LocationChangedFollowsGoPushAndPop) {
    make();
    QSignalSpy spy(router, &AppRouter::locationChanged);
    router->go(QStringLiteral("/items"));
    router->push(QStringLiteral("/items/7"));
    router->pop();
    router->go(QStringLiteral("/old")); // lands on the page already shown: no change
    router->go(QStringLiteral("/login"));
    router->go(QStringLiteral("/old"));
    ASSERT_EQ(spy.count(), 5);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("/items"));
    EXPECT_EQ(spy.at(1).at(0).toString(), QStringLiteral("/items/7"));
    EXPECT_EQ(spy.at(2).at(0).toString(), QStringLiteral("/items"));
    EXPECT_EQ(spy.at(3).at(0).toString(), QStringLiteral("/login"));
    EXPECT_EQ(spy.at(4).at(0).toString(), QStringLiteral("/items")); // after the redirect
}

TEST_F(RouterFixture, RedirectsRunUntilStableAndALoopShowsTheErrorPage) {
    // The top-level redirect sends "/login" home; the route's own redirect sends "/old" to "/items".
    make([](const RouteState& s) -> std::optional<QString> {
        if (s.path == QStringLiteral("/login"))
            return QStringLiteral("/old");
        return std::nullopt;
    });
    router->go(QStringLiteral("/login"));
    EXPECT_EQ(router->location(), QStringLiteral("/items"));
    EXPECT_TRUE(errors.empty());

    router->go(QStringLiteral("/a"));
    EXPECT_EQ(top(), QStringLiteral("error"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.back().kind, RouteError::Kind::redirectLoop);
    EXPECT_EQ(errors.back().redirects, (QStringList{"/a", "/b", "/a"}));
}

TEST_F(RouterFixture, TheRedirectLimitCountsEveryRedirect) {
    int hops = 0;
    make(
        [&hops](const RouteState& s) -> std::optional<QString> {
            if (!s.path.startsWith(QStringLiteral("/items/")))
                return std::nullopt;
            const int n = s.path.mid(7).toInt();
            ++hops;
            return n < 10 ? std::optional<QString>(QStringLiteral("/items/%1").arg(n + 1)) : std::nullopt;
        },
        3);
    router->go(QStringLiteral("/items/8")); // 8 -> 9 -> 10: two redirects
    EXPECT_EQ(router->location(), QStringLiteral("/items/10"));
    router->go(QStringLiteral("/items/1")); // nine redirects, more than three
    EXPECT_EQ(top(), QStringLiteral("error"));
    EXPECT_EQ(errors.back().kind, RouteError::Kind::redirectLoop);
}

TEST_F(RouterFixture, AnUnmatchedLocationShowsTheErrorPageAndPushKeepsWhatWasBelow) {
    make();
    router->go(QStringLiteral("/nowhere/5"));
    EXPECT_EQ(top(), QStringLiteral("error"));
    EXPECT_EQ(errors.back().kind, RouteError::Kind::notFound);
    EXPECT_EQ(errors.back().location, QStringLiteral("/nowhere/5"));
    EXPECT_EQ(router->location(), QStringLiteral("/nowhere/5"));
    EXPECT_EQ(router->depth(), 1);

    router->go(QStringLiteral("/items"));
    router->push(QStringLiteral("/Items")); // literal segments compare case-sensitively
    EXPECT_EQ(top(), QStringLiteral("error"));
    router->pop();
    EXPECT_EQ(top(), QStringLiteral("Items"));
    // A route without a screen that did not redirect is not a page either.
    router->go(QStringLiteral("/items/5/edit/more"));
    EXPECT_EQ(top(), QStringLiteral("error"));
}

TEST_F(RouterFixture, NamedLocationsEncodeTheirParameters) {
    make();
    EXPECT_EQ(router->namedLocation("item-edit", {{"id", "a b/c"}}, {{"x", "1&2"}}),
              QStringLiteral("/items/a%20b%2Fc/edit?x=1%262"));
    EXPECT_EQ(router->namedLocation("home"), QStringLiteral("/"));
    EXPECT_FALSE(router->namedLocation("item").has_value()); // its id is missing
    EXPECT_FALSE(router->namedLocation("nothing").has_value());

    router->goNamed("item", {{"id", "a b/c"}});
    EXPECT_EQ(router->state().pathParameter("id"), QStringLiteral("a b/c"));
    router->goNamed("nothing");
    EXPECT_EQ(top(), QStringLiteral("error"));
    EXPECT_EQ(errors.back().kind, RouteError::Kind::unknownName);
}

TEST(RouteStateTest, ExtraValuesOfTheWrongTypeReadAsAbsent) {
    RouteState s;
    EXPECT_FALSE(s.extraString("invoiceId").has_value()); // no extra object
    s.extra = QStringLiteral("not a map");
    EXPECT_FALSE(s.extraString("invoiceId").has_value());
    s.extra = QVariantMap{{"invoiceId", QStringLiteral("inv-1")},
                          {"debtId", 42},
                          {"expectedAmount", 125.5},
                          {"intAmount", 300},
                          {"textAmount", QStringLiteral("125.5")},
                          {"nanAmount", std::nan("")}};
    EXPECT_EQ(s.extraString("invoiceId"), QStringLiteral("inv-1"));
    EXPECT_FALSE(s.extraString("debtId").has_value());
    EXPECT_EQ(s.extraReal("expectedAmount"), 125.5);
    EXPECT_EQ(s.extraReal("intAmount"), 300.0);
    EXPECT_FALSE(s.extraReal("textAmount").has_value());
    EXPECT_FALSE(s.extraReal("nanAmount").has_value());
    EXPECT_FALSE(s.extraReal("invoiceId").has_value());
    EXPECT_FALSE(s.extraReal("missing").has_value());
}

} // namespace app_router_tests
} // namespace tamvoria::test
