// The snack bar: a rounded coloured frame with a wrapped label and an optional
// action, kept at the foot of its window as the window resizes (risen above
// what it would hide there), closed by a timer when it has a duration.
#include "presentation/widgets/snack_bar.h"

#include "core/localization/app_text.h"
#include "core/theme/app_icons.h"
#include "core/theme/check_mark_text.h"
#include "core/widgets/message_room.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>
#include <QToolButton>

#include <vector>

namespace tamvoria {

namespace snack_bar_detail {

constexpr int kMargin = 16;
constexpr int kMaxWidth = 640;

QString background(MessageTone tone) {
    switch (tone) {
    case MessageTone::success:
        return QStringLiteral("#2E7D32");
    case MessageTone::warning:
        return QStringLiteral("#E65100");
    case MessageTone::error:
        return QStringLiteral("#C62828");
    case MessageTone::info:
        break;
    }
    return QStringLiteral("#323232");
}

// The message's words: selectable, so the label draws them through its text
// control rather than the application style; while nothing is selected they
// are drawn by the style, so a "✓" in them looks as in every other label.
class MessageText final : public QLabel {
  public:
    using QLabel::QLabel;

  protected:
    void paintEvent(QPaintEvent* event) override {
        if (hasSelectedText() || !holdsCheckMark(text())) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter painter(this);
        const Qt::LayoutDirection direction = layoutDirection();
        const int flags = int(QStyle::visualAlignment(direction, alignment())) | Qt::TextWordWrap |
                          (direction == Qt::RightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight);
        style()->drawItemText(&painter, contentsRect(), flags, palette(), isEnabled(), text(), foregroundRole());
    }
};

// Sets the label's text to `text`, or to its longest beginning (with an
// ellipsis) that the label shows in `lines` lines at its width: measured by the
// label itself, so the cut breaks lines exactly as the label does.
void setTextInLines(QLabel* label, const QString& text, int lines) {
    const int width = label->contentsRect().width();
    QStringList rows;
    for (int i = 0; i < lines; ++i)
        rows << QStringLiteral("x");
    label->setText(rows.join(u'\n'));
    const int limit = label->heightForWidth(width);
    label->setText(text);
    if (label->heightForWidth(width) <= limit)
        return;
    qsizetype low = 0, high = text.size(); // low fits, high does not
    const auto candidate = [&](qsizetype n) { return text.left(n).trimmed() + QChar(0x2026); };
    while (high - low > 1) {
        const qsizetype mid = (low + high) / 2;
        label->setText(candidate(mid));
        (label->heightForWidth(width) <= limit ? low : high) = mid;
    }
    label->setText(candidate(low));
}

// What a message must not hide, in its window's coordinates: over a dialog
// every button and field shown (`soft` for a field the user is not in), over
// any other window only the field the user is in.
struct Obstacle {
    QRect rect;
    bool soft;
};

std::vector<Obstacle> obstaclesIn(const QWidget* window, const QWidget* bar, const QWidget* over) {
    std::vector<Obstacle> out;
    if (over && over->isVisible())
        out.push_back({QRect(window->mapFromGlobal(over->mapToGlobal(QPoint(0, 0))), over->size()), false});
    const bool dialog = qobject_cast<const QDialog*>(window) != nullptr;
    QWidget* focus = QApplication::focusWidget();
    // Over another window only the field typed in counts: its other widgets are not looked through.
    const QList<QWidget*> widgets =
        dialog ? window->findChildren<QWidget*>() : (focus ? QList<QWidget*>{focus} : QList<QWidget*>());
    for (QWidget* w : widgets) {
        if (w == bar || bar->isAncestorOf(w) || !w->isVisible() || w->window() != window)
            continue;
        const bool button = qobject_cast<QAbstractButton*>(w) != nullptr;
        const bool field = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                           qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QTextEdit*>(w) ||
                           qobject_cast<QPlainTextEdit*>(w);
        const bool typedIn = field && focus && (w == focus || w->isAncestorOf(focus));
        if (!typedIn && !(dialog && (button || field)))
            continue;
        // Only what shows of it: a field scrolled out of sight is hidden by nothing.
        QRect shown = w->visibleRegion().boundingRect();
        if (shown.isEmpty())
            continue;
        shown.translate(w->mapTo(window, QPoint(0, 0)));
        out.push_back({shown, field && !typedIn});
    }
    return out;
}

// The top of `at` moved up past whatever it would hide: first past every
// obstacle, else past all but the fields the user is not in; where it finds
// no room in the window it stays at the foot.
int clearTop(const QWidget* window, const QWidget* bar, const QRect& at, const QWidget* over) {
    const std::vector<Obstacle> obstacles = obstaclesIn(window, bar, over);
    for (const bool strict : {true, false}) {
        int top = at.top();
        for (bool moved = true; moved && top >= 0;) {
            moved = false;
            for (const Obstacle& o : obstacles)
                if ((strict || !o.soft) &&
                    o.rect.intersects(QRect(at.left(), top, at.width(), at.height()))) {
                    top = o.rect.top() - kMargin / 2 - at.height();
                    moved = true;
                }
        }
        if (top >= 0)
            return top;
    }
    return at.top();
}

} // namespace snack_bar_detail

SnackBar::SnackBar(QWidget* window, const ScreenMessage& message)
    : QFrame(window), _fullText(message.text), _tone(message.tone), _durationMs(message.durationMs),
      _maxLines(message.maxLines), _clearOf(message.clearOf) {
    setObjectName(QStringLiteral("snackBar"));
    setAttribute(Qt::WA_DeleteOnClose);
    setStyleSheet(QStringLiteral("QFrame#snackBar { background: %1; border-radius: 8px; }"
                                 "QLabel { color: white; background: transparent; }"
                                 "QPushButton#snackBarAction { color: #FFD180; background: transparent;"
                                 " border: none; font-weight: 600; padding: 4px 8px; }"
                                 "QPushButton#snackBarAction:focus { text-decoration: underline; }"
                                 "QToolButton#snackBarClose { background: transparent; border: none; }")
                      .arg(snack_bar_detail::background(message.tone)));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 12, 12);
    layout->setSpacing(8);
    _label = new snack_bar_detail::MessageText(message.text, this);
    _label->setObjectName(QStringLiteral("snackBarText"));
    _label->setWordWrap(true);
    _label->setTextFormat(Qt::PlainText);
    _label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(_label, 1);
    if (message.action) {
        _action = message.action->onPressed;
        _actionButton = new QPushButton(message.action->label, this);
        _actionButton->setObjectName(QStringLiteral("snackBarAction"));
        _actionButton->setCursor(Qt::PointingHandCursor);
        // Reached with Tab; a click or a new message never takes the focus from
        // the field the user works in (the scanner field at the counter).
        _actionButton->setFocusPolicy(Qt::TabFocus);
        connect(_actionButton, &QPushButton::clicked, this, [this] { takeAction(); });
        layout->addWidget(_actionButton, 0, Qt::AlignVCenter);
    }
    if (_durationMs <= 0) {
        // A message that stays can always be put away.
        _closeButton = new QToolButton(this);
        _closeButton->setObjectName(QStringLiteral("snackBarClose"));
        _closeButton->setFocusPolicy(Qt::TabFocus);
        _closeButton->setIcon(AppIcons::icon(AppIcon::close, 18, Qt::white));
        _closeButton->setToolTip(AppText::of(QLocale(), QStringLiteral("إغلاق")));
        connect(_closeButton, &QToolButton::clicked, this, &QWidget::close);
        layout->addWidget(_closeButton, 0, Qt::AlignVCenter);
    }
    window->installEventFilter(this);
    if (message.closesWith) {
        _closesWith = message.closesWith;
        _closesWith->installEventFilter(this);
        connect(_closesWith, &QObject::destroyed, this, &QWidget::close);
    }
    place();
    raise();
    QFrame::show();
    _closeTimer = new QTimer(this);
    _closeTimer->setSingleShot(true);
    connect(_closeTimer, &QTimer::timeout, this, &QWidget::close);
    if (_durationMs > 0)
        _closeTimer->start(_durationMs);
}

