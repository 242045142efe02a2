// A window's picture with a sheet or dialog of its own (a window apart)
// drawn where it stands over it, for a person to look at.
#pragma once

#include "screenshot_support.h"

#include <QPainter>
#include <QWidget>

namespace tamvoria::test {

inline QString shootWindowWith(QWidget* window, QWidget* over, const QString& scene) {
    QImage image = window->grab().toImage();
    QPainter painter(&image);
    painter.drawPixmap(window->mapFromGlobal(over->mapToGlobal(QPoint())), over->grab());
    painter.end();
    return saveScreenshot(image, scene);
}

} // namespace tamvoria::test
