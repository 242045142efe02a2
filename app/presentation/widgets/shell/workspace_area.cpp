// The desktop tab bar and the panes of the workspace.
#include "presentation/widgets/shell/workspace_area.h"

#include "core/localization/app_text.h"
#include "core/router/app_router.h"
#include "core/router/unsaved_work.h"
#include "core/theme/themed_icons.h"
#include "core/widgets/adaptive_layout.h"
#include "core/workspace/workspace_state.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/shell/adaptive_shell.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace tamvoria {

namespace workspace_area_detail {

// Holds the 34 high buttons with the row's margins of 3 above and below, 40 in all, and leaves 2
// for the line beneath.
constexpr int tabBarHeight = 42;

QToolButton* barButton(const char* name, AppIcon icon, const QString& tip, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    setThemedIcon(b, icon, 20, IconTone::muted);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    b->setFixedSize(34, 34);
    // Reachable by Tab, but a click leaves the focus in the page being worked on.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

} // namespace workspace_area_detail

// ---- WorkspacePane ---------------------------------------------------------------

WorkspacePane::WorkspacePane(const QString& tabId, QWidget* parent) : QWidget(parent), _tabId(tabId) {
    setObjectName(QStringLiteral("workspace-pane-") + tabId);
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    _line = new QFrame(this);
    _line->setObjectName(QStringLiteral("workspacePaneLine"));
    _line->setFixedHeight(2);
    _line->hide();
    _layout->addWidget(_line);
}

// The layout makes the pane the content's parent, so the page is deleted along with its pane.
// Setting the same content again does nothing, which lets syncPanes() call this on each pass.
void WorkspacePane::setContent(QWidget* content) {
    if (_content == content)
        return;
    if (_content)
        _layout->removeWidget(_content);
    _content = content;
    if (content) {
        _layout->addWidget(content, 1);
        content->show();
    }
}

void WorkspacePane::setFrame(bool framed, bool active) {
    // Beside another pane a page has half the window: it lays out for the
    // pane's width (a phone or tablet form), not squeezed into a desktop one.
    setLaysOutForOwnWidth(this, framed);
    _line->setVisible(framed);
    // A style sheet does not look again at a changed property by itself, hence the unpolish and
    // polish. The comparison spares that work on the many syncs that leave the pane's role as it
    // was.
    if (_line->property("paneLine").toString() != (active ? QStringLiteral("active") : QString())) {
        _line->setProperty("paneLine", active ? QStringLiteral("active") : QString());
        _line->style()->unpolish(_line);
        _line->style()->polish(_line);
    }
    // Applies to a lone pane as well: it is unframed but still active.
    setActivePlace(this, active);
}

// ---- WorkspaceArea ---------------------------------------------------------------

WorkspaceArea::WorkspaceArea(WorkspaceNotifier& workspace, AppRouter& mainRouter, QWidget* mainChild,
                             const QLocale& locale, QWidget* parent)
    : QWidget(parent), _workspace(workspace), _mainRouter(mainRouter), _locale(locale),
      _mainChild(mainChild) {
    namespace d = workspace_area_detail;
    setObjectName(QStringLiteral("workspaceArea"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    _tabBar = new QFrame(this);
    _tabBar->setObjectName(QStringLiteral("workspaceTabBar"));
    _tabBar->setFixedHeight(d::tabBarHeight);
    auto* barColumn = new QVBoxLayout(_tabBar);
    barColumn->setContentsMargins(0, 0, 0, 0);
    barColumn->setSpacing(0);
    auto* barRow = new QHBoxLayout;
    barRow->setContentsMargins(6, 3, 6, 3);
    barRow->setSpacing(4);
    auto* chipsBox = new QWidget;
    chipsBox->setObjectName(QStringLiteral("workspaceTabChips"));
    _chips = new QHBoxLayout(chipsBox);
    // Room around the chips for the focus ring.
    _chips->setContentsMargins(3, 2, 3, 2);
    _chips->setSpacing(4);
    // Tabs keep their whole titles: past the strip's width it scrolls (the
    // wheel, the list of all tabs, and always to the active tab).
    _scroll = new QScrollArea(_tabBar);
    _scroll->setObjectName(QStringLiteral("workspaceTabScroll"));
    _scroll->setWidget(chipsBox);
    // The chips' box is stretched to the strip's width when the chips need less, so it is wider
    // than the viewport exactly when they do not fit; tabsOverflow() relies on this.
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setFocusPolicy(Qt::NoFocus);
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Hidden, yet its range and value still work: the wheel and scrollToShow() move the strip
    // through it.
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    // The viewport's filter catches the wheel and the box's filter catches layout changes. Both
    // stay installed, unlike the application-wide one that sync() adds for a split view.
    _scroll->viewport()->installEventFilter(this);
    chipsBox->installEventFilter(this);
    barRow->addWidget(_scroll, 1);
    _tabList = d::barButton("workspaceTabListButton", AppIcon::expandMore,
                            AppText::of(locale, QStringLiteral("كل التبويبات")), _tabBar);
    _tabList->hide();
    connect(_tabList, &QToolButton::clicked, this, &WorkspaceArea::showTabList);
    barRow->addWidget(_tabList);
    QToolButton* add = d::barButton(
        "workspaceNewTabButton", AppIcon::add,
        AppText::of(locale, QStringLiteral("تبويب جديد")) + QStringLiteral(" (Ctrl+T)"), _tabBar);
    connect(add, &QToolButton::clicked, this, [this] { _workspace.openTab(); });
    barRow->addWidget(add);
    _splitButton = d::barButton(
        "workspaceSplitButton", AppIcon::verticalSplit,
        AppText::of(locale, QStringLiteral("عرض مقسوم")) + QStringLiteral(" (Ctrl+\\)"), _tabBar);
    // A click flips the checked look by itself; rebuildTabBar() sets it again from the workspace's
    // state, which decides.
    _splitButton->setCheckable(true);
    connect(_splitButton, &QToolButton::clicked, this, [this] { _workspace.toggleSplit(); });
    barRow->addWidget(_splitButton);
    barColumn->addLayout(barRow, 1);
    auto* line = new QFrame(_tabBar);
    line->setProperty("line", QStringLiteral("horizontal"));
    barColumn->addWidget(line);
    column->addWidget(_tabBar);

    _panesBox = new QWidget(this);
    _panesBox->setObjectName(QStringLiteral("workspacePanes"));
    _panesLayout = new QHBoxLayout(_panesBox);
    _panesLayout->setContentsMargins(0, 0, 0, 0);
    _panesLayout->setSpacing(0);
    _splitDivider = new QFrame(_panesBox);
    _splitDivider->setObjectName(QStringLiteral("workspaceSplitDivider"));
    _splitDivider->setProperty("line", QStringLiteral("vertical"));
    _splitDivider->hide();
    column->addWidget(_panesBox, 1);

    connect(&_workspace, &WorkspaceNotifier::changed, this, &WorkspaceArea::sync);
    // The main tab has no router of its own, so its title follows the main router. The other tabs
    // are connected one by one in syncPanes().
    connect(&_mainRouter, &AppRouter::locationChanged, this, &WorkspaceArea::rebuildTabBar);
    // Must stay last: it uses the chips, the buttons, the scroll area and the panes' layout
    // created above.
    sync();
}

WorkspaceArea::~WorkspaceArea() {
    if (_filtering)
        qApp->removeEventFilter(this);
}

// A tab whose page holds no unsaved work closes at once. Otherwise the page is asked, and the tab
// closes later, when a true answer arrives; the caller cannot assume it is gone on return.
void WorkspaceArea::closeTab(const QString& tabId) {
    WorkspacePane* p = pane(tabId);
    HoldsUnsavedWork* holder = p ? unsavedWorkIn(p->content()) : nullptr;
    if (!holder) {
        _workspace.closeTab(tabId);
        return;
    }
    // One question at a time for the whole area: while it is open, a request to close another tab
    // with unsaved work is dropped, not queued.
    if (_askingToClose)
        return;
    _askingToClose = true;
    // The continuation takes the future rather than a bool so that it also runs when the question
    // is cancelled; otherwise the flag would stay set and block later questions. A cancelled
    // future may hold no result, so the count is checked before reading it. The id is copied
    // because the wait outlives this call.
    holder->askToDiscardWork().then(this, [this, tabId](QFuture<bool> answer) {
        _askingToClose = false;
        if (answer.resultCount() > 0 && answer.result())
            _workspace.closeTab(tabId);
    });
}

// Uses find, not the index operator, which would add an empty entry for an unknown id. The result
// is null for such an id or for a pane already destroyed.
WorkspacePane* WorkspaceArea::pane(const QString& tabId) const {
    const auto it = _panes.find(tabId);
    return it == _panes.end() ? nullptr : it->second.data();
}

// Changes the presentation and not the workspace's state, so the tabs and the split return when
// the width does.
void WorkspaceArea::setCompact(bool compact) {
    if (_compact == compact)
        return;
    _compact = compact;
    sync();
}

// The one path from state to widgets, run for each workspace change and each switch of compact. It
// can be repeated freely, since panes are reused and the chips are made anew.
void WorkspaceArea::sync() {
    syncPanes();
    rebuildTabBar();
    // A press into the partner pane brings it to the front; only needed while split.
    const bool wantFilter = !_compact && _workspace.state().isSplit();
    // The filter sees the events of the whole application, so it is installed just while a split
    // is on screen. The flag makes install and remove happen on a change alone; the same filter
    // also carries Tab past the partner pane.
    if (wantFilter != _filtering) {
        _filtering = wantFilter;
        if (wantFilter)
            qApp->installEventFilter(this);
        else
            qApp->removeEventFilter(this);
    }
}

// Works in three steps: drop the panes without a tab, create those that are missing and set their
// content, then rebuild the row from the state. Panes that stay are moved, not recreated, which
// preserves their pages.
void WorkspaceArea::syncPanes() {
    const WorkspaceState& state = _workspace.state();
    // Panes of closed tabs go; their pages go with them once the event is over.
    for (auto it = _panes.begin(); it != _panes.end();) {
        // An entry whose pane was destroyed elsewhere is dropped too, and the next loop makes a
        // new pane for its tab.
        if (state.indexOf(it->first) >= 0 && it->second) {
            ++it;
            continue;
        }
        if (WorkspacePane* gone = it->second) {
            _panesLayout->removeWidget(gone);
            gone->hide();
            gone->deleteLater();
        }
        // The iterator must come from erase(), as the erased one is no longer valid.
        it = _panes.erase(it);
    }
    for (const WorkspaceTabPtr& tab : state.tabs) {
        // Inserts an empty pointer for a tab seen for the first time; the branch below fills it.
        QPointer<WorkspacePane>& slot = _panes[tab->id()];
        if (!slot) {
            slot = new WorkspacePane(tab->id(), _panesBox);
            slot->hide();
            // Connected along with the pane's creation, so repeated syncs do not add further
            // connections. A tab without a router is the main one, covered in the constructor.
            if (tab->router())
                connect(tab.get(), &WorkspaceTab::locationChanged, this, &WorkspaceArea::rebuildTabBar);
        }
        slot->setContent(tab->router() ? tab->view() : _mainChild);
    }

    // Positions: every pane leaves the row, the visible ones come back in order.
    for (auto& entry : _panes)
        _panesLayout->removeWidget(entry.second);
    _panesLayout->removeWidget(_splitDivider);
    const bool split = !_compact && state.isSplit();
    // In compact form the main tab is shown whichever tab is active; activeId itself is left
    // alone.
    const QString front = _compact ? QStringLiteral("main") : state.activeId;
    // Holds each pane with whether it is the active one, in row order, because the map is sorted
    // by id and says nothing of position. With tab A active and split with main, it is main
    // (false), then A (true): the partner leads and the active pane follows.
    std::vector<std::pair<WorkspacePane*, bool>> visible;
    if (split)
        visible.push_back({pane(*state.splitWithId), false});
    visible.push_back({pane(front), true});
    for (auto& [id, p] : _panes) {
        const bool shown =
            std::any_of(visible.begin(), visible.end(), [&](const auto& v) { return v.first == p; });
        if (!shown)
            p->hide();
    }
    for (size_t i = 0; i < visible.size(); ++i) {
        auto [p, active] = visible[i];
        if (!p)
            continue;
        // Adding the divider before the second pane puts it between the two.
        if (i > 0) {
            _panesLayout->addWidget(_splitDivider);
            _splitDivider->show();
        }
        p->setFrame(split, active);
        _panesLayout->addWidget(p, 1);
        p->show();
    }
    if (!split)
        _splitDivider->hide();
    _tabBar->setVisible(!_compact);
}

// Returns a chip without a parent; adding it to the strip's layout gives it one. A tab without a
// router is the main tab and gets no close button.
QWidget* WorkspaceArea::tabChip(const WorkspaceTab& tab, bool active, bool partner) {
    const bool main = tab.router() == nullptr;
    auto* chip = new TapRow;
    // activeChip() looks the chip up by this exact name, so the two must change together.
    chip->setObjectName(QStringLiteral("workspaceTab-") + tab.id());
    chip->setProperty("tabChip", true);
    chip->setProperty("active", active);
    chip->setProperty("partner", partner);
    auto* row = new QHBoxLayout(chip);
    // The smaller right margin makes room for the close button, which brings its own space around
    // the cross.
    row->setContentsMargins(12, 4, main ? 12 : 4, 4);
    row->setSpacing(4);
    auto* label = styledLabel(tabTitle(tab), TextStyle::bodyMedium, chip, QColor(),
                              QStringLiteral("workspaceTabTitle-") + tab.id());
    label->setWordWrap(false);
    QFont font = label->font();
    font.setWeight(active ? QFont::DemiBold : QFont::Normal);
    label->setFont(font);
    row->addWidget(label);
    if (!main) {
        auto* close = new QToolButton(chip);
        close->setObjectName(QStringLiteral("workspaceTabClose-") + tab.id());
        setThemedIcon(close, AppIcon::close, 16, active ? IconTone::onPrimaryContainer : IconTone::muted);
        close->setAutoRaise(true);
        close->setFixedSize(22, 22);
        close->setFocusPolicy(Qt::TabFocus);
        close->setToolTip(AppText::of(_locale, QStringLiteral("إغلاق التبويب")));
        // The handlers keep a copy of the id, not the tab reference, which is good for this call
        // alone.
        const QString id = tab.id();
        // Goes through the area's own closeTab(), not straight to the workspace, so that unsaved
        // work is asked about.
        connect(close, &QToolButton::clicked, this, [this, id] { closeTab(id); });
        row->addWidget(close);
    }
    const QString id = tab.id();
    connect(chip, &TapRow::tapped, this, [this, id] { _workspace.activate(id); });
    return chip;
}

QString WorkspaceArea::tabTitle(const WorkspaceTab& tab) const {
    return workspaceTitle(_locale, tab.router() ? tab.location() : _mainRouter.location());
}

// Makes the chips anew instead of updating them, so titles, active and partner marks and order
// come straight from the state.
void WorkspaceArea::rebuildTabBar() {
    while (QLayoutItem* item = _chips->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            // Old and new chips are children of the same box until the deferred deletion, and
            // activeChip() searches by name. With its name kept, an old hidden chip could be found
            // in place of the new one.
            w->setObjectName(QString()); // gone from the strip, though deleted only later
            w->deleteLater();            // the chip may be the one being clicked
        }
        delete item;
    }
    const WorkspaceState& state = _workspace.state();
    for (const WorkspaceTabPtr& tab : state.tabs) {
        const bool active = tab->id() == state.activeId;
        const bool partner = state.isSplit() && tab->id() == *state.splitWithId;
        QWidget* chip = tabChip(*tab, active, partner);
        _chips->addWidget(chip);
        chip->show(); // now, so the strip lays it out in this turn
    }
    // Takes up the spare width, so a few chips keep their natural size at the strip's start. It is
    // a layout item without a widget, and the loop above deletes it on the next rebuild.
    _chips->addStretch(1);
    _splitButton->setChecked(state.isSplit());
    setThemedIcon(_splitButton, state.isSplit() ? AppIcon::viewAgenda : AppIcon::verticalSplit, 20,
                  state.isSplit() ? IconTone::primary : IconTone::muted);
    keepActiveTabInView();
}

QWidget* WorkspaceArea::activeChip() const {
    return _scroll->widget()->findChild<QWidget*>(
        QStringLiteral("workspaceTab-") + _workspace.state().activeId, Qt::FindDirectChildrenOnly);
}

bool WorkspaceArea::tabsOverflow() const {
    return _scroll->widget()->width() > _scroll->viewport()->width();
}

// Several calls in one turn, such as a rebuild followed by layout events, share a single delayed
// pass through the flag.
void WorkspaceArea::keepActiveTabInView() {
    if (_keepingInView)
        return;
    _keepingInView = true;
    // Once the strip has laid the new chips out.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the work, so a layout change set off by this pass can queue another.
        _keepingInView = false;
        _tabList->setVisible(tabsOverflow());
        if (QWidget* chip = activeChip(); chip && chip->isVisible())
            scrollToShow(chip);
    });
}

