// Local backups: names, folders, timing, rotation, the meta record and the
// order of a restore. The copy, the inspection and the file swap themselves
// belong to the database layer.
#include "core/services/backup_service.h"
#include "core/bounded_json.h"

#include "core/models/local_account.h"
#include "core/platform/preference_store.h"
#include "core/services/backup_leftovers.h"
#include "core/services/backup_trace_service.h"
#include "core/services/offline_auth_service.h"
#include "core/utils/app_errors.h"
#include "core/utils/app_logger.h"
#include "core/utils/file_replace.h"
#include "database/app_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <nlohmann/json.hpp>

#include <sqlite3.h>

#include <cmath>
#include <filesystem>

namespace tamvoria {

namespace backup_service_detail {

using Json = nlohmann::ordered_json;

// The long long factor keeps the arithmetic in 64 bits; the result is 86,400,000 ms.
constexpr qint64 kAutoBackupIntervalMs = 24LL * 3600 * 1000;
constexpr qint64 kExternalReminderMs = 7LL * 24 * 3600 * 1000;
constexpr int kAutoBackupsKept = 14;

// Keys that begin with one of these belong to the device. They are left out of the meta record and
// survive a restore, so a backup does not carry its own times or another device's identity along.
const char* const kDeviceBoundPrefixes[] = {"tamvoria_device_", "backup_", "cloud_", "viewer_"};

std::string utf8(const QString& s) {
    return s.toStdString();
}

QString text(const Json& j) {
    return QString::fromStdString(j.get<std::string>());
}

// One preference as the meta record keeps it: {"t": letter, "v": value}.
Json encodePreference(const PreferenceValue& value) {
    // The letter keeps the type apart from the JSON value, so that a whole-numbered double is not
    // read back as an integer. decodePreference has to know each letter written here; a new kind
    // needs a case in both.
    switch (kindOf(value)) {
    case PreferenceKind::String:
        return Json{{"t", "s"}, {"v", utf8(std::get<QString>(value))}};
    case PreferenceKind::Bool:
        return Json{{"t", "b"}, {"v", std::get<bool>(value)}};
    case PreferenceKind::Int:
        return Json{{"t", "i"}, {"v", std::get<qint64>(value)}};
    case PreferenceKind::Double:
        return Json{{"t", "d"}, {"v", std::get<double>(value)}};
    case PreferenceKind::StringList: {
        Json list = Json::array();
        for (const QString& s : std::get<QStringList>(value))
            list.push_back(utf8(s));
        return Json{{"t", "l"}, {"v", list}};
    }
    }
    return Json();
}

// The value a backup member stands for, by its letter; none for an unknown
// letter or a value that does not fit it (such a member is skipped).
std::optional<PreferenceValue> decodePreference(const Json& member) {
    // The member comes from a file, so its shape is checked before its parts are read; a get on
    // the wrong type would throw and end the restore instead of skipping one member.
    if (!member.is_object() || !member.contains("t") || !member["t"].is_string() || !member.contains("v"))
        return std::nullopt;
    const std::string letter = member["t"].get<std::string>();
    const Json& v = member["v"];
    if (letter == "s" && v.is_string())
        return PreferenceValue(text(v));
    if (letter == "b" && v.is_boolean())
        return PreferenceValue(v.get<bool>());
    if (letter == "i" && v.is_number_integer())
        return PreferenceValue(static_cast<qint64>(v.get<qint64>()));
    // An integer that was written as a float is cut toward zero: 3.9 gives 3 and -3.9 gives -3.
    // The bound lies just under the largest qint64, about 9.22e18, because converting a larger
    // double is undefined.
    if (letter == "i" && v.is_number_float() && std::fabs(v.get<double>()) < 9.2e18)
        return PreferenceValue(static_cast<qint64>(std::trunc(v.get<double>())));
    // Integers are accepted too, so a double stored as 5 comes back as 5.0.
    if (letter == "d" && v.is_number())
        return PreferenceValue(v.get<double>());
    if (letter == "l" && v.is_array()) {
        QStringList list;
        for (const Json& item : v) {
            // One item that is not a string rejects the whole list; a shortened list would pass
            // for a complete one.
            if (!item.is_string())
                return std::nullopt;
            list << text(item);
        }
        return PreferenceValue(list);
    }
    return std::nullopt;
}

// The id and name of the local account's company. A record that cannot be
// read must not stop the backups: the meta record then names no company.
std::pair<Json, Json> tenantIdAndName(const PreferenceStore& prefs) {
    // An absent record gives two nulls without a log line, while one that cannot be read also
    // gives two nulls but is logged.
    try {
        const auto stored = prefs.getString(QString::fromLatin1(account_keys::tenantData));
        if (!stored)
            return {nullptr, nullptr};
        const Json tenant = parseBoundedJsonOrThrow(utf8(*stored));
        if (!tenant.is_object())
            throw AppException(QStringLiteral("The company record is not a JSON object"));
        // Each field is judged alone: a record with a valid id and a numeric name still yields the
        // id, with null for the name.
        const auto field = [&](const char* key) -> Json {
            const auto it = tenant.find(key);
            return it != tenant.end() && it->is_string() ? *it : Json(nullptr);
        };
        return {field("id"), field("name")};
    } catch (const std::exception& e) {
        AppLogger::w(
            QStringLiteral("Backup meta record without company: the local company record is unreadable"), e);
        return {nullptr, nullptr};
    }
}

QString join(const QString& folder, const QString& name) {
    return QDir(folder).filePath(name);
}

} // namespace backup_service_detail

// Returns the short kind that is stored in the preferences; lastAutoBackupFailureReason turns it
// into the text for the user. The folder is tested first, so an unwritable folder is reported as
// such whatever the exception says.
QString backupFailureKind(const std::exception_ptr& failure, const QString& folder) {
    if (!folderAcceptsWrites(folder))
        return QStringLiteral("folder");
    try {
        // Rethrowing is the way to get at the type behind an exception_ptr. The final catch-all
        // keeps the exception from leaving this function, and the kind is then "other".
        std::rethrow_exception(failure);
    } catch (const DatabaseError& e) {
        // A full disk can show up in SQLite while the copy is written or in a file operation
        // around it, so both error types are looked at.
        if (e.primaryCode() == SQLITE_FULL)
            return QStringLiteral("full");
    } catch (const std::filesystem::filesystem_error& e) {
        if (e.code() == std::errc::no_space_on_device)
            return QStringLiteral("full");
    } catch (...) {
    }
    return QStringLiteral("other");
}

using backup_service_detail::Json;

// buildMeta and applyPreferences both ask this, so a device key found in a backup's record is
// ignored even if it was written there. The comparison is case-sensitive and looks at the start of
// the key only.
bool isDeviceBoundPreference(const QString& key) {
    for (const char* prefix : backup_service_detail::kDeviceBoundPrefixes)
        if (key.startsWith(QLatin1String(prefix)))
            return true;
    return false;
}

// Empty for a file that can be written; refuseWritesToReadOnlyCompany asks for the text only after
// it has found that writes are refused.
QString readOnlyCompanyReason(DatabaseFileAccess access) {
    if (access == DatabaseFileAccess::readOnlyFolder)
        return QStringLiteral("لا يمكن حفظ أي تغيير: مجلد ملف الشركة للقراءة فقط.");
    if (access == DatabaseFileAccess::readOnlyFile)
        return QStringLiteral("لا يمكن حفظ أي تغيير: ملف الشركة للقراءة فقط.");
    return {};
}

std::optional<QString> applicationVersionText() {
    const QString version = QCoreApplication::applicationVersion();
    if (version.isEmpty())
        return std::nullopt;
    return version;
}

BackupService::BackupService(AppDatabase& database, PreferenceStore& prefs, const Clock& clock)
    : _database(database), _prefs(prefs), _clock(clock) {}

// Only works the path out and creates nothing; empty when the system names no documents folder.
// Callers that need a folder go through requireAutoBackupDirectoryPath, which raises an error
// instead.
QString BackupService::autoBackupDirectoryPath() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QString()
                               : backup_service_detail::join(documents, QStringLiteral("tamvoria_backups"));
}

