// The screenshots tests write for a person to look at: a widget's picture, or
// an image composed from several, saved as <scene>.png in the build folder's
// screenshot folder, and the looks (language, theme, size) a series is taken in.
#pragma once

#include "core/providers/app_appearance_provider.h"

#include <QDir>
#include <QImage>
#include <QLocale>
#include <QSize>
#include <QWidget>

#include <gtest/gtest.h>

namespace tamvoria::test {

// One way a screenshot series looks: language, theme, window size, and the
// suffix of its file names ("desktop_ar", "phone_dark_en").
struct ScreenshotLook {
    QLocale locale;
    AppThemePreference theme;
    QSize size;
    const char* suffix;
};

// Saves the image as <scene>.png (making the folder when missing); the file's path.
inline QString saveScreenshot(const QImage& image, const QString& scene) {
    const QString dir = QStringLiteral(QUORVANE_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    const QString file = dir + u'/' + scene + QStringLiteral(".png");
    EXPECT_FALSE(image.isNull()) << scene.toStdString();
    EXPECT_TRUE(image.save(file)) << file.toStdString();
    return file;
}

inline QString saveScreenshot(QWidget* widget, const QString& scene) {
    return saveScreenshot(widget->grab().toImage(), scene);
}

} // namespace tamvoria::test
