// The profile management pane (desktop only): the company's active profiles
// with their role and, on the active one, "نشط"; creating a profile, changing
// a PIN and deactivating a cashier or an accountant; and the fixed table of
// what each role may do. Only the title is looked up; every other text is
// fixed Arabic. The list is read again after every change.
//
// Beyond the bare dialogs: the first profile of a company must be an owner
// (the create dialog starts on "مالك" and refuses another role with a
// message while the company has no owner), since a company whose only
// profile is a cashier could never reach the settings again; an owner's new
// PIN for a profile clears that profile's lock-out; and a failed write is
// shown in the dialog as "خطأ: " + the friendly error.
#pragma once

#include "providers/provider_container.h"
#include "tables/local_profiles.h"

#include <QFuture>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace tamvoria {

class AppDialog;
class SettingsScreen;

class ProfileManagementPane final : public QWidget {
    Q_OBJECT
  public:
    explicit ProfileManagementPane(SettingsScreen& screen, QWidget* parent = nullptr);

    // Reads the company's profiles again.
    void reload();
    bool isLoading() const { return _loading; }

    QFuture<void> openCreateDialog();
    QFuture<void> openChangePinDialog(LocalProfile profile);
    QFuture<void> openDeactivateDialog(LocalProfile profile);

    // The text of a refused first profile that is not an owner.
    static QString ownerFirstMessage();

  private:
    void showProfiles(const std::vector<LocalProfile>& profiles);
    QWidget* profileCard(const LocalProfile& profile, bool active);
    QFuture<void> submitCreate(QPointer<AppDialog> dialog, QPointer<QLineEdit> name, QPointer<QComboBox> role,
                               QPointer<QLineEdit> pin, QPointer<QLabel> error, QString tenantId,
                               bool ownerRequired);
    // Runs the write on the database worker; closes the dialog after it, or
    // shows "خطأ: " and the friendly error in the dialog.
    QFuture<void> writeThenClose(QPointer<AppDialog> dialog, QPointer<QLabel> error,
                                 std::function<void()> write);
    QFuture<void> submitPin(QPointer<AppDialog> dialog, QPointer<QLineEdit> pin, QPointer<QLabel> error,
                            QString profileId);

    SettingsScreen& _screen;
    QPushButton* _add = nullptr;
    QVBoxLayout* _cards = nullptr;
    std::vector<LocalProfile> _profiles;
    bool _loading = false;
    bool _writing = false;
    quint64 _generation = 0;
    std::vector<ProviderSubscription> _subscriptions;
};

} // namespace tamvoria
