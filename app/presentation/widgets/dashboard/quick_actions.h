// The dashboard's quick actions: which shortcuts show (by the workspace flags,
// the active role and the business type), the rows of the desktop card, the
// tiles of the narrow layout's horizontal row, and the narrow layout's "جديد"
// button with its sheet of three ways to add a document.
#pragma once

#include "core/business/business_profile.h"
#include "core/models/role_permissions.h"
#include "core/providers/workspace_preferences.h"
#include "core/theme/app_icons.h"
#include "presentation/widgets/common/tappable_frame.h"

#include <QColor>
#include <QLocale>
#include <QPushButton>

#include <functional>
#include <optional>
#include <vector>

class QScrollArea;

namespace tamvoria {

enum class QuickActionTarget { route, expenseDialog };

struct DashboardQuickActionItem {
    QString key; // names the action's widgets: "quickAction_" + key
    AppIcon icon;
    QString label; // looked up already
    std::optional<QString> shortcut;
    std::optional<QColor> color;
    QuickActionTarget target = QuickActionTarget::route;
    QString route;

    bool operator==(const DashboardQuickActionItem&) const = default;
};

std::vector<DashboardQuickActionItem> dashboardQuickActions(const WorkspacePreferences& prefs, AppRole role,
                                                            const BusinessProfile& profile,
                                                            const QLocale& locale);

using RunQuickAction = std::function<void(const DashboardQuickActionItem&)>;

// One row of the desktop card: icon, label, shortcut text at the end; the
// action's colour tints the row while hovered.
class DesktopQuickActionButton final : public TappableFrame {
    Q_OBJECT
  public:
    DesktopQuickActionButton(const DashboardQuickActionItem& item, QWidget* parent = nullptr);
};

// The desktop card: "إجراءات سريعة" above one row per action; an empty widget
// when there is no action.
QWidget* quickActionsCard(const std::vector<DashboardQuickActionItem>& items, const RunQuickAction& run,
                          const QLocale& locale, QWidget* parent = nullptr);

// The narrow layout's tiles side by side, scrolling sideways; an action
// without a colour takes `fallback` (the theme's primary colour).
class QuickActionsRow final : public QWidget {
    Q_OBJECT
  public:
    QuickActionsRow(const std::vector<DashboardQuickActionItem>& items, const QColor& fallback,
                    const RunQuickAction& run, QWidget* parent = nullptr);
};

// An empty action leaves its option out of the sheet.
struct QuickAddActions {
    std::function<void()> salesInvoice;
    std::function<void()> purchaseInvoice;
    std::function<void()> journalEntry;
};

// The narrow layout's floating "جديد" button; a tap opens the "إضافة جديد" sheet.
class QuickAddFab final : public QPushButton {
    Q_OBJECT
  public:
    QuickAddFab(QuickAddActions actions, QLocale locale, QWidget* parent = nullptr);

    // The sheet, shown over the window; choosing an option closes it, then runs the option.
    QWidget* openSheet();
    void setActions(QuickAddActions actions);
    // Whether the sheet would offer anything at all.
    bool offersAny() const;

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void restyle();
    QuickAddActions _actions;
    QLocale _locale;
    bool _restyling = false;
};

} // namespace tamvoria
