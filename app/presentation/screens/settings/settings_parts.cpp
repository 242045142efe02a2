// The settings screen's shared pieces.
#include "presentation/screens/settings/settings_parts.h"

#include "core/localization/app_text.h"

#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/utils/future_coro.h"
#include "core/widgets/desktop_widgets.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/screen_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tamvoria {

// Makes the widgets that settings panes and phone rows are put together from, and runs their
// database writes and yes/no questions. A column from paneColumn has no parent until it is placed,
// for example through settingsPaneScroll, which wraps it in margins and a scroll area. Looks are
// set while building, through dynamic properties such as "variant" and "tone" or through colours
// written into style sheets, so existing widgets keep their old colours until rebuilt. An
// expandable group uses a list row as its header, and each turn replaces that row's trailing mark.
// Write failures come back as values, not as thrown errors.
PaneColumn paneColumn(const QString& heading, const QString& headingName) {
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    if (!heading.isEmpty())
        column->addWidget(paneHeading(heading, content, headingName));
    return {content, column};
}

// Handles widgets placed directly in the layout. Those inside a nested layout are not reached, so
// a row of several parts should be one widget.
void clearLayout(QVBoxLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Deletion waits for the event loop, so without hiding, the old widgets could still
            // show behind the new ones. Waiting also lets a button clear the list it sits in from
            // its own click.
            w->hide();
            w->deleteLater();
        }
        // takeAt hands over the item, and deleting it does not delete the widget it held.
        delete item;
    }
}

// The layout must already belong to a widget, which becomes the spinner's parent. The spinner is
// an ordinary entry, so the next clearLayout removes it.
void showListSpinner(QVBoxLayout* list, const QString& name) {
    clearLayout(list);
    auto* spinner = new BusySpinner(32, QColor(), list->parentWidget());
    spinner->setObjectName(name);
    list->addWidget(spinner, 0, Qt::AlignHCenter);
}

namespace {

// Both arguments are taken by value because the coroutine outlives the call that started it, and
// references could dangle after the first wait.
QFuture<std::exception_ptr> writeOn(std::shared_ptr<AppDatabase> db, std::function<void()> write) {
    // The task holds its own share of the database, so it stays alive until the write has
    // finished.
    QFuture<void> writing = db->run([db, write] { write(); });
    std::exception_ptr failure;
    try {
        co_await writing;
    } catch (...) {
        // Turns the throw into a result: null means the write went through, so callers must check
        // the value instead of catching.
        failure = std::current_exception();
    }
    co_return failure;
}

} // namespace

// The provider is read here, before the coroutine starts, so the container reference is not needed
// across the wait.
QFuture<std::exception_ptr> writeOnDatabase(ProviderContainer& container, std::function<void()> write) {
    return writeOn(holdValue(container, databaseProvider), std::move(write));
}

QFuture<bool> askConfirmation(QWidget* parent, const ConfirmQuestion& question) {
    auto* dialog = new AppDialog(parent, question.objectName, question.title, question.message);
    // The default "إلغاء" reaches here unlooked-up.
    dialog->makeQuestion(
        dialog->addButton(AppText::of(dialog->locale(), question.cancelText), 2, QStringLiteral("cancelButton")));
    // Confirm answers 1 and cancel answers 2. Only 1 becomes true, so any other answer counts as a
    // refusal.
    QPushButton* confirm = dialog->addButton(question.confirmText, 1, QStringLiteral("confirmButton"));
    confirm->setProperty("variant", QStringLiteral("filled"));
    if (question.danger)
        confirm->setProperty("tone", QStringLiteral("danger"));
    return dialogAnswer(dialog).then([](int answer) { return answer == 1; });
}

QWidget* settingsPaneScroll(QWidget* content, const QString& objectName, int margin) {
    auto* scroll = new QScrollArea();
    scroll->setObjectName(objectName);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The card under the pane shows through.
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    // The style rule covers the scroll area and the holder inside the viewport; the viewport
    // between them has its own fill turned off here.
    scroll->viewport()->setAutoFillBackground(false);
    // This layer puts the margins inside the scrolled area, so they move with the content. The
    // stretch under the content keeps a short pane at the top instead of pulling it to full
    // height.
    auto* holder = new QWidget();
    holder->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(content);
    layout->addStretch(1);
    scroll->setWidget(holder);
    return scroll;
}

