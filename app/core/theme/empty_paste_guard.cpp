// The application-wide filter that keeps an empty clipboard out of multi-line fields.
#include "core/theme/empty_paste_guard.h"
#include "core/theme/application_filter.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace tamvoria::EmptyPasteGuard {

namespace {

// The multi-line field `o` is, editable; else null.
QWidget* editableField(QObject* o) {
    if (auto* plain = qobject_cast<QPlainTextEdit*>(o))
        return plain->isReadOnly() ? nullptr : plain;
    if (auto* rich = qobject_cast<QTextEdit*>(o))
        return rich->isReadOnly() ? nullptr : rich;
    return nullptr;
}

// The field whose viewport `o` is (where its mouse events arrive).
QWidget* fieldOfViewport(QObject* o) {
    auto* viewport = qobject_cast<QWidget*>(o);
    QWidget* field = viewport ? editableField(viewport->parentWidget()) : nullptr;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(field); area && area->viewport() == viewport)
        return field;
    return nullptr;
}

// The clipboard a paste key reads: the selection for Ctrl+Shift+Insert where
// the platform has one, as Qt's text control does.
QClipboard::Mode modeOf(const QKeyEvent* key) {
    const bool selection = key->key() == Qt::Key_Insert &&
                           key->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) &&
                           QGuiApplication::clipboard()->supportsSelection();
    return selection ? QClipboard::Selection : QClipboard::Clipboard;
}

// Qt names the standard menu's paste action so.
QAction* pasteActionOf(QMenu* menu) {
    for (QAction* action : menu->actions())
        if (action->objectName() == QLatin1String("edit-paste"))
            return action;
    return nullptr;
}

class Filter final : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (!editableField(watched) || !key->matches(QKeySequence::Paste) || !nothingToPaste(modeOf(key)))
                return false;
            key->accept();
            return true;
        }
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            return mouse->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() &&
                   fieldOfViewport(watched) && nothingToPaste(QClipboard::Selection);
        }
        case QEvent::Show:
            // Qt makes the field's menu a child of its viewport.
            if (auto* menu = qobject_cast<QMenu*>(watched);
                menu && (fieldOfViewport(menu->parent()) || editableField(menu->parent())))
                followClipboard(menu);
            return false;
        default:
            return false;
        }
    }

  private:
    static void followClipboard(QMenu* menu) {
        QAction* paste = pasteActionOf(menu);
        if (!paste || paste->property("_tamvoriaFollowsClipboard").toBool())
            return;
        paste->setProperty("_tamvoriaFollowsClipboard", true);
        const QPointer<QAction> action(paste);
        const auto follow = [action] {
            if (action && nothingToPaste())
                action->setEnabled(false);
        };
        follow();
        QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, paste, follow);
    }
};

} // namespace

bool nothingToPaste(QClipboard::Mode mode) {
    const QMimeData* content = QGuiApplication::clipboard()->mimeData(mode);
    return !content || content->formats().isEmpty();
}

void install() {
    installOnApplication<Filter>();
}

} // namespace tamvoria::EmptyPasteGuard
