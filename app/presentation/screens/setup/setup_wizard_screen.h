// SetupWizardScreen: the first run. Two pages: the shop (name, business type,
// country with its currency, who will use the program) and the owner (name,
// optional PIN). "ابدأ العمل" creates the local account; the guard then
// replaces the wizard, and the company row, its categories and the workspace
// preset are written behind it. While the shop page shows, the wizard looks
// for the user's backups on the cloud and can pair the device as a viewer,
// each only when the application has that service. States:
//   1. page 0 (shop) or 1 (owner); "التالي" needs a shop name;
//   2. saving: both bottom buttons disabled, so the setup runs once;
//   3. cloud area: searching, a backup found (the restore offer), or nothing
//      found (the previous-device help box on demand).
// The shop page opens with the two interface languages to choose from: every
// text of the wizard follows the choice at once, the inputs kept.
#pragma once

#include "core/business/business_type.h"
#include "presentation/screens/setup/company_setup.h"
#include "providers/provider_container.h"

#include <QFuture>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace tamvoria {

class BusySpinner;
class ChipGroup;
class MessageBar;
class ToggleSwitch;
class ProviderContainer;

// A backup the cloud service holds for this user.
struct FoundCloudBackup {
    QVariant backup;       // the service's own record, handed back to restore
    QString dateFormatted; // "2026-03-07 14:05"
};

// The cloud and viewer services the wizard offers; an empty one hides its choice.
struct SetupCloudServices {
    // Lists the user's backups: the first one, or none; raises what failed.
    std::function<QFuture<std::optional<FoundCloudBackup>>()> findBackup;
    // Downloads and restores it, asking for the backup password when needed;
    // the application then ends with its own dialog.
    std::function<void(QWidget* dialogParent, const FoundCloudBackup& backup)> restore;
    // Asks for the shop's pairing code; on success the application ends with its own dialog.
    std::function<void(QWidget* dialogParent)> startViewerPairing;
};

class SetupWizardScreen final : public QWidget {
    Q_OBJECT
  public:
    // Past this the cloud look-up counts as having found nothing.
    static constexpr int cloudCheckTimeoutMs = 20000;

    explicit SetupWizardScreen(ProviderContainer& container, SetupCloudServices cloud = {},
                               QWidget* parent = nullptr);
    ~SetupWizardScreen() override;

    int pageIndex() const { return _page; }
    bool isSaving() const { return _saving; }

  private:
    // Building (setup_wizard_pages.cpp).
    QWidget* buildShopStep();
    QWidget* buildCloudRestoreOffer();
    QWidget* buildOwnerStep();
    QWidget* buildBottomRow();
    QWidget* chipGrid(QButtonGroup* group, const std::vector<QAbstractButton*>& chips);

    // The wizard's texts: `arabic` in the chosen language, and a widget whose
    // text (a field's hint) is set again from `arabic` whenever it changes.
    QString say(const QString& arabic) const;
    template <class W> W* worded(W* widget, const QString& arabic) {
        _wording.emplace_back(widget, arabic);
        return widget;
    }
    void applyLanguage();

    // Behaviour (setup_wizard_screen.cpp).
    // asked: the person pressed "تحقق الآن" and is told what came of it.
    void checkCloudBackup(bool asked);
    void onCloudResult(quint64 generation, std::optional<FoundCloudBackup> found, bool asked,
                       std::optional<QString> failure);
    void updateCloudArea();
    void nextStep();
    void previousStep();
    void completeSetup();
    void setPage(int page);
    void setSaving(bool saving);
    void updateUserKindHint();

    ProviderContainer& _container;
    SetupCloudServices _cloud;
    int _page = 0;
    bool _saving = false;
    bool _checking = false;
    bool _helpOpen = false;
    quint64 _cloudGeneration = 0;
    std::optional<FoundCloudBackup> _found;
    BusinessType _type = BusinessType::general;
    int _country = 0;
    bool _accountant = false;

    QProgressBar* _progress = nullptr;
    QStackedWidget* _pages = nullptr;
    QLineEdit* _shopName = nullptr;
    QLineEdit* _ownerName = nullptr;
    ToggleSwitch* _pinSwitch = nullptr;
    QWidget* _pinFields = nullptr;
    QLineEdit* _pin = nullptr;
    QLineEdit* _pinRepeat = nullptr;
    QLabel* _userKindHint = nullptr;
    QWidget* _cloudArea = nullptr;
    QWidget* _cloudSearching = nullptr;
    QWidget* _cloudOffer = nullptr;
    QLabel* _cloudOfferDate = nullptr;
    QPushButton* _previousDevice = nullptr;
    QWidget* _previousDeviceBox = nullptr;
    QPushButton* _previous = nullptr;
    QPushButton* _next = nullptr;
    BusySpinner* _nextSpinner = nullptr;
    MessageBar* _message = nullptr;
    QLabel* _title = nullptr;
    ChipGroup* _languages = nullptr;
    std::vector<std::pair<QAbstractButton*, int>> _countryChips;
    std::vector<std::pair<QObject*, QString>> _wording;
    ProviderSubscription _languageWatch;
};

} // namespace tamvoria
