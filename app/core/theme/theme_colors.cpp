// sRGB <-> CIELAB (D65) conversions for the theme's generated colours.
#include "core/theme/theme_colors.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tamvoria {

namespace theme_colors_detail {

struct Lab {
    double l, a, b;
};

constexpr double kXn = 0.95047, kYn = 1.0, kZn = 1.08883;

double toLinear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double fromLinear(double c) {
    return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}

double labF(double t) {
    constexpr double d = 6.0 / 29.0;
    return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29.0;
}

double labFInverse(double t) {
    constexpr double d = 6.0 / 29.0;
    return t > d ? t * t * t : 3 * d * d * (t - 4.0 / 29.0);
}

Lab toLab(const QColor& c) {
    const double r = toLinear(c.redF()), g = toLinear(c.greenF()), b = toLinear(c.blueF());
    const double x = 0.4124564 * r + 0.3575761 * g + 0.1804375 * b;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = 0.0193339 * r + 0.1191920 * g + 0.9503041 * b;
    const double fx = labF(x / kXn), fy = labF(y / kYn), fz = labF(z / kZn);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

// Linear sRGB of a Lab colour; components may fall outside 0..1.
void toLinearRgb(const Lab& lab, double rgb[3]) {
    const double fy = (lab.l + 16) / 116;
    const double x = kXn * labFInverse(fy + lab.a / 500);
    const double y = kYn * labFInverse(fy);
    const double z = kZn * labFInverse(fy - lab.b / 200);
    rgb[0] = 3.2404542 * x - 1.5371385 * y - 0.4985314 * z;
    rgb[1] = -0.9692660 * x + 1.8760108 * y + 0.0415560 * z;
    rgb[2] = 0.0556434 * x - 0.2040259 * y + 1.0572252 * z;
}

bool inGamut(const Lab& lab) {
    double rgb[3];
    toLinearRgb(lab, rgb);
    for (double c : rgb)
        if (c < -1e-9 || c > 1 + 1e-9)
            return false;
    return true;
}

QColor fromLab(const Lab& lab) {
    double rgb[3];
    toLinearRgb(lab, rgb);
    auto channel = [](double c) { return std::clamp(fromLinear(std::clamp(c, 0.0, 1.0)), 0.0, 1.0); };
    return QColor::fromRgbF(float(channel(rgb[0])), float(channel(rgb[1])), float(channel(rgb[2])));
}

} // namespace theme_colors_detail

double labLightness(const QColor& color) {
    return theme_colors_detail::toLab(color).l;
}

double labHue(const QColor& color) {
    const auto lab = theme_colors_detail::toLab(color);
    const double h = std::atan2(lab.b, lab.a) * 180 / std::numbers::pi;
    return h < 0 ? h + 360 : h;
}

double labChroma(const QColor& color) {
    const auto lab = theme_colors_detail::toLab(color);
    return std::hypot(lab.a, lab.b);
}

QColor atLightness(const QColor& color, double lightness) {
    return labColor(lightness, labChroma(color), labHue(color));
}

QColor labColor(double lightness, double chroma, double hueDegrees) {
    using namespace theme_colors_detail;
    const double hue = hueDegrees * std::numbers::pi / 180;
    auto at = [&](double c) { return Lab{lightness, c * std::cos(hue), c * std::sin(hue)}; };
    double high = chroma;
    if (inGamut(at(high)))
        return fromLab(at(high));
    double low = 0;
    for (int i = 0; i < 40; ++i) {
        const double mid = (low + high) / 2;
        (inGamut(at(mid)) ? low : high) = mid;
    }
    return fromLab(at(low));
}

QColor withOpacity(const QColor& color, double opacity) {
    QColor c = color;
    c.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return c;
}

} // namespace tamvoria
