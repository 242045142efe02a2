// The dashboard's alerts: which warnings the figures call for (a failed
// automatic backup or an old off-device backup, low cash, high receivables, a loss, products near their
// expiry), worked out anew on every rebuild, and the card that shows the first
// three of them with a badge counting all.
#pragma once

#include "core/theme/app_icons.h"
#include "services/dashboard_service.h"

#include <QFrame>
#include <QLocale>

#include <functional>
#include <optional>
#include <vector>

namespace tamvoria {

enum class AlertType { overdue, lowBalance, info };

// What an alert's action does: open its route, or write a backup into a
// folder the user chooses (where the settings that hold the backup card
// cannot be opened).
enum class AlertAction { open, backUpToFolder };

struct DashboardAlert {
    QString title;
    QString message;
    AlertType type = AlertType::info;
    std::optional<QString> actionLabel;
    std::optional<QString> route; // where the action goes; none without an action
    AlertAction action = AlertAction::open;

    bool operator==(const DashboardAlert&) const = default;
};

// What the alerts are worked out from; a value that is not ready is none.
struct DashboardAlertInputs {
    std::optional<bool> backupReminder;
    bool autoBackupFailed = false;
    bool settingsReachable = true; // the session may open the settings
    std::optional<DashboardStats> stats;
    bool expiryAlertEnabled = false;                   // the business type asks for it
    std::optional<std::vector<QDateTime>> expiryDates; // of the products expiring within 90 days
    QDateTime now;
};

std::vector<DashboardAlert> dashboardAlerts(const DashboardAlertInputs& inputs, const QLocale& locale);

struct AlertLook {
    AppIcon icon;
    QColor color;
};
AlertLook alertLook(AlertType type);

class AlertsWidget final : public QFrame {
    Q_OBJECT
  public:
    static constexpr int kShown = 3;

    // `act` runs an alert's action.
    AlertsWidget(const std::vector<DashboardAlert>& alerts, std::function<void(const DashboardAlert&)> act,
                 const QLocale& locale, QWidget* parent = nullptr);
};

} // namespace tamvoria
