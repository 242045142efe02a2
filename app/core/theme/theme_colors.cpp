// sRGB <-> CIELAB (D65) conversions for the theme's generated colours.
#include "core/theme/theme_colors.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tamvoria {

namespace theme_colors_detail {

// Takes colours from sRGB to CIELAB and back so that lightness can change while hue stays put.
// toLab goes through linear light and XYZ; toLinearRgb runs the same path backwards, and labColor
// uses it to shrink chroma until the result fits sRGB. Contrast is measured on luminance instead,
// so withContrast walks in Lab lightness and tests each candidate with contrastRatio. The
// functions share no state.
struct Lab {
    double l, a, b;
};

// The D65 white point. It equals the row sums of the matrix in toLab (0.4124564 + 0.3575761 +
// 0.1804375 = 0.95047), so white comes out at lightness 100 with a and b at about 0.
constexpr double kXn = 0.95047, kYn = 1.0, kZn = 1.08883;

double toLinear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double fromLinear(double c) {
    return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}

double labF(double t) {
    constexpr double d = 6.0 / 29.0;
    // The straight piece near black meets the cube root at d cubed, about 0.008856, and avoids its
    // endless slope at 0. labFInverse switches at d, the same point seen from the other side.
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
    // The small tolerance keeps rounding errors at the edges of the range from rejecting a
    // displayable colour.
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
    // atan2 gives -180 to 180, so -90 becomes 270. For a grey the angle is only rounding noise,
    // but its chroma is then close to 0 too.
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
    // Bisection between grey, taken as displayable, and the chroma asked for. With 80 asked, 40 is
    // tried first, then 60 if it fits or 20 if not. Forty halvings leave a negligible gap, and
    // returning low rather than high stays on the side that fits.
    for (int i = 0; i < 40; ++i) {
        const double mid = (low + high) / 2;
        (inGamut(at(mid)) ? low : high) = mid;
    }
    return fromLab(at(low));
}

QColor withOpacity(const QColor& color, double opacity) {
    QColor c = color;
    // Replaces the alpha the colour already had; the two are not multiplied.
    c.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return c;
}

QColor blendOver(const QColor& base, const QColor& top, double opacity) {
    // Black under white at 0.38 gives 96.9, rounded to 97. The opacity is not clamped here, so it
    // must lie in 0..1.
    auto mix = [&](int b, int t) { return int(std::lround(b + (t - b) * opacity)); };
    return QColor(mix(base.red(), top.red()), mix(base.green(), top.green()), mix(base.blue(), top.blue()));
}

double relativeLuminance(const QColor& color) {
    using theme_colors_detail::toLinear;
    return 0.2126 * toLinear(color.redF()) + 0.7152 * toLinear(color.greenF()) +
           0.0722 * toLinear(color.blueF());
}

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    // Ordering the two luminances makes the arguments interchangeable. Black against white gives
    // 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor withContrast(const QColor& color, std::initializer_list<QColor> backgrounds, double ratio) {
    auto meets = [&](const QColor& c) {
        return std::all_of(backgrounds.begin(), backgrounds.end(),
                           [&](const QColor& bg) { return contrastRatio(c, bg) >= ratio; });
    };
    // An empty list of backgrounds also ends here, since all_of holds for it, so the average below
    // never divides by zero.
    if (meets(color))
        return color;
    double backgroundLightness = 0;
    for (const QColor& bg : backgrounds)
        backgroundLightness += labLightness(bg) / double(backgrounds.size());
    // Lighter over dark backgrounds, darker over light ones, in small steps.
    const double step = backgroundLightness < 50 ? 0.5 : -0.5;
    const double chroma = labChroma(color), hue = labHue(color);
    for (double l = labLightness(color); l >= 0 && l <= 100; l += step) {
        const QColor c = labColor(l, chroma, hue);
        if (meets(c))
            return c;
    }
    // A walk from 61.3 ends at 99.8, so pure white or black stands in for the last partial step.
    return step > 0 ? QColor(Qt::white) : QColor(Qt::black);
}

} // namespace tamvoria
