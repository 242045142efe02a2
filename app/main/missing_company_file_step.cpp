// The missing-file page over the real backup folder, restore and account.
#include "main/missing_company_file_step.h"

#include "core/services/backup_service.h"
#include "core/services/company_file_recovery.h"
#include "core/services/offline_auth_service.h"
#include "core/theme/app_theme.h"
#include "main/quorvane_app.h"
#include "presentation/widgets/startup/missing_company_file_page.h"

#include <QApplication>
#include <QEventLoop>
#include <QtConcurrent/QtConcurrentRun>

namespace tamvoria {

// Runs the missing-file page as a blocking question during start-up and turns its signals into one
// answer. askAboutMissingCompanyFile() first sets theme, locale and direction, then gives the page
// its background work as callbacks and waits in a local event loop until a signal ends it. The two
// step functions wrap this question and the file check as callables for the start-up.
QLocale missingCompanyFileLocale() {
    return QLocale::system().language() == QLocale::English ? QLocale(QLocale::English)
                                                            : QLocale(QLocale::Arabic);
}

MissingCompanyFileAnswer askAboutMissingCompanyFile(const QString& companyFile, PreferenceStore& prefs,
                                                    const Clock& clock, OfflineAuthService& accounts,
                                                    CompanyFileProblem problem) {
    // The chosen language and look are kept in the company file, which is
    // gone: the system's language (English on an English system, Arabic
    // otherwise) and its light or dark scheme stand in.
    const QLocale locale = missingCompanyFileLocale();
    const bool dark = QuorvaneApp::isDark(ThemeMode::system);
    AppTheme::apply(dark ? AppTheme::dark(AppTheme::defaultAccent())
                         : AppTheme::light(AppTheme::defaultAccent()));
    QLocale::setDefault(locale);
    QApplication::setLayoutDirection(QuorvaneApp::directionFor(locale));
    // Without an account the tenant is null; the copy search then gets an empty id and the page an
    // empty name.
    const auto& tenant = accounts.currentTenant();
    const QString tenantId = tenant ? tenant->id : QString();
    const QString folder = BackupService::autoBackupDirectoryPath();
    MissingCompanyFileActions actions{
        .copies = QtConcurrent::run(
            [companyFile, folder, tenantId] { return findCompanyCopies(companyFile, folder, tenantId); }),
        .restore =
            [companyFile, &prefs, &clock](const QString& backupPath) {
                // prefs and clock are captured by reference, so they must outlive the running
                // task; the two paths are copied.
                return QtConcurrent::run([companyFile, backupPath, &prefs, &clock] {
                    restoreMissingCompanyFile(companyFile, backupPath, prefs, clock);
                });
            },
        .clearAccount =
            [companyFile, &clock, &accounts] {
                // The wizard's new company must not be written over the broken file.
                setAsideCompanyFile(companyFile, clock);
                // Comes second so that an exception from setting the file aside leaves the account
                // in place.
                accounts.deleteAccount();
            },
    };
    MissingCompanyFilePage page(companyFile, problem, tenant ? tenant->name : QString(), folder, locale,
                                std::move(actions));

    // Remains quit if the loop ends without a signal from the page, as when
    // QuitSignals::onSignal() calls QCoreApplication::exit().
    MissingCompanyFileAnswer answer = MissingCompanyFileAnswer::quit;
    QEventLoop loop;
    const auto answerWith = [&](MissingCompanyFileAnswer chosen) {
        answer = chosen;
        loop.quit();
    };
    // With the loop as context, these connections end when it is destroyed, which happens before
    // answer and page go.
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
    // Puts back the earlier value rather than true, so a caller that had switched it off keeps its
    // setting.
    QApplication::setQuitOnLastWindowClosed(quitOnClose);
    return answer;
}

std::function<MissingCompanyFileAnswer(const QString&, CompanyFileProblem)>
missingCompanyFileStep(PreferenceStore& prefs, const Clock& clock, OfflineAuthService& accounts) {
    // Holds references only: prefs, clock and accounts must live as long as the returned function.
    return [&prefs, &clock, &accounts](const QString& companyFile, CompanyFileProblem problem) {
        return askAboutMissingCompanyFile(companyFile, prefs, clock, accounts, problem);
    };
}

std::function<CompanyFileLook(const QString&, bool)> companyFileCheckStep() {
    return [](const QString& companyFile, bool everyPage) {
        // result() blocks the caller until the look is finished, so the returned function gives a
        // plain value, not a future.
        return QtConcurrent::run([companyFile, everyPage] { return lookAtCompanyFile(companyFile, everyPage); })
            .result();
    };
}

} // namespace tamvoria