// Scrolls no further than needed. With a viewport of 600 and a strip of 1000 the bar's maximum is
// 400; from position 0, a chip at 700 and 150 wide ends at 858 with its margin, so wanted becomes
// 258. The bar is set to 258 left to right, or to 400 - 258 = 142 right to left.
void WorkspaceArea::scrollToShow(QWidget* chip) {
    // By the strip's own coordinates: in a right-to-left layout the bar's
    // value runs against them, which QScrollArea::ensureWidgetVisible ignores.
    constexpr int margin = 8;
    QScrollBar* bar = _scroll->horizontalScrollBar();
    const int viewWidth = _scroll->viewport()->width();
    const bool rtl = _scroll->layoutDirection() == Qt::RightToLeft;
    // The scroll area moves its widget to negative x as it scrolls, so the negated x is the left
    // edge in view in either direction.
    const int visibleLeft = -_scroll->widget()->x();
    const int left = chip->x() - margin, right = chip->x() + chip->width() + margin;
    int wanted = visibleLeft;
    if (left < visibleLeft)
        wanted = left;
    else if (right > visibleLeft + viewWidth)
        wanted = right - viewWidth;
    // The margin can reach past the ends: the chip nearest the left edge, at x 3, gives -5 and is
    // held at 0.
    wanted = std::clamp(wanted, 0, bar->maximum());
    bar->setValue(rtl ? bar->maximum() - wanted : wanted);
}

