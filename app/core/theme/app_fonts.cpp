// Registration of the shipped fonts and the sizes and weights of the text styles.
#include "core/theme/app_fonts.h"

#include "core/utils/app_logger.h"

#include <QFontDatabase>

#include <array>
#include <mutex>

namespace tamvoria {

namespace app_fonts_detail {

// Registers the six embedded font files with Qt and builds a QFont for each text style. The
// TextStyle value is the index into kStyles, so the rows there must stay in the enum's order.
// font() only names the families and doesn't register them, so ensureLoaded() has to run before
// text is drawn with the shipped files.
struct StyleSpec {
    int pixelSize;
    QFont::Weight weight;
};

// Sizes and weights of the design system's type scale.
constexpr std::array<StyleSpec, textStyleCount> kStyles = {{
    {57, QFont::Normal},
    {45, QFont::Normal},
    {36, QFont::Normal}, // display
    {32, QFont::Normal},
    {28, QFont::Normal},
    {24, QFont::Normal}, // headline
    {22, QFont::Normal},
    {16, QFont::Medium},
    {14, QFont::Medium}, // title
    {16, QFont::Normal},
    {14, QFont::Normal},
    {12, QFont::Normal}, // body
    {14, QFont::Medium},
    {12, QFont::Medium},
    {11, QFont::Medium}, // label
}};

constexpr std::array<const char*, 6> kFiles = {
    ":/assets/fonts/IBMPlexSansArabic/IBMPlexSansArabic-Regular.ttf",
    ":/assets/fonts/IBMPlexSansArabic/IBMPlexSansArabic-Medium.ttf",
    ":/assets/fonts/IBMPlexSansArabic/IBMPlexSansArabic-SemiBold.ttf",
    ":/assets/fonts/IBMPlexSansArabic/IBMPlexSansArabic-Bold.ttf",
    ":/assets/fonts/Cairo/Cairo-Regular.ttf",
    ":/assets/fonts/Cairo/Cairo-Bold.ttf",
};

} // namespace app_fonts_detail

bool AppFonts::ensureLoaded() {
    static std::once_flag once;
    static bool allLoaded = true;
    // The files are tried once per process. A failed file is logged and the loop goes on, so the
    // other fonts still register, and later calls return the same stored result without a retry.
    std::call_once(once, [] {
        for (const char* file : app_fonts_detail::kFiles) {
            if (QFontDatabase::addApplicationFont(QString::fromLatin1(file)) < 0) {
                allLoaded = false;
                AppLogger::e(
                    QStringLiteral("Font file could not be registered: %1").arg(QLatin1String(file)));
            }
        }
    });
    return allLoaded;
}

QString AppFonts::primaryFamily() {
    return QStringLiteral("IBM Plex Sans Arabic");
}

QString AppFonts::fallbackFamily() {
    return QStringLiteral("Cairo");
}

QStringList AppFonts::families() {
    return {primaryFamily(), fallbackFamily()};
}

QFont AppFonts::font(TextStyle style) {
    // bodyMedium, for example, is enumerator 10 and picks the row {14, QFont::Normal}. Inserting a
    // style in the enum without a row at the same place shifts all the styles after it.
    const auto& spec = app_fonts_detail::kStyles[static_cast<size_t>(style)];
    QFont f;
    f.setFamilies(families());
    f.setPixelSize(spec.pixelSize);
    f.setWeight(spec.weight);
    f.setKerning(true);
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    f.setFeature(QFont::Tag("tnum"), 1);
#endif
    return f;
}

} // namespace tamvoria
