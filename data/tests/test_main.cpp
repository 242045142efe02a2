// Test entry: a core application for queued signals, Qt's test-mode folders so
// nothing touches the real home folder, and a pinned time zone and locale.
#include <QCoreApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

int main(int argc, char** argv) {
    setenv("TZ", "Africa/Khartoum", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    tzset();
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
