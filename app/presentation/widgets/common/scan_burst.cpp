// The run of keys and its judgement when the key that ends it comes, or a pause.
#include "presentation/widgets/common/scan_burst.h"
#include "presentation/widgets/common/number_field_guard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <limits>

namespace tamvoria {

// Such a key carries no character, and ScanRun::take skips it before anything else; otherwise the
// Shift before a capital would end the run as a foreign key.
bool ScanBurst::isModifierAlone(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr;
}

int ScanBurst::endingKey(const QKeyEvent& key) {
    // The keypad flag is dropped so that the keypad's Enter ends a run like the main one.
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    const int k = key.key();
    if ((k == Qt::Key_Return || k == Qt::Key_Enter) && mods == Qt::NoModifier)
        return kShortest;
    if ((k == Qt::Key_Tab && (mods & ~Qt::ShiftModifier) == Qt::NoModifier) ||
        (k == Qt::Key_Backtab && (mods & ~Qt::ShiftModifier) == Qt::NoModifier))
        return kShortestUnended;
    // A line feed: the window system's own key for it, or Ctrl+J.
    if (key.text() == QStringLiteral("\n") || (k == Qt::Key_J && mods == Qt::ControlModifier))
        return kShortestUnended;
    return 0;
}

bool ScanBurst::isRunCharacter(const QKeyEvent& key) {
    // Shift is let through for capitals and the keypad flag for digits; any other modifier makes
    // the key a shortcut.
    const bool plain = !(key.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier));
    const QString text = key.text();
    return plain && text.size() == 1 && text.at(0).isPrint() && !text.at(0).isSpace();
}

int ScanBurst::lateGapsAllowed(int characters) {
    if (characters >= 8)
        return 2;
    return characters >= 4 ? 1 : 0;
}

// A gap of exactly kLateMs still belongs to the run. A _lastMs of -1 means there is no run to
// continue.
bool ScanBurst::fits(qint64 atMs) const {
    // A key stamped before the last one (another clock, a clock that wrapped) ends the run.
    return _lastMs >= 0 && atMs >= _lastMs && atMs - _lastMs <= kLateMs;
}

bool ScanBurst::type(const QString& text, qint64 atMs) {
    const bool starts = _text.isEmpty() || !fits(atMs);
    if (starts) {
        _text.clear();
        _lateGaps = 0;
        _lead = 0;
    } else if (atMs - _lastMs > kPaceMs) {
        ++_lateGaps;
        // The lead grows only while every gap so far was slow. With "5", then "a" 200 ms later and
        // "b" 10 ms after that, it becomes 1 at "a" and stays 1; a slow gap further on no longer
        // matches the size and leaves it alone.
        if (_lead == _text.size() - 1)
            _lead = int(_text.size());
    }
    _text += text;
    _lastMs = atMs;
    return starts;
}

std::optional<QString> ScanBurst::judge(qint64 atMs, int shortest) const {
    if (_text.size() < std::max(shortest, kShortest) || !fits(atMs))
        return std::nullopt;
    // The gap before the ending key counts like those between characters. Three characters with an
    // Enter 100 ms late are refused, while four with no other late gap pass.
    const int late = _lateGaps + (atMs - _lastMs > kPaceMs ? 1 : 0);
    if (late > lateGapsAllowed(int(_text.size())))
        return std::nullopt;
    return _text;
}

std::optional<QString> ScanBurst::enter(qint64 atMs, int shortest) {
    std::optional<QString> code = judge(atMs, shortest);
    clear();
    return code;
}

std::optional<QString> ScanBurst::pause() {
    std::optional<QString> code;
    // No time is asked for here: the silence, or the foreign key that ended the run, is not
    // counted as a gap.
    if (_text.size() >= kShortestUnended && _lateGaps <= lateGapsAllowed(int(_text.size())))
        code = _text;
    clear();
    return code;
}

void ScanBurst::clear() {
    _text.clear();
    _lastMs = -1;
    _lateGaps = 0;
    _lead = 0;
}

bool ScanBurst::keepsPace() const {
    // Asks with the longest possible run, whose allowance is two late gaps. From the third on, no
    // further characters could make the run a scanner's.
    return !_text.isEmpty() && _lateGaps <= lateGapsAllowed(std::numeric_limits<int>::max());
}

qint64 ScanBurst::timeOf(const QKeyEvent& key) {
    // The fallback clock starts with the first key it is asked about, and serves keys that carry
    // no timestamp.
    if (!_clock.isValid())
        _clock.start();
    return key.timestamp() != 0 ? qint64(key.timestamp()) : _clock.elapsed();
}

ScanRun::ScanRun(Ended paused) : _paused(std::move(paused)) {
    _silence.setSingleShot(true);
    _silence.setInterval(int(ScanBurst::kLateMs));
    QObject::connect(&_silence, &QTimer::timeout, [this] {
        if (const std::optional<QString> code = end(); code && _paused)
            _paused(*code);
    });
}

