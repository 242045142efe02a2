// The cloud section of the settings screen (a desktop pane, and the body of
// the phone's cloud page): how fresh the last cloud backup is, an upload on
// demand, the restore from the cloud, the owner's phone as a viewer, the
// link of the web dashboard, the list of cloud backups and the optional
// private backup password. Its texts are Arabic in both languages. Nothing
// here reads the network until asked: the status comes from the device's
// record of its last upload.
#pragma once

#include <QDateTime>
#include <QFrame>
#include <QFuture>
#include <QLocale>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace tamvoria {

class ProviderContainer;

// The status card: green with a check while the last cloud backup is at
// most 3 days old, orange with a warning sign otherwise (and before any);
// grey, saying so and offering to link, on a device with no cloud account,
// where no upload can ever happen.
// States: not yet loaded ("..."), loaded; uploading while its button runs
// the upload it was given (the button then reads "جاري الرفع..." and is
// disabled). The last time and the account are read again after every upload.
class CloudBackupStatusCard final : public QFrame {
    Q_OBJECT
  public:
    CloudBackupStatusCard(ProviderContainer& container, std::function<QFuture<void>()> upload,
                          QWidget* parent = nullptr);

    // Reads the time of the last upload again and shows it.
    void reload();
    bool isUploading() const { return _uploading; }
    bool isStale() const;
    // Known to have no cloud account (false while that is not known yet).
    bool isNotLinked() const { return _linked == false; }

    // The first line for a last backup (none: never), as of `now`, in the locale's language.
    static QString statusLine(const std::optional<QDateTime>& last, const QDateTime& now, const QLocale& locale);

  private:
    QFuture<void> pressUpload();
    void render();

    ProviderContainer& _container;
    std::function<QFuture<void>()> _upload;
    std::optional<QDateTime> _last;
    std::optional<bool> _linked;
    bool _askedForAccount = false;
    bool _loaded = false;
    bool _uploading = false;
    QLabel* _icon = nullptr;
    QLabel* _status = nullptr;
    QLabel* _note = nullptr;
    QPushButton* _button = nullptr;
    QPushButton* _linkButton = nullptr;
};

// The dialogs the section opens; each shows its failures as a message over
// `context`'s window and shows nothing once `context` has gone.
// The private password: refused under 4 characters (after trimming), kept
// only after an upload with it succeeded and only while its box is ticked
// (unticked, a kept password is removed). onDone runs after every upload.
QFuture<void> showCloudBackupPasswordDialog(QWidget* context, ProviderContainer& container,
                                            std::function<void()> onDone);
// Links the device with the shop's cloud account through the token the
// service issued; onDone runs once the token is kept.
void showCloudLinkDialog(QWidget* context, ProviderContainer& container, std::function<void()> onDone);
// The cloud's backups, asked for once when the dialog opens; delete without
// asking, a failed delete leaves the row.
void showCloudBackupListDialog(QWidget* context, ProviderContainer& container);
// The web dashboard's link as a QR code, with copy, messaging and open.
QFuture<void> showDashboardLinkDialog(QWidget* context, ProviderContainer& container);

} // namespace tamvoria
