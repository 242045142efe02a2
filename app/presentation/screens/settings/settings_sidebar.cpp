// The sidebar's entries and their drawing.
#include "presentation/screens/settings/settings_sidebar.h"

#include "core/localization/app_text.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/widgets/desktop_widgets.h"
#include "presentation/screens/settings/settings_parts.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tamvoria {

namespace settings_sidebar_detail {

// Paints a fixed-width, scrollable column of buttons, one for each entry of the section table. A
// click on an item that is not selected only emits sectionChosen; the highlight moves when the
// owner answers with setSelected, which the sidebar passes to its items. Each item then fades
// _fill between 0 and 1, and painting blends the background by that value. The sizes below are
// shared by the size hints and the painting, which must agree.
constexpr int kIconSize = 22;
constexpr int kPadding = 12;
constexpr int kGap = 12;

// Blends each channel, alpha included, in a straight line: t 0 gives a and t 1 gives b. A red of
// 0.2 going to 0.6 at t 0.25 becomes 0.3.
QColor mix(const QColor& a, const QColor& b, double t) {
    auto m = [t](double x, double y) { return x + (y - x) * t; };
    return QColor::fromRgbF(float(m(a.redF(), b.redF())), float(m(a.greenF(), b.greenF())),
                            float(m(a.blueF(), b.blueF())), float(m(a.alphaF(), b.alphaF())));
}

} // namespace settings_sidebar_detail

SettingsSidebarItem::SettingsSidebarItem(const SettingsSidebarEntry& entry, const QString& label,
                                         QWidget* parent)
    : QAbstractButton(parent), _section(entry.section), _icon(entry.icon), _ownColor(entry.color) {
    setObjectName(QStringLiteral("settingsSidebar_") + settingsSectionKey(entry.section));
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Makes Qt send the hover events that event() turns into _hovered.
    setAttribute(Qt::WA_Hover);
    // The width follows the sidebar, while the height is held at the size hint.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _fade = new QVariantAnimation(this);
    _fade->setDuration(200);
    connect(_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _fill = v.toDouble();
        update();
    });
}

// The fade starts from the present _fill and not from an end value, so a selection undone halfway,
// say at 0.4, runs from 0.4 back to 0 without a jump. An item that is not visible skips the
// animation and takes the end value directly.
void SettingsSidebarItem::setSelected(bool selected) {
    if (_selected == selected)
        return;
    _selected = selected;
    setProperty("selected", selected);
    _fade->stop();
    _fade->setStartValue(_fill);
    _fade->setEndValue(selected ? 1.0 : 0.0);
    if (isVisible())
        _fade->start();
    else
        _fill = selected ? 1.0 : 0.0;
    updateGeometry();
    update();
}

// The entry's own colour wins even when the item is selected; only entries without one follow the
// selection.
QColor SettingsSidebarItem::foreground() const {
    if (_ownColor.isValid())
        return _ownColor;
    return _selected ? AppTheme::current().colors.primaryText : palette().color(QPalette::WindowText);
}

QSize SettingsSidebarItem::sizeHint() const {
    using namespace settings_sidebar_detail;
    // Measured in bold because the selected label is drawn bold, so selecting an item does not
    // change its size. The row is at least 44 high: a font height of 18 gives 44, one of 30 gives
    // 50.
    QFont bold = font();
    bold.setBold(true);
    const int textWidth = QFontMetrics(bold).horizontalAdvance(text());
    const int rowHeight = std::max(44, QFontMetrics(bold).height() + 20);
    return {kPadding * 2 + kIconSize + kGap + textWidth, rowHeight};
}

QSize SettingsSidebarItem::minimumSizeHint() const {
    // Room for the icon and its padding only, 22 + 24 = 46, so a long label can be shortened
    // instead of forcing the item wider.
    return {settings_sidebar_detail::kIconSize + 2 * settings_sidebar_detail::kPadding, sizeHint().height()};
}

