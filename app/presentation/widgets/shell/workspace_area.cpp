// The desktop tab bar and the panes of the workspace.
#include "presentation/widgets/shell/workspace_area.h"

#include "core/localization/app_text.h"
#include "core/router/app_router.h"
#include "core/theme/app_theme.h"
#include "core/workspace/workspace_state.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/shell/adaptive_shell.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tamvoria {

namespace workspace_area_detail {

constexpr int tabBarHeight = 42;

QString cssColor(const QColor& c) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

QColor tint(const QColor& base, double alpha) {
    QColor c = base;
    c.setAlphaF(alpha);
    return c;
}

QToolButton* barButton(const char* name, AppIcon icon, const QString& tip, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(AppIcons::icon(icon, 20, mutedTextColor(parent)));
    b->setIconSize(QSize(20, 20));
    b->setToolTip(tip);
    b->setAutoRaise(true);
    b->setFixedSize(34, 34);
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
    _line->setVisible(framed);
    _line->setStyleSheet(QStringLiteral("background: %1;")
                             .arg(active ? workspace_area_detail::cssColor(primaryColor(this))
                                         : QStringLiteral("transparent")));
    setProperty("activePane", active);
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
    _chips = new QHBoxLayout(chipsBox);
    _chips->setContentsMargins(0, 0, 0, 0);
    _chips->setSpacing(4);
    auto* scroll = new QScrollArea(_tabBar);
    scroll->setObjectName(QStringLiteral("workspaceTabScroll"));
    scroll->setWidget(chipsBox);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    barRow->addWidget(scroll, 1);
    QToolButton* add = d::barButton(
        "workspaceNewTabButton", AppIcon::add,
        AppText::of(locale, QStringLiteral("تبويب جديد")) + QStringLiteral(" (Ctrl+T)"), _tabBar);
    connect(add, &QToolButton::clicked, this, [this] { _workspace.openTab(); });
    barRow->addWidget(add);
    _splitButton = d::barButton(
        "workspaceSplitButton", AppIcon::verticalSplit,
        AppText::of(locale, QStringLiteral("عرض مقسوم")) + QStringLiteral(" (Ctrl+\\)"), _tabBar);
    _splitButton->setCheckable(true);
    connect(_splitButton, &QToolButton::clicked, this, [this] { _workspace.toggleSplit(); });
    barRow->addWidget(_splitButton);
    barColumn->addLayout(barRow, 1);
    auto* line = new QFrame(_tabBar);
    line->setFixedHeight(1);
    line->setStyleSheet(
        QStringLiteral("background: %1;").arg(d::cssColor(AppTheme::current().colors.divider)));
    barColumn->addWidget(line);
    column->addWidget(_tabBar);

    _panesBox = new QWidget(this);
    _panesBox->setObjectName(QStringLiteral("workspacePanes"));
    _panesLayout = new QHBoxLayout(_panesBox);
    _panesLayout->setContentsMargins(0, 0, 0, 0);
    _panesLayout->setSpacing(0);
    _splitDivider = new QFrame(_panesBox);
    _splitDivider->setObjectName(QStringLiteral("workspaceSplitDivider"));
    _splitDivider->setFixedWidth(1);
    _splitDivider->setStyleSheet(
        QStringLiteral("background: %1;").arg(d::cssColor(AppTheme::current().colors.divider)));
    _splitDivider->hide();
    column->addWidget(_panesBox, 1);

    connect(&_workspace, &WorkspaceNotifier::changed, this, &WorkspaceArea::sync);
    connect(&_mainRouter, &AppRouter::locationChanged, this, &WorkspaceArea::rebuildTabBar);
    sync();
}

WorkspaceArea::~WorkspaceArea() {
    if (_filtering)
        qApp->removeEventFilter(this);
}

WorkspacePane* WorkspaceArea::pane(const QString& tabId) const {
    const auto it = _panes.find(tabId);
    return it == _panes.end() ? nullptr : it->second.data();
}

void WorkspaceArea::setCompact(bool compact) {
    if (_compact == compact)
        return;
    _compact = compact;
    sync();
}

void WorkspaceArea::sync() {
    syncPanes();
    rebuildTabBar();
    // A press into the partner pane brings it to the front; only needed while split.
    const bool wantFilter = !_compact && _workspace.state().isSplit();
    if (wantFilter != _filtering) {
        _filtering = wantFilter;
        if (wantFilter)
            qApp->installEventFilter(this);
        else
            qApp->removeEventFilter(this);
    }
}

void WorkspaceArea::syncPanes() {
    const WorkspaceState& state = _workspace.state();
    // Panes of closed tabs go; their pages go with them once the event is over.
    for (auto it = _panes.begin(); it != _panes.end();) {
        if (state.indexOf(it->first) >= 0 && it->second) {
            ++it;
            continue;
        }
        if (WorkspacePane* gone = it->second) {
            _panesLayout->removeWidget(gone);
            gone->hide();
            gone->deleteLater();
        }
        it = _panes.erase(it);
    }
    for (const WorkspaceTabPtr& tab : state.tabs) {
        QPointer<WorkspacePane>& slot = _panes[tab->id()];
        if (!slot) {
            slot = new WorkspacePane(tab->id(), _panesBox);
            slot->hide();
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
    const QString front = _compact ? QStringLiteral("main") : state.activeId;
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

QWidget* WorkspaceArea::tabChip(const WorkspaceTab& tab, bool active, bool partner) {
    namespace d = workspace_area_detail;
    const bool main = tab.router() == nullptr;
    auto* chip = new TapRow;
    chip->setObjectName(QStringLiteral("workspaceTab-") + tab.id());
    chip->setProperty("active", active);
    chip->setProperty("partner", partner);
    const QColor background = active    ? d::tint(primaryColor(this), 0.16)
                              : partner ? d::tint(mutedTextColor(this), 0.14)
                                        : QColor(Qt::transparent);
    chip->setStyleSheet(QStringLiteral("tamvoria--TapRow { border-radius: 8px; background: %1; }")
                            .arg(d::cssColor(background)));
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(12, 4, main ? 12 : 4, 4);
    row->setSpacing(4);
    const QString title = workspaceTitle(_locale, main ? _mainRouter.location() : tab.location());
    auto* label = styledLabel(title, TextStyle::bodyMedium, chip, QColor(),
                              QStringLiteral("workspaceTabTitle-") + tab.id());
    label->setWordWrap(false);
    QFont font = label->font();
    font.setWeight(active ? QFont::DemiBold : QFont::Normal);
    label->setFont(font);
    row->addWidget(label);
    if (!main) {
        auto* close = new QToolButton(chip);
        close->setObjectName(QStringLiteral("workspaceTabClose-") + tab.id());
        close->setIcon(AppIcons::icon(AppIcon::close, 16, mutedTextColor(this)));
        close->setIconSize(QSize(16, 16));
        close->setAutoRaise(true);
        close->setFixedSize(22, 22);
        close->setToolTip(AppText::of(_locale, QStringLiteral("إغلاق التبويب")));
        const QString id = tab.id();
        connect(close, &QToolButton::clicked, this, [this, id] { _workspace.closeTab(id); });
        row->addWidget(close);
    }
    const QString id = tab.id();
    connect(chip, &TapRow::tapped, this, [this, id] { _workspace.activate(id); });
    return chip;
}

void WorkspaceArea::rebuildTabBar() {
    while (QLayoutItem* item = _chips->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater(); // the chip may be the one being clicked
        }
        delete item;
    }
    const WorkspaceState& state = _workspace.state();
    for (const WorkspaceTabPtr& tab : state.tabs) {
        const bool active = tab->id() == state.activeId;
        const bool partner = state.isSplit() && tab->id() == *state.splitWithId;
        _chips->addWidget(tabChip(*tab, active, partner));
    }
    _chips->addStretch(1);
    _splitButton->setChecked(state.isSplit());
    _splitButton->setIcon(AppIcons::icon(state.isSplit() ? AppIcon::viewAgenda : AppIcon::verticalSplit, 20,
                                         state.isSplit() ? primaryColor(this) : mutedTextColor(this)));
}

bool WorkspaceArea::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        for (auto* w = static_cast<QWidget*>(watched); w && w != this; w = w->parentWidget()) {
            auto* p = qobject_cast<WorkspacePane*>(w);
            if (p && p->parentWidget() == _panesBox) {
                // The press still reaches the page.
                if (p->tabId() != _workspace.state().activeId)
                    _workspace.activate(p->tabId());
                break;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tamvoria
