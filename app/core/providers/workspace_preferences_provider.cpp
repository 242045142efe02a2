// Loading, changing and storing a company's workspace preferences.
#include "core/providers/workspace_preferences_provider.h"
#include "core/bounded_json.h"

#include "database/database_errors.h"
#include "providers/providers.h"

#include <nlohmann/json.hpp>

namespace tamvoria {

// Holds one company's preferences in memory and keeps the stored setting in step with them. The
// constructor starts the load, and onStored turns the text into a state or falls back to the
// defaults. Changes run through two steps in a fixed order: publish replaces the state and signals
// it, then persist writes the whole state as it stands at that moment.
WorkspacePreferencesNotifier::WorkspacePreferencesNotifier(AppDatabase& db, std::optional<QString> tenantId,
                                                           QObject* parent)
    : PreferenceNotifier(db, parent), _tenantId(std::move(tenantId)) {
    startLoad(storageKey(), [this](const std::optional<QString>& stored) { return onStored(stored); });
}

QString WorkspacePreferencesNotifier::storageKey() const {
    return QStringLiteral("workspace_preferences:") + _tenantId.value_or(QStringLiteral("default"));
}

QFuture<void> WorkspacePreferencesNotifier::onStored(const std::optional<QString>& stored) {
    // The load may end after this holder was disposed; then nothing is published and nothing is
    // written to the setting.
    if (isDisposed())
        return QtFuture::makeReadyFuture();
    // A first start for this company stores what is shown.
    if (!stored || stored->isEmpty())
        return persist();
    // Bad JSON, a value that is not an object and a flag of the wrong type all end in the same
    // catch, so one bad flag resets the whole set.
    try {
        const auto json = parseBoundedJsonOrThrow(stored->toStdString());
        if (!json.is_object())
            throw AppException(QStringLiteral("The workspace preferences are not an object"));
        publish(WorkspacePreferences::fromJson(json));
        return QtFuture::makeReadyFuture();
    } catch (const std::exception&) {
        // Unreadable: this company starts again from the defaults, stored over the old text.
        publish(WorkspacePreferences::defaults());
        return persist();
    }
}

void WorkspacePreferencesNotifier::publish(const WorkspacePreferences& prefs) {
    _state = prefs;
    emit changed();
}

QFuture<void> WorkspacePreferencesNotifier::persist() {
    return writeSetting(storageKey(), QString::fromStdString(_state.toJson().dump()));
}

QFuture<void> WorkspacePreferencesNotifier::update(const WorkspaceFlagChanges& changes) {
    publish(_state.copyWith(changes));
    return persist();
}

QFuture<void> WorkspacePreferencesNotifier::setPreset(WorkspacePreset preset) {
    publish(WorkspacePreferences::forPreset(preset));
    return persist();
}

const NotifierProvider<WorkspacePreferencesNotifier> workspacePreferencesProvider{
    "workspacePreferencesProvider", [](ProviderRef& ref) {
        auto notifier = std::make_unique<WorkspacePreferencesNotifier>(ref.watch(databaseProvider),
                                                                       ref.watch(currentTenantIdProvider));
        // Ownership goes to the provider with the returned pointer, so the callback keeps only a
        // bare one.
        ref.onDispose([n = notifier.get()] { n->dispose(); });
        return notifier;
    }};

} // namespace tamvoria
