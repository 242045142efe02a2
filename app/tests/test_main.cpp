// Test entry of the application layer: a widgets application on the offscreen
// platform, a private home folder (documents, configuration, data and the
// temporary folder inside it, made before Qt reads any of them) with Qt's
// test-mode folders on top, and a pinned time zone and locale. Each run gets
// a temporary folder of its own, because several tests check that nothing is
// left behind in it. The application marks each event delivery for the
// UI-thread database check.
#include "private_test_home.h"
#include "ui_thread_check.h"

#include "presentation/widgets/common/number_field_guard.h"

#include <QApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

int main(int argc, char** argv) {
    // Removed after everything else, objects that live to the end included.
    static const tamvoria::testing::PrivateTestHome home("quorvane-tests");
    setenv("TZ", "Africa/Khartoum", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    tzset();
    QStandardPaths::setTestModeEnabled(true);
    tamvoria::test::CheckedTestApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quorvane_tests"));
    // As the program has it from its start: no test meets a number field without it.
    tamvoria::NumberFieldGuard::install();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
