// The program's home: the set's copy and the device account written with the
// application layer's own services.
#include "program_home.h"

#include "bench_shop.h"
#include "connection/native/sqlite_connection.h"
#include "core/clock.h"
#include "core/platform/ini_preference_store.h"
#include "core/services/backup_service.h"
#include "core/services/offline_auth_service.h"
#include "core/services/pin_hashing.h"
#include "shop_generator.h"

#include <QDateTime>
#include <QDir>

#include <optional>

namespace tamvoria::bench {

namespace {

// Both functions that write preferences go through this path. Its .config part matches the
// XDG_CONFIG_HOME that programEnvironment sets, so the two must change together.
QString programPreferencesPath(const QString& home) {
    return QDir(home).filePath(QStringLiteral(".config/Tamvoria/preferences.ini"));
}

} // namespace

QString shopFileOrSmall(const QString& dataFolder) {
    const QString given = qEnvironmentVariable("TAMVORIA_SHOP_FILE");
    // A variable set to nothing counts as unset; a given path is returned as it stands.
    return given.isEmpty() ? ensureShopFile(dataFolder, shopSizeNamed(QStringLiteral("small")), 1) : given;
}

void setDailyBackupDue(const QString& home, bool due) {
    IniPreferenceStore prefs(programPreferencesPath(home));
    const QString key = QString::fromLatin1(backup_keys::lastAutoAt);
    // Due is expressed by absence: with no last automatic backup time stored, the day's backup
    // still has to run, while the present moment stored marks it as done.
    if (due)
        prefs.remove(key);
    else
        prefs.setString(key, QDateTime::currentDateTime().toString(Qt::ISODateWithMs));
}

QString prepareProgramHome(const QString& setFile, const QString& folder) {
    QDir(folder).removeRecursively();
    // Makes `folder` itself again too, since the removal above took it away; the copy needs
    // Documents to exist.
    QDir().mkpath(QDir(folder).filePath(QStringLiteral("Documents")));
    const QString company = QDir(folder).filePath(QStringLiteral("Documents/pellwick.db"));
    if (!copySetToDisk(setFile, company))
        qFatal("Cannot copy the set into the program's home");
    QString id, name, currency;
    std::optional<QString> nameAr;
    {
        // Read-only and in a block of its own, so this connection is closed before the caller
        // launches the program on the file.
        SqliteConnection c(company, SqliteConnection::Mode::ReadOnly);
        const auto rows =
            c.select(QStringLiteral("SELECT id, company_name, company_name_ar, currency FROM tenants LIMIT 1"));
        // qFatal ends the process, so rows[0] is reached only when a row exists.
        if (rows.empty())
            qFatal("The set has no company");
        id = rows[0].at(0).toText();
        name = rows[0].at(1).toText();
        // A NULL Arabic name leaves the optional empty, which keeps it distinct from an empty
        // text.
        if (!rows[0].at(2).isNull())
            nameAr = rows[0].at(2).toText();
        currency = rows[0].at(3).toText();
    }
    IniPreferenceStore prefs(programPreferencesPath(folder));
    OfflineAuthService accounts(prefs, systemClock(), devicePinHashing());
    accounts.initialize();
    accounts.completeSetup({.companyName = name, .ownerName = QStringLiteral("bench")});
    // The setup above got only names; this hands over the id and currency of the copied row, so
    // account and company file agree.
    accounts.syncTenantFromDatabase(name, nameAr, currency, id);
    return folder;
}

QProcessEnvironment programEnvironment(const QString& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(home).filePath(QStringLiteral(".config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), QDir(home).filePath(QStringLiteral(".local/share")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), QDir(home).filePath(QStringLiteral(".cache")));
    // An inherited value could lead the program to a documents folder outside `home`.
    env.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
    return env;
}

} // namespace tamvoria::bench
