// The state holder of a company's workspace preferences, stored as compact JSON
// in the setting "workspace_preferences:" + the company id ("default" without
// one). One holder per database handle and company: a change of either builds a
// new one, which starts from the defaults and loads again.
#pragma once

#include "core/providers/preference_notifier.h"
#include "core/providers/workspace_preferences.h"
#include "providers/provider_kinds.h"

namespace tamvoria {

class WorkspacePreferencesNotifier : public PreferenceNotifier {
    Q_OBJECT
  public:
    WorkspacePreferencesNotifier(AppDatabase& db, std::optional<QString> tenantId, QObject* parent = nullptr);

    const WorkspacePreferences& state() const { return _state; }
    QString storageKey() const;

    // Each publishes the new state at once and finishes once it is stored. A
    // change made before the load has finished is overwritten by a valid stored value.
    QFuture<void> update(const WorkspaceFlagChanges& changes);
    QFuture<void> setPreset(WorkspacePreset preset);

  private:
    QFuture<void> onStored(const std::optional<QString>& stored);
    void publish(const WorkspacePreferences& prefs);
    QFuture<void> persist();

    std::optional<QString> _tenantId;
    WorkspacePreferences _state = WorkspacePreferences::defaults();
};

extern const NotifierProvider<WorkspacePreferencesNotifier> workspacePreferencesProvider;

} // namespace tamvoria
