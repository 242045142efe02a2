// Logo reading: the type is decided from the file's content, not its name, and
// the picture's size is read from its header before anything is decoded, so a
// huge or disguised file never reaches the decoder.
#include "core/services/pdf_service/pdf_logo.h"

#include "core/utils/app_logger.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace tamvoria {

namespace pdf_logo_detail {

bool knownPictureType(const QByteArray& format) {
    static const QList<QByteArray> known = {"png", "jpeg", "jpg", "bmp", "gif", "webp"};
    return known.contains(format.toLower());
}

std::optional<QImage> refuse(const QString& path, const QString& why) {
    AppLogger::w(QStringLiteral("Logo not used: ") + path, why);
    return std::nullopt;
}

} // namespace pdf_logo_detail

std::optional<QImage> loadPdfLogo(const std::optional<QString>& path, const PdfLogoLimits& limits) {
    using namespace pdf_logo_detail;
    if (!path || path->isEmpty())
        return std::nullopt;
    const QFileInfo info(*path);
    if (!info.exists())
        return std::nullopt;
    if (!info.isFile())
        return refuse(*path, QStringLiteral("not a regular file"));
    if (info.size() > limits.maxFileBytes)
        return refuse(*path, QStringLiteral("larger than %1 bytes").arg(limits.maxFileBytes));

    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(*path, file.errorString());
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    if (!knownPictureType(reader.format()))
        return refuse(*path, QStringLiteral("not a picture of a known type"));
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > limits.maxSide || size.height() > limits.maxSide)
        return refuse(*path, QStringLiteral("picture too large or without size"));
    QImage image = reader.read();
    if (image.isNull())
        return refuse(*path, reader.errorString());
    if (image.width() > limits.embeddedSide || image.height() > limits.embeddedSide)
        image = image.scaled(limits.embeddedSide, limits.embeddedSide, Qt::KeepAspectRatio,
                             Qt::SmoothTransformation);
    return image;
}

} // namespace tamvoria
