// The run of keys and its judgement when its Enter comes.
#include "presentation/widgets/common/scan_burst.h"
#include "presentation/widgets/common/number_field_guard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <limits>

namespace tamvoria {

bool ScanBurst::isModifierAlone(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr;
}

int ScanBurst::lateGapsAllowed(int characters) {
    if (characters >= 8)
        return 2;
    return characters >= 4 ? 1 : 0;
}

bool ScanBurst::fits(qint64 atMs) const {
    // A key stamped before the last one (another clock, a clock that wrapped) ends the run.
    return _lastMs >= 0 && atMs >= _lastMs && atMs - _lastMs <= kLateMs;
}

bool ScanBurst::type(const QString& text, qint64 atMs) {
    const bool starts = _text.isEmpty() || !fits(atMs);
    if (starts) {
        _text.clear();
        _lateGaps = 0;
    } else if (atMs - _lastMs > kPaceMs) {
        ++_lateGaps;
    }
    _text += text;
    _lastMs = atMs;
    return starts;
}

std::optional<QString> ScanBurst::enter(qint64 atMs) {
    std::optional<QString> code;
    if (_text.size() >= kShortest && fits(atMs)) {
        const int late = _lateGaps + (atMs - _lastMs > kPaceMs ? 1 : 0);
        if (late <= lateGapsAllowed(int(_text.size())))
            code = _text;
    }
    clear();
    return code;
}

void ScanBurst::clear() {
    _text.clear();
    _lastMs = -1;
    _lateGaps = 0;
}

bool ScanBurst::keepsPace() const {
    return !_text.isEmpty() && _lateGaps <= lateGapsAllowed(std::numeric_limits<int>::max());
}

qint64 ScanBurst::timeOf(const QKeyEvent& key) {
    if (!_clock.isValid())
        _clock.start();
    return key.timestamp() != 0 ? qint64(key.timestamp()) : _clock.elapsed();
}

std::optional<QString> ScanRun::take(QLineEdit* field, const QKeyEvent& key) {
    if (ScanBurst::isModifierAlone(key.key()))
        return std::nullopt;
    const qint64 now = _burst.timeOf(key);
    const bool plain = !(key.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier));
    const QString text = key.text();
    if (plain && text.size() == 1 && text.at(0).isPrint() && !text.at(0).isSpace()) {
        if (_burst.type(text, now)) {
            _held = field->text();
            _heldSelected = field->hasSelectedText() && field->selectedText() == field->text();
        }
        return std::nullopt;
    }
    if (!plain || (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter)) {
        _burst.clear();
        return std::nullopt;
    }
    const std::optional<QString> code = _burst.enter(now);
    if (!code)
        return std::nullopt;
    if (field->text() != _held) {
        field->setText(_held);
        // Whatever followed the run's keys as they were typed follows their undoing too.
        emit field->textEdited(_held);
    }
    if (_heldSelected)
        field->selectAll();
    return code;
}

ScanGuard::ScanGuard(QWidget* window, QLineEdit* field, Scanned scanned, bool watchesItself)
    : QObject(window), _window(window), _field(field), _scanned(std::move(scanned)) {
    // The field's keys are judged here, once.
    NumberFieldGuard::guardedElsewhere(field);
    if (watchesItself)
        qApp->installEventFilter(this);
}

bool ScanGuard::eventFilter(QObject* watched, QEvent* event) {
    return event->type() == QEvent::KeyPress && takes(watched, *static_cast<QKeyEvent*>(event));
}

bool ScanGuard::takes(const QObject* watched, const QKeyEvent& key) {
    // Once per key, as the focused part of the window gets it.
    if (!_window || !_field || !_window->isVisible() || watched != QApplication::focusWidget() ||
        static_cast<const QWidget*>(watched)->window() != _window)
        return false;
    if (watched != _field && qobject_cast<const QLineEdit*>(watched))
        return false;
    const std::optional<QString> code = _run.take(_field, key);
    if (!code)
        return false;
    if (_scanned)
        _scanned(*code);
    return true;
}

} // namespace tamvoria