QString BackupService::requireAutoBackupDirectoryPath() {
    const QString folder = autoBackupDirectoryPath();
    if (folder.isEmpty())
        throw FileAccessError(QStringLiteral("No documents folder on this system"));
    return folder;
}

// Unlike the two functions above, this one creates the folder, so even listing the backups brings
// it into being.
QString BackupService::autoBackupDirectory() {
    const QString folder = requireAutoBackupDirectoryPath();
    if (!QDir().mkpath(folder))
        throw FileAccessError(QStringLiteral("Cannot create the folder %1").arg(folder), folder);
    return folder;
}

// 5 March 2024, 14:07:09 with the tag "_auto" gives "tamvoria_2024-03-05_14-07-09_auto.tamvoria".
// Hyphens stand in for the colons, which Windows does not allow in file names. The time goes down
// to seconds, so two backups with the same tag in one second share a name. rotateAutoBackups and
// listAutoBackups rely on the tag and the ending.
QString BackupService::fileName(const QDateTime& at, const QString& tag) {
    return QStringLiteral("tamvoria_") + at.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")) + tag +
           QStringLiteral(".tamvoria");
}

// The record that travels inside the backup: when and by which version it was made, whose company
// it is, and the preferences that are not bound to the device. applyPreferences reads the
// preferences back during a restore.
Json BackupService::buildMeta() const {
    using namespace backup_service_detail;
    Json preferences = Json::object();
    for (const QString& key : _prefs.keys()) {
        if (isDeviceBoundPreference(key))
            continue;
        if (const auto value = _prefs.value(key))
            preferences[utf8(key)] = encodePreference(*value);
    }
    const auto [tenantId, companyName] = tenantIdAndName(_prefs);
    const auto version = applicationVersionText();

    Json meta = Json::object();
    meta["format"] = 1;
    meta["createdAt"] = utf8(accountDateTimeText(_clock.now()));
    // A missing version is written as null, so the member is there in every record.
    meta["appVersion"] = version ? Json(utf8(*version)) : Json(nullptr);
    meta["schemaVersion"] = AppDatabase::schemaVersion;
    meta["tenantId"] = tenantId;
    meta["companyName"] = companyName;
    meta["preferences"] = std::move(preferences);
    return meta;
}

