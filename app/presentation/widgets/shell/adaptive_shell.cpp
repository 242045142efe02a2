// The three navigation layouts and the phone's "more" sheet.
#include "presentation/widgets/shell/adaptive_shell.h"

#include "core/localization/app_text.h"
#include "core/theme/app_theme.h"
#include "presentation/widgets/common/screen_parts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace tamvoria {

namespace adaptive_shell_detail {

constexpr int sidebarWidth = 240;
constexpr int railWidth = 96;
constexpr int bottomBarHeight = 64;

// The tinted background of a selected entry.
QColor containerColor(const QWidget* w) {
    QColor c = primaryColor(w);
    c.setAlphaF(0.14);
    return c;
}

QString rgba(const QColor& c) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

void styleRow(TapRow* row, bool selected, int radius) {
    QColor hover = containerColor(row);
    hover.setAlphaF(hover.alphaF() * 0.5);
    row->setProperty("selected", selected);
    row->setStyleSheet(QStringLiteral("tamvoria--TapRow { border-radius: %1px; background: %2; } "
                                      "tamvoria--TapRow:hover { background: %3; }")
                           .arg(radius)
                           .arg(selected ? rgba(containerColor(row)) : QStringLiteral("transparent"))
                           .arg(selected ? rgba(containerColor(row)) : rgba(hover)));
}

QFrame* lineDivider(QWidget* parent, bool vertical) {
    auto* line = new QFrame(parent);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(rgba(AppTheme::current().colors.divider)));
    if (vertical)
        line->setFixedWidth(1);
    else
        line->setFixedHeight(1);
    return line;
}

QScrollArea* plainScroll(QWidget* content, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    content->setAutoFillBackground(false);
    return scroll;
}

void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // The row may be the one whose tap is being handled.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

} // namespace adaptive_shell_detail

TapRow::TapRow(QWidget* parent) : QFrame(parent) {
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void TapRow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
    QFrame::mouseReleaseEvent(event);
}

AdaptiveShell::AdaptiveShell(QWidget* body, const QLocale& locale, QWidget* parent)
    : QWidget(parent), _body(body), _textLocale(locale) {
    setObjectName(QStringLiteral("adaptiveShell"));
    auto* outer = new QVBoxLayout(this);
    outer->setSizeConstraint(QLayout::SetNoConstraint);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    outer->addLayout(row, 1);

    // Start side first: in Arabic the navigation stands at the right.
    _sidebar = buildSidebar();
    row->addWidget(_sidebar);

    _rail = new QFrame(this);
    _rail->setObjectName(QStringLiteral("shellRail"));
    _rail->setFixedWidth(adaptive_shell_detail::railWidth);
    auto* railContent = new QWidget;
    _railList = new QVBoxLayout(railContent);
    _railList->setContentsMargins(6, 12, 6, 12);
    _railList->setSpacing(4);
    auto* railLayout = new QVBoxLayout(_rail);
    railLayout->setContentsMargins(0, 0, 0, 0);
    railLayout->addWidget(adaptive_shell_detail::plainScroll(railContent, _rail));
    row->addWidget(_rail);

    _navDivider = adaptive_shell_detail::lineDivider(this, true);
    row->addWidget(_navDivider);
    row->addWidget(body, 1);

    _bottomBar = new QFrame(this);
    _bottomBar->setObjectName(QStringLiteral("shellBottomBar"));
    _bottomBar->setMinimumHeight(adaptive_shell_detail::bottomBarHeight);
    auto* barOuter = new QVBoxLayout(_bottomBar);
    barOuter->setContentsMargins(0, 0, 0, 0);
    barOuter->setSpacing(0);
    barOuter->addWidget(adaptive_shell_detail::lineDivider(_bottomBar, false));
    _bottomList = new QHBoxLayout;
    _bottomList->setContentsMargins(4, 4, 4, 4);
    _bottomList->setSpacing(2);
    barOuter->addLayout(_bottomList, 1);
    outer->addWidget(_bottomBar);

    // The "more" sheet: a dimmed cover that closes it on a tap, and the sheet above it.
    auto* scrim = new TapRow(this);
    scrim->setObjectName(QStringLiteral("shellMoreScrim"));
    scrim->setCursor(Qt::ArrowCursor);
    scrim->setStyleSheet(
        QStringLiteral("tamvoria--TapRow { background: adaptive_shell_detail::rgba(0,0,0,90); }"));
    connect(scrim, &TapRow::tapped, this, &AdaptiveShell::closeMoreSheet);
    _sheetScrim = scrim;
    _sheetScrim->hide();
    _sheet = new QFrame(this);
    _sheet->setObjectName(QStringLiteral("shellMoreSheet"));
    _sheet->setAutoFillBackground(true);
    _sheet->setStyleSheet(QStringLiteral("QFrame#shellMoreSheet { background: %1; "
                                         "border-top-left-radius: 16px; border-top-right-radius: 16px; }")
                              .arg(adaptive_shell_detail::rgba(AppTheme::current().colors.card)));
    auto* sheetLayout = new QVBoxLayout(_sheet);
    sheetLayout->setContentsMargins(12, 8, 12, 12);
    auto* handle = new QFrame(_sheet);
    handle->setObjectName(QStringLiteral("shellMoreSheetHandle"));
    handle->setFixedSize(32, 4);
    handle->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;")
                              .arg(adaptive_shell_detail::rgba(mutedTextColor(this))));
    sheetLayout->addWidget(handle, 0, Qt::AlignHCenter);
    _sheetList = new QVBoxLayout;
    _sheetList->setSpacing(2);
    sheetLayout->addLayout(_sheetList);
    _sheet->hide();

    applyWidthClass();
}

