// The three navigation layouts and the phone's "more" sheet.
#include "presentation/widgets/shell/adaptive_shell.h"

#include "core/localization/app_text.h"
#include "core/theme/themed_icons.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/shell/more_sheet.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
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

// A navigation row: its colours (hover, selected) come from the theme's rules.
void markRow(TapRow* row, bool selected) {
    // Set while the row is new: a style sheet evaluates such properties when the widget is
    // polished, so changing `selected` on a visible row would not recolour it by itself. The shell
    // builds new rows when the selection changes.
    row->setProperty("navRow", true);
    row->setProperty("selected", selected);
}

QFrame* lineDivider(QWidget* parent, bool vertical) {
    auto* line = new QFrame(parent);
    line->setProperty("line", vertical ? QStringLiteral("vertical") : QStringLiteral("horizontal"));
    return line;
}

QScrollArea* plainScroll(QWidget* content, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setWidget(content);
    // The content takes the width of the view. With the horizontal bar switched off below, a label
    // that is too long is cut, not scrolled to.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Keeps the scroll area out of the Tab order, so Tab goes from row to row.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    // Must follow setWidget, which turns this on for the widget it is given; set earlier, it would
    // be undone and the content would paint over the background.
    content->setAutoFillBackground(false);
    return scroll;
}

// Empties a layout for rebuilding, stretches included. Hiding a row makes it disappear at once,
// while the object itself lives until control is back in the event loop.
void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // The row may be the one whose tap is being handled.
            w->hide();
            w->deleteLater();
        }
        // takeAt hands the item over to the caller. Deleting it frees only the layout's entry, not
        // the widget, and for a stretch the entry is all there is.
        delete item;
    }
}

} // namespace adaptive_shell_detail

TapRow::TapRow(QWidget* parent) : TappableFrame(parent) {
    // Reached with Tab but not focused by a click, so tapping a row leaves the focus in the
    // content where it was.
    setFocusPolicy(Qt::TabFocus);
}

// Builds all three layouts once, around the same body. Later changes of width only show and hide
// them, and the rows are filled in by rebuildNavigation once destinations are set.
AdaptiveShell::AdaptiveShell(QWidget* body, const QLocale& locale, QWidget* parent)
    : QWidget(parent), _body(body), _textLocale(locale) {
    setObjectName(QStringLiteral("adaptiveShell"));
    auto* outer = new QVBoxLayout(this);
    // Keeps the layout from forcing its own minimum on the shell. Otherwise a visible sidebar
    // could stop a window from becoming narrow enough for the layout that hides it.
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
    // Made without a parent; plainScroll hands it to the scroll area, which then owns it.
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
    // The only stretching part of the row: the sidebar and the rail have fixed widths, so the body
    // gets all that is left.
    row->addWidget(body, 1);

    _bottomBar = new QFrame(this);
    _bottomBar->setObjectName(QStringLiteral("shellBottomBar"));
    // A minimum rather than a fixed height, so labels in a larger font can make the bar taller.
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

    _more = new MoreSheet(locale, this);

    // Comes last because it shows and hides every part built above. There are no destinations yet,
    // so it builds no rows.
    applyWidthClass();
}

