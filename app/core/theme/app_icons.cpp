// Drawing the icon font's glyphs into pixmaps.
#include "core/theme/app_icons.h"

#include "core/utils/app_logger.h"

#include <QFontDatabase>
#include <QPainter>

#include <mutex>

namespace tamvoria {

namespace app_icons_detail {

// Keeps the family name of the registered icon font and paints its glyphs into pixmaps and icons.
// ensureLoaded() fills the name once, and pixmap() calls it before drawing, so callers need no
// set-up step. An empty name means that registration failed.
QString& family() {
    static QString name;
    return name;
}

} // namespace app_icons_detail

bool AppIcons::ensureLoaded() {
    static std::once_flag once;
    std::call_once(once, [] {
        const int id = QFontDatabase::addApplicationFont(
            QStringLiteral(":/assets/icons/MaterialIcons/MaterialIcons-Regular.ttf"));
        const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty())
            AppLogger::e(QStringLiteral("The icon font could not be registered"));
        else
            app_icons_detail::family() = families.first();
    });
    return !app_icons_detail::family().isEmpty();
}

QPixmap AppIcons::pixmap(AppIcon icon, int size, const QColor& color, qreal devicePixelRatio) {
    // A 24 px icon at ratio 2.0 gets a pixmap of 48 x 48 device pixels.
    const int device = qRound(size * devicePixelRatio);
    QPixmap pixmap(device, device);
    pixmap.fill(Qt::transparent);
    // Set before the painter opens, so that the font size and the rectangle below count in logical
    // pixels.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // Without the font the caller still gets a transparent pixmap of the full size, so layouts
    // keep their shape.
    if (!ensureLoaded())
        return pixmap;
    QFont font(app_icons_detail::family());
    font.setPixelSize(size);
    font.setStyleStrategy(QFont::NoFontMerging); // a missing glyph stays empty, never a letter
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, QString(QChar(char16_t(icon))));
    return pixmap;
}

QIcon AppIcons::icon(AppIcon icon, int size, const QColor& color) {
    QIcon result;
    result.addPixmap(pixmap(icon, size, color), QIcon::Normal);
    // Alpha 97 of 255 is about 38 % opacity. It replaces whatever alpha the given colour had.
    result.addPixmap(pixmap(icon, size, QColor(color.red(), color.green(), color.blue(), 97)),
                     QIcon::Disabled);
    return result;
}

AppIcon AppIcons::forwardChevron(Qt::LayoutDirection direction) {
    return direction == Qt::RightToLeft ? AppIcon::chevronLeft : AppIcon::chevronRight;
}

AppIcon AppIcons::backArrow(Qt::LayoutDirection direction) {
    return direction == Qt::RightToLeft ? AppIcon::arrowForward : AppIcon::arrowBack;
}

} // namespace tamvoria
