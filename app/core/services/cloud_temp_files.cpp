// Safe names and private files for the cloud's temporary copies.
#include "core/services/cloud_temp_files.h"

#include "core/utils/app_errors.h"
#include "core/utils/private_temp_folder.h"

#include <QCryptographicHash>
#include <QFile>

namespace tamvoria {

// "a/b" becomes "a_b_" and 12 hex digits, while "a_b" stays as it is, so the two keep apart. With
// its hash a name can reach 64 + 1 + 12 = 77 characters.
QString safeFileNamePart(const QString& id) {
    constexpr qsizetype kMaxKept = 64;
    QString safe;
    bool changed = id.isEmpty() || id.size() > kMaxKept;
    for (const QChar c : id.left(kMaxKept)) {
        const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                        c == u'.' || c == u'_' || c == u'-';
        safe += ok ? c : u'_';
        changed = changed || !ok;
    }
    // The hash covers the whole id, not the part kept, so long ids that share their first 64
    // characters still differ.
    if (changed)
        safe +=
            u'_' + QString::fromLatin1(
                       QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Sha256).toHex().left(12));
    return safe;
}

PrivateTempFolder& cloudSessionFolder() {
    static PrivateTempFolder folder;
    return folder;
}

void writePrivateFile(const QString& path, const QByteArray& bytes) {
    // NewOnly refuses an existing file, so an earlier one must go first.
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw FileAccessError(QStringLiteral("Cannot create %1: %2").arg(path, file.errorString()), path);
    // QFile buffers writes; the flush brings a full disk to light here instead of at close(),
    // which returns nothing.
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw FileAccessError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()), path);
    file.close();
    restrictToOwner(path);
}

} // namespace tamvoria
