// ViewerService: viewer mode, in which a second installation follows one shop
// read-only. The device pairs once with a code the shop's device shows, keeps
// the viewer token in the secure store, and from then on installs the shop's
// latest cloud backup as its own database.
//
// States: not paired ("viewer_mode" absent); paired ("viewer_mode" true and a
// token stored; the mode takes effect at the next start); unlinked by leave(),
// which clears every viewer key and leaves the installed data in place.
#pragma once

#include <QDateTime>
#include <QFuture>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tamvoria {

class BackupService;
class CloudApiClient;
class PreferenceStore;
class SecureStore;

enum class ViewerRefresh { updated, upToDate, noBackup, failed };

// "ViewerRefresh." + the value's name.
QString toString(ViewerRefresh value);

namespace viewer_keys {
inline constexpr char mode[] = "viewer_mode";
inline constexpr char shopName[] = "viewer_shop_name";
inline constexpr char backupId[] = "viewer_backup_id";
inline constexpr char backupAt[] = "viewer_backup_at";
inline constexpr char token[] = "viewer_token"; // secure store
} // namespace viewer_keys

class ViewerService {
  public:
    using ClientFactory = std::function<std::unique_ptr<CloudApiClient>()>;

    // Each pairing and refresh makes its own client; by default one with the
    // built-in settings.
    ViewerService(SecureStore& secrets, PreferenceStore& prefs, ClientFactory clientFactory = {});
    ~ViewerService();

    static ViewerService& instance();

    // Marks the preferences loaded; before it every getter reads none (false).
    void initialize() { _initialized = true; }
    bool isViewer() const;
    std::optional<QString> shopName() const;
    // "viewer_backup_at" in local time; none when absent or not ISO-8601.
    std::optional<QDateTime> dataFrom() const;
    // Why the last refresh failed; none after any other outcome.
    const std::optional<QString>& lastError() const { return _lastError; }

    // Pairs with the code as the user entered it ("QZV1:" prefix optional).
    // Raises what the service raises; nothing is stored when the request fails.
    QFuture<void> pair(QString code);
    // Installs the shop's latest backup over the live database through the
    // backup service (no safety copy). Never raises. The caller reopens its
    // database handle after `updated`.
    QFuture<ViewerRefresh> refresh(BackupService& backupService, bool force = false);
    // Clears every viewer key, the token included.
    QFuture<void> leave();

    QFuture<std::optional<QString>> _readToken();
    // False when the secure store refused it: then nothing is stored.
    QFuture<bool> _writeToken(QString token);

    static QString notLinkedMessage(); // "الجوال غير مربوط بمحل"
    static QString refreshFailedMessage(); // "تعذر تحديث البيانات. تحقق من الإنترنت."

  private:
    SecureStore& _secrets;
    PreferenceStore& _prefs;
    ClientFactory _clientFactory;
    bool _initialized = false;
    std::optional<QString> _lastError;
};

} // namespace tamvoria
