// The application-wide filter that keeps a scanner's codes from pressing,
// submitting or booking anything, and out of number fields.
#include "presentation/widgets/common/number_field_guard.h"

#include "core/localization/app_text.h"
#include "presentation/widgets/common/scan_burst.h"
#include "presentation/widgets/snack_bar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace tamvoria::NumberFieldGuard {

namespace {

constexpr char kGuardedElsewhere[] = "_tamvoriaScanGuarded";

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

class Filter final : public QObject {
  public:
    explicit Filter(QObject* parent) : QObject(parent), _run([this](const QString& code) { found(code, true); }) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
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
            _run.clear();
            _at = at;
        }
        if (at->property(kGuardedElsewhere).toBool() || ScanGuard::watches(at)) {
            _run.clear();
            return false;
        }
        auto* key = static_cast<QKeyEvent*>(event);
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
        found(*code, false);
        return true;
    }

  private:
    void found(const QString& code, bool paused) {
        QWidget* at = _at;
        if (!at || !at->isVisible())
            return;
        QLineEdit* field = typedField(at);
        const bool number = field && isNumberField(field);
        ScanTaker* taker = takerAround(at);
        // A pause in a text field left the code there as typed, and did nothing else.
        if (paused && field && !number && !taker)
            return;
        if (number || taker)
            _run.giveBack();
        if (taker) {
            // After the key is handled: finding the code's line may close the field.
            QTimer::singleShot(0, taker, [taker, code] { taker->scanned(code); });
            return;
        }
        SnackBar::show(at, {number ? codeReadText() : codeReadElsewhereText(), MessageTone::warning, 4000});
    }

    QPointer<QWidget> _at;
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

QString codeReadText() {
    return AppText::of(QLocale(), QStringLiteral(u"قُرئ باركود وليس مبلغاً، وبقي الحقل كما كان"));
}

QString codeReadElsewhereText() {
    return AppText::of(QLocale(), QStringLiteral(u"قُرئ باركود ولم يُنفَّذ شيء"));
}

} // namespace tamvoria::NumberFieldGuard
