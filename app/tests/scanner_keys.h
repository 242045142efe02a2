// A USB scanner's keys as a busy machine hands them to the program: each key
// stamped with the time the scanner typed it (as the window system stamps a
// real key), a few milliseconds apart, with one key held late on its way, or
// the program stopped for a while in the middle of the code so that the rest
// of it arrives at once afterwards, and the code ended as the scanner is set
// to end it (Enter, Tab, a line feed or nothing). Every key goes where the
// focus is when it arrives, through the application's event filters, as a
// real key does.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QThread>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>
#include <QtTest>

#include <optional>

namespace tamvoria::test {

struct ScannerTiming {
    int paceMs = 5;
    // After this many characters, the next key comes `lateMs` late (both on
    // its stamp and on the clock); -1 for none.
    int lateAfter = -1;
    int lateMs = 80;
    // After this many characters the program stops for `stallMs` while the
    // scanner goes on at its pace; -1 for none.
    int stallAfter = -1;
    int stallMs = 150;
};

// The stamps of every scan in a test follow one clock, a second apart at least.
inline ulong& scannerClock() {
    static ulong clock = 100000;
    return clock;
}

// The key a scanner types after a code.
struct ScanEnding {
    int key = 0; // none: the code ends with the scanner's silence
    QString text;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};
inline const ScanEnding kEndsWithReturn{Qt::Key_Return, QStringLiteral("\r")};
inline const ScanEnding kEndsWithTab{Qt::Key_Tab, QStringLiteral("\t")};
inline const ScanEnding kEndsWithLineFeed{Qt::Key_J, QStringLiteral("\n"), Qt::ControlModifier};
inline const ScanEnding kEndsWithNothing{};

inline void scannerKey(int key, const QString& text, ulong stamp,
                       std::optional<Qt::KeyboardModifiers> modifiers = std::nullopt) {
    QWidget* target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    if (!target)
        return;
    const Qt::KeyboardModifiers mods = modifiers ? *modifiers
                                       : text.size() == 1 && text.at(0).isUpper() ? Qt::ShiftModifier
                                                                                  : Qt::NoModifier;
    if (qt_sendShortcutOverrideEvent(target, stamp, key, mods, text, false, 1))
        return;
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    press.setTimestamp(stamp);
    QSpontaneKeyEvent::setSpontaneous(&press);
    qApp->notify(target, &press);
    if (QWidget* now = QApplication::focusWidget() ? QApplication::focusWidget() : target) {
        QKeyEvent release(QEvent::KeyRelease, key, mods, text);
        release.setTimestamp(stamp + 1);
        QSpontaneKeyEvent::setSpontaneous(&release);
        qApp->notify(now, &release);
    }
}

// Types `code` (letters and digits) and `ending`, as above.
inline void scanEnded(const QString& code, const ScanEnding& ending, ScannerTiming timing = {}) {
    ulong& clock = scannerClock();
    clock += 1000;
    for (int i = 0; i <= code.size(); ++i) {
        if (i == code.size() && ending.key == 0)
            break;
        if (i > 0) {
            clock += ulong(timing.paceMs);
            if (i == timing.lateAfter) {
                clock += ulong(timing.lateMs);
                QTest::qWait(timing.lateMs);
            }
            if (i == timing.stallAfter)
                QThread::msleep(ulong(timing.stallMs));
        }
        if (i == code.size()) {
            scannerKey(ending.key, ending.text, clock, ending.modifiers);
            break;
        }
        const QChar ch = code.at(i);
        const int key = ch.isDigit() ? Qt::Key_0 + ch.digitValue() : Qt::Key_A + (ch.toUpper().unicode() - u'A');
        scannerKey(key, QString(ch), clock);
    }
}

// A person's digit `digit`, then, `gapMs` later on the keys' stamps, a scan
// of `code` ended by `ending`; no time passes on the clock in between.
inline void typedThenScanned(QChar digit, int gapMs, const QString& code, const ScanEnding& ending) {
    ulong& clock = scannerClock();
    clock += 1000;
    scannerKey(Qt::Key_0 + digit.digitValue(), QString(digit), clock);
    // scanEnded moves the clock a second on before the code's first key.
    clock += ulong(gapMs) - 1000;
    scanEnded(code, ending);
}

// A key a person presses `gapMs` after the last scanned one (on the stamps).
inline void personsKeyAfterAScan(int key, int gapMs = 150) {
    scannerKey(key, QString(), scannerClock() += ulong(gapMs), Qt::NoModifier);
}

// A person's keys: QTest waits this long before a key's press and again
// before its release, so the presses come twice this apart, slower than a
// scanner's ever do.
inline constexpr int kPersonsKeyMs = 40;

// Types `text` where the focus is (or into `target`) at a person's pace;
// letters QTest cannot name (Arabic, Arabic-Indic digits) as key presses
// carrying them.
inline void typeAsAPerson(QWidget* target, const QString& text) {
    for (const QChar ch : text) {
        QWidget* at = target ? target : QApplication::focusWidget();
        if (!at)
            return;
        if (ch.unicode() < 0x80) {
            QTest::keyClick(at, ch.toLatin1(), Qt::NoModifier, kPersonsKeyMs);
            continue;
        }
        QTest::qWait(2 * kPersonsKeyMs);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(at, &press);
    }
}

// Types `code` and, when `enter`, Return.
inline void scanTimed(const QString& code, bool enter, ScannerTiming timing = {}) {
    scanEnded(code, enter ? kEndsWithReturn : kEndsWithNothing, timing);
}

} // namespace tamvoria::test
