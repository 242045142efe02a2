// Chrome shared by the contact and debt screens.
#include "presentation/screens/contacts/contacts_chrome.h"

#include "core/theme/app_theme.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/screen_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamvoria {

// Builds the bars, buttons, tabs and centred pages that the contact and debt screens put together.
// Each builder returns a new widget, wired to no action, and the caller connects the signals.
// Object names passed in serve the callers for lookup and for stylesheet selectors. Theme colours
// are read once, while a widget is built. The floating button stands outside any layout, so its
// owner calls placeFloating again whenever the host's size or the button's visibility changes.
QToolButton* barIconButton(AppIcon icon, const QColor& color, const QString& objectName, const QString& tooltip,
                           QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setIcon(AppIcons::icon(icon, 24, color));
    b->setIconSize(QSize(24, 24));
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedSize(44, 44);
    b->setToolTip(tooltip);
    b->setAccessibleName(tooltip);
    return b;
}

// The leading control and the actions may be built without a parent: the bar adopts them here, and
// they are deleted with it. A null leading control is left out, but each action must be a real
// widget.
QWidget* narrowTitleBar(const QString& title, QWidget* leading, const std::vector<QWidget*>& actions,
                        QWidget* parent) {
    auto* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("appBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(4);
    if (leading) {
        leading->setParent(bar);
        row->addWidget(leading);
    }
    auto* label = new QLabel(title, bar);
    label->setObjectName(QStringLiteral("appBarTitle"));
    label->setTextFormat(Qt::PlainText);
    label->setMinimumWidth(0);
    // Ignored lets the title become narrower than its text, so a long title cannot force the bar
    // wider than a phone's screen.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(label, 1);
    for (QWidget* a : actions) {
        a->setParent(bar);
        row->addWidget(a);
    }
    bar->setMinimumHeight(56);
    return bar;
}

QPushButton* floatingButton(const QString& text, AppIcon icon, const QString& objectName, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    b->setProperty("variant", QStringLiteral("fab"));
    b->setCursor(Qt::PointingHandCursor);
    const QColor on = AppTheme::current().colors.onPrimary;
    b->setIcon(AppIcons::icon(icon, 24, on));
    // The object name is also the stylesheet's id selector, so it has to be a plain identifier for
    // the rule to match.
    b->setStyleSheet(QStringLiteral("#%1 { padding: 0 20px; font-weight: 700; color: %2; }")
                         .arg(objectName, cssColor(on)));
    return b;
}

// Sizes the button to its text first, because the position depends on that size. For a 120 x 48
// button in a 400 x 700 host, x is 400 - 120 - 16 = 264 left to right, or 16 right to left, and y
// is 700 - 48 - 16 = 636. A hidden button is skipped and needs another call once shown.
void placeFloating(QPushButton* button, QWidget* host) {
    if (!button || button->isHidden())
        return;
    button->adjustSize();
    const int margin = 16;
    const int x = host->layoutDirection() == Qt::RightToLeft ? margin : host->width() - button->width() - margin;
    button->move(x, host->height() - button->height() - margin);
    button->raise();
}

QTabBar* underlineTabs(const QStringList& labels, const QString& objectName, QWidget* parent) {
    auto* tabs = new QTabBar(parent);
    tabs->setObjectName(objectName);
    tabs->setExpanding(true);
    tabs->setDrawBase(false);
    tabs->setDocumentMode(true);
    for (const QString& label : labels)
        tabs->addTab(label);
    const ThemeColors& colors = AppTheme::current().colors;
    tabs->setStyleSheet(QStringLiteral("QTabBar::tab { background: transparent; border: none; border-bottom: 2px solid "
                                       "%1; padding: 10px 16px; color: %2; }"
                                       "QTabBar::tab:selected { color: %3; border-bottom: 3px solid %3; font-weight: 600; }")
                            .arg(cssColor(colors.divider), cssColor(colors.mutedText), cssColor(colors.primaryText)));
    return tabs;
}

QWidget* spinnerState(QWidget* parent, const QString& objectName) {
    auto* page = new QWidget(parent);
    page->setObjectName(objectName);
    auto* col = new QVBoxLayout(page);
    col->addStretch(1);
    col->addWidget(new BusySpinner(36, QColor(), page), 0, Qt::AlignHCenter);
    col->addStretch(1);
    return page;
}

// The column holds stretch, icon, text, stretch, at indexes 0 to 3; without an icon the later ones
// move up by one. A caller that inserts a widget by index relies on this order. Empty text is fine
// when the caller fills "stateText" later.
QWidget* messageState(const QString& text, std::optional<AppIcon> icon, QWidget* parent,
                      const QString& objectName) {
    auto* page = new QWidget(parent);
    page->setObjectName(objectName);
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(24, 24, 24, 24);
    col->addStretch(1);
    if (icon)
        col->addWidget(iconLabel(*icon, 64, mutedTextColor(page), page), 0, Qt::AlignHCenter);
    auto* label = styledLabel(text, TextStyle::bodyLarge, page, mutedTextColor(page), QStringLiteral("stateText"));
    label->setAlignment(Qt::AlignCenter);
    col->addWidget(label);
    col->addStretch(1);
    return page;
}

} // namespace tamvoria