QWidget* AdaptiveShell::buildSidebar() {
    auto* sidebar = new QFrame(this);
    sidebar->setObjectName(QStringLiteral("shellSidebar"));
    sidebar->setFixedWidth(adaptive_shell_detail::sidebarWidth);
    auto* column = new QVBoxLayout(sidebar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(sidebar);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 16, 16, 16);
    headerRow->setSpacing(10);
    auto* logo = iconLabel(AppIcon::storefront, 28, primaryColor(this), header);
    logo->setObjectName(QStringLiteral("shellLogo"));
    headerRow->addWidget(logo);
    auto* name = styledLabel(QStringLiteral("TAMVORIA"), TextStyle::titleLarge, header, primaryColor(this),
                             QStringLiteral("shellProductName"));
    name->setWordWrap(false);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    headerRow->addWidget(name, 1);
    column->addWidget(header);
    column->addWidget(adaptive_shell_detail::lineDivider(sidebar, false));

    auto* search = new TapRow(sidebar);
    search->setObjectName(QStringLiteral("shellSearchBox"));
    QColor fill = mutedTextColor(this);
    fill.setAlphaF(0.08);
    search->setStyleSheet(QStringLiteral("tamvoria--TapRow { background: %1; border-radius: 10px; }")
                              .arg(adaptive_shell_detail::rgba(fill)));
    auto* searchRow = new QHBoxLayout(search);
    searchRow->setContentsMargins(12, 8, 12, 8);
    searchRow->setSpacing(8);
    searchRow->addWidget(iconLabel(AppIcon::search, 20, mutedTextColor(this), search));
    // The same text in both languages.
    auto* hint = styledLabel(QStringLiteral("بحث..."), TextStyle::bodyMedium, search, mutedTextColor(this),
                             QStringLiteral("shellSearchHint"));
    hint->setWordWrap(false);
    searchRow->addWidget(hint, 1);
#ifdef Q_OS_MACOS
    const QString keys = QStringLiteral("⌘K");
#else
    const QString keys = QStringLiteral("Ctrl+K");
#endif
    auto* shortcut = styledLabel(keys, TextStyle::labelSmall, search, mutedTextColor(this),
                                 QStringLiteral("shellSearchKeys"));
    shortcut->setWordWrap(false);
    searchRow->addWidget(shortcut);
    connect(search, &TapRow::tapped, this, [this] {
        if (onSearch)
            onSearch();
    });
    auto* searchHolder = new QWidget(sidebar);
    auto* holderLayout = new QVBoxLayout(searchHolder);
    holderLayout->setContentsMargins(12, 12, 12, 8);
    holderLayout->addWidget(search);
    column->addWidget(searchHolder);

    auto* listContent = new QWidget;
    _sidebarList = new QVBoxLayout(listContent);
    _sidebarList->setContentsMargins(12, 4, 12, 8);
    _sidebarList->setSpacing(2);
    column->addWidget(adaptive_shell_detail::plainScroll(listContent, sidebar), 1);

    _trailingDivider = adaptive_shell_detail::lineDivider(sidebar, false);
    _trailingDivider->hide();
    column->addWidget(_trailingDivider);
    auto* trailingBox = new QWidget(sidebar);
    trailingBox->setObjectName(QStringLiteral("shellTrailing"));
    _trailingHost = new QVBoxLayout(trailingBox);
    _trailingHost->setContentsMargins(8, 8, 8, 8);
    column->addWidget(trailingBox);
    return sidebar;
}

