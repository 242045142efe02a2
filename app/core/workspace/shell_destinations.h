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

// The entry a location highlights: "/" only at "/", any other entry at its
// path or below it; the first entry when none matches. Query and fragment
// play no part.
int selectedDestinationIndex(const QString& location, const std::vector<ShellDestination>& destinations);

} // namespace tamvoria
