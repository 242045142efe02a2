// The backup trace log: the exact block format, the console echo, and a
// failing write that never reaches the caller.
#include "backup_test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <nlohmann/json.hpp>

namespace tamvoria::test {
namespace backup_trace_tests {

using Json = nlohmann::ordered_json;

// The log's text with each head line's time replaced by "<time>".
QString withoutTimes(const QString& text) {
    // The multiline option lets ^ match at the start of each line, so every block's head is
    // replaced and not only the first. The pattern also fixes the time's form: a head without
    // exactly three millisecond digits stays as it is, and the comparison fails.
    static const QRegularExpression time(QStringLiteral(R"(^\[\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}\] )"),
                                         QRegularExpression::MultilineOption);
    return QString(text).replace(time, QStringLiteral("[<time>] "));
}

TEST(BackupTraceServiceTest, WritesEachEntryAsOneBlock) {
    ScopedHome home;
    const QString path = BackupTraceService::getLogFilePath();
    EXPECT_TRUE(path.endsWith(QStringLiteral("/logs/backup_restore_trace.log")));
    EXPECT_TRUE(path.startsWith(home.dir.path()));
    // The logs folder must be absent here, so the records below also prove that it is created on
    // demand.
    ASSERT_FALSE(QFileInfo::exists(QFileInfo(path).absolutePath()));

    LogCapture log;
    // The ordered JSON type keeps keys as inserted. A sorting one would put "selectedSections"
    // before "sourcePath" and change the expected text.
    BackupTraceService::record(trace_events::importStarted, Json{{"sourcePath", "/tmp/a.json"},
                                                                 {"selectedSections", {"company", "sales"}}});
    BackupTraceService::record(trace_events::exportCanceled, Json::object()); // empty details: no line
    // The exception's message becomes the block's error line, after the details. A null stays
    // written as null, and 12.0 keeps its decimal.
    const QString returned =
        BackupTraceService::recordError(trace_events::pendingRestoreFailed,
                                        std::make_exception_ptr(AppException(QStringLiteral("disk full"))),
                                        Json{{"metadata", nullptr}, {"price", 12.0}});
    // Scope and message are passed directly here, without an event. With no error given, the block
    // goes straight from its head to the stack trace.
    BackupTraceService::logError(QStringLiteral("settings.blocking_dialog"),
                                 QStringLiteral("Blocking settings operation failed"),
                                 {.error = std::nullopt, .stackTrace = QStringLiteral("#0 main\n#1 start")});
    EXPECT_EQ(returned, path);

    // Comparing the whole text also fixes the order of the blocks and the blank line that ends
    // each one, the last included.
    EXPECT_EQ(withoutTimes(traceLogText()),
              QStringLiteral(
                  "[<time>] [INFO] [data_transfer.import] Starting import from source\n"
                  "details: {\"sourcePath\":\"/tmp/a.json\",\"selectedSections\":[\"company\",\"sales\"]}\n"
                  "\n"
                  "[<time>] [WARN] [data_transfer.export] Data package export was canceled by the user\n"
                  "\n"
                  "[<time>] [ERROR] [database_restore.startup] Pending restore failed during startup\n"
                  "details: {\"metadata\":null,\"price\":12.0}\n"
                  "error: disk full\n"
                  "\n"
                  "[<time>] [ERROR] [settings.blocking_dialog] Blocking settings operation failed\n"
                  "stackTrace: #0 main\n#1 start\n"
                  "\n"));

    // Echoed to the console: scope and message, the details or the error attached.
    ASSERT_EQ(log.entries.size(), 4u);
    EXPECT_EQ(log.entries[0].level, LogLevel::Info);
    EXPECT_EQ(log.entries[0].message, QStringLiteral("[data_transfer.import] Starting import from source"));
    // With no error to attach, the echo carries the details in the same JSON text as the log.
    EXPECT_EQ(
        log.entries[0].error,
        QStringLiteral("{\"sourcePath\":\"/tmp/a.json\",\"selectedSections\":[\"company\",\"sales\"]}"));
    EXPECT_EQ(log.entries[1].level, LogLevel::Warning);
    EXPECT_EQ(log.entries[2].level, LogLevel::Error);
    // This entry had both details and an error; the echo attaches the error alone.
    EXPECT_EQ(log.entries[2].error, QStringLiteral("disk full"));
}

TEST(BackupTraceServiceTest, AFailedWriteIsLoggedAndSwallowed) {
    ScopedHome home;
    const QString path = BackupTraceService::getLogFilePath();
    // The folder that should hold the log is a file: nothing can be written.
    const QString logs = QFileInfo(path).absolutePath();
    // Only the parent is made, which leaves the folder's own path free to be taken by a plain
    // file.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(logs).absolutePath()));
    writeBytes(logs, "not a folder");

    LogCapture log;
    EXPECT_NO_THROW(BackupTraceService::record(trace_events::exportStarted, Json{{"outputPath", "/x"}}));
    // Even with a null exception and nothing written, the caller still gets the log's path.
    EXPECT_EQ(BackupTraceService::recordError(trace_events::importFailed, nullptr), path);
    // The first record gives its echo and then the report of the failed write, so the report is at
    // index 1. Stopping on fewer entries keeps the indexing below in range.
    ASSERT_GE(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[1].level, LogLevel::Error);
    EXPECT_EQ(log.entries[1].message, QStringLiteral("Failed to write the backup trace log"));
    EXPECT_TRUE(log.entries[1].error->contains(logs));
}

} // namespace backup_trace_tests
} // namespace tamvoria::test