// Offers the tabs with the same titles as the chips and the active one checked. The entries are
// made afresh for each opening, so the list needs no updating in between.
void WorkspaceArea::showTabList() {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("workspaceTabListMenu"));
    const WorkspaceState& state = _workspace.state();
    for (const WorkspaceTabPtr& tab : state.tabs) {
        QAction* action = menu.addAction(tabTitle(*tab));
        action->setCheckable(true);
        action->setChecked(tab->id() == state.activeId);
        const QString id = tab->id();
        connect(action, &QAction::triggered, this, [this, id] { _workspace.activate(id); });
    }
    _tabListMenu = &menu;
    // Blocks here in its own event loop until the menu closes. A chosen entry activates its tab,
    // and thus rebuilds the chips, before this returns; the pointer is set around the call so the
    // open menu can be reached meanwhile.
    menu.exec(_tabList->mapToGlobal(QPoint(0, _tabList->height())));
    _tabListMenu = nullptr;
}

// Climbs from the widget to the nearest pane and compares its tab with the partner. It stops at a
// window, so a dialog opened from the partner's page does not count as part of it. The check on
// the parent accepts only panes of this area.
bool WorkspaceArea::inPartnerPane(const QWidget* w) const {
    const WorkspaceState& state = _workspace.state();
    if (_compact || !state.isSplit())
        return false;
    for (; w && !w->isWindow(); w = w->parentWidget())
        if (auto* p = qobject_cast<const WorkspacePane*>(w); p && p->parentWidget() == _panesBox)
            return p->tabId() == *state.splitWithId;
    return false;
}

