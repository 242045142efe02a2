// The sidebar's table.
#include "presentation/screens/settings/settings_section.h"

namespace tamvoria {

// Holds the fixed facts about the sections: a key for each, the colour of the account entry, and
// the ordered table. The sidebar creates its items from the table and names them by key, and the
// phone's section pages take their titles from the same labels.
QString settingsSectionKey(SettingsSection section) {
    switch (section) {
    case SettingsSection::profile:
        return QStringLiteral("profile");
    case SettingsSection::business:
        return QStringLiteral("business");
    case SettingsSection::preferences:
        return QStringLiteral("preferences");
    case SettingsSection::data:
        return QStringLiteral("data");
    case SettingsSection::auditLog:
        return QStringLiteral("auditLog");
    case SettingsSection::fiscalPeriods:
        return QStringLiteral("fiscalPeriods");
    case SettingsSection::profiles:
        return QStringLiteral("profiles");
    case SettingsSection::cloud:
        return QStringLiteral("cloud");
    case SettingsSection::about:
        return QStringLiteral("about");
    case SettingsSection::account:
        return QStringLiteral("account");
    }
    // Reached only by a value outside the enumeration. The switch has no default, so compilers
    // that check enum switches can point out a newly added section without a key.
    return QStringLiteral("profile");
}

// A valid colour makes the sidebar item use it for text and icon whether it is selected or not.
QColor settingsAccountEntryColor() {
    return QColor(0xEF, 0x53, 0x50);
}

const std::vector<SettingsSidebarEntry>& settingsSidebarEntries() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The order here is the order on screen, and the labels are lookup keys, so rewording
    // one also affects its translation. The last three entries each start with a divider, which
    // gives groups of seven, one, one and one.
    static const std::vector<SettingsSidebarEntry> entries = {
        {SettingsSection::profile, QStringLiteral("الملف الشخصي"), AppIcon::person, {}, false},
        {SettingsSection::business, QStringLiteral("معلومات النشاط"), AppIcon::business, {}, false},
        {SettingsSection::preferences,
         QStringLiteral("المظهر والتفضيلات"),
         AppIcon::palette,
         {},
         false},
        {SettingsSection::data,
         QStringLiteral("البيانات والنسخ الاحتياطي"),
         AppIcon::storage,
         {},
         false},
        {SettingsSection::auditLog, QStringLiteral("سجل المراجعة"), AppIcon::historyEdu, {}, false},
        {SettingsSection::fiscalPeriods,
         QStringLiteral("الفترات المالية"),
         AppIcon::calendarMonth,
         {},
         false},
        {SettingsSection::profiles,
         QStringLiteral("إدارة الملفات الشخصية"),
         AppIcon::group,
         {},
         false},
        {SettingsSection::cloud, QStringLiteral("تامفوريا كلاود"), AppIcon::cloud, {}, true},
        {SettingsSection::about, QStringLiteral("حول التطبيق"), AppIcon::infoOutline, {}, true},
        {SettingsSection::account, QStringLiteral("الحساب"), AppIcon::logout,
         settingsAccountEntryColor(), true},
    };
    return entries;
}

} // namespace tamvoria
