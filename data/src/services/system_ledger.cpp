// Find-or-create of system accounts and journals, and the one-call posting.
// Each runs in db.transaction: inside a caller's transaction that is a
// savepoint, so the lookup and the creation can never be split by other work.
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

QString SystemLedger::journalId(const QString& tenantId, const QString& journalKind) {
    const SystemJournal journal = journalOfKind(journalKind);
    // Nothing keeps (tenant, code) unique: the screens and the import also
    // create journals. Of several, a live one wins, then the oldest.
    const auto find = [&] {
        return _db.select(QStringLiteral("SELECT id FROM journals WHERE tenant_id = ? AND code = ? "
                                         "ORDER BY deleted_at IS NOT NULL, created_at ASC, id ASC LIMIT 1"),
                          {tenantId, journal.code});
    };
    // Nearly always there: one read, without the savepoint a creation needs.
    if (const auto found = find(); !found.empty())
        return found.front().at(0).toText();
    return _db.transaction([&] {
        if (const auto found = find(); !found.empty())
            return found.front().at(0).toText();
        return _transactions
            .createJournal({.tenantId = tenantId,
                            .code = journal.code,
                            .nameEn = journal.nameEn,
                            .nameAr = journal.nameAr})
            .id;
    });
}

Account SystemLedger::account(const QString& tenantId, const SystemAccount& systemAccount) {
    const auto find = [&] {
        return _db.accounts().selectOne(QStringLiteral("WHERE tenant_id = ? AND code = ?"),
                                        {tenantId, systemAccount.code});
    };
    // Nearly always there: one read, without the savepoint a creation needs.
    if (auto existing = find())
        return std::move(*existing);
    return _db.transaction([&] {
        if (auto existing = find())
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
    // A savepoint of the caller's transaction: a caller that catches a refusal
    // and posts again (dated today) is not left with the refused draft.
    return _db.transaction([&] {
        const QString journal = journalId(posting.tenantId, posting.journalKind);
        const auto created = _transactions.createTransaction({
            .tenantId = posting.tenantId,
            .journalId = journal,
            .transactionDate = posting.date,
            .lines = posting.lines,
            .description = posting.description,
            .reference = posting.reference,
        });
        _transactions.postTransaction(created.transaction.id);
        return created.transaction.id;
    });
}

} // namespace tamvoria
