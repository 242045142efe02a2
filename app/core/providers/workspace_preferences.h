// What each company shows of the interface: the dashboard's sections, the
// navigation destinations and the dashboard's quick actions, as twenty flags,
// and the preset they were last set from. Presets set every flag at once; a
// change of single flags makes the preset "custom".
#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace tamvoria {

enum class WorkspacePreset { pos, simple, sales, accounting, full, custom };

// The preset's name as stored ("pos", ..., "custom").
QString storageValue(WorkspacePreset preset);
// The preset with exactly that name; anything else, or none, is simple.
WorkspacePreset workspacePresetFromStorageValue(const std::optional<QString>& text);

// The flags the settings screen switches one by one; absent ones stay as they are.
struct WorkspaceFlagChanges {
    std::optional<bool> showDashboardMetrics{};
    std::optional<bool> showDashboardQuickActions{};
    std::optional<bool> showDashboardCharts{};
    std::optional<bool> showDashboardAlerts{};
    std::optional<bool> showDashboardRecentTransactions{};
    std::optional<bool> showAccountsNav{};
    std::optional<bool> showTransactionsNav{};
    std::optional<bool> showInvoicesNav{};
    std::optional<bool> showPosNav{};
    std::optional<bool> showContactsNav{};
    std::optional<bool> showProductsNav{};
    std::optional<bool> showReportsNav{};
};

struct WorkspacePreferences {
    WorkspacePreset preset = WorkspacePreset::simple;
    // In the order of the stored keys.
    bool showDashboardMetrics = true;
    bool showDashboardQuickActions = true;
    bool showDashboardCharts = false;
    bool showDashboardAlerts = true;
    bool showDashboardRecentTransactions = false;
    bool showAccountsNav = false;
    bool showTransactionsNav = false;
    bool showInvoicesNav = true;
    bool showPosNav = true;
    bool showContactsNav = true;
    bool showProductsNav = true;
    bool showReportsNav = true;
    bool showPosShortcut = true;
    bool showNewEntryShortcut = false;
    bool showInvoiceShortcut = true;
    bool showInventoryShortcut = true;
    bool showDebtsShortcut = true;
    bool showExchangeRatesShortcut = false;
    bool showDailySummaryShortcut = true;
    bool showTransferVerifierShortcut = false;

    // The simple preset.
    static WorkspacePreferences defaults();
    // custom is full's flags under the name custom.
    static WorkspacePreferences forPreset(WorkspacePreset preset);
    // The given flags changed, the quick actions kept; the preset becomes custom.
    WorkspacePreferences copyWith(const WorkspaceFlagChanges& changes) const;

    // "preset" and then one boolean per flag.
    nlohmann::ordered_json toJson() const;
    // A missing (or null) flag takes its own missing-key value, which is not
    // always its default. A flag that is not a boolean, or a preset that is not
    // text, raises AppException.
    static WorkspacePreferences fromJson(const nlohmann::ordered_json& json);

    bool operator==(const WorkspacePreferences&) const = default;
};

} // namespace tamvoria
