// The import wizard of the data section: the file is picked, inspected on a
// pool thread, its sections offered for ticking, the ticked ones imported on
// the database worker in one transaction; then the local account follows the
// imported company and every service is rebuilt over a fresh handle.
#include "core/localization/app_message.h"
#include "core/localization/app_text.h"
#include "core/services/offline_auth_service.h"
#include "core/utils/future_coro.h"
#include "database/app_database.h"
#include "presentation/screens/settings/settings_blocking_dialog.h"
#include "presentation/screens/settings/settings_data_transfer.h"
#include "presentation/screens/settings/settings_parts.h"
#include "presentation/screens/settings/settings_screen.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/auth_provider.h"
#include "providers/catalogue_providers.h"
#include "providers/file_dialogs_provider.h"
#include "providers/invoice_providers.h"
#include "providers/ledger_providers.h"
#include "providers/party_providers.h"
#include "providers/providers.h"
#include "tables/tenants.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPromise>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace tamvoria {

namespace settings_data_import_detail {

constexpr int kWizardWidth = 520;
constexpr int kErrorMessageMs = 4000;
constexpr int kImportedMessageMs = 8000;

// Hands back the label it was given, so a call can wrap the one that creates the label; only the
// weight of the font changes, its size and family stay.
QLabel* weighted(QLabel* label, int weight) {
    QFont f = label->font();
    f.setWeight(QFont::Weight(weight));
    label->setFont(f);
    return label;
}

// One section's row: its check box with the title, the description and the
// row count under it.
QWidget* sectionRow(const DataSectionDefinition& section, qint64 rows, const QLocale& locale, QWidget* parent,
                    std::vector<QCheckBox*>& checks) {
    // The row is the parent of the box and of both labels, so the pointer pushed into checks stays
    // valid only as long as the row does.
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("sectionRow_") + section.id);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(8);
    auto* check = new QCheckBox(row);
    check->setObjectName(QStringLiteral("sectionCheck_") + section.id);
    // The section's id travels on the box itself, so the handler that runs when the dialog ends
    // can tell which section a box stands for without the definitions.
    check->setProperty("sectionId", section.id);
    // A section with no rows in the file starts unticked and cannot be ticked, so it never reaches
    // the import, where a chosen section replaces the present data. With 12 rows the box starts
    // ticked and can be cleared; with 0 it is off and disabled.
    check->setChecked(rows > 0);
    check->setEnabled(rows > 0);
    layout->addWidget(check, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(styledLabel(AppText::of(locale, section.title), TextStyle::bodyLarge, row, QColor(),
                                 QStringLiteral("sectionTitle")));
    texts->addWidget(
        styledLabel(AppText::of(locale, section.description) + u'\n' +
                        AppText::of(locale, QStringLiteral("عدد السجلات: ")) + QString::number(rows),
                    TextStyle::bodySmall, row, mutedTextColor(row), QStringLiteral("sectionCount")));
    layout->addLayout(texts, 1);
    checks.push_back(check);
    return row;
}

// Imports, then moves the account and rebuilds the services; a failure of
// any step reaches the blocking runner.
QFuture<DataImportResult> importSections(QPointer<ProviderContainer> container, QSet<QString> sections,
                                         QString path) {
    // The pointer, the set and the path are parameters by value because this is a coroutine:
    // references to the caller's lambda captures could dangle after the first suspension.
    auto db = holdValue(*container, databaseProvider);
    QFuture<DataImportResult> importing =
        db->run([db, sections, path] { return DataTransferService::importFromSource(sections, path, *db); });
    // The container may go while the worker runs. The import is done by then, so its result is
    // still returned and only the steps that need the container are dropped.
    const DataImportResult result = co_await importing;
    if (!container)
        co_return result;
    // The account is moved before the services are rebuilt: the refresh invalidates authProvider
    // too, and what is built from it next should find the imported company already synced.
    QFuture<void> realigning = realignAccountWithDatabase(*container);
    co_await realigning;
    if (container)
        refreshDataProviders(*container);
    co_return result;
}

} // namespace settings_data_import_detail

