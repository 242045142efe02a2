// Logical pixels to physical ones at a monitor's DPI, 96 being 100 %.
#pragma once

#include <windows.h>

namespace pellwick {

inline double DpiScaleFactor(UINT dpi) {
    return dpi / 96.0;
}

// Truncated toward zero, as the window's origin and size are.
inline int ScaleForDpi(unsigned logical, double factor) {
    return static_cast<int>(logical * factor);
}

} // namespace pellwick
