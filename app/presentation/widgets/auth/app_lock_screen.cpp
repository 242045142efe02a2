// The application lock.
#include "presentation/widgets/auth/app_lock_screen.h"

#include "core/providers/locale_provider.h"
#include "core/services/offline_auth_service.h"
#include "core/services/pin_attempt_guard.h"
#include "presentation/widgets/auth/pin_entry_panel.h"
#include "presentation/widgets/common/screen_parts.h"
#include "providers/auth_provider.h"
#include "providers/providers.h"

#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace tamvoria {

// Asks for the application PIN and opens the way once it is right. The panel hands the PIN to the
// check set in the constructor, which runs on the thread pool behind the attempt guard; acceptance
// then sets the flag declared here, and AuthGuard, which listens to it, chooses the view anew. The
// flag starts false and nothing here stores it.
const StateProvider<bool> appUnlockedProvider{"appUnlockedProvider", [](ProviderRef&) { return false; }};

AppLockScreen::AppLockScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), _container(container),
      _guard(std::make_shared<PinAttemptGuard>(container.read(preferenceStoreProvider),
                                               container.read(clockProvider))) {
    setObjectName(QStringLiteral("appLockScreen"));
    setAttribute(Qt::WA_StyledBackground);
    _pin = new PinEntryPanel(AppIcon::lock, container.read(localeProvider).state());
    const AuthState& auth = container.read(authProvider).state();
    _pin->setHeading(auth.tenant ? auth.tenant->name : QString(), std::nullopt);
    _pin->setBackVisible(false);

    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(centredColumn(_pin, 480, this));
    layout->addStretch(1);

    OfflineAuthService& accounts = container.read(offlineAuthServiceProvider);
    // The hash is slow on purpose; it runs on the thread pool.
    _pin->setCheck([&accounts, guard = _guard](const QString& pin) {
        return QtConcurrent::run([&accounts, guard, pin] {
            return guard->check(QString::fromLatin1(appPinAttemptKey),
                                [&] { return accounts.verifyAppPin(pin); });
        });
    });
    connect(_pin, &PinEntryPanel::accepted, this,
            [this] { setState(_container, appUnlockedProvider, true); });
    _pin->reset();
}

AppLockScreen::~AppLockScreen() = default;

} // namespace tamvoria
