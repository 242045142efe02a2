// The page shown at start-up instead of the application when the device's
// local account says set-up is done but the company file is gone. It names the
// missing file and offers the three ways on: restore the company's newest
// automatic backup (when one is found), start again with the setup wizard
// (after a confirmation, which clears the stale local account) or quit.
// States: 1. searching for a backup; 2. ready (restore offered or not);
// 3. restoring (every answer waits); back to 2 with the reason when the
// restore fails. It stands before the provider container exists, so it reads
// only the theme and the language it is given.
#pragma once

#include "core/services/company_file_recovery.h"

#include <QFuture>
#include <QLocale>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace tamvoria {

class BusySpinner;

struct MissingCompanyFileActions {
    // The company's newest automatic backup, looked for off the UI thread.
    QFuture<std::optional<FoundCompanyBackup>> newestBackup;
    // Puts that backup in place; its error's text is shown when it fails.
    std::function<QFuture<void>(const QString& backupPath)> restore;
    // Clears the stale local account.
    std::function<void()> clearAccount;
};

class MissingCompanyFilePage final : public QWidget {
    Q_OBJECT
  public:
    MissingCompanyFilePage(const QString& companyFile, const QString& companyName,
                           const QString& backupFolder, const QLocale& locale,
                           MissingCompanyFileActions actions, QWidget* parent = nullptr);

    // Asks for the confirmation, then clears the account (as the button does).
    QFuture<void> startOver();

  signals:
    void restored();
    void startedOver();
    // The quit button, or the window closed while no work runs.
    void quitChosen();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QString text(const QString& arabic) const;
    QFuture<void> watchSearch();
    QFuture<void> restore();
    void setBusy(bool busy, const QString& status);

    QLocale _locale;
    QString _backupFolder;
    MissingCompanyFileActions _actions;
    std::optional<FoundCompanyBackup> _found;
    bool _busy = false;
    QLabel* _status = nullptr;
    BusySpinner* _spinner = nullptr;
    QPushButton* _restore = nullptr;
    QPushButton* _startOver = nullptr;
    QPushButton* _quit = nullptr;
};

} // namespace tamvoria
