// WorkspaceArea: the desktop body. A tab bar (one chip per tab, a new-tab
// button, a split button) above the panes: the active tab's pane alone, or
// the split partner's and the active one's side by side. The strip scrolls
// when the tabs are wider than it, always shows the active tab whole, and
// then offers a list of every tab. Each tab has one
// pane for its whole life; a pane is moved between hidden, single and split
// positions and never rebuilt, so its page keeps its scroll, fields and
// state. Below the desktop width the area shows the main tab's pane alone,
// without the tab bar, and the other panes wait hidden. In a split view the
// keyboard's Tab stays in the active pane and the window's own controls: the
// partner pane is reached by a click, which brings it to the front.
#pragma once

#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <map>

class QFrame;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace tamvoria {

class AppRouter;
class WorkspaceNotifier;
class WorkspaceTab;

// One tab's place in the workspace; its objectName is "workspace-pane-" + the tab id.
class WorkspacePane final : public QWidget {
    Q_OBJECT
  public:
    WorkspacePane(const QString& tabId, QWidget* parent = nullptr);
    const QString& tabId() const { return _tabId; }
    QWidget* content() const { return _content; }
    void setContent(QWidget* content);
    // The line along the top: the primary colour on the active pane of a split.
    void setFrame(bool framed, bool active);

  private:
    QString _tabId;
    QFrame* _line;
    QVBoxLayout* _layout;
    QPointer<QWidget> _content;
};

class WorkspaceArea final : public QWidget {
    Q_OBJECT
  public:
    // mainChild: the main router's page stack, shown in the main tab's pane.
    WorkspaceArea(WorkspaceNotifier& workspace, AppRouter& mainRouter, QWidget* mainChild,
                  const QLocale& locale, QWidget* parent = nullptr);
    ~WorkspaceArea() override;

    // Below the desktop width: the main tab alone, no tab bar.
    void setCompact(bool compact);
    bool compact() const { return _compact; }

    WorkspacePane* pane(const QString& tabId) const;
    QWidget* tabBar() const { return _tabBar; }
    // The chip of the active tab, and whether the chips are wider than the strip.
    QWidget* activeChip() const;
    bool tabsOverflow() const;
    // Closes the tab; a page in it holding unsaved work asks first.
    void closeTab(const QString& tabId);
    // The menu of every tab, while it is open (tests close it).
    QMenu* tabListMenu() const { return _tabListMenu; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void sync();
    void syncPanes();
    void rebuildTabBar();
    QWidget* tabChip(const WorkspaceTab& tab, bool active, bool partner);
    QString tabTitle(const WorkspaceTab& tab) const;
    void keepActiveTabInView();
    void scrollToShow(QWidget* chip);
    void showTabList();
    // The partner pane of a split view holds `w` (a widget of this window).
    bool inPartnerPane(const QWidget* w) const;
    // Tab reached `from` in the partner pane: the keys go on, in the same
    // direction, to the first control outside it.
    void passOverPartner(QWidget* from, bool forward);

    WorkspaceNotifier& _workspace;
    AppRouter& _mainRouter;
    QLocale _locale;
    QWidget* _mainChild;
    QWidget* _tabBar = nullptr;
    QHBoxLayout* _chips = nullptr;
    QToolButton* _splitButton = nullptr;
    QScrollArea* _scroll = nullptr;
    QToolButton* _tabList = nullptr;
    QPointer<QMenu> _tabListMenu;
    QWidget* _panesBox = nullptr;
    QHBoxLayout* _panesLayout = nullptr;
    QFrame* _splitDivider = nullptr;
    std::map<QString, QPointer<WorkspacePane>> _panes;
    bool _askingToClose = false;
    bool _compact = false;
    bool _keepingInView = false;
    bool _filtering = false;
};

} // namespace tamvoria