// Gives no value when the dialog is cancelled or closed, and a set of section ids when it is
// accepted. That set is empty if nothing was ticked, so a caller has to check for both. The locale
// is used only while the dialog is being built, so it need not outlive the call.
QFuture<std::optional<QSet<QString>>> askSectionsToImport(QWidget* parent, const DataImportPreview& preview,
                                                          const QLocale& locale) {
    using namespace settings_data_import_detail;
    const auto looked = [&locale](const QString& arabic) { return AppText::of(locale, arabic); };
    auto* dialog = new AppDialog(parent, QStringLiteral("dataImportWizard"),
                                 looked(QStringLiteral("معالج استيراد البيانات")), QString());
    dialog->setFixedWidth(kWizardWidth);
    // Made without a parent because the scroll area takes ownership of it in setWidget; until then
    // nothing else would delete it.
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // Returns the label it added, so that a caller can still turn on word wrap or change its
    // weight.
    const auto line = [&](const QString& text, const char* name) {
        QLabel* label = styledLabel(text, TextStyle::bodyMedium, content, QColor(), QString::fromLatin1(name));
        column->addWidget(label);
        return label;
    };
    line(looked(QStringLiteral("الملف: ")) + ltrIsolated(preview.path), "wizardFile");
    // Only the exact type "json" is named as a JSON package; any other value is shown as an SQLite
    // database.
    line(looked(QStringLiteral("نوع المصدر: ")) + looked(preview.sourceType == QStringLiteral("json")
                                                             ? QStringLiteral("حزمة JSON")
                                                             : QStringLiteral("قاعدة بيانات SQLite")),
         "wizardSourceKind");
    line(looked(QStringLiteral("إصدار المخطط: ")) + QString::number(preview.schemaVersion),
         "wizardSchemaVersion");
    weighted(line(looked(QStringLiteral("سيتم استبدال البيانات الحالية في الأقسام التي تختارها فقط.")),
                  "wizardNote"),
             QFont::DemiBold);
    // The parts are joined into one long text. Without word wrap it would run past the fixed
    // width, where the scroll area offers no horizontal bar to reach it.
    line(packageLeavesOutLine(locale), "wizardLeftOut")->setWordWrap(true);
    std::vector<QCheckBox*> checks;
    for (const DataSectionDefinition& section : DataTransferService::sections()) {
        // A section the preview does not mention counts as 0 rows: its row is still listed, but
        // disabled.
        const auto count = preview.sectionCounts.find(section.id);
        column->addWidget(sectionRow(section, count == preview.sectionCounts.end() ? 0 : count->second,
                                     locale, content, checks));
    }
    if (!preview.warnings.isEmpty()) {
        weighted(line(looked(QStringLiteral("ملاحظات قبل الاستيراد")), "wizardWarningsTitle"), QFont::Bold);
        for (const AppMessage& warning : preview.warnings)
            line(QStringLiteral("• ") + warning.in(locale), "wizardWarning")->setWordWrap(true);
    }
    auto* scroll = new QScrollArea(dialog);
    scroll->setObjectName(QStringLiteral("wizardScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    // As tall as its content, within the window that shows it.
    const int room = parent ? parent->window()->height() - 200 : 480;
    // The height is the content's own, capped by the window's height less 200, and the cap is
    // never under 200. In a window 900 high the cap is 700, so content of 1000 gets 700 and
    // scrolls, while content of 500 gets 500. A window 350 high would leave 150, which is raised
    // to 200.
    scroll->setMinimumHeight(std::min(content->sizeHint().height(), std::max(room, 200)));
    dialog->body()->addWidget(scroll);
    dialog->makeQuestion(
        dialog->addButton(looked(QStringLiteral("إلغاء")), QDialog::Rejected, QStringLiteral("cancelButton")));
    QPushButton* confirm = dialog->addButton(looked(QStringLiteral("استيراد")), QDialog::Accepted,
                                             QStringLiteral("importButton"));
    confirm->setProperty("variant", QStringLiteral("filled"));

    // Shared because the handler below outlives this function. If the dialog is destroyed without
    // finishing, the handler goes and the last reference with it; QPromise then cancels the
    // future, so the caller is not left waiting.
    auto promise = std::make_shared<QPromise<std::optional<QSet<QString>>>>();
    promise->start();
    // The boxes belong to the dialog, which is also the context of the connection, so the copied
    // pointers are read only while the dialog exists.
    QObject::connect(dialog, &QDialog::finished, dialog, [promise, checks](int answer) {
        std::optional<QSet<QString>> chosen;
        if (answer == QDialog::Accepted) {
            // Filled before the loop, so that accepting with no box ticked gives an empty set and
            // not the missing value that means cancelled.
            chosen.emplace();
            for (QCheckBox* check : checks)
                if (check->isChecked())
                    chosen->insert(check->property("sectionId").toString());
        }
        promise->addResult(chosen);
        promise->finish();
    });
    // The returned future is not needed, as the answer goes through the handler above. That
    // handler is connected first so that no end of the dialog can be missed.
    dialogAnswer(dialog);
    return promise->future();
}

// Runs as a chain of waits: pick, inspect, ask, import, report. The screen can be closed during
// any of them, so after the first wait it is reached only through guard, which is tested again
// after each one. A step that yields nothing ends the flow.
QFuture<void> dataImportWizardFlow(SettingsScreen* screen) {
    using namespace settings_data_import_detail;
    // Both pointers are taken before the first wait, while the screen is certain to exist.
    QPointer<SettingsScreen> guard(screen);
    QPointer<ProviderContainer> container(&screen->container());
    auto dialogs = holdValue(screen->container(), fileDialogsProvider);
    QFuture<std::optional<QString>> picking = DataTransferService::pickImportFile(*dialogs);
    const std::optional<QString> path = co_await picking;
    if (!path || !guard)
        co_return;

    QFuture<std::optional<DataImportPreview>> inspecting = runWithBlockingDialog(
        guard.data(),
        [file = *path] {
            // The job gets its own copy of the path, since it runs on another thread and must not
            // lean on this coroutine's variables.
            return QtConcurrent::run([file] { return DataTransferService::inspectImportSource(file); });
        },
        guard->lookedUp(QStringLiteral("جاري فحص ملف الاستيراد...")));
    const std::optional<DataImportPreview> preview = co_await inspecting;
    if (!preview || !guard)
        co_return;
    // A file that was read but cannot be imported stops here, before any section is offered, with
    // the preview's own reason or, if it has none, a general sentence.
    if (!preview->canImport) {
        guard->showMessage({preview->error ? preview->error->in(guard->locale())
                                           : guard->lookedUp(QStringLiteral("لا يمكن استيراد هذا الملف.")),
                            MessageTone::error, kErrorMessageMs});
        co_return;
    }

    QFuture<std::optional<QSet<QString>>> asking = askSectionsToImport(guard->window(), *preview, guard->locale());
    std::optional<QSet<QString>> sections;
    try {
        // A cancelled or failed wait throws; sections then stays without a value and the flow ends
        // as if the user had cancelled.
        sections = co_await asking;
    } catch (const std::exception&) {
    }
    // Accepting with nothing ticked ends here as well, so no import runs with an empty set.
    if (!sections || sections->isEmpty() || !guard || !container)
        co_return;

    QFuture<std::optional<DataImportResult>> importing = runWithBlockingDialog(
        guard.data(),
        [container, ids = *sections, file = *path] { return importSections(container, ids, file); },
        guard->lookedUp(QStringLiteral("جاري استيراد البيانات...")));
    const std::optional<DataImportResult> result = co_await importing;
    // If the screen has gone by now, the import still stands; only its message is dropped.
    if (!result || !guard)
        co_return;
    guard->showMessage(
        {dataImportSuccessMessage(guard->locale(), *result), MessageTone::info, kImportedMessageMs});
}

namespace settings_data_import_detail {

// Takes the Arabic texts and looks each one up itself, so callers pass them untranslated. English
// gets a Latin comma, every other language the Arabic one: two titles A and B become "A, B" in
// English.
QString listed(const QLocale& locale, const QStringList& arabic) {
    QStringList shown;
    for (const QString& text : arabic)
        shown << AppText::of(locale, text);
    return shown.join(languageCode(locale) == u"en" ? QStringLiteral(", ") : QStringLiteral("، "));
}

} // namespace settings_data_import_detail

// Built from the same section list that the wizard's rows and the export message walk, so a new
// section appears in all three.
QString packageCarriesLine(const QLocale& locale) {
    QStringList titles;
    for (const DataSectionDefinition& section : DataTransferService::sections())
        titles << section.title;
    return AppText::of(locale, QStringLiteral("تحمل الحزمة: ")) +
           settings_data_import_detail::listed(locale, titles);
}

QString packageLeavesOutLine(const QLocale& locale) {
    return AppText::of(locale, QStringLiteral("لا تحملها الحزمة، ولا يغيّرها الاستيراد: ")) +
           settings_data_import_detail::listed(locale, DataTransferService::partsLeftOut());
}

// Builds three lines: the path, the record count of each section, and what the package leaves out.
// A section absent from the counts is written with 0, not skipped, so the line names every
// section.
QString dataExportMessage(const QLocale& locale, const DataPackageExport& written) {
    // A section's figure is the rows of all its tables (a product's stock
    // movements and units count beside it), so it is said as records, as the
    // import's wizard says it, never as a number of products or contacts.
    QStringList counts;
    for (const DataSectionDefinition& section : DataTransferService::sections()) {
        const auto rows = written.sectionCounts.find(section.id);
        counts << AppText::of(locale, section.title) + u' ' +
                      QString::number(rows == written.sectionCounts.end() ? 0 : rows->second);
    }
    return AppText::of(locale, QStringLiteral("تم تصدير البيانات إلى: ")) + ltrIsolated(written.path) +
           u'\n' + AppText::of(locale, QStringLiteral("عدد السجلات في الحزمة: ")) +
           counts.join(languageCode(locale) == u"en" ? QStringLiteral(", ") : QStringLiteral("، ")) + u'\n' +
           packageLeavesOutLine(locale);
}

// The first line gives the total of imported rows and each warning adds a line of its own, so two
// warnings make a message of three lines.
QString dataImportSuccessMessage(const QLocale& locale, const DataImportResult& result) {
    QString text = countText(locale, QStringLiteral("تم استيراد %1 سجل بنجاح."), result.importedRows);
    for (const AppMessage& warning : result.warnings)
        text += u'\n' + warning.in(locale);
    return text;
}

QFuture<void> realignAccountWithDatabase(ProviderContainer& container) {
    // Taken before the first suspension, because the reference itself may dangle once the read on
    // the worker has been waited for.
    QPointer<ProviderContainer> guard(&container);
    auto db = holdValue(container, databaseProvider);
    QFuture<std::optional<Tenant>> reading = db->run([db] { return db->getCurrentTenant(); });
    const std::optional<Tenant> tenant = co_await reading;
    // A database without a current tenant leaves the local account as it was.
    if (!tenant || !guard)
        co_return;
    guard->read(offlineAuthServiceProvider)
        .syncTenantFromDatabase(tenant->companyName, tenant->companyNameAr, tenant->currency, tenant->id);
}

// The database handle is dropped first, then the repositories, services and lists that work on its
// data. importSections calls this only after the import and the account sync have ended, so
// nothing is rebuilt over half-finished work.
void refreshDataProviders(ProviderContainer& container) {
    container.invalidate(databaseProvider);
    container.invalidate(accountRepositoryProvider);
    container.invalidate(transactionRepositoryProvider);
    container.invalidate(invoiceRepositoryProvider);
    container.invalidate(productRepositoryProvider);
    container.invalidate(contactRepositoryProvider);
    container.invalidate(currencyRepositoryProvider);
    container.invalidate(debtRepositoryProvider);
    container.invalidate(bankTransactionRepositoryProvider);
    container.invalidate(inventoryRepositoryProvider);
    container.invalidate(accountingEngineProvider);
    container.invalidate(invoiceServiceProvider);
    container.invalidate(accountsProvider);
    container.invalidate(allContactsProvider);
    container.invalidate(allProductsProvider);
    container.invalidate(contactStatsProvider);
    container.invalidate(productStatsProvider);
    container.invalidate(authProvider);
}

} // namespace tamvoria
