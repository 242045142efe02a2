// Icons of the data, backup, cloud and company settings that the shared icon
// list does not name, by their code point in the shipped icon font (each was
// checked to be in it).
#pragma once

#include "core/theme/app_icons.h"

namespace tamvoria::settings_icons {

inline constexpr AppIcon save = AppIcon(0xe161);
inline constexpr AppIcon share = AppIcon(0xe80d);
inline constexpr AppIcon uploadFile = AppIcon(0xe9fc);
inline constexpr AppIcon fileOpen = AppIcon(0xeaf3);
inline constexpr AppIcon tableChart = AppIcon(0xe265);
inline constexpr AppIcon backup = AppIcon(0xe864);
inline constexpr AppIcon folder = AppIcon(0xe2c7);
inline constexpr AppIcon usb = AppIcon(0xe1e0);
inline constexpr AppIcon restore = AppIcon(0xe8b3);
inline constexpr AppIcon cloudDownload = AppIcon(0xe2c0);
inline constexpr AppIcon cloudUpload = AppIcon(0xe2c3);
inline constexpr AppIcon qrCode = AppIcon(0xef6b);
inline constexpr AppIcon listAlt = AppIcon(0xe896);
inline constexpr AppIcon vpnKey = AppIcon(0xe0da);
inline constexpr AppIcon contentCopy = AppIcon(0xe14d);
inline constexpr AppIcon chat = AppIcon(0xe0b7);
inline constexpr AppIcon openInBrowser = AppIcon(0xe89d);
inline constexpr AppIcon deleteIcon = AppIcon(0xe872);
inline constexpr AppIcon addPhoto = AppIcon(0xe43e);
inline constexpr AppIcon photoLibrary = AppIcon(0xe413);
inline constexpr AppIcon contactPhone = AppIcon(0xe0cf);
inline constexpr AppIcon locationOn = AppIcon(0xe0c8);
inline constexpr AppIcon gavel = AppIcon(0xe90e);

} // namespace tamvoria::settings_icons
