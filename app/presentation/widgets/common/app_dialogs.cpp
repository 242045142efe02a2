// The dialog card, its answer as a future, and the application's exit.
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/typed_record_watch.h"

#include "core/localization/app_text.h"
#include "core/widgets/adaptive_layout.h"
#include "core/widgets/outside_press_dismissal.h"
#include "presentation/widgets/common/screen_parts.h"

#include <QAbstractSpinBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPromise>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace tamvoria {

namespace app_dialogs_detail {

std::function<void(int)>& exitHandler() {
    static std::function<void(int)> handler = [](int code) { QCoreApplication::exit(code); };
    return handler;
}

} // namespace app_dialogs_detail

AppDialog::AppDialog(QWidget* parent, const QString& objectName, const QString& title, const QString& message,
                     bool dismissible)
    : QDialog(parent), _dismissible(dismissible) {
    setObjectName(objectName);
    setWindowTitle(title);
    setModal(true);
    // A press outside closes it as Escape does, never while a write holds it.
    dismissOnPressOutside(this, [this] { return !_dismissible; });
    if (!dismissible)
        setWindowFlag(Qt::WindowCloseButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    QLabel* titleLabel =
        styledLabel(title, TextStyle::titleMedium, this, QColor(), QStringLiteral("dialogTitle"));
    layout->addWidget(titleLabel);
    if (!message.isEmpty()) {
        QLabel* text =
            styledLabel(message, TextStyle::bodyMedium, this, QColor(), QStringLiteral("dialogMessage"));
        text->setWordWrap(true);
        text->setMinimumWidth(320);
        // A wrapped line ending in "لا" draws its ligature a pixel or two past
        // the line's width: room at either side so that it is never cut.
        text->setContentsMargins(2, 0, 2, 0);
        layout->addWidget(text);
    }
    _body = new QVBoxLayout();
    _body->setSpacing(8);
    layout->addLayout(_body);
    _buttons = new QWidget(this);
    auto* row = new QHBoxLayout(_buttons);
    row->setContentsMargins(0, 8, 0, 0);
    row->addStretch(1);
    layout->addWidget(_buttons);
}

void AppDialog::setTitleSign(QWidget* sign) {
    auto* title = findChild<QLabel*>(QStringLiteral("dialogTitle"));
    auto* column = static_cast<QVBoxLayout*>(layout());
    const int at = column->indexOf(title);
    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    column->removeWidget(title);
    sign->setParent(this);
    row->addWidget(sign);
    row->addWidget(title, 1);
    column->insertLayout(at, row);
}

// Enter presses the button that has the focus, as a desktop user expects
// after moving to it with Tab; elsewhere it presses the default one. The
// buttons are not auto-default (their look stays), so Qt would press the
// default button even over a focused other one.
void AppDialog::keyPressEvent(QKeyEvent* event) {
    if (heldBack(event))
        return;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers() == Qt::NoModifier && !event->isAutoRepeat()) {
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        if (focused && focused->isEnabled() && focused->isVisible() && isAncestorOf(focused)) {
            event->accept();
            focused->click();
            return;
        }
    }
    if (!pressOwnDefaultButton(this, event))
        QDialog::keyPressEvent(event);
}

QPushButton* AppDialog::addButton(const QString& text, int answer, const QString& objectName, bool primary) {
    return addActionButton(
        text, objectName,
        [this, answer] {
            // A cancel drops a typed record as Escape does: it asks the same.
            if (TypedRecordWatch* typed = answer == QDialog::Rejected ? typedRecord() : nullptr)
                typed->closeAsking([this, answer] { done(answer); });
            else
                done(answer);
        },
        primary);
}

TypedRecordWatch* AppDialog::typedRecord() const {
    for (QObject* child : children())
        if (auto* typed = dynamic_cast<TypedRecordWatch*>(child))
            return typed;
    return nullptr;
}

QPushButton* AppDialog::addActionButton(const QString& text, const QString& objectName,
                                        std::function<void()> onPressed, bool primary) {
    auto* button = new QPushButton(text, _buttons);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    // A question keeps the safe answer its only default one.
    if (primary && !_safe) {
        button->setDefault(true);
        button->setProperty("primary", true);
    }
    connect(button, &QPushButton::clicked, this, std::move(onPressed));
    button->installEventFilter(this);
    _buttons->layout()->addWidget(button);
    // Buttons too wide to stand side by side in the window (a phone) stand
    // one under another, each as wide as the dialog.
    if (QWidget* over = parentWidget()) {
        button->ensurePolished();
        auto* row = static_cast<QBoxLayout*>(_buttons->layout());
        row->setDirection(QBoxLayout::LeftToRight);
        const QMargins margins = layout()->contentsMargins();
        const int room = over->window()->width() - margins.left() - margins.right() - 16;
        if (row->sizeHint().width() > room)
            row->setDirection(QBoxLayout::TopToBottom);
    }
    return button;
}