// Builds the parts that stay: header, search box, an empty list and an empty place for the
// trailing view. rebuildNavigation and placeTrailing fill the last two.
QWidget* AdaptiveShell::buildSidebar() {
    namespace d = adaptive_shell_detail;
    auto* sidebar = new QFrame(this);
    sidebar->setObjectName(QStringLiteral("shellSidebar"));
    sidebar->setFixedWidth(d::sidebarWidth);
    auto* column = new QVBoxLayout(sidebar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(sidebar);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 16, 16, 16);
    headerRow->setSpacing(10);
    auto* logo = themedIconLabel(AppIcon::storefront, 28, IconTone::primary, header);
    logo->setObjectName(QStringLiteral("shellLogo"));
    headerRow->addWidget(logo);
    auto* name = styledLabel(QStringLiteral("TAMVORIA"), TextStyle::titleLarge, header, QColor(),
                             QStringLiteral("shellProductName"));
    name->setProperty("tone", QStringLiteral("primary"));
    name->setWordWrap(false);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    headerRow->addWidget(name, 1);
    column->addWidget(header);
    column->addWidget(d::lineDivider(sidebar, false));

    _searchBox = new TapRow(sidebar);
    _searchBox->setObjectName(QStringLiteral("shellSearchBox"));
    _searchBox->setProperty("searchRow", true);
    auto* searchRow = new QHBoxLayout(_searchBox);
    searchRow->setContentsMargins(12, 8, 12, 8);
    searchRow->setSpacing(8);
    searchRow->addWidget(themedIconLabel(AppIcon::search, 20, IconTone::muted, _searchBox));
    // Isolated in its own direction, so its dots stay at its end in either language.
    auto* hint = styledLabel(QChar(0x2068) + AppText::of(_textLocale, QStringLiteral("بحث...")) + QChar(0x2069),
                             TextStyle::bodyMedium,
                             _searchBox, QColor(), QStringLiteral("shellSearchHint"));
    hint->setProperty("tone", QStringLiteral("muted"));
    hint->setWordWrap(false);
    searchRow->addWidget(hint, 1);
#ifdef Q_OS_MACOS
    // Only the label of the shortcut; this row reacts to taps.
    const QString keys = QStringLiteral("⌘K");
#else
    const QString keys = QStringLiteral("Ctrl+K");
#endif
    auto* shortcut =
        styledLabel(keys, TextStyle::labelSmall, _searchBox, QColor(), QStringLiteral("shellSearchKeys"));
    shortcut->setProperty("tone", QStringLiteral("muted"));
    shortcut->setWordWrap(false);
    searchRow->addWidget(shortcut);
    // The callback is looked up at the tap, so it may be set or replaced after construction;
    // without one the tap does nothing.
    connect(_searchBox, &TapRow::tapped, this, [this] {
        if (onSearch)
            onSearch();
    });
    auto* searchHolder = new QWidget(sidebar);
    auto* holderLayout = new QVBoxLayout(searchHolder);
    holderLayout->setContentsMargins(12, 12, 12, 8);
    holderLayout->addWidget(_searchBox);
    column->addWidget(searchHolder);

    auto* listContent = new QWidget;
    _sidebarList = new QVBoxLayout(listContent);
    _sidebarList->setContentsMargins(12, 4, 12, 8);
    _sidebarList->setSpacing(2);
    // The list alone stretches and scrolls, so the header, the search box and the trailing view
    // stay in sight however many destinations there are.
    column->addWidget(d::plainScroll(listContent, sidebar), 1);

    _trailingDivider = d::lineDivider(sidebar, false);
    _trailingDivider->hide();
    column->addWidget(_trailingDivider);
    auto* trailingBox = new QWidget(sidebar);
    trailingBox->setObjectName(QStringLiteral("shellTrailing"));
    _trailingHost = new QVBoxLayout(trailingBox);
    _trailingHost->setContentsMargins(8, 8, 8, 8);
    column->addWidget(trailingBox);
    return sidebar;
}

// The shell takes the view over and deletes it when another replaces it; null just removes the
// present one. Hand it over without a parent, since below the desktop width placeTrailing
// recognises only a view without a parent or one standing in the sidebar.
void AdaptiveShell::setTrailing(QWidget* trailing) {
    if (_trailing == trailing)
        return;
    if (_trailing) {
        // The old view stands in the sheet or in the sidebar. takeTrailing settles which: if it
        // does not return this view, the sidebar's layout has to let go of it.
        if (_more->takeTrailing() != _trailing)
            _trailingHost->removeWidget(_trailing);
        _trailing->deleteLater();
    }
    _trailing = trailing;
    placeTrailing();
}

// The trailing view stands below the sidebar's list on a desktop width and in
// the "more" sheet below it: one widget, moved, never built twice.
void AdaptiveShell::placeTrailing() {
    // Hidden navigation counts as not desktop, so the view moves to the sheet even in a wide
    // window.
    const bool desktop = _navigation && _class == WidthClass::desktop;
    _trailingDivider->setVisible(desktop && _trailing);
    if (!_trailing)
        return;
    // The view's parent tells where it stands now, so no separate flag can disagree with it. A
    // view already in its place is not moved, which matters because this runs at every resize.
    if (desktop && _trailing->parentWidget() != _trailingHost->parentWidget()) {
        _more->takeTrailing();
        _trailingHost->addWidget(_trailing);
        // Changing the parent hides a widget, so it has to be shown again.
        _trailing->show();
    } else if (!desktop && _trailing->parentWidget() == _trailingHost->parentWidget()) {
        _trailingHost->removeWidget(_trailing);
        _more->setTrailing(_trailing);
    } else if (!desktop && !_trailing->parentWidget()) {
        _more->setTrailing(_trailing);
    } else if (desktop && !_trailing->parentWidget()) {
        _trailingHost->addWidget(_trailing);
    }
    // A moved view has a new place in the Tab order, so the chain is laid again.
    orderSidebarFocus();
}

