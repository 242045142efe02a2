// The sections of the settings screen and the entries of its desktop sidebar:
// their order, labels, icons and the dividers between groups.
#pragma once

#include "core/theme/app_icons.h"

#include <QColor>
#include <QString>

#include <optional>
#include <vector>

namespace tamvoria {

enum class SettingsSection {
    profile,
    business,
    preferences,
    data,
    auditLog,
    fiscalPeriods,
    profiles,
    cloud,
    about,
    account
};

// The section's name in object names and logs ("profile", "auditLog", ...).
QString settingsSectionKey(SettingsSection section);

struct SettingsSidebarEntry {
    SettingsSection section;
    QString label; // Arabic; looked up
    AppIcon icon;
    QColor color;       // invalid: the theme's colours
    bool dividerBefore; // a divider line above the entry
};

// The ten entries in the sidebar's order.
const std::vector<SettingsSidebarEntry>& settingsSidebarEntries();

// The fixed red of the account entry (red 400).
QColor settingsAccountEntryColor();

} // namespace tamvoria
