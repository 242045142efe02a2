// BackupSettingsCard: the local backups in the settings' data section. The
// user backs up into a chosen folder, sees the daily automatic backup, sets
// or removes an extra (mirror) folder that gets a copy of every automatic
// backup, and restores a backup file, which ends the application.
//
// States: idle, or busy while one action runs (a thin progress bar, the
// rows that act disabled; a second action does not start). After every
// action, whatever its end, the backup status is read again. A restore that
// succeeded ends in a dialog that cannot be dismissed and whose one button
// ends the application; it is shown from the window even when the card has
// gone meanwhile, since the live database is closed by then.
//
// Texts pass through the text lookup; dates are local "yyyy/MM/dd HH:mm".
#pragma once

#include "providers/cloud_providers.h"

#include <QFrame>
#include <QFuture>
#include <QLocale>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QProgressBar;
class QToolButton;

namespace tamvoria {

class ProviderContainer;
class ProviderSubscription;
class SettingsListRow;
struct BackupInfo;

class BackupSettingsCard final : public QFrame {
    Q_OBJECT
  public:
    explicit BackupSettingsCard(ProviderContainer& container, QWidget* parent = nullptr);
    ~BackupSettingsCard() override;

    bool isBusy() const { return _busy; }
    // "لم يتم بعد" (looked up) for none, else the local time "yyyy/MM/dd HH:mm".
    static QString formatDate(const std::optional<QDateTime>& at, const QLocale& locale);

    // The actions, as the rows start them; each runs through the busy guard.
    QFuture<void> backupNow();
    QFuture<void> chooseMirrorFolder();
    QFuture<void> clearMirrorFolder();
    QFuture<void> restore();

  private:
    friend struct BackupCardRun;
    QString text(const QString& arabic) const;
    void showStatus(const BackupStatus& status);
    void setBusy(bool busy);
    void message(const QString& text, bool error = false);

    QFuture<void> doBackupNow();
    QFuture<void> doChooseMirrorFolder();
    QFuture<void> doRestore();
    QFuture<int> confirmRestore(const BackupInfo& info);

    ProviderContainer& _container;
    QLocale _locale;
    bool _busy = false;
    QProgressBar* _progress = nullptr;
    SettingsListRow* _reminder = nullptr;
    SettingsListRow* _backupNow = nullptr;
    SettingsListRow* _automatic = nullptr;
    SettingsListRow* _mirror = nullptr;
    QToolButton* _clearMirror = nullptr;
    SettingsListRow* _restore = nullptr;
    std::unique_ptr<ProviderSubscription> _status;
};

} // namespace tamvoria