void AdaptiveShell::setDestinations(const std::vector<AdaptiveDestination>& destinations, int selectedIndex) {
    // Building the rows anew would lose focus and hover, so an unchanged list with the same
    // selection is left alone.
    if (destinations == _destinations && selectedIndex == _selected)
        return;
    _destinations = destinations;
    _selected = selectedIndex;
    rebuildNavigation();
}

// Only reports the choice. The highlight stays where it is until the owner calls setDestinations
// with the new index.
void AdaptiveShell::choose(int index) {
    if (onDestinationSelected)
        onDestinationSelected(index);
}

// A row of a list (the sidebar, the "more" sheet): the icon and the label of a
// destination; a tap leaves the sheet, when in one, and chooses it.
TapRow* AdaptiveShell::listRow(int index, const QString& name, const QString& labelName) {
    // The index must lie within _destinations; it is not checked. This reference serves only while
    // the row is built, and the tap handler captures the index instead, as setDestinations
    // overwrites the list.
    const AdaptiveDestination& d = _destinations[size_t(index)];
    const bool selected = index == _selected;
    auto* row = new TapRow;
    row->setObjectName(name);
    adaptive_shell_detail::markRow(row, selected);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 9, 12, 9);
    layout->setSpacing(12);
    layout->addWidget(themedIconLabel(selected ? d.selectedIcon : d.icon, 22,
                                      selected ? IconTone::onPrimaryContainer : IconTone::muted, row));
    auto* label = styledLabel(d.label, TextStyle::bodyLarge, row, QColor(), labelName);
    label->setWordWrap(false);
    QFont font = label->font();
    font.setWeight(selected ? QFont::DemiBold : QFont::Normal);
    label->setFont(font);
    layout->addWidget(label, 1);
    // The sheet closes first, because choosing may make the owner set new destinations, which
    // replaces this very row. In the sidebar the same handler serves, with no sheet open.
    connect(row, &TapRow::tapped, this, [this, index] {
        closeMoreSheet();
        choose(index);
    });
    return row;
}