void AdaptiveShell::setTrailing(QWidget* trailing) {
    if (_trailing == trailing)
        return;
    if (_trailing) {
        _trailingHost->removeWidget(_trailing);
        _trailing->deleteLater();
    }
    _trailing = trailing;
    if (trailing)
        _trailingHost->addWidget(trailing);
    _trailingDivider->setVisible(trailing != nullptr);
}

void AdaptiveShell::setDestinations(const std::vector<AdaptiveDestination>& destinations, int selectedIndex) {
    if (destinations == _destinations && selectedIndex == _selected)
        return;
    _destinations = destinations;
    _selected = selectedIndex;
    rebuildNavigation();
}

void AdaptiveShell::choose(int index) {
    if (onDestinationSelected)
        onDestinationSelected(index);
}

TapRow* AdaptiveShell::sidebarRow(int index) {
    const AdaptiveDestination& d = _destinations[size_t(index)];
    const bool selected = index == _selected;
    auto* row = new TapRow;
    row->setObjectName(QStringLiteral("shellNavItem%1").arg(index));
    adaptive_shell_detail::styleRow(row, selected, 10);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 9, 12, 9);
    layout->setSpacing(12);
    const QColor color = selected ? primaryColor(this).darker(130) : mutedTextColor(this);
    layout->addWidget(iconLabel(selected ? d.selectedIcon : d.icon, 22, color, row));
    auto* label = styledLabel(d.label, TextStyle::bodyLarge, row, selected ? color : onSurfaceColor(this),
                              QStringLiteral("shellNavLabel%1").arg(index));
    label->setWordWrap(false);
    QFont font = label->font();
    font.setWeight(selected ? QFont::DemiBold : QFont::Normal);
    label->setFont(font);
    layout->addWidget(label, 1);
    connect(row, &TapRow::tapped, this, [this, index] { choose(index); });
    return row;
}

TapRow* AdaptiveShell::barItem(const QString& name, AppIcon icon, const QString& label, bool selected) {
    auto* item = new TapRow;
    item->setObjectName(name);
    adaptive_shell_detail::styleRow(item, selected, 12);
    auto* layout = new QVBoxLayout(item);
    layout->setContentsMargins(2, 6, 2, 6);
    layout->setSpacing(2);
    const QColor color = selected ? primaryColor(this).darker(130) : mutedTextColor(this);
    layout->addWidget(iconLabel(icon, 22, color, item), 0, Qt::AlignHCenter);
    auto* text = styledLabel(label, TextStyle::labelMedium, item, color, name + QStringLiteral("Label"));
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    return item;
}

TapRow* AdaptiveShell::railItem(int index) {
    const AdaptiveDestination& d = _destinations[size_t(index)];
    const bool selected = index == _selected;
    TapRow* item = barItem(QStringLiteral("shellRailItem%1").arg(index), selected ? d.selectedIcon : d.icon,
                           d.label, selected);
    connect(item, &TapRow::tapped, this, [this, index] { choose(index); });
    return item;
}

