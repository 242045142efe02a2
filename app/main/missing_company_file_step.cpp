// The missing-file page over the real backup folder, restore and account.
#include "main/missing_company_file_step.h"

#include "core/services/backup_service.h"
#include "core/services/company_file_recovery.h"
#include "core/services/offline_auth_service.h"
#include "main/quorvane_app.h"
#include "presentation/widgets/startup/missing_company_file_page.h"
#include "providers/provider_container.h"

#include <QApplication>
#include <QEventLoop>
#include <QtConcurrent/QtConcurrentRun>

namespace tamvoria {

MissingCompanyFileAnswer askAboutMissingCompanyFile(const QString& companyFile, PreferenceStore& prefs,
                                                    const Clock& clock, OfflineAuthService& accounts) {
    QLocale locale;
    {
        // The device's theme and language; this container opens no database.
        ProviderContainer looks;
        locale = QuorvaneApp::applyDeviceLooks(looks);
    }
    const auto& tenant = accounts.currentTenant();
    const QString tenantId = tenant ? tenant->id : QString();
    const QString folder = BackupService::autoBackupDirectoryPath();
    MissingCompanyFileActions actions{
        .newestBackup = QtConcurrent::run([folder, tenantId] { return findNewestCompanyBackup(folder, tenantId); }),
        .restore =
            [companyFile, &prefs, &clock](const QString& backupPath) {
                return QtConcurrent::run([companyFile, backupPath, &prefs, &clock] {
                    restoreMissingCompanyFile(companyFile, backupPath, prefs, clock);
                });
            },
        .clearAccount = [&accounts] { accounts.deleteAccount(); },
    };
    MissingCompanyFilePage page(companyFile, tenant ? tenant->name : QString(), folder, locale, std::move(actions));

    MissingCompanyFileAnswer answer = MissingCompanyFileAnswer::quit;
    QEventLoop loop;
    const auto answerWith = [&](MissingCompanyFileAnswer chosen) {
        answer = chosen;
        loop.quit();
    };
    QObject::connect(&page, &MissingCompanyFilePage::restored, &loop,
                     [&] { answerWith(MissingCompanyFileAnswer::restored); });
    QObject::connect(&page, &MissingCompanyFilePage::startedOver, &loop,
                     [&] { answerWith(MissingCompanyFileAnswer::startOver); });
    QObject::connect(&page, &MissingCompanyFilePage::quitChosen, &loop,
                     [&] { answerWith(MissingCompanyFileAnswer::quit); });

    // The page is the only window for now: closing it must not end the application on its own.
    const bool quitOnClose = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(false);
    page.setGeometry(10, 10, 1280, 720);
    page.show();
    loop.exec();
    page.hide();
    QApplication::setQuitOnLastWindowClosed(quitOnClose);
    return answer;
}

std::function<MissingCompanyFileAnswer(const QString&)>
missingCompanyFileStep(PreferenceStore& prefs, const Clock& clock, OfflineAuthService& accounts) {
    return [&prefs, &clock, &accounts](const QString& companyFile) {
        return askAboutMissingCompanyFile(companyFile, prefs, clock, accounts);
    };
}

} // namespace tamvoria
