// The preset table, the missing-key values and the JSON form of the workspace
// preferences; every flag is listed once, in stored order.
#include "core/providers/workspace_preferences.h"

#include "database/database_errors.h"

#include <nlohmann/json.hpp>

#include <array>

namespace tamvoria {

namespace workspace_preferences_detail {

// Indexed by the preset's number, so the order must follow the enumeration. The names are also the
// stored text: after renaming one, a value stored under the old name would read back as simple.
constexpr const char* kPresetNames[] = {"pos", "simple", "sales", "accounting", "full", "custom"};

// A flag with its value in pos, simple, sales, accounting and full, and the
// value a stored object without the key gives.
struct Flag {
    const char* key;
    // A pointer to the member lets one loop set or read each flag in turn, as forPreset, toJson
    // and fromJson do.
    bool WorkspacePreferences::*member;
    // The column is the preset's number, so custom, which comes after full, has none.
    std::array<bool, 5> presets;
    bool missing;
};

constexpr bool T = true;
constexpr bool F = false;
using WP = WorkspacePreferences;

// A flag needs a row here to take part in the presets and in the JSON; copyWith names its flags
// separately. Reading a row: showReportsNav is on in simple, accounting and full, and off in pos
// and sales. The last value need not match the simple column: showReportsNav and
// showDailySummaryShortcut are on in simple but off when their key is missing.
constexpr Flag kFlags[] = {
    {"showDashboardMetrics", &WP::showDashboardMetrics, {T, T, T, T, T}, T},
    {"showDashboardQuickActions", &WP::showDashboardQuickActions, {T, T, T, T, T}, T},
    {"showDashboardCharts", &WP::showDashboardCharts, {F, F, F, T, T}, F},
    {"showDashboardAlerts", &WP::showDashboardAlerts, {F, T, T, T, T}, T},
    {"showDashboardRecentTransactions", &WP::showDashboardRecentTransactions, {F, F, T, T, T}, F},
    {"showAccountsNav", &WP::showAccountsNav, {F, F, F, T, T}, F},
    {"showTransactionsNav", &WP::showTransactionsNav, {F, F, F, T, T}, F},
    {"showInvoicesNav", &WP::showInvoicesNav, {T, T, T, T, T}, T},
    {"showPosNav", &WP::showPosNav, {T, T, T, F, T}, T},
    {"showContactsNav", &WP::showContactsNav, {T, T, T, T, T}, T},
    {"showProductsNav", &WP::showProductsNav, {T, T, T, F, T}, T},
    {"showReportsNav", &WP::showReportsNav, {F, T, F, T, T}, F},
    {"showPosShortcut", &WP::showPosShortcut, {T, T, T, F, T}, T},
    {"showNewEntryShortcut", &WP::showNewEntryShortcut, {F, F, F, T, T}, F},
    {"showInvoiceShortcut", &WP::showInvoiceShortcut, {T, T, T, T, T}, T},
    {"showInventoryShortcut", &WP::showInventoryShortcut, {F, T, T, F, T}, T},
    {"showDebtsShortcut", &WP::showDebtsShortcut, {F, T, T, T, T}, T},
    {"showExchangeRatesShortcut", &WP::showExchangeRatesShortcut, {F, F, F, T, T}, F},
    {"showDailySummaryShortcut", &WP::showDailySummaryShortcut, {F, T, T, T, T}, F},
    {"showTransferVerifierShortcut", &WP::showTransferVerifierShortcut, {F, F, F, F, T}, F},
};

} // namespace workspace_preferences_detail

QString storageValue(WorkspacePreset preset) {
    return QString::fromLatin1(workspace_preferences_detail::kPresetNames[int(preset)]);
}

// The match is exact; an absent, empty or unknown text gives simple. The loop runs up to custom,
// so custom has to stay the last preset and the numbers must start at 0 without gaps.
WorkspacePreset workspacePresetFromStorageValue(const std::optional<QString>& text) {
    if (text)
        for (int i = 0; i <= int(WorkspacePreset::custom); ++i)
            if (*text == QLatin1String(workspace_preferences_detail::kPresetNames[i]))
                return WorkspacePreset(i);
    return WorkspacePreset::simple;
}

// Not the same as reading an empty JSON object, which also gives the preset simple but takes each
// flag from its missing-key value.
WorkspacePreferences WorkspacePreferences::defaults() {
    return forPreset(WorkspacePreset::simple);
}

WorkspacePreferences WorkspacePreferences::forPreset(WorkspacePreset preset) {
    // Custom starts with the flags of full, since its own number would index past the five
    // columns.
    const int column = preset == WorkspacePreset::custom ? int(WorkspacePreset::full) : int(preset);
    WorkspacePreferences prefs;
    // Keeps the preset that was asked for, so custom is still called custom although its flags are
    // those of full.
    prefs.preset = preset;
    for (const auto& flag : workspace_preferences_detail::kFlags)
        prefs.*flag.member = flag.presets[column];
    return prefs;
}

WorkspacePreferences WorkspacePreferences::copyWith(const WorkspaceFlagChanges& c) const {
    // The full copy carries over the flags that are not assigned below, such as showPosShortcut.
    WorkspacePreferences next = *this;
    // A copy is custom even when no change is given or the new values equal the old ones.
    next.preset = WorkspacePreset::custom;
    // Here and below, a given false is a real change and turns the flag off; only an absent value
    // keeps the current one.
    next.showDashboardMetrics = c.showDashboardMetrics.value_or(showDashboardMetrics);
    next.showDashboardQuickActions = c.showDashboardQuickActions.value_or(showDashboardQuickActions);
    next.showDashboardCharts = c.showDashboardCharts.value_or(showDashboardCharts);
    next.showDashboardAlerts = c.showDashboardAlerts.value_or(showDashboardAlerts);
    next.showDashboardRecentTransactions =
        c.showDashboardRecentTransactions.value_or(showDashboardRecentTransactions);
    next.showAccountsNav = c.showAccountsNav.value_or(showAccountsNav);
    next.showTransactionsNav = c.showTransactionsNav.value_or(showTransactionsNav);
    next.showInvoicesNav = c.showInvoicesNav.value_or(showInvoicesNav);
    next.showPosNav = c.showPosNav.value_or(showPosNav);
    next.showContactsNav = c.showContactsNav.value_or(showContactsNav);
    next.showProductsNav = c.showProductsNav.value_or(showProductsNav);
    next.showReportsNav = c.showReportsNav.value_or(showReportsNav);
    return next;
}

// The ordered JSON type keeps the order of insertion, so the preset comes first and the flags
// follow in table order. Every flag is written, also for a named preset, so reading it back does
// not depend on the preset's column.
nlohmann::ordered_json WorkspacePreferences::toJson() const {
    nlohmann::ordered_json json;
    json["preset"] = storageValue(preset).toStdString();
    for (const auto& flag : workspace_preferences_detail::kFlags)
        json[flag.key] = this->*flag.member;
    return json;
}

WorkspacePreferences WorkspacePreferences::fromJson(const nlohmann::ordered_json& json) {
    WorkspacePreferences prefs;
    std::optional<QString> presetText;
    // A null counts as absent, here and for the flags. On JSON that is not an object, find gives
    // end(), so the result is simple with the missing-key values.
    if (const auto it = json.find("preset"); it != json.end() && !it->is_null()) {
        if (!it->is_string())
            throw AppException(QStringLiteral("preset is not text"));
        presetText = QString::fromStdString(it->get<std::string>());
    }
    // The preset is only a label here and does not fill in flags. A stored "accounting" without
    // showAccountsNav gives false, the missing-key value, although the accounting column says
    // true.
    prefs.preset = workspacePresetFromStorageValue(presetText);
    for (const auto& flag : workspace_preferences_detail::kFlags) {
        const auto it = json.find(flag.key);
        if (it == json.end() || it->is_null()) {
            prefs.*flag.member = flag.missing;
            continue;
        }
        // Numbers and text are refused, so a stored 1 or "true" throws. The exception leaves
        // before the return, and the caller never gets half-read preferences.
        if (!it->is_boolean())
            throw AppException(QStringLiteral("%1 is not a boolean").arg(QLatin1String(flag.key)));
        prefs.*flag.member = it->get<bool>();
    }
    return prefs;
}

} // namespace tamvoria
