// The run of keys and its judgement when its Enter comes.
#include "presentation/screens/pos/scan_burst.h"

#include <QKeyEvent>

#include <limits>

namespace tamvoria::pos {

bool ScanBurst::isModifierAlone(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr;
}

// Three characters allow no late gap, four to seven allow one, eight or more allow two.
int ScanBurst::lateGapsAllowed(int characters) {
    if (characters >= 8)
        return 2;
    return characters >= 4 ? 1 : 0;
}

bool ScanBurst::fits(qint64 atMs) const {
    // A key stamped before the last one (another clock, a clock that wrapped) ends the run.
    return _lastMs >= 0 && atMs >= _lastMs && atMs - _lastMs <= kLateMs;
}

// A gap above kPaceMs but within kLateMs is counted as late; a longer one starts a new run.
// Returns true when this key began a run.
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

// The gap before Enter counts too: eight characters with two late gaps and a late Enter make
// three, and the run is refused. The run is cleared whatever the verdict.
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

// Judged by the largest allowance, two, since a run that is still short may yet grow to eight
// characters.
bool ScanBurst::keepsPace() const {
    return !_text.isEmpty() && _lateGaps <= lateGapsAllowed(std::numeric_limits<int>::max());
}

// A timestamp of 0 means the event carries none, so the own clock stands in.
qint64 ScanBurst::timeOf(const QKeyEvent& key) {
    if (!_clock.isValid())
        _clock.start();
    return key.timestamp() != 0 ? qint64(key.timestamp()) : _clock.elapsed();
}

} // namespace tamvoria::pos
