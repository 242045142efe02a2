// Fixture of the counter's real-window tests: the window shown on an X server
// (Xvfb, no window manager) and keys typed into it by xdotool, so that they
// come from the X server as a keyboard's and a USB scanner's do, not from
// QTest. The tests run only on the xcb platform with xdotool installed:
//   QT_QPA_PLATFORM=xcb xvfb-run -a ./app/tests/quorvane_tests --gtest_filter='*X11*'
#pragma once

#include "pos_counter_support.h"
#include "presentation/widgets/common/scan_burst.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

#define SKIP_UNLESS_ON_X11()                                                                                 \
    if (QGuiApplication::platformName() != QStringLiteral("xcb") || xdotoolPath.isEmpty())                   \
    GTEST_SKIP() << "needs the xcb platform (Xvfb) and xdotool"

namespace tamvoria::test {

class CounterOnX11 : public CounterTest {
  protected:
    bool xdotool(const QStringList& arguments) {
        QProcess process;
        process.start(xdotoolPath, arguments);
        // The window must keep turning its event loop while the keys arrive.
        const bool done = waitUntil([&] { return process.state() == QProcess::NotRunning; }, 20000);
        return done && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }
    bool key(const QString& name) { return xdotool({QStringLiteral("key"), name}); }
    // Typed as a USB scanner types: a few milliseconds between the keys.
    bool typed(const QString& text) {
        return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("8"), text});
    }
    // Typed as a person types: a key every 150 ms (a scanner's run into a number
    // field is no number; xdotool waits half its delay after a press and half
    // after the release). An X server starved on a busy machine may stamp keys that waited in its
    // queue with one time, which is a scanner's pace to the program: the keys
    // are typed again over the first ones until the server's stamps keep a
    // person's pace, as a person's do.
    bool typedByHand(const QString& text) {
        struct Stamps final : QObject {
            QList<quint64> times;
            bool eventFilter(QObject* watched, QEvent* e) override {
                // One press may reach the focused field more than once (a
                // guard hands it on): the server's time tells presses apart.
                if (e->type() == QEvent::KeyPress && watched == QApplication::focusWidget()) {
                    const quint64 at = static_cast<QKeyEvent*>(e)->timestamp();
                    if (times.isEmpty() || times.back() != at)
                        times << at;
                }
                return false;
            }
        };
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (attempt > 0 && !xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")}))
                return false;
            Stamps stamps;
            qApp->installEventFilter(&stamps);
            const bool typed =
                xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("300"), text});
            qApp->removeEventFilter(&stamps);
            if (!typed)
                return false;
            bool personsPace = true;
            for (qsizetype i = 1; i < stamps.times.size(); ++i)
                personsPace = personsPace && stamps.times[i] - stamps.times[i - 1] > quint64(ScanBurst::kPaceMs);
            if (personsPace)
                return true;
        }
        return false;
    }
    // The X server's keyboard on the application's window, as a first click would put it.
    bool keysToTheWindow() {
        return xdotool(
            {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window->winId())});
    }
    // The window of that name is shown and has the keys (a person types after it shows).
    bool inFront(const char* name) {
        return waitUntil([&] {
            QWidget* w = shown(QString::fromLatin1(name));
            return w && QApplication::activeWindow() == w;
        });
    }
    // The question of that name is in front and has stood long enough to
    // take a key as its answer.
    bool settledInFront(const char* name) {
        return inFront(name) && waitUntil(
                                    [&] {
                                        QWidget* w = shown(QString::fromLatin1(name));
                                        return w && w->property("settled").toBool();
                                    },
                                    20000);
    }
    // The widget of that name has the keys.
    bool keysOn(const char* name) {
        return waitUntil([&] {
            QWidget* w = QApplication::focusWidget();
            return w && w->objectName() == QString::fromLatin1(name);
        });
    }
    // Every event the X server sent before now has come through: a Shift
    // pressed and let go after them is waited for, as they arrive in order.
    bool xEventsDelivered() {
        struct ShiftSeen : QObject {
            bool seen = false;
            bool eventFilter(QObject*, QEvent* e) override {
                seen = seen || (e->type() == QEvent::KeyRelease &&
                                static_cast<QKeyEvent*>(e)->key() == Qt::Key_Shift);
                return false;
            }
        } filter;
        qApp->installEventFilter(&filter);
        const bool seen = key(QStringLiteral("shift")) && waitUntil([&] { return filter.seen; });
        qApp->removeEventFilter(&filter);
        settle();
        return seen;
    }
    bool backAtTheCounter() {
        return waitUntil(
            [&] { return QApplication::activeWindow() == window.get() && scanner()->hasFocus(); });
    }
    // Tab pressed until the widget of that name has the focus; false when it
    // never does (or a Tab moves the focus nowhere).
    bool tabTo(const char* name, int most = 30) {
        const auto there = [&] {
            QWidget* w = QApplication::focusWidget();
            return w && w->objectName() == QString::fromLatin1(name);
        };
        for (int i = 0; i < most && !there(); ++i) {
            const QPointer<QWidget> before = QApplication::focusWidget();
            if (!key(QStringLiteral("Tab")))
                return false;
            // The next Tab only once this one has moved the focus.
            if (!waitUntil([&] { return QApplication::focusWidget() != before.data(); }))
                return false;
        }
        return there();
    }

    // Cash shifts of the company file not closed yet.
    int openShifts() {
        AllowDatabaseOnUiThread checking;
        return int(db().select(QStringLiteral("SELECT COUNT(*) FROM cash_shifts WHERE closed_at IS NULL"))
                       .at(0)
                       .at(0)
                       .toInt());
    }

    QString xdotoolPath = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
};

} // namespace tamvoria::test
