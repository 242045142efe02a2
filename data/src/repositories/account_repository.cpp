// Writes run in one database transaction with the reads they depend on, so a
// caller's own transaction (the system ledger's) takes them in as a savepoint.
#include "repositories/account_repository.h"

#include "database/app_database.h"
#include "database/database_errors.h"
#include "services/system_account.h"

#include <QSet>

#include <algorithm>

namespace tamvoria {

namespace {

const QString kCurrent = QStringLiteral("current");
const QString kNonCurrent = QStringLiteral("non_current");

AppException accountNotFound() {
    return AppException(QStringLiteral(u"الحساب غير موجود"));
}

// A code counts for the suggestion only when it is an optional sign followed by
// decimal digits and nothing else ("1100", not "11A0", "11.5" or " 1100").
std::optional<qint64> wholeNumber(const QString& code) {
    const qsizetype start = (code.startsWith(u'+') || code.startsWith(u'-')) ? 1 : 0;
    if (code.size() == start)
        return std::nullopt;
    for (qsizetype i = start; i < code.size(); ++i)
        if (code[i] < u'0' || code[i] > u'9')
            return std::nullopt;
    bool ok = false;
    const qint64 value = code.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

bool isSystemAccountCode(const QString& code) {
    return std::any_of(SystemAccount::all.cbegin(), SystemAccount::all.cend(),
                       [&](const SystemAccount& a) { return a.code == code; });
}

bool accountTypeHasClassification(const QString& typeCode) {
    return typeCode == u"asset" || typeCode == u"liability";
}

std::pair<int, int> accountCodeRange(const QString& typeCode, const std::optional<QString>& classification) {
    const bool nonCurrent = classification && *classification == kNonCurrent;
    if (typeCode == u"asset")
        return nonCurrent ? std::pair{1500, 1999} : std::pair{1000, 1499};
    if (typeCode == u"liability")
        return nonCurrent ? std::pair{2500, 2999} : std::pair{2000, 2499};
    if (typeCode == u"equity")
        return {3000, 3999};
    if (typeCode == u"revenue")
        return {4000, 4999};
    return {5000, 5999};
}

AccountRepository::AccountRepository(AppDatabase& db, Clock& clock, IdGenerator newIdFn)
    : _db(db), _dao(db), _clock(clock), _newId(std::move(newIdFn)) {}

std::vector<Account> AccountRepository::getAccounts(const QString& tenantId) const {
    return _dao.getAccountsByTenant(tenantId);
}

std::optional<Account> AccountRepository::getAccountById(const QString& id,
                                                         const std::optional<QString>& tenantId) const {
    auto account = _dao.getAccountById(id);
    if (account && tenantId && account->tenantId != *tenantId)
        throw accountNotFound();
    return account;
}

std::vector<AccountType> AccountRepository::getAccountTypes() const {
    return _dao.getAllAccountTypes();
}

std::vector<Account> AccountRepository::searchAccounts(const QString& tenantId, const QString& query) const {
    return _dao.searchAccounts(tenantId, query.toLower());
}

std::optional<QString>
AccountRepository::resolveClassification(qint64 accountTypeId,
                                         const std::optional<QString>& requested) const {
    const auto type = _dao.getAccountTypeById(accountTypeId);
    if (!type || !accountTypeHasClassification(type->code))
        return std::nullopt;
    return requested && *requested == kNonCurrent ? kNonCurrent : kCurrent;
}

Account AccountRepository::createAccount(const CreateAccountInput& input) const {
    return _db.transaction([&] {
        const QString id = _newId();
        const QDateTime now = _clock.now();
        _dao.insertAccount(AccountsCompanion()
                               .set(&Account::id, id)
                               .set(&Account::tenantId, input.tenantId)
                               .set(&Account::accountTypeId, input.accountTypeId)
                               .set(&Account::parentId, std::nullopt)
                               .set(&Account::code, input.code)
                               .set(&Account::nameEn, input.nameEn)
                               .set(&Account::nameAr, input.nameAr)
                               .set(&Account::description, input.description)
                               .set(&Account::classification,
                                    resolveClassification(input.accountTypeId, input.classification))
                               .set(&Account::isActive, true)
                               .set(&Account::serverVersion, qint64(0))
                               .set(&Account::isSynced, false)
                               .set(&Account::createdAt, now)
                               .set(&Account::updatedAt, now));
        auto stored = _dao.getAccountById(id);
        if (!stored)
            throw accountNotFound();
        return *stored;
    });
}

Account AccountRepository::updateAccount(const UpdateAccountInput& input) const {
    return _db.transaction([&] {
        const auto current = getAccountById(input.id, input.tenantId);
        if (!current)
            throw accountNotFound();
        // The automatic postings find these accounts by code: a new code would
        // leave the old balance on this account and open a second one.
        if (input.code != current->code && isSystemAccountCode(current->code))
            throw AppException(QStringLiteral(u"لا يمكن تغيير رقم حساب من حسابات النظام"));
        Account next = *current;
        next.classification = resolveClassification(
            current->accountTypeId, input.classification ? input.classification : current->classification);
        next.code = input.code;
        next.description = input.description ? input.description : current->description;
        next.nameAr = input.nameAr;
        next.nameEn = input.nameEn;
        next.updatedAt = _clock.now();
        next.isSynced = false;
        _dao.updateAccount(next);
        // Read back so the caller holds the row as stored (times in whole seconds).
        auto stored = _dao.getAccountById(next.id);
        if (!stored)
            throw accountNotFound();
        return *stored;
    });
}

QString AccountRepository::suggestNextCode(const QString& tenantId, const QString& typeCode,
                                           const std::optional<QString>& classification) const {
    const auto [lowest, highest] = accountCodeRange(typeCode, classification);
    qint64 highestUsed = lowest - 10;
    for (const QString& code : _dao.getAccountCodes(tenantId)) {
        const auto number = wholeNumber(code);
        if (number && *number >= lowest && *number <= highest)
            highestUsed = std::max(highestUsed, *number);
    }
    // A code the company holds (a deleted account keeps its code under the
    // unique key) fails the save; a system code not yet in the chart would
    // turn the new account into the one the automatic postings name.
    QSet<QString> taken;
    for (const auto& row :
         _db.select(QStringLiteral("SELECT code FROM accounts WHERE tenant_id = ?"), {tenantId}))
        taken.insert(row.at(0).toText());
    const auto free = [&](qint64 n) {
        const QString code = QString::number(n);
        return !taken.contains(code) && !isSystemAccountCode(code);
    };
    for (qint64 n = highestUsed + 10; n <= highest; n += 10)
        if (free(n))
            return QString::number(n);
    // The top of the range is reached: the highest free code below it.
    for (qint64 n = highest; n >= lowest; --n)
        if (free(n))
            return QString::number(n);
    return {};
}

} // namespace tamvoria
