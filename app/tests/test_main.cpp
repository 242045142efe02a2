// Test entry of the application layer: a widgets application on the offscreen
// platform, Qt's test-mode folders so nothing touches the real home folder, and
// a pinned time zone and locale. Each run gets a temporary folder of its own,
// because several tests check that nothing is left behind in it. The
// application marks each event delivery for the UI-thread database check.
#include "ui_thread_check.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

int main(int argc, char** argv) {
    setenv("TZ", "Africa/Khartoum", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    tzset();
    // Removed after everything else, objects that live to the end included.
    static struct RunTemp {
        char path[32] = "/tmp/quorvane-tests-XXXXXX";
        bool made = mkdtemp(path) != nullptr;
        ~RunTemp() {
            if (made)
                QDir(QString::fromLocal8Bit(path)).removeRecursively();
        }
    } runTemp;
    if (runTemp.made)
        setenv("TMPDIR", runTemp.path, 1);
    QStandardPaths::setTestModeEnabled(true);
    tamvoria::test::CheckedTestApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quorvane_tests"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
