// The application style sheet of a theme: the shapes of inputs, buttons,
// cards, dividers, list rows and scroll bars, in the theme's colours.
#pragma once

#include <QString>

namespace tamvoria {

struct ThemeColors;

QString buildStyleSheet(const ThemeColors& colors, bool dark);

} // namespace tamvoria