std::optional<QString> ScanRun::take(QLineEdit* field, const QKeyEvent& key) {
    if (ScanBurst::isModifierAlone(key.key()))
        return std::nullopt;
    if (key.isAutoRepeat() || repeatsHeldKey(key)) {
        clear();
        return std::nullopt;
    }
    const qint64 now = _burst.timeOf(key);
    if (ScanBurst::isRunCharacter(key)) {
        // Read before the field handles the key, so this is the content without the new character.
        // A full selection is noted too, as typing over it replaces everything.
        const Held held{field ? field->text() : QString(),
                        field && field->hasSelectedText() && field->selectedText() == field->text()};
        // A new run drops the old snapshots, which keeps _held in step with the run: entry n is
        // the field before character n. giveBack depends on that.
        if (_burst.type(key.text(), now)) {
            _field = field;
            _held.clear();
        }
        _held.append(held);
        // Once the run has too many late gaps, silence could not make it a code, so the timer is
        // stopped.
        if (_burst.keepsPace())
            _silence.start();
        else
            _silence.stop();
        return std::nullopt;
    }
    _silence.stop();
    const int shortest = ScanBurst::endingKey(key);
    if (shortest == 0) {
        _burst.clear();
        return std::nullopt;
    }
    // Read first, because enter() clears the burst and its lead with it.
    const int lead = _burst.lead();
    return judged(_burst.enter(now, shortest), lead);
}

std::optional<QString> ScanRun::end() {
    _silence.stop();
    const int lead = _burst.lead();
    return judged(_burst.pause(), lead);
}

std::optional<QString> ScanRun::judged(std::optional<QString> code, int lead) {
    _kept = 0;
    // A lead that leaves too short a code was the code's own late key.
    if (!code || !_keepsLead || lead == 0 || code->size() - lead < ScanBurst::kShortest)
        return code;
    // For "2" typed slowly before "12345678", the lead is 1 and 8 characters remain: the code is
    // "12345678", and giveBack restores the snapshot at index 1, where the field still has the
    // "2".
    _kept = lead;
    return code->mid(lead);
}

void ScanRun::release(const QKeyEvent& key) {
    _releasedKey = key.key();
    _releasedAt = key.timestamp();
}

bool ScanRun::repeatsHeldKey(const QKeyEvent& key) const {
    // A scanner's code with a doubled character, stamped at one time by a
    // starved server, still has other characters in its run.
    if (key.timestamp() == 0 || key.timestamp() != _releasedAt || key.key() != _releasedKey ||
        !ScanBurst::isRunCharacter(key))
        return false;
    const QString& run = _burst.text();
    // With an empty run this holds as well, so a repeat is recognised from its first press. After
    // "41" a further "1" is not taken for a held key, since the "4" differs.
    return std::all_of(run.cbegin(), run.cend(), [&](QChar c) { return c == key.text().at(0); });
}

bool ScanRun::wouldEnd(const QKeyEvent& key) {
    const int shortest = ScanBurst::endingKey(key);
    return shortest > 0 && !key.isAutoRepeat() && _burst.judge(_burst.timeOf(key), shortest).has_value();
}

// Works after the burst has been cleared, since _field and _held stay until the next run starts.
void ScanRun::giveBack() {
    QLineEdit* field = _field;
    if (!field || _kept >= _held.size())
        return;
    const Held& held = _held.at(_kept);
    if (field->text() != held.text) {
        // setText does not emit textEdited, hence the explicit signal after it.
        field->setText(held.text);
        // Whatever followed the run's keys as they were typed follows their undoing too.
        emit field->textEdited(held.text);
    }
    // Selected again, so that the next key typed replaces the whole value as it would have before
    // the scan.
    if (held.selected)
        field->selectAll();
}

void ScanRun::clear() {
    _silence.stop();
    _burst.clear();
}

ScanGuard::ScanGuard(QWidget* window, QLineEdit* field, Scanned scanned, bool watchesItself)
    : QObject(window), _window(window), _field(field), _scanned(std::move(scanned)),
      _run([this](const QString& code) {
          if (_window && _window->isVisible())
              found(code);
      }) {
    // The field's keys are judged here, once.
    NumberFieldGuard::guardedElsewhere(field);
    if (watchesItself)
        qApp->installEventFilter(this);
}

bool ScanGuard::watches(const QWidget* widget) {
    if (qobject_cast<const QLineEdit*>(widget))
        return false; // the guard's own field is marked; the others are not its
    // The constructor makes the window the guard's parent, so a search of its direct children is
    // enough.
    for (const QObject* child : widget->window()->children())
        if (dynamic_cast<const ScanGuard*>(child))
            return true;
    return false;
}

bool ScanGuard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease && watched == QApplication::focusWidget())
        _run.release(*static_cast<QKeyEvent*>(event));
    return event->type() == QEvent::KeyPress && takes(watched, *static_cast<QKeyEvent*>(event));
}

// An application filter sees one key several times as it travels through window and parents; the
// focus check lets just one of these through. A second look would add the character to the run
// twice.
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
    found(*code);
    return true;
}

void ScanGuard::found(const QString& code) {
    // Restored before the callback, so that whatever handles the code already sees the field's
    // former value.
    _run.giveBack();
    if (_scanned)
        _scanned(code);
}

} // namespace tamvoria
