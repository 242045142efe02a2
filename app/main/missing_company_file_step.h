// The start-up's question about a company file that is gone or broken, asked
// on the missing-file page in a window of its own before the root view exists. The
// page's work runs off the UI thread; the answer returns once it is done.
#pragma once

#include "main/startup.h"

#include <QLocale>

#include <functional>

namespace tamvoria {

class Clock;
class OfflineAuthService;
class PreferenceStore;

std::function<MissingCompanyFileAnswer(const QString& companyFile, CompanyFileProblem problem)>
missingCompanyFileStep(PreferenceStore& prefs, const Clock& clock, OfflineAuthService& accounts);

// The page's language: the one the company file kept is gone with it.
QLocale missingCompanyFileLocale();

// Shows the page until it is answered or its window is closed (which quits).
// A broken file is set aside only once the user chose to restore or start again.
MissingCompanyFileAnswer askAboutMissingCompanyFile(const QString& companyFile, PreferenceStore& prefs,
                                                    const Clock& clock, OfflineAuthService& accounts,
                                                    CompanyFileProblem problem = CompanyFileProblem::missing);

// The look at a company file that is there, run off the UI thread and waited for.
std::function<CompanyFileLook(const QString& companyFile, bool everyPage)> companyFileCheckStep();

} // namespace tamvoria
