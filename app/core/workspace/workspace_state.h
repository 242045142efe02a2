// The desktop workspace: the tabs, which one is in front and which one is
// its split partner. The first tab, "main", shows the application router's
// page; every other tab has a router of its own over the shell's routes, so
// each keeps its own page stack. The state is published whole on every
// change; a closed tab is released only once control is back in the event
// loop, never inside the event that closed it.
#pragma once

#include "core/router/app_router.h"
#include "providers/provider_kinds.h"

#include <QLocale>
#include <QPointer>

#include <memory>
#include <optional>

namespace tamvoria {

class WorkspaceTab final : public QObject {
    Q_OBJECT
  public:
    // router: null for the main tab; the tab owns it (through its view).
    WorkspaceTab(QString id, AppRouter* router);
    ~WorkspaceTab() override;

    const QString& id() const { return _id; }
    AppRouter* router() const { return _router; }
    // The router's page stack; null for the main tab.
    QWidget* view() const;
    // The router's location; "/" for the main tab, whose users read the main router.
    const QString& location() const { return _location; }
    // Builds the tab's pages again (a new language): the old router goes later.
    void replaceRouter(AppRouter* router);

  signals:
    void locationChanged(const QString& location);

  private:
    void attach(AppRouter* router);
    void releaseRouter();

    QString _id;
    QPointer<AppRouter> _router;
    QString _location = QStringLiteral("/");
};

using WorkspaceTabPtr = std::shared_ptr<WorkspaceTab>;

struct WorkspaceState {
    std::vector<WorkspaceTabPtr> tabs; // the main tab first
    QString activeId = QStringLiteral("main");
    std::optional<QString> splitWithId;

    WorkspaceTab* active() const { return tab(activeId); }
    WorkspaceTab* tab(const QString& id) const;
    int indexOf(const QString& id) const; // -1: none
    bool isSplit() const { return splitWithId && *splitWithId != activeId; }
};

class WorkspaceNotifier final : public QObject {
    Q_OBJECT
  public:
    // redirect: applied by every tab's router on each navigation.
    explicit WorkspaceNotifier(RouteRedirect redirect = {}, QObject* parent = nullptr);
    ~WorkspaceNotifier() override;

    const WorkspaceState& state() const { return _state; }
    // The shell gives the page builders of its language; without them tabs show blank pages.
    void setPageFactories(PageFactory pages, ErrorPageFactory errors);

    // The new tab's id.
    QString openTab(const QString& location = QStringLiteral("/"));
    void activate(const QString& id);
    void cycle(bool backwards = false);
    void closeActive() { closeTab(_state.activeId); }
    void closeTab(const QString& id);
    void toggleSplit();
    // Back to the main tab alone; ids keep growing.
    void reset();
    // Every tab's router built again at its location, by the current factory.
    void rebuildRouters();

  signals:
    void changed();

  private:
    void publish(WorkspaceState next);
    AppRouter* makeRouter(const QString& location) const;

    RouteRedirect _redirect;
    PageFactory _pages;
    ErrorPageFactory _errors;
    WorkspaceState _state;
    int _nextTab = 1;
};

// The workspace of the container: one for its whole life. Its tabs' routers
// apply the role redirect over the active profile, like the main router.
extern const NotifierProvider<WorkspaceNotifier> workspaceProvider;

// A tab's title for a location: the first path segment's screen name (through
// the text lookup), with " · New" or " · Details" below it.
QString workspaceTitle(const QLocale& locale, const QString& location);

} // namespace tamvoria