// Decides whether the copy may read the file by itself, past the open handle. That needs a real
// file, and either a write-ahead log, where a reader does not block the writer, or a read-only
// database, where nothing is written.
bool BackupService::copiesBesideTheHandle() {
    // A database in memory has no file a second reader could open.
    if (_database.path().isEmpty() || _database.path() == QStringLiteral(":memory:"))
        return false;
    // The handle settles its journal when it opens.
    _database.withConnection([](SqliteConnection&) {});
    return _database.journalMode() == JournalMode::writeAheadLog || _database.readOnly();
}

// An empty progress selects the copy through the handle, even when the file could be read beside
// it. In both cases the meta record is built before the copy begins, so it shows the preferences
// of that moment.
void BackupService::write(const QString& path, const BackupCopyProgress& progress) {
    if (progress && copiesBesideTheHandle())
        writeBackupOf(_database.path(), path, buildMeta(), progress);
    else
        writeBackup(_database, path, buildMeta());
}

// Returns the written path, or none when the last backup is less than a day old. A cancelled copy
// records neither success nor failure; any other failure of the copy is recorded and then thrown
// on to the caller.
std::optional<QString> BackupService::runAutoBackupIfDue(const AutoBackupOptions& options) {
    const QDateTime now = _clock.now();
    if (!options.force) {
        // A last time ahead of the clock (a clock set back) does not hold the
        // backups off until that time comes round again.
        const auto last = lastAutoBackupAt();
        // Last at 10:00 yesterday: at 09:59 today nothing is done, at 10:00 the backup runs. A
        // missing or unreadable last time also means it is due.
        if (last && *last <= now && last->msecsTo(now) < backup_service_detail::kAutoBackupIntervalMs)
            return std::nullopt;
    }
    // The copy makes the folder itself, so that a failed first backup leaves none behind.
    QString path;
    try {
        // Finding the folder belongs inside the try, so a system without a documents folder is
        // recorded as a failed backup too.
        path = backup_service_detail::join(requireAutoBackupDirectoryPath(), fileName(now, QStringLiteral("_auto")));
        write(path, options.progress);
    } catch (const BackupCancelled&) {
        throw; // stopped by quitting: due again at the next start, nothing failed
    } catch (...) {
        // Nobody waits on the automatic backup: its failure is kept where the
        // backup's state is shown, and in the trace, until one succeeds.
        _prefs.setString(QString::fromLatin1(backup_keys::lastAutoFailedAt), accountDateTimeText(_clock.now()));
        // The kind is worked out now, while the folder and the exception are still at hand; later
        // only the stored word is left.
        _prefs.setString(QString::fromLatin1(backup_keys::lastAutoFailedReason),
                         backupFailureKind(std::current_exception(), autoBackupDirectoryPath()));
        BackupTraceService::recordError(trace_events::autoBackupFailed, std::current_exception(),
                                        Json{{"folder", autoBackupDirectoryPath().toStdString()}});
        throw;
    }
    // The failure marks go only after the copy has succeeded, so they stay visible through a run
    // that was not due or was stopped.
    _prefs.remove(QString::fromLatin1(backup_keys::lastAutoFailedAt));
    _prefs.remove(QString::fromLatin1(backup_keys::lastAutoFailedReason));

    // The clock is read again after the copy, so the day counts from its end: a run from 10:00 to
    // 10:02 is due again at 10:02.
    const QString timeText = accountDateTimeText(_clock.now());
    _prefs.setString(QString::fromLatin1(backup_keys::lastAutoAt), timeText);
    _prefs.setString(QString::fromLatin1(backup_keys::lastAt), timeText);
    rotateAutoBackups();
    // The mirror comes last because it copies the finished file, and its ordinary errors are
    // logged inside, so they do not turn a good local backup into a failed one.
    mirror(path, timeText);
    return path;
}