SnackBar* SnackBar::show(QWidget* anyWidget, const ScreenMessage& message) {
    QWidget* window = anyWidget->window();
    if (SnackBar* old = current(window))
        old->close();
    return new SnackBar(window, message);
}

SnackBar* SnackBar::current(QWidget* anyWidget) {
    for (SnackBar* bar : anyWidget->window()->findChildren<SnackBar*>(Qt::FindDirectChildrenOnly))
        if (bar->isVisible())
            return bar;
    return nullptr;
}

QString SnackBar::text() const {
    return _fullText;
}

void SnackBar::takeAction() {
    // Once: the bar closes first, so a second press meanwhile finds nothing to run.
    auto action = std::exchange(_action, nullptr);
    close();
    if (action)
        action();
}

void SnackBar::place() {
    QWidget* window = parentWidget();
    const int width = std::min(snack_bar_detail::kMaxWidth, window->width() - 2 * snack_bar_detail::kMargin);
    const auto fit = [&] {
        const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
        const QRect foot((window->width() - width) / 2,
                         messageFloor(window) - height - snack_bar_detail::kMargin, width, height);
        setGeometry(foot.left(), snack_bar_detail::clearTop(window, this, foot, _clearOf), width, height);
    };
    fit();
    if (_maxLines > 0) {
        // Cut to the width the label was given, then fit the bar to what is left.
        layout()->activate();
        _label->ensurePolished(); // the style sheet's font
        snack_bar_detail::setTextInLines(_label, _fullText, _maxLines);
        fit();
    }
}

bool SnackBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    // A window put away hides its screens too; only a screen left goes.
    if (watched == _closesWith && event->type() == QEvent::Hide && !event->spontaneous())
        close();
    return QFrame::eventFilter(watched, event);
}

} // namespace tamvoria
