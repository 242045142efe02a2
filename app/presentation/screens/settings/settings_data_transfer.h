// The data section's flows, each started by one button of the section and
// each checking after every wait that the settings screen is still there
// before it shows anything on it:
//   - the export of the data package and the saving of a spreadsheet
//     template, under the blocking dialog, ending in a 6-second message with
//     the saved path (a cancelled save dialog shows nothing);
//   - the spreadsheet import, after a choice of its target;
//   - the import wizard: pick a package or database file, inspect it, let
//     the user tick the sections to replace, import them in one transaction,
//     then move the signed-in company to the imported one and rebuild every
//     service over a fresh database handle;
//   - deleting all data, which also removes the device's local account so
//     that the setup wizard follows (the cloud link stays: its backups are
//     the way back).
// Long work runs off the UI thread (the database worker or a pool thread).
#pragma once

#include "core/services/data_transfer_service.h"

#include <QFuture>
#include <QSet>

#include <optional>

class QLocale;
class QWidget;

namespace tamvoria {

class ProviderContainer;
class SettingsScreen;
struct SpreadsheetImportTarget;

QFuture<void> exportDataPackageFlow(SettingsScreen* screen);
QFuture<void> saveTemplateFlow(SettingsScreen* screen, const SpreadsheetImportTarget& target);
QFuture<void> spreadsheetImportFlow(SettingsScreen* screen);
QFuture<void> dataImportWizardFlow(SettingsScreen* screen);
QFuture<void> deleteAllDataFlow(SettingsScreen* screen);

// The wizard dialog ("dataImportWizard"): the ticked section ids when
// "استيراد" is pressed, none when cancelled. A section without rows is
// unticked and cannot be ticked.
QFuture<std::optional<QSet<QString>>> askSectionsToImport(QWidget* parent, const DataImportPreview& preview,
                                                          const QLocale& locale);

// The signed-in local account moves to the company the database names now
// (current_tenant_id, else the first tenant row); nothing changes without one.
QFuture<void> realignAccountWithDatabase(ProviderContainer& container);
// Every service and list over the database is built again on its next use,
// over a fresh handle, and the sign-in state is read again from the account.
void refreshDataProviders(ProviderContainer& container);

// What a package carries (its sections) and what it leaves out, each as one
// line in the language of `locale`: the card, the wizard and the export's
// message say it in the same words.
QString packageCarriesLine(const QLocale& locale);
QString packageLeavesOutLine(const QLocale& locale);
// The export's message: where the package went, the rows of each section, and
// what it leaves out.
QString dataExportMessage(const QLocale& locale, const DataPackageExport& written);

// "تم استيراد N سجل بنجاح." and, when there are warnings, each on a line below,
// in the language of `locale`.
QString dataImportSuccessMessage(const QLocale& locale, const DataImportResult& result);

} // namespace tamvoria
