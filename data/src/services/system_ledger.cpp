// Find-or-create of system accounts and journals, and the one-call posting.
// A creation runs in db.transaction: inside a caller's transaction that is a
// savepoint, so the lookup and the creation can never be split by other work.
// What was found is kept until its table may have changed.
#include "services/system_ledger.h"

#include "database/app_database.h"

namespace tamvoria {

SystemLedger::SystemLedger(AppDatabase& db, AccountRepository& accounts, TransactionRepository& transactions)
    : _db(db), _accounts(accounts), _transactions(transactions) {}

SystemLedger::SystemLedger(AppDatabase& db, Clock& clock)
    : _db(db), _ownAccounts(std::make_unique<AccountRepository>(db, clock)),
      _ownTransactions(std::make_unique<TransactionRepository>(db, clock)), _accounts(*_ownAccounts),
      _transactions(*_ownTransactions) {}

SystemLedger::~SystemLedger() = default;

SystemJournal SystemLedger::journalOfKind(const QString& journalKind) {
    if (journalKind == u"sales")
        return {QStringLiteral("SJ"), QStringLiteral("Sales Journal"), QStringLiteral("يومية المبيعات")};
    if (journalKind == u"purchase")
        return {QStringLiteral("PJ"), QStringLiteral("Purchase Journal"), QStringLiteral("يومية المشتريات")};
    if (journalKind == u"payment")
        return {QStringLiteral("CRJ"), QStringLiteral("Cash Receipts Journal"),
                QStringLiteral("يومية المقبوضات")};
    if (journalKind == u"inventory")
        return {QStringLiteral("IJ"), QStringLiteral("Inventory Journal"), QStringLiteral("يومية المخزون")};
    return {QStringLiteral("GJ"), QStringLiteral("General Journal"), QStringLiteral("اليومية العامة")};
}

namespace {

// What `read` finds for (company, code), kept in `kept` until `table` may have
// changed; nothing found is not kept. Worker thread only.
template <class Found, class Read>
std::optional<Found> keptOrRead(AppDatabase& db, QHash<QString, SystemLedger::Kept<Found>>& kept,
                                const QString& table, const QString& tenantId, const QString& code,
                                Read read) {
    const QString key = tenantId + u'\x1f' + code;
    const quint64 stamp = db.writeStamp(table);
    if (const auto it = kept.constFind(key); it != kept.cend() && it->stamp == stamp)
        return it->found;
    std::optional<Found> found = read();
    if (found)
        kept.insert(key, {stamp, *found});
    return found;
}

} // namespace

std::optional<QString> SystemLedger::_findJournal(const QString& tenantId, const QString& code) {
    return _db.withConnection([&](SqliteConnection&) {
        return keptOrRead(
            _db, _journals, Journal::schema().tableName, tenantId, code, [&]() -> std::optional<QString> {
                // Nothing keeps (tenant, code) unique: the screens and the import also
                // create journals. Of several, a live one wins, then the oldest.
                const auto found = _db.select(
                    QStringLiteral("SELECT id FROM journals WHERE tenant_id = ? AND code = ? "
                                   "ORDER BY deleted_at IS NOT NULL, created_at ASC, id ASC LIMIT 1"),
                    {tenantId, code});
                if (found.empty())
                    return std::nullopt;
                return found.front().at(0).toText();
            });
    });
}

std::optional<Account> SystemLedger::_findAccount(const QString& tenantId, const QString& code) {
    return _db.withConnection([&](SqliteConnection&) {
        return keptOrRead(_db, _keptAccounts, Account::schema().tableName, tenantId, code, [&] {
            return _db.accounts().selectOne(QStringLiteral("WHERE tenant_id = ? AND code = ?"),
                                            {tenantId, code});
        });
    });
}

QString SystemLedger::journalId(const QString& tenantId, const QString& journalKind) {
    const SystemJournal journal = journalOfKind(journalKind);
    // Nearly always there: no savepoint, which only a creation needs.
    if (auto found = _findJournal(tenantId, journal.code))
        return std::move(*found);
    return _db.transaction([&] {
        if (auto found = _findJournal(tenantId, journal.code))
            return std::move(*found);
        return _transactions
            .createJournal({.tenantId = tenantId,
                            .code = journal.code,
                            .nameEn = journal.nameEn,
                            .nameAr = journal.nameAr})
            .id;
    });
}

Account SystemLedger::account(const QString& tenantId, const SystemAccount& systemAccount) {
    // Nearly always there: no savepoint, which only a creation needs.
    if (auto existing = _findAccount(tenantId, systemAccount.code))
        return std::move(*existing);
    return _db.transaction([&] {
        if (auto existing = _findAccount(tenantId, systemAccount.code))
            return std::move(*existing);
        const auto type =
            _db.accountTypes().selectOne(QStringLiteral("WHERE code = ?"), {systemAccount.typeCode});
        if (!type)
            throw AppException(QStringLiteral("نوع الحساب ") + systemAccount.typeCode +
                               QStringLiteral(" غير موجود"));
        return _accounts.createAccount({
            .accountTypeId = type->id,
            .code = systemAccount.code,
            .nameAr = systemAccount.nameAr,
            .nameEn = systemAccount.nameEn,
            .tenantId = tenantId,
            .classification = systemAccount.classification,
            .description = std::nullopt,
        });
    });
}

QString SystemLedger::post(const SystemPosting& posting) {
    const auto write = [&](const QString& journal) {
        return _transactions
            .createPostedTransaction({
                .tenantId = posting.tenantId,
                .journalId = journal,
                .transactionDate = posting.date,
                .lines = posting.lines,
                .description = posting.description,
                .reference = posting.reference,
            })
            .transaction.id;
    };
    // The entry is one savepoint of the caller's transaction: a caller that
    // catches a refusal and posts again (dated today) is not left with the
    // refused draft, nor with a journal made for it.
    if (const auto journal = _findJournal(posting.tenantId, journalOfKind(posting.journalKind).code))
        return write(*journal);
    return _db.transaction([&] { return write(journalId(posting.tenantId, posting.journalKind)); });
}

} // namespace tamvoria
