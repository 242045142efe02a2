// The application-wide filter that keeps a scanner's codes from pressing,
// submitting or booking anything, and out of number fields.
#include "presentation/widgets/common/number_field_guard.h"

#include "core/localization/app_text.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/scan_burst.h"
#include "presentation/widgets/snack_bar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

namespace tamvoria::NumberFieldGuard {

namespace {

constexpr char kGuardedElsewhere[] = "_tamvoriaScanGuarded";
constexpr char kTakesCodes[] = "_tamvoriaTakesCodes";

class ScanTaker final : public QObject {
  public:
    ScanTaker(QWidget* area, Scanned scanned) : QObject(area), scanned(std::move(scanned)) {}
    Scanned scanned;
};

ScanTaker* takerOf(const QWidget* area) {
    for (QObject* child : area->children())
        if (auto* taker = dynamic_cast<ScanTaker*>(child))
            return taker;
    return nullptr;
}

ScanTaker* takerAround(QWidget* part) {
    // The window's own: a dialog over a screen that takes scans is not that screen.
    for (QWidget* w = part; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (ScanTaker* taker = takerOf(w))
            return taker;
    return nullptr;
}

QLineEdit* typedField(QWidget* part) {
    auto* field = qobject_cast<QLineEdit*>(part);
    return field && !field->isReadOnly() ? field : nullptr;
}

// The part that gets the keys: the focused one, or the active window when none is.
QWidget* keysAt() {
    if (QWidget* focus = QApplication::focusWidget())
        return focus;
    return QApplication::activeWindow();
}

// A key that ends a run without being one of its own keys: neither a
// character of it nor a key that ends a code.
bool endsOtherwise(const QKeyEvent& key) {
    return !ScanBurst::isModifierAlone(key.key()) && !ScanBurst::isRunCharacter(key) &&
           ScanBurst::endingKey(key) == 0;
}

// How the run was ended.
enum class Ending { codesKey, pause, other };

class Filter final : public QObject {
  public:
    explicit Filter(QObject* parent) : QObject(parent), _run([this](const QString& code) { found(code, Ending::pause); }) {
        _run.keepPersonsLead();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::FocusOut) {
            // The focus leaves the run's part (a popup over it takes none):
            // judged before the part's own handlers (a table's editor commits
            // what it holds as it goes).
            if (watched == _at && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
                // A part losing the focus as it is destroyed is no longer of
                // its own class: there is nothing left to give back to.
                if (watched->metaObject() != _atClass)
                    _run.clear();
                else
                    endRun();
            }
            return false;
        }
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
            type == QEvent::TouchBegin || type == QEvent::TabletPress) {
            // Before the press acts: a click on a form's save saves what the field held.
            endRun();
            return false;
        }
        if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride && type != QEvent::KeyRelease)
            return false;
        // Once per key, as the part with the keys gets it.
        QWidget* at = keysAt();
        if (!at || watched != at)
            return false;
        if (type == QEvent::KeyRelease) {
            _run.release(*static_cast<QKeyEvent*>(event));
            return false;
        }
        if (at != _at) {
            endRun();
            _at = at;
            _atClass = at->metaObject();
        }
        if (at->property(kGuardedElsewhere).toBool() || ScanGuard::watches(at)) {
            _run.clear();
            return false;
        }
        auto* key = static_cast<QKeyEvent*>(event);
        // Judged before the key acts (its override comes before any shortcut),
        // and the key then acts on what the field held.
        if (endsOtherwise(*key)) {
            endRun();
            return false;
        }
        if (type == QEvent::ShortcutOverride) {
            // The key that ends a scanner's run stays a key: no shortcut fires on it.
            if (!_run.wouldEnd(*key))
                return false;
            key->accept();
            return true;
        }
        const std::optional<QString> code = _run.take(typedField(at), *key);
        if (!code)
            return false;
        found(*code, Ending::codesKey);
        return true;
    }

  private:
    void endRun() {
        if (const std::optional<QString> code = _run.end())
            found(*code, Ending::other);
    }

    void found(const QString& code, Ending ending) {
        QWidget* at = _at;
        if (!at || !at->isVisible())
            return;
        QLineEdit* field = typedField(at);
        const bool number = field && isNumberField(field);
        ScanTaker* taker = takerAround(at);
        // A run in a text field not ended by a code's key left the code there
        // as typed, and did nothing else; in a field made for a code it is wanted.
        if (field && !number && !taker && (ending != Ending::codesKey || field->property(kTakesCodes).toBool()))
            return;
        if (number || taker)
            _run.giveBack();
        if (taker) {
            // After the key or press is handled: finding the code's line may close the field.
            QTimer::singleShot(0, taker, [taker, code] { taker->scanned(code); });
            return;
        }
        const QString text = !number                  ? codeReadElsewhereText()
                             : _run.keptPersonsKeys() ? codeReadAfterTypedText()
                                                      : codeReadText();
        // Over a question the message goes on the window beneath, clear of the
        // question: it hides none of the words the person is answering.
        QWidget* window = at->window();
        const auto* dialog = qobject_cast<const AppDialog*>(window);
        const bool asks = (dialog && dialog->isQuestion()) || qobject_cast<const QMessageBox*>(window);
        if (asks && window->parentWidget())
            SnackBar::show(window->parentWidget(), {.text = text, .tone = MessageTone::warning, .durationMs = 4000, .clearOf = window});
        else
            SnackBar::show(at, {text, MessageTone::warning, 4000});
    }

    QPointer<QWidget> _at;
    const QMetaObject* _atClass = nullptr;
    ScanRun _run;
};

QPointer<Filter>& theFilter() {
    static QPointer<Filter> filter;
    return filter;
}

} // namespace

void install() {
    if (theFilter() || !qApp)
        return;
    theFilter() = new Filter(qApp);
    qApp->installEventFilter(theFilter());
}

void standFirst() {
    install();
    // Installed again, a filter moves to the front of the application's.
    if (theFilter())
        qApp->installEventFilter(theFilter());
}

bool isNumberField(const QWidget* widget) {
    const auto* field = qobject_cast<const QLineEdit*>(widget);
    return field && !field->isReadOnly() && field->inputMethodHints().testFlag(Qt::ImhFormattedNumbersOnly);
}

void takeScansIn(QWidget* area, Scanned scanned) {
    delete takerOf(area);
    new ScanTaker(area, std::move(scanned));
}

void guardedElsewhere(QWidget* part) {
    part->setProperty(kGuardedElsewhere, true);
}

void takesCodes(QWidget* field) {
    field->setProperty(kTakesCodes, true);
}

QString codeReadText() {
    return AppText::of(QLocale(), QStringLiteral(u"قُرئ باركود وليس مبلغاً، وبقي الحقل كما كان"));
}

QString codeReadAfterTypedText() {
    return AppText::of(QLocale(), QStringLiteral(u"قُرئ باركود وليس مبلغاً، وبقي في الحقل ما كُتب قبله"));
}

QString codeReadElsewhereText() {
    return AppText::of(QLocale(), QStringLiteral(u"قُرئ باركود ولم يُنفَّذ شيء"));
}

} // namespace tamvoria::NumberFieldGuard