// Follows Qt's focus chain until a control accepts Tab and lies outside the partner. When the walk
// comes back to where it began, nothing was suitable and the focus stays put.
void WorkspaceArea::passOverPartner(QWidget* from, bool forward) {
    QWidget* w = from;
    // The bound ends the walk even if the chain does not lead back to its start.
    for (int guard = 0; guard < 5000; ++guard) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from)
            return;
        // Controls with a focus proxy are passed over, because setting the focus on them would
        // send it to another widget that has not been checked here.
        if (w->window() == from->window() && w->isVisible() && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && !inPartnerPane(w)) {
            // Keeps the direction of the original key, so the receiving control sees an ordinary
            // Tab or Shift+Tab. The focus event this causes passes the filter, as its widget is
            // outside the partner.
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

// Serves three installations at once: the strip's viewport, the chips' box and, during a split,
// the whole application. Each branch therefore checks what is being watched before acting.
bool WorkspaceArea::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
        // Whichever walk brought Tab here (the window's chain, a form's own
        // order leaving the form), the partner pane is passed over.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        auto* w = static_cast<QWidget*>(watched);
        // Focus given by a click or by code is left alone; just Tab and Shift+Tab are turned away
        // from the partner.
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && w->window() == window() &&
            inPartnerPane(w)) {
            passOverPartner(w, reason == Qt::TabFocusReason);
            return true;
        }
        return false;
    }
    if (watched == _scroll->viewport() && event->type() == QEvent::Wheel) {
        // The strip has no vertical room: the wheel moves it sideways.
        auto* wheel = static_cast<QWheelEvent*>(event);
        const QPoint delta = wheel->angleDelta();
        QScrollBar* bar = _scroll->horizontalScrollBar();
        // Half the wheel's angle is used as the distance: a common notch of 120 moves the bar by
        // 60. The horizontal angle counts when there is no vertical one, and the bar itself holds
        // the value within its range.
        bar->setValue(bar->value() - (delta.y() != 0 ? delta.y() : delta.x()) / 2);
        return true;
    }
    // Catches width changes that come without a rebuild, such as a resized window, which can start
    // or end the overflow and push the active chip out of view.
    if (watched == _scroll->widget() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) {
        keepActiveTabInView(); // once the new layout has been applied
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        // Climbs from the pressed widget to its pane. Unlike inPartnerPane(), this walk does not
        // stop at a window, so a press in a popup whose parent lies in a pane counts as a press in
        // that pane.
        for (auto* w = static_cast<QWidget*>(watched); w && w != this; w = w->parentWidget()) {
            auto* p = qobject_cast<WorkspacePane*>(w);
            if (p && p->parentWidget() == _panesBox) {
                // The press still reaches the page.
                if (p->tabId() != _workspace.state().activeId)
                    _workspace.activate(p->tabId());
                // Leaves the loop, not the function, so the event goes on to its widget; returning
                // true would swallow the click that brought the pane forward.
                break;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tamvoria
