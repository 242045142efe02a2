// The navigation destinations of the main shell: the fixed list, what hides
// an entry (the company's workspace preferences, the role's entries, the
// route permissions), the two entries a business type adds, and which entry
// a location highlights.
#pragma once

#include "core/models/role_permissions.h"
#include "core/widgets/adaptive_layout.h"

#include <QLocale>

#include <optional>
#include <vector>

namespace tamvoria {

struct BusinessProfile;
struct WorkspacePreferences;

// Which navigation flag of the workspace preferences can hide an entry.
enum class DestinationVisibility {
    always,
    accounts,
    transactions,
    invoices,
    pos,
    contacts,
    products,
    reports
};

struct ShellDestination {
    QString path;
    AdaptiveDestination destination;
    DestinationVisibility visibility = DestinationVisibility::always;
    std::optional<std::vector<AppRole>> roles; // none: every role

    bool isAllowedForRole(AppRole role) const;
};

// Whether the preferences let an entry of this visibility show.
bool destinationVisible(DestinationVisibility visibility, const WorkspacePreferences& prefs);

// The nine fixed entries, labelled in the locale's language.
std::vector<ShellDestination> fixedShellDestinations(const QLocale& locale);

struct ShellDestinationInputs {
    AppRole role = AppRole::owner;
    const WorkspacePreferences& preferences;
    const BusinessProfile& profile;
    QLocale locale;
};

// The entries the active person sees, in order.
std::vector<ShellDestination> shellDestinations(const ShellDestinationInputs& in);

// The entry a location is under: "/" only at "/", any other entry at its
// path or below it; -1 when none matches. Query and fragment play no part.
int destinationIndexAt(const QString& location, const std::vector<ShellDestination>& destinations);

// The entry the page in front lights, given the router's pages from the
// bottom to the top (the one in front):
//   0. a new record's form ("/x/new") opened from a page under it lights what
//      that page lights (Home aside): the form is part of the work there;
//   1. the entry the page in front is under;
//   2. else the entry of the section its screen belongs to (the stock screens
//      to Products, debts to Contacts, ...), when that entry is shown;
//   3. else what 1 and 2 give for the nearest page under it that has one,
//      Home aside: the section of the screen that opened it;
//   4. else none (-1): Home lights only on Home.
int selectedDestinationIndex(const QStringList& pages, const std::vector<ShellDestination>& destinations);

} // namespace tamvoria
