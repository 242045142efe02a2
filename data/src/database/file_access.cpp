// The write check of a database file and of its folder.
#include "database/file_access.h"

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace tamvoria {

namespace {

// Writable for the system (a read-only mount or a missing right says no) and,
// when the process owns the entry or has every right, by the owner's own mark.
bool acceptsWrites(const QFileInfo& info) {
    if (!info.isWritable())
        return false;
#ifdef Q_OS_UNIX
    const uid_t me = ::geteuid();
    if (me == 0 || info.ownerId() == me)
        return info.permissions().testFlag(QFileDevice::WriteOwner);
#endif
    return true;
}

} // namespace

bool folderAcceptsWrites(const QString& folder) {
    if (folder.isEmpty())
        return false;
    QFileInfo info(QFileInfo(folder).absoluteFilePath());
    while (!info.exists() && !info.isRoot())
        info = QFileInfo(info.absolutePath());
    return info.isDir() && acceptsWrites(info);
}

bool logHoldsChanges(const QString& path) {
    // A log of its 32-byte header alone holds no commit.
    constexpr qint64 kLogHeaderBytes = 32;
    return QFileInfo(path + QStringLiteral("-wal")).size() > kLogHeaderBytes;
}

DatabaseFileAccess databaseFileAccess(const QString& path) {
    const QFileInfo file(path);
    if (!file.exists())
        return DatabaseFileAccess::missing;
    if (!acceptsWrites(file))
        return DatabaseFileAccess::readOnlyFile;
    if (!acceptsWrites(QFileInfo(file.absolutePath())))
        return DatabaseFileAccess::readOnlyFolder;
    return DatabaseFileAccess::writable;
}

} // namespace tamvoria