// Newest first, by modification time. Every file with the backup ending is listed, whatever its
// tag, and unfinished copies are left out because their names end differently.
QStringList BackupService::listAutoBackups() const {
    QStringList out;
    const auto entries = QDir(autoBackupDirectory()).entryInfoList(QDir::Files, QDir::Time);
    for (const QFileInfo& entry : entries)
        if (entry.filePath().endsWith(QStringLiteral(".tamvoria")))
            out << entry.absoluteFilePath();
    return out;
}

// Relies on the newest-first order of listAutoBackups: with 16 automatic backups the first 14 stay
// and the two oldest go. Files without "_auto" in the name share the folder but neither count
// toward the 14 nor get removed.
void BackupService::rotateAutoBackups() {
    int kept = 0;
    for (const QString& path : listAutoBackups()) {
        if (!QFileInfo(path).fileName().contains(QStringLiteral("_auto")))
            continue;
        if (kept < backup_service_detail::kAutoBackupsKept) {
            ++kept;
            continue;
        }
        QFile::remove(path); // a file that will not go is tried again at the next rotation
    }
}

void BackupService::mirror(const QString& backupPath, const QString& timeText) {
    QString folder;
    try {
        // Read inside the try, so a stored value of the wrong type is logged like any other mirror
        // error. No folder, or an empty one, means mirroring is switched off.
        folder = mirrorFolder().value_or(QString());
        if (folder.isEmpty())
            return;
        if (!QDir().mkpath(folder))
            throw FileAccessError(QStringLiteral("Cannot create the folder %1").arg(folder), folder);
        copyReplacing(backupPath, backup_service_detail::join(folder, QFileInfo(backupPath).fileName()));
        // Set only after the copy is in place, so a failing mirror does not quiet the reminder for
        // an external backup.
        _prefs.setString(QString::fromLatin1(backup_keys::lastExternalAt), timeText);
    } catch (const std::exception& e) {
        AppLogger::e(QStringLiteral("Mirror backup failed: ") + folder, e);
    }
}

// Writes a backup to a folder the caller names. It counts both as the last backup and as an
// external one, but not as the automatic one, so the daily backup keeps its own rhythm.
QString BackupService::backupToFolder(const QString& folder) {
    // Tested before the copy starts, so the refusal gets its own trace entry and error type and
    // does not surface as a failure midway.
    if (!folderAcceptsWrites(folder)) {
        BackupTraceService::recordRefusal(trace_events::folderBackupRefused,
                                          QStringLiteral("the folder cannot be written"),
                                          Json{{"folder", folder.toStdString()}});
        throw FolderNotWritableError(folder);
    }
    const QString path = backup_service_detail::join(folder, fileName(_clock.now()));
    write(path);
    const QString timeText = accountDateTimeText(_clock.now());
    _prefs.setString(QString::fromLatin1(backup_keys::lastAt), timeText);
    _prefs.setString(QString::fromLatin1(backup_keys::lastExternalAt), timeText);
    return path;
}

