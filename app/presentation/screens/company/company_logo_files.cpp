// Writing, recognising and deleting the company logo's files.
#include "presentation/screens/company/company_logo_files.h"

#include "core/services/pdf_service/pdf_logo.h"
#include "core/utils/app_errors.h"
#include "core/utils/app_logger.h"
#include "core/utils/friendly_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QStandardPaths>
#include <QUuid>

namespace tamvoria {

namespace company_logo_detail {

// Gives a picked picture a copy of its own in the logo folder and later reads or deletes that
// copy. storePickedLogo checks, decodes, shrinks and writes, then returns the new path;
// deleteStoredLogo acts on a path only after isStoredLogoFile accepts it.
constexpr int kMaxSide = 512;
constexpr int kQuality = 85;
constexpr qint64 kMaxSourceBytes = 20 * 1024 * 1024;

} // namespace company_logo_detail

QString companyLogoFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/logos");
}

QString storePickedLogo(const QString& source) {
    using namespace company_logo_detail;
    // Size is checked before decoding; the limit is 20,971,520 bytes.
    const QFileInfo picked(source);
    if (!picked.isFile() || picked.size() > kMaxSourceBytes)
        throw AppException(QStringLiteral("Not a picture file: ") + source);
    QImageReader reader(source);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Scaling while decoding avoids holding the full picture where the format supports it: 2000 x
    // 1000 becomes 512 x 256. Smaller pictures are not enlarged.
    if (size.isValid() && (size.width() > kMaxSide || size.height() > kMaxSide))
        reader.setScaledSize(size.scaled(kMaxSide, kMaxSide, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull())
        throw AppException(QStringLiteral("Not a picture: ") + reader.errorString());
    // Catches formats whose size wasn't known before reading.
    if (image.width() > kMaxSide || image.height() > kMaxSide)
        image = image.scaled(kMaxSide, kMaxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QString folder = companyLogoFolder();
    if (!QDir().mkpath(folder))
        throw FileAccessError(QStringLiteral("Cannot create ") + folder, folder);
    const QString suffix = picked.suffix();
    const QString target = folder + QStringLiteral("/logo_") + QUuid::createUuid().toString(QUuid::WithoutBraces) +
                           (suffix.isEmpty() ? QString() : u'.' + suffix);
    // In the picked file's own format (a file without an extension as PNG).
    QImageWriter writer(target, suffix.isEmpty() ? QByteArray("png") : reader.format());
    writer.setQuality(kQuality);
    if (!writer.write(image)) {
        // A failed write leaves no partial file behind.
        QFile::remove(target);
        throw FileAccessError(QStringLiteral("Cannot write the logo: ") + writer.errorString(), target);
    }
    return target;
}

// Canonical paths resolve ".." and links, so the real folders are compared, not their spelling.
bool isStoredLogoFile(const QString& path) {
    const QFileInfo file(path);
    return file.fileName().startsWith(QStringLiteral("logo_")) &&
           QDir(file.absolutePath()).canonicalPath() == QDir(companyLogoFolder()).canonicalPath() &&
           !file.isSymLink();
}

// Doesn't throw when the removal fails: the reason is logged and the caller carries on.
void deleteStoredLogo(const std::optional<QString>& path) {
    if (!path || path->isEmpty() || !QFileInfo::exists(*path) || !isStoredLogoFile(*path))
        return;
    QFile file(*path);
    if (!file.remove())
        AppLogger::d(QStringLiteral("Error deleting old logo: ") + friendlyError(FileAccessError(file.errorString(), *path)));
}

std::optional<QImage> readLogoPicture(const std::optional<QString>& path) {
    if (!path || path->isEmpty())
        return std::nullopt;
    return loadPdfLogo(path, PdfLogoLimits{.embeddedSide = 360});
}

} // namespace tamvoria
