// The counter on a real X11 display: the window shown under Xvfb and a USB
// scanner's bursts typed into it by xdotool (keyboard events from the X
// server, not from QTest), with and without Return. Runs only on the xcb
// platform with xdotool installed:
//   QT_QPA_PLATFORM=xcb xvfb-run -a ./app/tests/quorvane_tests --gtest_filter='CounterX11*'
#include "pos_counter_support.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

namespace tamvoria::test {
namespace pos_counter_x11_tests {

class CounterX11Test : public CounterTest {
  protected:
    bool xdotool(const QStringList& arguments) {
        QProcess process;
        process.start(xdotoolPath, arguments);
        // The window must keep turning its event loop while the keys arrive.
        const bool done = waitUntil([&] { return process.state() == QProcess::NotRunning; }, 20000);
        return done && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }
    QString xdotoolPath = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
};

TEST_F(CounterX11Test, BurstsTypedIntoTheRunningWindowAddTheScannedProducts) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb") || xdotoolPath.isEmpty())
        GTEST_SKIP() << "needs the xcb platform (Xvfb) and xdotool";
    auto tea = stocked(QStringLiteral("Tea"), 10, 50, 0, 0, {.barcode = QStringLiteral("6001")});
    auto water = withPack(QStringLiteral("Water"), 2.5, 300, QStringLiteral("7001"), QStringLiteral("7012"));
    openCounter();
    const QString window = QString::number(this->window->winId());
    ASSERT_TRUE(xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}));
    ASSERT_TRUE(waitUntil([&] { return scanner()->hasFocus(); }));
    // A scanner that ends with Return, then one that does not.
    ASSERT_TRUE(xdotool(
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("8"), QStringLiteral("6001\n")}));
    ASSERT_TRUE(waitUntil([&] { return quantityOf(tea->id + u'|') == 1.0; }));
    ASSERT_TRUE(xdotool(
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("8"), QStringLiteral("7012")}));
    ASSERT_TRUE(waitUntil([&] { return quantityOf(water->id + QStringLiteral("|carton")) == 1.0; }));
    EXPECT_EQ(counter()->lookupCount(), 2);
    // The cart keys from the real keyboard: "+" on the last line, then F12.
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("plus")}));
    ASSERT_TRUE(waitUntil([&] { return quantityOf(water->id + QStringLiteral("|carton")) == 2.0; }));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("F12")}));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("checkoutSheet")) != nullptr; }));
    settle();
    shoot(QStringLiteral("pos_x11_after_bursts"));
    EXPECT_TRUE(scanner()->text().isEmpty());
}

} // namespace pos_counter_x11_tests
} // namespace tamvoria::test
