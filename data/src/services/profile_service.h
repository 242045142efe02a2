// ProfileService: the named people who share this computer for one company,
// each with a role and a PIN kept only as its hash (PinHasher). The profile
// picker checks PINs here; failed-attempt counting and PIN rules are the
// screens'. A deactivated profile stays in the table, hidden from the lists.
#pragma once

#include "core/clock.h"
#include "tables/local_profiles.h"

#include <vector>

namespace tamvoria {

class AppDatabase;

struct NewProfile {
    QString name{};
    QString pin{};
    QString role{}; // "owner", "cashier" or "accountant"
    QString tenantId{};
};

class ProfileService {
  public:
    ProfileService(AppDatabase& db, Clock& clock);

    // Active profiles of the company by name.
    std::vector<LocalProfile> getProfiles(const QString& tenantId) const;
    bool hasProfiles(const QString& tenantId) const;
    // Any other role is refused: the role decides what the application opens.
    LocalProfile createProfile(const NewProfile& profile) const;
    // An unknown id changes nothing.
    void changePin(const QString& profileId, const QString& newPin) const;
    void deactivateProfile(const QString& profileId) const;
    // True for the right PIN; a hash in the older form is then replaced by
    // the current form (only pin_hash is written).
    bool verifyPinAndUpgrade(const LocalProfile& profile, const QString& pin) const;

  private:
    AppDatabase& _db;
    Clock& _clock;
};

} // namespace tamvoria