// A dialog that opens while Enter is held down (the Enter that asked for
// it) gets the key's repeats: the focused button would take each of them as
// a press of its own and answer what was never read.
bool AppDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (heldBack(key))
            return true;
        if (key->isAutoRepeat() && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void AppDialog::makeQuestion(QPushButton* safe) {
    for (QPushButton* button : _buttons->findChildren<QPushButton*>()) {
        button->setDefault(false);
        button->setProperty("primary", false);
    }
    safe->setDefault(true);
    safe->setProperty("primary", true);
    _safe = safe;
    if (!_settling) {
        _settling = new QTimer(this);
        _settling->setSingleShot(true);
        _settling->setTimerType(Qt::PreciseTimer);
        _settling->setInterval(kQuestionSettleMs);
        connect(_settling, &QTimer::timeout, this, [this] {
            _settled = true;
            emit settledChanged(true);
        });
    }
    _settled = false;
}

bool AppDialog::heldBack(QKeyEvent* event) {
    if (_settled)
        return false;
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
        case Qt::Key_Select:
            break;
        default:
            return false;
    }
    event->accept();
    _settling->start();
    return true;
}

// Opened from a page in a pane of a split view, the dialog stands centred
// over that pane, as the page's sheets do, and never past the screen's
// edges; elsewhere Qt places it.
void AppDialog::showEvent(QShowEvent* event) {
    const QWidget* pane = parentWidget() ? ownWidthPlace(parentWidget()) : nullptr;
    if (pane && pane->isVisible()) {
        QRect placed(QPoint(0, 0), size());
        placed.moveCenter(QRect(pane->mapToGlobal(QPoint(0, 0)), pane->size()).center());
        if (const QScreen* screen = pane->screen()) {
            const QRect room = screen->availableGeometry();
            placed.moveLeft(
                std::max(room.left(), std::min(placed.left(), room.right() + 1 - placed.width())));
            placed.moveTop(std::max(room.top(), std::min(placed.top(), room.bottom() + 1 - placed.height())));
        }
        move(placed.topLeft());
    }
    if (_safe) {
        // Shown anew, the question waits anew; the keys start on the safe
        // answer unless a field to type in (a reason, a word to confirm)
        // comes first.
        if (_settled) {
            _settled = false;
            emit settledChanged(false);
        }
        _settling->start();
        QWidget* first = nextInFocusChain();
        while (first != this && !((first->focusPolicy() & Qt::TabFocus) && first->isVisibleTo(this) &&
                                  first->isEnabled() && isAncestorOf(first)))
            first = first->nextInFocusChain();
        const bool typedIn = qobject_cast<QLineEdit*>(first) || qobject_cast<QPlainTextEdit*>(first) ||
                             qobject_cast<QTextEdit*>(first) || qobject_cast<QAbstractSpinBox*>(first);
        if (!typedIn)
            _safe->setFocus(Qt::OtherFocusReason);
    }
    QDialog::showEvent(event);
}

void AppDialog::reject() {
    if (!_dismissible)
        return;
    // A dialog on which a record is typed asks before Escape, its cancel or a
    // press outside throws that away.
    if (TypedRecordWatch* typed = typedRecord()) {
        typed->closeAsking([this] { QDialog::reject(); });
        return;
    }
    QDialog::reject();
}

void AppDialog::closeEvent(QCloseEvent* event) {
    if (_dismissible)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void focusFilledAmount(QLineEdit* field) {
    const auto take = [field] {
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
    };
    take();
    // A field added to a shown dialog is shown on the layout's next turn, and
    // only then can it hold the keys.
    if (!field->isVisible())
        QTimer::singleShot(0, field, take);
}

bool pressOwnDefaultButton(QDialog* dialog, QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool plain = event->modifiers() == Qt::NoModifier ||
                       (event->modifiers() == Qt::KeypadModifier && event->key() == Qt::Key_Enter);
    if (!enter || !plain)
        return false;
    event->accept();
    if (event->isAutoRepeat())
        return true;
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->window() == dialog && button->isDefault() && button->isVisible()) {
            if (button->isEnabled())
                button->click();
            break;
        }
    }
    return true;
}

QFuture<int> dialogAnswer(QDialog* dialog) {
    auto promise = std::make_shared<QPromise<int>>();
    promise->start();
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::finished, dialog, [promise](int answer) {
        if (promise->future().isFinished())
            return;
        promise->addResult(answer);
        promise->finish();
    });
    dialog->open();
    return promise->future();
}

QFuture<bool> askToDiscardTyped(QWidget* over, const QLocale& locale, const QString& objectName) {
    auto* dialog =
        new AppDialog(over, objectName, AppText::of(locale, QStringLiteral(u"تجاهل ما أدخلته؟")),
                      AppText::of(locale, QStringLiteral(u"لم يُحفظ ما أدخلته بعد، وسيضيع إن أغلقت.")));
    dialog->setLayoutDirection(over ? over->layoutDirection() : Qt::RightToLeft);
    dialog->makeQuestion(dialog->addButton(AppText::of(locale, QStringLiteral(u"متابعة الإدخال")), 0,
                                           QStringLiteral("keepTypedButton")));
    QPushButton* discard = dialog->addButton(AppText::of(locale, QStringLiteral(u"تجاهل")), 1,
                                             QStringLiteral("discardTypedButton"));
    discard->setProperty("tone", QStringLiteral("danger"));
    return dialogAnswer(dialog).then([](int answer) { return answer == 1; });
}

void exitApplication(int code) {
    app_dialogs_detail::exitHandler()(code);
}

std::function<void(int)> setExitApplicationHandler(std::function<void(int)> handler) {
    return std::exchange(app_dialogs_detail::exitHandler(), std::move(handler));
}

} // namespace tamvoria