QLabel* paneHeading(const QString& text, QWidget* parent, const QString& objectName) {
    QLabel* label = styledLabel(text, TextStyle::headlineSmall, parent, QColor(), objectName);
    // Starts from the font the style gave, so only the weight changes.
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QFrame* settingsCard(QWidget* parent, const QString& objectName, int margin) {
    auto* card = new QFrame(parent);
    card->setProperty("card", true);
    if (!objectName.isEmpty())
        card->setObjectName(objectName);
    // cardLayout casts to this exact type, so a card must keep its vertical box layout.
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(8);
    return card;
}

// The cast is unchecked: pass only frames made by settingsCard.
QVBoxLayout* cardLayout(QFrame* card) {
    return static_cast<QVBoxLayout*>(card->layout());
}

QFrame* dividerLine(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setProperty("divider", true);
    line->setFixedHeight(1);
    return line;
}

QLabel* badgeLabel(const QString& text, const QColor& color, const QColor& fill, QWidget* parent,
                   const QString& objectName) {
    auto* badge = new QLabel(text, parent);
    // Text holding tags is shown as written, not rendered as rich text.
    badge->setTextFormat(Qt::PlainText);
    if (!objectName.isEmpty())
        badge->setObjectName(objectName);
    badge->setFont(AppFonts::font(TextStyle::labelMedium));
    badge->setAlignment(Qt::AlignCenter);
    // Keeps the pill at the size of its text when the layout has room to spare.
    badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    badge->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 8px; padding: 2px 10px;")
                             .arg(cssColor(color), cssColor(fill)));
    return badge;
}

QLabel* avatarLabel(AppIcon icon, int size, const QColor& color, const QColor& fill, QWidget* parent,
                    const QString& objectName) {
    auto* avatar = new QLabel(parent);
    if (!objectName.isEmpty())
        avatar->setObjectName(objectName);
    avatar->setFixedSize(size, size);
    avatar->setAlignment(Qt::AlignCenter);
    // Multiplying first matters in whole numbers, as 5 / 9 alone is 0. A 36 pixel avatar gets a 20
    // pixel icon and a radius of 18, which makes the square a circle.
    avatar->setPixmap(AppIcons::pixmap(icon, size * 5 / 9, color));
    avatar->setStyleSheet(
        QStringLiteral("background: %1; border-radius: %2px;").arg(cssColor(fill)).arg(size / 2));
    return avatar;
}

// Headers given no name all share "phoneSectionHeader". The name is on the label, not on the
// padded widget returned.
QWidget* phoneSectionHeader(const QString& text, QWidget* parent, const QString& objectName) {
    QLabel* label = styledLabel(text, TextStyle::titleSmall, nullptr, primaryColor(parent),
                                objectName.isEmpty() ? QStringLiteral("phoneSectionHeader") : objectName);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return padded(label, QMargins(16, 12, 16, 4), parent);
}

QPushButton* filledButton(const QString& text, const QString& objectName, QWidget* parent,
                          std::optional<AppIcon> icon, bool danger) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setProperty("variant", QStringLiteral("filled"));
    if (danger)
        button->setProperty("tone", QStringLiteral("danger"));
    button->setCursor(Qt::PointingHandCursor);
    // Inside a dialog, Qt would otherwise let Enter press this button while the focus is in a
    // field.
    button->setAutoDefault(false);
    if (icon)
        button->setIcon(AppIcons::icon(*icon, 18, AppTheme::current().colors.onPrimary));
    return button;
}

QPushButton* textButton(const QString& text, const QString& objectName, QWidget* parent, bool danger) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setProperty("variant", QStringLiteral("text"));
    if (danger)
        button->setProperty("tone", QStringLiteral("danger"));
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoDefault(false);
    return button;
}

