// Helpers of the backup and data-package tests: whole-file reads and writes,
// the trace log's text, a company file with rows in every transfer table, and
// a table's rows with their stored types for comparing two files.
#pragma once

#include "app_test_support.h"
#include "connection/native/sqlite_connection.h"
#include "core/services/backup_trace_service.h"
#include "core/services/data_transfer_rows.h"
#include "core/services/data_transfer_service.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace tamvoria::test {

// The transfer's warnings and refusals as the Arabic interface words them.
inline QStringList inArabic(const QList<AppMessage>& messages) {
    return inLanguage(messages, QStringLiteral("ar"));
}
inline std::optional<QString> inArabic(const std::optional<AppMessage>& message) {
    return message ? std::optional(message->in(QStringLiteral("ar"))) : std::nullopt;
}

inline QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

inline QString traceLogText() {
    return QString::fromUtf8(readBytes(BackupTraceService::getLogFilePath()));
}

// Every row of a table, each as its JSON text with stored types kept, sorted.
inline std::vector<std::string> tableRows(AppDatabase& db, const QString& table) {
    std::vector<std::string> out;
    db.withConnection([&](SqliteConnection& conn) {
        for (const auto& row : data_transfer::readRows(conn, QStringLiteral("SELECT * FROM ") +
                                                                 data_transfer::quoteIdentifier(table)))
            out.push_back(row.dump());
    });
    std::sort(out.begin(), out.end());
    return out;
}

// `rows` rows in each transfer table, built from the table's own columns:
// a foreign key points at the first row of its table, an integer is 1 (flags
// and dates alike), a real 12.0 + the row number, a text names table, column
// and row. Auto-numbered keys are left to SQLite.
inline void fillTransferTables(AppDatabase& db, int rows = 2) {
    db.transaction([&] {
        db.withConnection([&](SqliteConnection& conn) {
            for (const QString& table : DataTransferService::transferTables()) {
                QHash<QString, QPair<QString, QString>> foreign;
                for (const auto& fk :
                     conn.select(QStringLiteral("SELECT * FROM pragma_foreign_key_list(?)"), {table}))
                    foreign.insert(fk[QStringLiteral("from")].toText(),
                                   {fk[QStringLiteral("table")].toText(), fk[QStringLiteral("to")].toText()});
                for (int n = 1; n <= rows; ++n) {
                    QStringList names;
                    SqlArgs values;
                    for (const auto& col :
                         conn.select(QStringLiteral("SELECT * FROM pragma_table_info(?)"), {table})) {
                        const QString name = col[QStringLiteral("name")].toText();
                        const QString type = col[QStringLiteral("type")].toText().toUpper();
                        if (col[QStringLiteral("pk")].toInt() > 0 && type == QStringLiteral("INTEGER"))
                            continue;
                        names << data_transfer::quoteIdentifier(name);
                        if (foreign.contains(name)) {
                            const auto [ref, to] = foreign.value(name);
                            values.push_back(conn.select(QStringLiteral("SELECT %1 FROM %2 LIMIT 1")
                                                             .arg(data_transfer::quoteIdentifier(to),
                                                                  data_transfer::quoteIdentifier(ref)))
                                                 .at(0)
                                                 .at(0));
                        } else if (type == QStringLiteral("INTEGER")) {
                            values.push_back(qint64(1));
                        } else if (type == QStringLiteral("REAL")) {
                            values.push_back(12.0 + n - 1);
                        } else {
                            values.push_back(QStringLiteral("%1-%2-%3").arg(table, name).arg(n));
                        }
                    }
                    QStringList marks(names.size(), QStringLiteral("?"));
                    conn.execute(
                        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(data_transfer::quoteIdentifier(table), names.join(u','), marks.join(u',')),
                        values);
                }
            }
        });
    });
}

// A company with rows in every transfer table, the second company current,
// and a home folder of its own for the packages and the trace log.
// The two ways a company file is marked read-only: the file itself, or the
// folder it lies in; `writable` gives either back its rights.
struct ReadOnlyMark {
    const char* what;
    QString path;
    QFileDevice::Permissions marked;
};
inline constexpr QFileDevice::Permissions kWritableRights =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
inline std::vector<ReadOnlyMark> readOnlyMarks(const QString& companyFile) {
    return {{"file", companyFile, QFileDevice::ReadOwner},
            {"folder", QFileInfo(companyFile).absolutePath(), QFileDevice::ReadOwner | QFileDevice::ExeOwner}};
}

class TransferCompanyTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        fillTransferTables(*db);
        db->setSetting(QStringLiteral("current_tenant_id"), QStringLiteral("tenants-id-2"));
    }

    // Every transfer table's rows, for "nothing changed".
    static std::map<QString, std::vector<std::string>> snapshot(AppDatabase& on) {
        std::map<QString, std::vector<std::string>> out;
        for (const QString& table : DataTransferService::transferTables())
            out[table] = tableRows(on, table);
        return out;
    }
    static QSet<QString> allSections() {
        QSet<QString> ids;
        for (const auto& s : DataTransferService::sections())
            ids.insert(s.id);
        return ids;
    }
    // The import's refusal, or nothing when it went through.
    static QString importError(const QSet<QString>& sections, const QString& path, AppDatabase& target) {
        try {
            DataTransferService::importFromSource(sections, path, target);
        } catch (const AppException& e) {
            return e.message();
        }
        return {};
    }

    ScopedHome home;
};

} // namespace tamvoria::test