void AdaptiveShell::rebuildNavigation() {
    adaptive_shell_detail::clearLayout(_sidebarList);
    adaptive_shell_detail::clearLayout(_railList);
    adaptive_shell_detail::clearLayout(_bottomList);
    adaptive_shell_detail::clearLayout(_sheetList);
    const int n = int(_destinations.size());
    for (int i = 0; i < n; ++i) {
        _sidebarList->addWidget(sidebarRow(i));
        _railList->addWidget(railItem(i));
    }
    _sidebarList->addStretch(1);
    _railList->addStretch(1);

    const MobileBarLayout bar = mobileBarLayout(n, _selected);
    for (size_t pos = 0; pos < bar.items.size(); ++pos) {
        const int index = bar.items[pos];
        const AdaptiveDestination& d = _destinations[size_t(index)];
        const bool selected = int(pos) == bar.selectedItem;
        TapRow* item = barItem(QStringLiteral("shellBottomItem%1").arg(index),
                               selected ? d.selectedIcon : d.icon, d.label, selected);
        connect(item, &TapRow::tapped, this, [this, index] { choose(index); });
        _bottomList->addWidget(item, 1);
    }
    if (bar.hasMore) {
        const bool selected = bar.selectedItem == int(bar.items.size());
        TapRow* more =
            barItem(QStringLiteral("shellBottomMore"), selected ? AppIcon::menuOpen : AppIcon::menu,
                    AppText::of(_textLocale, QStringLiteral("المزيد")), selected);
        connect(more, &TapRow::tapped, this, &AdaptiveShell::openMoreSheet);
        _bottomList->addWidget(more, 1);
    }
    for (const int index : bar.sheetItems) {
        const AdaptiveDestination& d = _destinations[size_t(index)];
        const bool selected = index == _selected;
        auto* row = new TapRow;
        row->setObjectName(QStringLiteral("shellMoreItem%1").arg(index));
        adaptive_shell_detail::styleRow(row, selected, 10);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(12, 10, 12, 10);
        layout->setSpacing(12);
        const QColor color = selected ? primaryColor(this).darker(130) : mutedTextColor(this);
        layout->addWidget(iconLabel(selected ? d.selectedIcon : d.icon, 22, color, row));
        auto* label = styledLabel(d.label, TextStyle::bodyLarge, row, onSurfaceColor(this));
        label->setWordWrap(false);
        layout->addWidget(label, 1);
        connect(row, &TapRow::tapped, this, [this, index] {
            closeMoreSheet();
            choose(index);
        });
        _sheetList->addWidget(row);
    }
    if (bar.sheetItems.empty())
        closeMoreSheet();
}

bool AdaptiveShell::moreSheetOpen() const {
    return _sheet->isVisible();
}

void AdaptiveShell::openMoreSheet() {
    if (_sheetList->count() == 0)
        return;
    _sheetScrim->setGeometry(rect());
    _sheetScrim->show();
    _sheetScrim->raise();
    const int h = std::min(_sheet->sizeHint().height(), height() - 48);
    _sheet->setGeometry(0, height() - h, width(), h);
    _sheet->show();
    _sheet->raise();
}

void AdaptiveShell::closeMoreSheet() {
    _sheetScrim->hide();
    _sheet->hide();
}

void AdaptiveShell::applyWidthClass() {
    const WidthClass next = widthClassOf(this);
    const bool changed = !_classKnown || next != _class;
    _class = next;
    _classKnown = true;
    _sidebar->setVisible(_navigation && next == WidthClass::desktop);
    _rail->setVisible(_navigation && next == WidthClass::tablet);
    _navDivider->setVisible(_navigation && next != WidthClass::phone);
    _bottomBar->setVisible(_navigation && next == WidthClass::phone);
    if (!_navigation || next != WidthClass::phone)
        closeMoreSheet();
    if (changed)
        emit widthClassChanged(next);
}

QSize AdaptiveShell::minimumSizeHint() const {
    return _body->minimumSizeHint();
}

void AdaptiveShell::setNavigationVisible(bool visible) {
    if (_navigation == visible)
        return;
    _navigation = visible;
    applyWidthClass();
}

void AdaptiveShell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyWidthClass();
    if (moreSheetOpen())
        openMoreSheet();
}

bool AdaptiveShell::event(QEvent* event) {
    if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange)
        applyWidthClass();
    // The rows take their colours from the theme when they are built.
    if (event->type() == QEvent::PaletteChange && !_destinations.empty())
        rebuildNavigation();
    return QWidget::event(event);
}

} // namespace tamvoria
