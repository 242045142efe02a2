// Profiles are single-row reads and writes; hashing runs on the caller's
// thread, which for the screens is the database worker (AppDatabase::run).
#include "services/profile_service.h"

#include "database/app_database.h"
#include "database/database_errors.h"
#include "services/pin_hasher.h"

namespace tamvoria {

ProfileService::ProfileService(AppDatabase& db, Clock& clock) : _db(db), _clock(clock) {}

std::vector<LocalProfile> ProfileService::getProfiles(const QString& tenantId) const {
    return _db.localProfiles().select(
        QStringLiteral("WHERE tenant_id = ? AND is_active = 1 ORDER BY name ASC"), {tenantId});
}

bool ProfileService::hasProfiles(const QString& tenantId) const {
    // LIMIT 1 lets the query stop at the first match, and no profile with its hash is loaded just
    // to learn that one exists.
    return !_db.select(QStringLiteral(
                           "SELECT 1 FROM local_profiles WHERE tenant_id = ? AND is_active = 1 LIMIT 1"),
                       {tenantId})
                .empty();
}

LocalProfile ProfileService::createProfile(const NewProfile& profile) const {
    static const QStringList roles = {QStringLiteral("owner"), QStringLiteral("cashier"),
                                      QStringLiteral("accountant")};
    // The match is exact, including letter case, and comes before the hashing, so a refused role
    // costs no hash.
    if (!roles.contains(profile.role))
        throw AppException(QStringLiteral(u"صلاحية الملف الشخصي غير معروفة"));
    // Hashed before the transaction opens, so the transaction is not held open for that work.
    const QString pinHash = PinHasher::hash(profile.pin);
    return _db.transaction([&] {
        const QString id = newId();
        // Read once, so a new profile has equal creation and update times.
        const QDateTime now = _clock.now();
        _db.localProfiles().insert(LocalProfilesCompanion()
                                       .set(&LocalProfile::id, id)
                                       .set(&LocalProfile::tenantId, profile.tenantId)
                                       .set(&LocalProfile::name, profile.name)
                                       .set(&LocalProfile::pinHash, pinHash)
                                       .set(&LocalProfile::role, profile.role)
                                       .set(&LocalProfile::createdAt, now)
                                       .set(&LocalProfile::updatedAt, now));
        // Read back by id, so the caller also gets the columns not set above, such as the active
        // mark that getProfiles and hasProfiles filter on.
        return *_db.localProfiles().selectOne(QStringLiteral("WHERE id = ?"), {id});
    });
}

// Only the hash and the update time change; name, role and active mark stay as they are.
void ProfileService::changePin(const QString& profileId, const QString& newPin) const {
    _db.localProfiles().update(LocalProfilesCompanion()
                                   .set(&LocalProfile::pinHash, PinHasher::hash(newPin))
                                   .set(&LocalProfile::updatedAt, _clock.now()),
                               QStringLiteral("id = ?"), {profileId});
}

// The hash stays in the row. Once a company's last active profile goes through here, hasProfiles
// answers false for it.
void ProfileService::deactivateProfile(const QString& profileId) const {
    _db.localProfiles().update(LocalProfilesCompanion()
                                   .set(&LocalProfile::isActive, false)
                                   .set(&LocalProfile::updatedAt, _clock.now()),
                               QStringLiteral("id = ?"), {profileId});
}

bool ProfileService::verifyPinAndUpgrade(const LocalProfile& profile, const QString& pin) const {
    // Checks against the hash in the profile passed in, not a fresh read of the table.
    if (!PinHasher::verify(pin, profile.pinHash))
        return false;
    // The plain PIN is at hand only now, so this is the moment a new hash can be made. It must
    // stay after the check above, or a wrong PIN would be hashed and stored. The caller's copy of
    // the profile keeps the old hash.
    if (PinHasher::needsUpgrade(profile.pinHash))
        _db.localProfiles().update(LocalProfilesCompanion().set(&LocalProfile::pinHash, PinHasher::hash(pin)),
                                   QStringLiteral("id = ?"), {profile.id});
    return true;
}

} // namespace tamvoria