void refuseWritesToReadOnlyCompany(const QString& companyFile) {
    // The file's own mark decides, not what the system would allow: a folder
    // that takes writes, or an administrator's account, would let a read-only
    // company be replaced without a word.
    const DatabaseFileAccess access = databaseFileAccess(companyFile);
    if (refusesWrites(access)) {
        AppLogger::w(QStringLiteral("Refused to change a read-only company file: ") + companyFile);
        throw AppMessageError({readOnlyCompanyReason(access)});
    }
}

void BackupService::refuseWhenReadOnly() const {
    refuseWritesToReadOnlyCompany(_database.path());
}

// Writes a tagged copy into the automatic backup folder and returns its path. The read-only check
// comes first because the copy precedes a change to the company file, and that change would be
// refused anyway.
QString BackupService::writeSafetyCopy(const QString& tag) {
    refuseWhenReadOnly();
    // The copy makes the folder itself, so that a failed copy leaves none behind.
    const QString path =
        backup_service_detail::join(requireAutoBackupDirectoryPath(), fileName(_clock.now(), tag));
    write(path);
    return path;
}

BackupInfo BackupService::inspect(const QString& path) {
    return readBackupInfo(path);
}

// Replaces the live company file by the backup and returns the path of the safety copy, empty when
// none was asked for. The order carries the guarantee: inspect, refuse, clean up, copy the present
// state, close, swap, then take over the preferences. An error at one step keeps the later ones
// from running.
QString BackupService::restore(const BackupInfo& info, const RestoreOptions& options) {
    // The file may have changed since it was inspected; what is restored is
    // what passes the inspection now, with its own meta record.
    const Json where{{"backupPath", info.path.toStdString()}};
    BackupInfo current;
    try {
        // Both checks run before anything is touched. A failure here is recorded as a refusal, one
        // in the steps below as a failed restore.
        current = readBackupInfo(info.path);
        refuseWhenReadOnly();
    } catch (...) {
        BackupTraceService::recordRefusal(trace_events::restoreRefused, errorText(std::current_exception()),
                                          where);
        throw;
    }
    try {
        // Leftovers go before the safety copy is written, so the copy of this restore is not among
        // the files being removed.
        removeRestoreLeftovers(_database.path());
        QString safetyPath;
        // A failed safety copy ends the restore here, with the live file still open and unchanged.
        if (options.keepSafetyCopy)
            safetyPath = writeSafetyCopy(QString::fromLatin1(safety_copy_tags::beforeRestore));
        const QString livePath = _database.path();
        // The handle has to let go of the file before the swap: Windows may refuse to replace an
        // open file, and elsewhere the handle would go on using the old one.
        _database.close();
        // A failure here leaves the live file as it was (the swap is one rename);
        // the closed handle opens it again on its next statement.
        replaceDatabaseFile(current.path, livePath);
        // Preferences follow the swap, so a swap that fails leaves the device with its own. They
        // come from the inspection made above, not from the `info` passed in.
        applyPreferences(current.preferences());
        return safetyPath;
    } catch (...) {
        BackupTraceService::recordError(trace_events::restoreFailed, std::current_exception(), where);
        throw;
    }
}

// Replaces the device's preferences with those of the backup, except for the device-bound ones. A
// key the backup does not have is removed, so no setting of the former company is left beside the
// restored data.
void BackupService::applyPreferences(const Json& preferences) {
    // Without preferences in the backup the device keeps its own and only a flag is set for the
    // next start.
    if (preferences.empty()) {
        _prefs.setBool(QString::fromLatin1(backup_keys::alignTenantOnStart), true);
        return;
    }
    // Everything is decoded before anything is removed, so a malformed member
    // cannot leave the device half-way between its own and the backup's values.
    std::vector<std::pair<QString, PreferenceValue>> incoming;
    for (const auto& [key, member] : preferences.items()) {
        const QString name = QString::fromStdString(key);
        if (isDeviceBoundPreference(name))
            continue;
        if (auto value = backup_service_detail::decodePreference(member))
            incoming.emplace_back(name, std::move(*value));
        else
            AppLogger::w(QStringLiteral("Backup preference skipped: ") + name);
    }
    // Device-bound keys are passed over here and in the loop above, so they keep their present
    // values.
    for (const QString& key : _prefs.keys())
        if (!isDeviceBoundPreference(key))
            _prefs.remove(key);
    for (const auto& [key, value] : incoming)
        _prefs.setValue(key, value);
}

