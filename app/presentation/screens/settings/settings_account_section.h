// The account section's flows, also reached from the phone rows: signing out
// (the active profile and the application's unlock are dropped, so the guard
// asks who is there again, through the profile picker or the application
// PIN) and deleting the account behind a typed "حذف" (account_deletion.h).
#pragma once

#include <QFuture>

namespace tamvoria {

class SettingsScreen;

// The question, then the sign-out; nothing on "إلغاء".
QFuture<void> showLogoutDialog(SettingsScreen* screen);
// The dialog whose button opens only for exactly "حذف"; then the deletion.
QFuture<void> showDeleteAccountDialog(SettingsScreen* screen);
// The deletion under its progress dialog, ending in a green or red message.
QFuture<void> performDeleteAccount(SettingsScreen* screen);

} // namespace tamvoria
