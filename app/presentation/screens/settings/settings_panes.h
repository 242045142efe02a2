// The builders of the settings screen's parts: one pane per section (built
// anew each time its section is shown, so each reads its data afresh) and
// the rows of the phone list. Each lives in the file of its section.
#pragma once

#include <QWidget>

class QVBoxLayout;

namespace tamvoria {

class SettingsScreen;
enum class SettingsSection;

// The pane of `section` on the desktop.
QWidget* buildSettingsPane(SettingsSection section, SettingsScreen& screen);
// The phone layout's one scrolling list.
QWidget* buildSettingsPhoneList(SettingsScreen& screen);

QWidget* buildProfilePane(SettingsScreen& screen);
QWidget* buildBusinessPane(SettingsScreen& screen);
QWidget* buildPreferencesPane(SettingsScreen& screen);
QWidget* buildDataSection(SettingsScreen& screen);
QWidget* buildAuditLogPane(SettingsScreen& screen);
QWidget* buildFiscalPeriodsPane(SettingsScreen& screen);
QWidget* buildProfileManagementPane(SettingsScreen& screen);
// The cloud section: the desktop pane and the body of the phone's cloud page.
QWidget* buildCloudSection(SettingsScreen& screen);
QWidget* buildAboutPane(SettingsScreen& screen);
QWidget* buildAccountPane(SettingsScreen& screen);

// Rows of the phone list, added to `list` in order.
void addPhoneUserRow(SettingsScreen& screen, QVBoxLayout* list);
void addPhoneBusinessRows(SettingsScreen& screen, QVBoxLayout* list);
void addPhonePreferenceRows(SettingsScreen& screen, QVBoxLayout* list);
void addPhoneAboutRows(SettingsScreen& screen, QVBoxLayout* list);
void addPhoneAccountRows(SettingsScreen& screen, QVBoxLayout* list);

} // namespace tamvoria
