// ProfilePickerScreen: who is using the application. The guard shows it when
// the company has active local profiles and none is chosen; the router also
// offers it at "/profile-picker". States:
//   1. loading: the profiles are being read (stays while no company is known
//      or when the read failed);
//   2. list: one card per profile; a company left without profiles sets no
//      profile and goes to "/", a single profile goes straight to 3;
//   3. PIN entry of the chosen profile, with the lock-out of its key
//      "profile_" + id; a right PIN makes it the active profile and goes to
//      "/pos" for a cashier, else to "/".
// Every answer that arrives after the screen has gone is dropped; the
// lock-out record is still cleared by a right PIN.
#pragma once

#include "core/models/role_permissions.h"
#include "presentation/widgets/common/screen_parts.h"
#include "tables/local_profiles.h"

#include <QLocale>
#include <QWidget>

#include <vector>

class QStackedWidget;
class QVBoxLayout;

namespace tamvoria {

class PinAttemptGuard;
class PinEntryPanel;

// How a role is shown: its label, colour and icon.
struct RolePresentation {
    QString label;
    QColor color;
    AppIcon icon;
};
RolePresentation rolePresentation(AppRole role, const QLocale& language = QLocale(QLocale::Arabic));

class ProfilePickerScreen final : public QWidget {
    Q_OBJECT
  public:
    enum class Mode { loading, list, pinEntry };

    ProfilePickerScreen(ProviderContainer& container, Navigate navigate, QWidget* parent = nullptr);
    ~ProfilePickerScreen() override;

    Mode mode() const { return _mode; }

  private:
    void load();
    void showProfiles(std::vector<LocalProfile> profiles);
    void choose(const LocalProfile& profile);
    void backToList();
    void onAccepted();
    void setMode(Mode mode);

    ProviderContainer& _container;
    QLocale _language;
    Navigate _navigate;
    std::shared_ptr<PinAttemptGuard> _guard;
    std::vector<LocalProfile> _profiles;
    std::optional<LocalProfile> _chosen;
    Mode _mode = Mode::loading;
    QStackedWidget* _pages = nullptr;
    QVBoxLayout* _cards = nullptr;
    PinEntryPanel* _pin = nullptr;
};

} // namespace tamvoria
