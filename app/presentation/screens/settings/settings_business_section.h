// The business type card of the settings screen (desktop pane and phone
// list): the current type's icon and name over one chip per type. The
// current type's chip cannot be chosen; choosing another asks first and, on
// "تأكيد", stores the type on the device and sets it for the running
// application, so its profile (fields, units, extra screens) applies at once.
#pragma once

#include "core/business/business_type.h"
#include "providers/provider_container.h"

#include <QFrame>
#include <QFuture>

#include <vector>

class QLabel;

namespace tamvoria {

class ChipGroup;
class SettingsScreen;

class BusinessTypeCard final : public QFrame {
    Q_OBJECT
  public:
    BusinessTypeCard(SettingsScreen& screen, QWidget* parent);

    // Asks, then changes the type; ends without change on any other answer,
    // or when the card is gone before the answer.
    QFuture<void> changeBusinessType(BusinessType type);

  private:
    void showType(BusinessType type);

    SettingsScreen& _screen;
    QLabel* _icon = nullptr;
    QLabel* _name = nullptr;
    ChipGroup* _chips = nullptr;
    std::vector<ProviderSubscription> _subscriptions;
};

// "معرف: " + the first eight characters + "...", or "غير محدد" without a tenant.
QString tenantIdentifierLine(const std::optional<QString>& tenantId, const QString& prefix,
                             const QString& none);

} // namespace tamvoria
