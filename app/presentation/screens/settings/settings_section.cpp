// The sidebar's table.
#include "presentation/screens/settings/settings_section.h"

namespace tamvoria {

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
    return QStringLiteral("profile");
}

QColor settingsAccountEntryColor() {
    return QColor(0xEF, 0x53, 0x50);
}

const std::vector<SettingsSidebarEntry>& settingsSidebarEntries() {
    static const std::vector<SettingsSidebarEntry> entries = {
        {SettingsSection::profile, QStringLiteral("الملف الشخصي"), false, AppIcon::person, {}, false},
        {SettingsSection::business, QStringLiteral("معلومات النشاط"), false, AppIcon::business, {}, false},
        {SettingsSection::preferences,
         QStringLiteral("المظهر والتفضيلات"),
         false,
         AppIcon::palette,
         {},
         false},
        {SettingsSection::data,
         QStringLiteral("البيانات والنسخ الاحتياطي"),
         false,
         AppIcon::storage,
         {},
         false},
        {SettingsSection::auditLog, QStringLiteral("سجل المراجعة"), false, AppIcon::historyEdu, {}, false},
        {SettingsSection::fiscalPeriods,
         QStringLiteral("الفترات المالية"),
         false,
         AppIcon::calendarMonth,
         {},
         false},
        {SettingsSection::profiles,
         QStringLiteral("إدارة الملفات الشخصية"),
         false,
         AppIcon::group,
         {},
         false},
        {SettingsSection::cloud, QStringLiteral("تامفوريا كلاود"), true, AppIcon::cloud, {}, true},
        {SettingsSection::about, QStringLiteral("حول التطبيق"), false, AppIcon::infoOutline, {}, true},
        {SettingsSection::account, QStringLiteral("الحساب"), false, AppIcon::logout,
         settingsAccountEntryColor(), true},
    };
    return entries;
}

} // namespace tamvoria