bool SettingsSidebarItem::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::HoverEnter:
        _hovered = true;
        update();
        break;
    case QEvent::HoverLeave:
        _hovered = false;
        update();
        break;
    case QEvent::KeyPress: {
        // Enter opens the section as Space and a click do, as every row of the shell does.
        const auto* key = static_cast<QKeyEvent*>(event);
        // The Enter key of the number pad carries the keypad modifier, so that one is ignored;
        // with Ctrl, Shift or Alt held the key goes on to the base class. Returning true marks the
        // press as handled.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & ~Qt::KeypadModifier)) {
            click();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QAbstractButton::event(event);
}

void SettingsSidebarItem::paintEvent(QPaintEvent*) {
    using namespace settings_sidebar_detail;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const DesktopSurfaces surfaces = DesktopSurfaces::current();
    const QRectF box = QRectF(rect()).adjusted(4, 2, -4, -2);
    QColor background = _hovered ? surfaces.highest : QColor(Qt::transparent);
    // The selection colour is laid over the hover colour by weight, so at a _fill of 1 hovering no
    // longer changes the background.
    background = mix(background, withOpacity(AppTheme::current().colors.primaryContainer, 0.5), _fill);
    painter.setPen(Qt::NoPen);
    painter.setBrush(background);
    painter.drawRoundedRect(box, 12, 12);
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(AppTheme::current().colors.focusRing, 2));
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 11, 11);
    }

    // The painter works in plain widget coordinates, so mirroring is done by hand. At a width of
    // 264 the icon starts at 12 from left to right and at 230 from right to left; the text box is
    // 206 wide and starts at 46 or 12, leaving the same gap of 12 to the icon.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QColor ink = foreground();
    // Unlike the text, the icon of an unselected item without its own colour is muted.
    const QColor icon = _ownColor.isValid() || _selected ? ink : surfaces.muted;
    const int iconX = rtl ? width() - kPadding - kIconSize : kPadding;
    painter.drawPixmap(QRect(iconX, (height() - kIconSize) / 2, kIconSize, kIconSize),
                       AppIcons::pixmap(_icon, kIconSize, icon, devicePixelRatioF()));
    QFont f = font();
    f.setBold(_selected);
    painter.setFont(f);
    painter.setPen(ink);
    const int textStart = kPadding + kIconSize + kGap;
    const QRect textBox = rtl ? QRect(kPadding, 0, width() - textStart - kPadding, height())
                              : QRect(textStart, 0, width() - textStart - kPadding, height());
    // Shortened with the same font that draws it, since bold text needs more room than regular.
    const QString shown = QFontMetrics(f).elidedText(text(), Qt::ElideRight, textBox.width());
    painter.drawText(textBox, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), shown);
}

SettingsSidebar::SettingsSidebar(const QLocale& locale, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("settingsSidebar"));
    setProperty("card", true);
    setFixedWidth(kWidth);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The list takes the width of the viewport, so labels are cut with an ellipsis while only the
    // height scrolls.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* list = new QWidget();
    auto* layout = new QVBoxLayout(list);
    layout->setContentsMargins(8, 12, 8, 12);
    layout->setSpacing(2);
    for (const SettingsSidebarEntry& entry : settingsSidebarEntries()) {
        if (entry.dividerBefore) {
            layout->addSpacing(6);
            layout->addWidget(dividerLine(list));
            layout->addSpacing(6);
        }
        const QString label = AppText::of(locale, entry.label);
        auto* item = new SettingsSidebarItem(entry, label, list);
        // The click does not mark the item itself. Choosing the selected section again emits
        // nothing, so the owner is not asked to show it twice.
        connect(item, &QAbstractButton::clicked, this, [this, item] {
            if (!item->isSelected())
                emit sectionChosen(item->section());
        });
        layout->addWidget(item);
        _items.push_back(item);
    }
    // Takes up the spare height, so the entries stay together at the top.
    layout->addStretch(1);
    scroll->setWidget(list);
    outer->addWidget(scroll);
}

void SettingsSidebar::setSelected(SettingsSection section) {
    // Items whose state does not change return early, so a move from one section to another
    // animates just two of them.
    for (SettingsSidebarItem* item : _items)
        item->setSelected(item->section() == section);
}

SettingsSidebarItem* SettingsSidebar::item(SettingsSection section) const {
    for (SettingsSidebarItem* item : _items)
        if (item->section() == section)
            return item;
    return nullptr;
}

} // namespace tamvoria