// The common look of rail items, bottom bar items and both "more" items. It connects nothing: each
// caller adds its own tap handler.
TapRow* AdaptiveShell::barItem(const QString& name, AppIcon icon, const QString& label, bool selected) {
    auto* item = new TapRow;
    item->setObjectName(name);
    adaptive_shell_detail::markRow(item, selected);
    auto* layout = new QVBoxLayout(item);
    layout->setContentsMargins(2, 6, 2, 6);
    layout->setSpacing(2);
    layout->addWidget(
        themedIconLabel(icon, 22, selected ? IconTone::onPrimaryContainer : IconTone::muted, item), 0,
        Qt::AlignHCenter);
    auto* text = styledLabel(label, TextStyle::labelMedium, item, QColor(), name + QStringLiteral("Label"));
    if (!selected)
        text->setProperty("tone", QStringLiteral("muted"));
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

// `selected` means that the current destination is one the bar has no room for. The rail lists
// every destination, so its "more" is never selected.
TapRow* AdaptiveShell::moreItem(const QString& name, bool selected) {
    TapRow* more = barItem(name, selected ? AppIcon::menuOpen : AppIcon::menu,
                           AppText::of(_textLocale, QStringLiteral("المزيد")), selected);
    connect(more, &TapRow::tapped, this, &AdaptiveShell::openMoreSheet);
    return more;
}

// Throws all rows away and builds them for the sidebar, the rail and the bottom bar, whichever of
// them is visible. Only the sheet's rows depend on the width class, which is why applyWidthClass
// calls this when the class changes.
void AdaptiveShell::rebuildNavigation() {
    namespace d = adaptive_shell_detail;
    d::clearLayout(_sidebarList);
    d::clearLayout(_railList);
    d::clearLayout(_bottomList);
    _more->clearDestinations();
    const int n = int(_destinations.size());
    for (int i = 0; i < n; ++i) {
        _sidebarList->addWidget(
            listRow(i, QStringLiteral("shellNavItem%1").arg(i), QStringLiteral("shellNavLabel%1").arg(i)));
        _railList->addWidget(railItem(i));
    }
    // Pushes the rows to the top. clearLayout removes it with them, so stretches do not pile up
    // over several rebuilds.
    _sidebarList->addStretch(1);
    _railList->addStretch(1);
    // The rail's "more" holds the search and the trailing view.
    _railList->addWidget(moreItem(QStringLiteral("shellRailMore"), false));

    // Decides which destinations fit in the bar and which go to the sheet. `items` and
    // `sheetItems` hold indexes into _destinations, while `selectedItem` is a position in the bar.
    const MobileBarLayout bar = mobileBarLayout(n, _selected, true);
    for (size_t pos = 0; pos < bar.items.size(); ++pos) {
        const int index = bar.items[pos];
        const AdaptiveDestination& dest = _destinations[size_t(index)];
        // With items 0, 2, 5 and selectedItem 1, destination 2 is highlighted. A selectedItem of
        // 3, one past the last, highlights "more" below.
        const bool selected = int(pos) == bar.selectedItem;
        TapRow* item = barItem(QStringLiteral("shellBottomItem%1").arg(index),
                               selected ? dest.selectedIcon : dest.icon, dest.label, selected);
        connect(item, &TapRow::tapped, this, [this, index] { choose(index); });
        _bottomList->addWidget(item, 1);
    }
    if (bar.hasMore)
        _bottomList->addWidget(
            moreItem(QStringLiteral("shellBottomMore"), bar.selectedItem == int(bar.items.size())), 1);
    // On a phone the sheet also lists the destinations the bar has no room for.
    if (_class == WidthClass::phone) {
        for (const int index : bar.sheetItems)
            _more->destinations()->addWidget(listRow(index, QStringLiteral("shellMoreItem%1").arg(index)));
    }
    orderSidebarFocus();
}

void AdaptiveShell::orderSidebarFocus() {
    // Tab walks the sidebar from the search box down its list to the trailing view.
    QWidget* previous = _searchBox;
    // The stretch at the end of the list has no widget and is skipped.
    for (int i = 0; i < _sidebarList->count(); ++i)
        if (QWidget* row = _sidebarList->itemAt(i)->widget()) {
            // setTabOrder links just two widgets, so each row is tied to the one before it.
            setTabOrder(previous, row);
            previous = row;
        }
    // In the sheet the view is not part of this chain. In the sidebar its children are added if
    // Tab can reach them, which leaves out labels and plain containers.
    if (_trailing && _trailing->parentWidget() == _trailingHost->parentWidget())
        for (QWidget* w : _trailing->findChildren<QWidget*>())
            if (w->focusPolicy() & Qt::TabFocus) {
                setTabOrder(previous, w);
                previous = w;
            }
}

bool AdaptiveShell::moreSheetOpen() const {
    return _more->isOpen();
}

void AdaptiveShell::openMoreSheet() {
    // Copied at every opening, so the sheet uses the handler that is set now, not the one from
    // construction.
    _more->onSearch = onSearch;
    _more->open();
}

void AdaptiveShell::closeMoreSheet() {
    _more->close();
}

// The one place that matches the layout to the width, called at construction, resize, show, change
// of parent and when the navigation is switched. At most one of sidebar, rail and bottom bar is
// visible afterwards, and none with the navigation off.
void AdaptiveShell::applyWidthClass() {
    const WidthClass next = widthClassOf(this);
    // The first call counts as a change even if the measured class equals the initial value of
    // _class, so listeners and rows do not depend on that value.
    const bool changed = !_classKnown || next != _class;
    // Stored before the calls below, because placeTrailing and rebuildNavigation read it.
    _class = next;
    _classKnown = true;
    _sidebar->setVisible(_navigation && next == WidthClass::desktop);
    _rail->setVisible(_navigation && next == WidthClass::tablet);
    _navDivider->setVisible(_navigation && next != WidthClass::phone);
    _bottomBar->setVisible(_navigation && next == WidthClass::phone);
    // The desktop sidebar already shows all that the sheet offers. It is closed before
    // placeTrailing takes the trailing view out of it.
    if (!_navigation || next == WidthClass::desktop)
        closeMoreSheet();
    // Runs even when the class is unchanged, since setNavigationVisible can move the trailing view
    // without any change of width.
    placeTrailing();
    if (changed) {
        // The sheet's rows depend on the class: the phone's bar leaves some out.
        if (!_destinations.empty())
            rebuildNavigation();
        // Emitted last, so a listener finds the new layout already in place.
        emit widthClassChanged(next);
    }
}

QSize AdaptiveShell::minimumSizeHint() const {
    // Leaves the navigation out: a body with a hint 360 wide gives 360, not 600 with the 240 of
    // the sidebar. The window can then shrink until a narrower layout takes over.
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
    // Runs at every step of a resize, but the rows are rebuilt only when the class changes.
    applyWidthClass();
}

bool AdaptiveShell::event(QEvent* event) {
    // Both can happen without a resize of the shell, so the class is measured again here.
    if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange)
        applyWidthClass();
    // The event always goes on to QWidget, which also hands resizes to resizeEvent.
    return QWidget::event(event);
}

} // namespace tamvoria
