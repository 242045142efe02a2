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

#include <array>

namespace tamvoria::test {

// One way a screenshot series looks: language, theme, window size, and the
// suffix of its file names ("desktop_ar", "phone_dark_en").
struct ScreenshotLook {
    QLocale locale;
    AppThemePreference theme;
    QSize size;
    const char* suffix;
};

// The five looks a screen's series is usually taken in: both languages on a
// desktop, dark Arabic on a desktop, and a phone in each language.
inline const std::array<ScreenshotLook, 5>& desktopAndPhoneLooks() {
    static const std::array<ScreenshotLook, 5> looks{{
        {QLocale(QLocale::Arabic), AppThemePreference::light, {1280, 760}, "desktop_ar"},
        {QLocale(QLocale::English), AppThemePreference::light, {1280, 760}, "desktop_en"},
        {QLocale(QLocale::Arabic), AppThemePreference::dark, {1280, 760}, "desktop_dark_ar"},
        {QLocale(QLocale::Arabic), AppThemePreference::light, {400, 820}, "phone_ar"},
        {QLocale(QLocale::English), AppThemePreference::dark, {400, 820}, "phone_dark_en"},
    }};
    return looks;
}

// Both languages, light and dark, at whatever width the series sets
// (suffixes "ar", "en", "dark_ar", "dark_en").
inline const std::array<ScreenshotLook, 4>& languageAndThemeLooks() {
    static const std::array<ScreenshotLook, 4> looks{{
        {QLocale(QLocale::Arabic), AppThemePreference::light, {}, "ar"},
        {QLocale(QLocale::English), AppThemePreference::light, {}, "en"},
        {QLocale(QLocale::Arabic), AppThemePreference::dark, {}, "dark_ar"},
        {QLocale(QLocale::English), AppThemePreference::dark, {}, "dark_en"},
    }};
    return looks;
}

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
