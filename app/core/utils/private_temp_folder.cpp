// The private temporary folder over QTemporaryDir, which makes it with mkdtemp
// (mode 0700) and removes it recursively.
#include "core/utils/private_temp_folder.h"

#include "core/utils/app_errors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tamvoria {

// Keeps a temporary folder for as long as the object lives and makes owner-only files in it. The
// constructor yields a usable folder or throws, so the other methods use _dir unchecked.
// createEmptyFile narrows the permissions while the file is still empty, before the caller gets
// its path.
PrivateTempFolder::PrivateTempFolder()
    : _dir(std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tamvoria-private-XXXXXX"))) {
    if (!_dir->isValid())
        throw FileAccessError(
            QStringLiteral("Cannot create a private temporary folder: %1").arg(_dir->errorString()),
            QDir::tempPath());
    QFile::setPermissions(_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Defined here because destroying _dir needs the complete QTemporaryDir type.
PrivateTempFolder::~PrivateTempFolder() = default;

QString PrivateTempFolder::path() const {
    return _dir->path();
}

QString PrivateTempFolder::filePath(const QString& name) const {
    return _dir->filePath(name);
}

QString PrivateTempFolder::createEmptyFile(const QString& name) const {
    const QString file = filePath(name);
    QFile f(file);
    // NewOnly makes the open fail when the name is taken, so an existing file is never emptied or
    // reused.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::NewOnly))
        throw FileAccessError(QStringLiteral("Cannot create %1: %2").arg(file, f.errorString()), file);
    f.close();
    restrictToOwner(file);
    return file;
}

void restrictToOwner(const QString& path) {
    if (!QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner))
        throw FileAccessError(QStringLiteral("Cannot restrict the permissions of %1").arg(path), path);
}

} // namespace tamvoria
