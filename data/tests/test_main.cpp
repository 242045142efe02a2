// Test entry: a core application for queued signals, a private home folder
// (documents, configuration and the temporary folder inside it) with Qt's
// test-mode folders on top, and a pinned time zone and locale.
#include "private_test_home.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

int main(int argc, char** argv) {
    static const tamvoria::testing::PrivateTestHome home("tamvoria-data-tests");
    setenv("TZ", "Africa/Khartoum", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    tzset();
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