// None for a key that is absent, holds another type, or holds text that is no date. Callers treat
// these cases alike, so a damaged time makes a backup due or a reminder appear and does not raise
// an error.
std::optional<QDateTime> BackupService::readDate(const char* key) const {
    try {
        const auto stored = _prefs.getString(QString::fromLatin1(key));
        return stored ? parseAccountDateTime(*stored) : std::nullopt;
    } catch (const PreferenceTypeError&) {
        return std::nullopt;
    }
}

std::optional<QDateTime> BackupService::lastBackupAt() const {
    return readDate(backup_keys::lastAt);
}

std::optional<QDateTime> BackupService::lastAutoBackupAt() const {
    return readDate(backup_keys::lastAutoAt);
}

std::optional<QDateTime> BackupService::lastExternalBackupAt() const {
    return readDate(backup_keys::lastExternalAt);
}

std::optional<QDateTime> BackupService::lastAutoBackupFailedAt() const {
    return readDate(backup_keys::lastAutoFailedAt);
}

// The stored failure time decides whether there is a failure at all; without it the reason is not
// looked at.
std::optional<QString> BackupService::lastAutoBackupFailureReason() const {
    if (!lastAutoBackupFailedAt())
        return std::nullopt;
    const QString kind = _prefs.getString(QString::fromLatin1(backup_keys::lastAutoFailedReason)).value_or(QString());
    if (kind == QStringLiteral("folder"))
        return QStringLiteral("السبب: لا يمكن الكتابة في مجلد النسخ التلقائية.");
    if (kind == QStringLiteral("full"))
        return QStringLiteral("السبب: القرص ممتلئ.");
    if (kind == QStringLiteral("other"))
        return QStringLiteral("السبب: خطأ غير متوقع أثناء النسخ، والتفاصيل في سجل التطبيق.");
    return std::nullopt; // a failure recorded before its reason was kept
}

// Judges by the later of two times: the last external copy on this device's record and the last
// cloud backup.
bool BackupService::needsExternalBackupReminder() const {
    std::optional<QDateTime> judged = lastExternalBackupAt();
    const auto cloud = _prefs.value(QString::fromLatin1(backup_keys::cloudLastBackupTime));
    // The cloud time is a count of milliseconds that may be stored as an integer or as a double.
    // Other types, and doubles too large for a qint64, count as no cloud backup.
    std::optional<qint64> cloudMs;
    if (cloud && kindOf(*cloud) == PreferenceKind::Int)
        cloudMs = std::get<qint64>(*cloud);
    else if (cloud && kindOf(*cloud) == PreferenceKind::Double &&
             std::fabs(std::get<double>(*cloud)) < 9.2e18)
        cloudMs = static_cast<qint64>(std::get<double>(*cloud));
    if (cloudMs) {
        const QDateTime cloudAt = QDateTime::fromMSecsSinceEpoch(*cloudMs);
        if (!judged || cloudAt > *judged)
            judged = cloudAt;
    }
    if (!judged)
        return true;
    // Strictly more than seven days: an external copy exactly 7 days old brings no reminder, one a
    // millisecond older does. A time ahead of the clock gives a negative span and no reminder.
    return judged->msecsTo(_clock.now()) > backup_service_detail::kExternalReminderMs;
}

std::optional<QString> BackupService::mirrorFolder() const {
    return _prefs.getString(QString::fromLatin1(backup_keys::mirrorFolder));
}

// None and an empty text both remove the key, so switching the mirror off leaves no empty entry
// behind.
void BackupService::setMirrorFolder(const std::optional<QString>& folder) {
    if (folder && !folder->isEmpty())
        _prefs.setString(QString::fromLatin1(backup_keys::mirrorFolder), *folder);
    else
        _prefs.remove(QString::fromLatin1(backup_keys::mirrorFolder));
}

} // namespace tamvoria
