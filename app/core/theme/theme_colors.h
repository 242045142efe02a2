// Colour arithmetic of the theme: a colour at another lightness with its own
// hue, and a colour at an opacity. The dark theme's primary colour comes from
// the accent this way: the accent's hue and colourfulness at a light tone,
// with the colourfulness reduced only as far as sRGB requires.
#pragma once

#include <QColor>

#include <initializer_list>

namespace tamvoria {

// CIELAB lightness (0..100) of an opaque colour.
double labLightness(const QColor& color);
// CIELAB hue angle in degrees (0..360) and chroma of an opaque colour.
double labHue(const QColor& color);
double labChroma(const QColor& color);

// The colour with the given CIELAB lightness, the same hue and the same
// chroma, or the largest chroma below it that sRGB can show.
QColor atLightness(const QColor& color, double lightness);

// A colour given in CIELAB lightness, chroma and hue (degrees), with the
// chroma reduced as far as sRGB requires.
QColor labColor(double lightness, double chroma, double hueDegrees);

// The colour at the given opacity (0..1).
QColor withOpacity(const QColor& color, double opacity);
// `top` at an opacity over an opaque `base`, as one opaque colour.
QColor blendOver(const QColor& base, const QColor& top, double opacity);

// WCAG relative luminance (0..1) of an opaque colour, and the contrast ratio
// (1..21) of two opaque colours.
double relativeLuminance(const QColor& color);
double contrastRatio(const QColor& a, const QColor& b);
// The colour, with its hue and as much of its colourfulness as sRGB allows,
// moved in lightness (away from the backgrounds' lightness) just far enough
// to reach `ratio` against every background; unchanged when it already does.
QColor withContrast(const QColor& color, std::initializer_list<QColor> backgrounds, double ratio);

} // namespace tamvoria
