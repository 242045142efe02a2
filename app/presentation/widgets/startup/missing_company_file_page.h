// The page shown at start-up instead of the application when the device's
// local account says set-up is done but the company file is gone, empty or
// unreadable. It names the file and what is wrong with it, lists the copies
// of the company the backup folders hold (newest first, each with its time,
// what it is and what it holds; the copy offered first is chosen, marked as
// chosen and named above the restore button), and offers the
// three ways on: restore the chosen copy, start again with the setup wizard
// (after a confirmation, which clears the stale local account) or quit.
// States: 1. searching for copies; 2. ready (restore offered or not);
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
class QListView;
class QPushButton;
class QStandardItemModel;

namespace tamvoria {

class BusySpinner;

struct MissingCompanyFileActions {
    // The company's copies, newest first, and the other companies whose
    // copies lie beside them, looked for off the UI thread.
    QFuture<FoundCompanyCopies> copies;
    // Puts the chosen copy in place; its error's text is shown when it fails.
    std::function<QFuture<void>(const QString& backupPath)> restore;
    // Clears the stale local account (a broken file is set aside first); its
    // error's text is shown when it fails.
    std::function<void()> clearAccount;
};

class MissingCompanyFilePage final : public QWidget {
    Q_OBJECT
  public:
    MissingCompanyFilePage(const QString& companyFile, CompanyFileProblem problem, const QString& companyName,
                           const QString& backupFolder, const QLocale& locale,
                           MissingCompanyFileActions actions, QWidget* parent = nullptr);

    // The copy the restore button puts in place, if any.
    std::optional<CompanyCopy> chosenCopy() const;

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
    QString copyTitle(const CompanyCopy& copy) const;
    QString copyDetails(const CompanyCopy& copy) const;
    void showCopies();
    void showOtherCompanies(const QStringList& names);
    void markChosenCopy();
    QFuture<void> watchSearch();
    QFuture<void> restore();
    void setBusy(bool busy, const QString& status);

    QLocale _locale;
    QString _backupFolder;
    MissingCompanyFileActions _actions;
    std::vector<CompanyCopy> _copies;
    bool _busy = false;
    QLabel* _status = nullptr;
    BusySpinner* _spinner = nullptr;
    QStandardItemModel* _copyRows = nullptr;
    QListView* _copyList = nullptr;
    QLabel* _chosenLine = nullptr;
    QLabel* _otherCompanies = nullptr;
    QPushButton* _restore = nullptr;
    QPushButton* _startOver = nullptr;
    QPushButton* _quit = nullptr;
};

} // namespace tamvoria