SettingsListRow::SettingsListRow(const Look& look, const QString& objectName, QWidget* parent,
                                 std::function<void()> onTap)
    : TappableFrame(parent), _iconSize(look.iconSize) {
    setObjectName(objectName);
    setAttribute(Qt::WA_StyledBackground);
    if (onTap) {
        connect(this, &TappableFrame::tapped, this, std::move(onTap));
        // Labels are frames too, so without the row's name in the selector the tint would also
        // apply to them. The object name must therefore be valid as a style sheet id.
        setStyleSheet(QStringLiteral("QFrame#%1:hover { background: %2; border-radius: 8px; }")
                          .arg(objectName, cssColor(DesktopSurfaces::current().highest)));
    } else {
        // A row without an action should not look tappable or be a stop for the Tab key.
        setCursor(Qt::ArrowCursor);
        setFocusPolicy(Qt::NoFocus);
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(16);
    const QColor iconColor = look.color.isValid() ? look.color : DesktopSurfaces::current().muted;
    _icon = iconLabel(look.icon, look.iconSize, iconColor, this);
    _icon->setObjectName(QStringLiteral("rowIcon"));
    row->addWidget(_icon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    _title = styledLabel(look.title, TextStyle::bodyLarge, this, look.color, QStringLiteral("rowTitle"));
    texts->addWidget(_title);
    _subtitle = styledLabel(look.subtitle, TextStyle::bodyMedium, this, mutedTextColor(this),
                            QStringLiteral("rowSubtitle"));
    // An empty subtitle is hidden, not left out, so the title stands centred alone and setSubtitle
    // can bring the line back later.
    _subtitle->setVisible(!look.subtitle.isEmpty());
    texts->addWidget(_subtitle);
    row->addLayout(texts, 1);
    if (look.showTrailing) {
        // The chevron's direction is fixed when the row is built; a later change of layout
        // direction does not turn it.
        const AppIcon trailing = look.trailing.value_or(AppIcons::forwardChevron(layoutDirection()));
        _trailing = iconLabel(trailing, 20, DesktopSurfaces::current().muted, this);
        _trailing->setObjectName(QStringLiteral("rowTrailing"));
        row->addWidget(_trailing, 0, Qt::AlignVCenter);
    }
}

void SettingsListRow::setSubtitle(const QString& text) {
    _subtitle->setText(text);
    _subtitle->setVisible(!text.isEmpty());
}

// Keeps the size given at construction. With no valid colour the icon turns muted, even in a row
// built with a colour of its own.
void SettingsListRow::setIcon(AppIcon icon, const QColor& color) {
    _icon->setPixmap(
        AppIcons::pixmap(icon, _iconSize, color.isValid() ? color : DesktopSurfaces::current().muted));
}

// Takes ownership and needs a new, non-null widget each time: passing the current one again would
// schedule it for deletion. It also works on a row built without a trailing icon.
void SettingsListRow::setTrailingWidget(QWidget* widget) {
    auto* row = static_cast<QHBoxLayout*>(layout());
    if (_trailing) {
        row->removeWidget(_trailing);
        _trailing->deleteLater();
    }
    _trailing = widget;
    widget->setParent(this);
    row->addWidget(widget, 0, Qt::AlignVCenter);
}

ExpandableGroup::ExpandableGroup(AppIcon icon, const QString& title, const QString& objectName,
                                 QWidget* parent)
    : QWidget(parent) {
    setObjectName(objectName);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The parts are named after the group: "help" gives "helpHeader" and "helpBody".
    _header =
        new SettingsListRow({.icon = icon, .title = title, .trailing = AppIcon::expandMore},
                            objectName + QStringLiteral("Header"), this, [this] { setExpanded(!_expanded); });
    layout->addWidget(_header);
    _body = new QWidget(this);
    _body->setObjectName(objectName + QStringLiteral("Body"));
    _bodyLayout = new QVBoxLayout(_body);
    _bodyLayout->setContentsMargins(16, 4, 16, 12);
    _bodyLayout->setSpacing(8);
    // Must agree with _expanded starting as false, since setExpanded does nothing when the state
    // is unchanged.
    _body->setVisible(false);
    layout->addWidget(_body);
}

void ExpandableGroup::setExpanded(bool expanded) {
    // Stops a repeated call from rebuilding the mark or emitting the signal without a change.
    if (_expanded == expanded)
        return;
    _expanded = expanded;
    _body->setVisible(expanded);
    // Built anew on each turn because the row deletes the mark it replaces.
    auto* trailing = new QLabel();
    trailing->setObjectName(QStringLiteral("rowTrailing"));
    trailing->setPixmap(AppIcons::pixmap(expanded ? AppIcon::expandLess : AppIcon::expandMore, 20,
                                         DesktopSurfaces::current().muted));
    trailing->setFixedSize(20, 20);
    _header->setTrailingWidget(trailing);
    // Sent last, so listeners find the state, the body and the mark already changed.
    emit expandedChanged(expanded);
}

} // namespace tamvoria
