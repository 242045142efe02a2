// Debts and payments. The new remaining amount and status always come from
// the debt rules (tables/debt_rules.h), never from arithmetic here, so the
// invoice services and this register cannot disagree on a debt's state.
#include "repositories/debt_repository.h"

#include "database/app_database.h"
#include "decimal_utils/double_text.h"
#include "repositories/joined_contact_rows.h"
#include "repositories/parties_queries.h"
#include "services/audit_service.h"
#include "tables/debt_rules.h"

namespace tamvoria {

namespace {

// Shared by recordPayment and reversePayment, which both need the debt row before they can write a
// balance.
const QString kRegisterDebtMissing = QStringLiteral("الدين غير موجود");

// The one query behind getDebts and watchDebts. The left join keeps a debt whose contact row is
// missing, and since only the debt's deleted_at is tested, a soft-deleted contact still appears
// with its debts.
std::vector<DebtWithContact> debtsWithContacts(AppDatabase& db, const QString& tenantId,
                                               const std::optional<QString>& debtType) {
    QString sql = QStringLiteral("SELECT ") + Debt::schema().selectList(QStringLiteral("d")) +
                  QStringLiteral(", ") + Contact::schema().selectList(QStringLiteral("c")) +
                  QStringLiteral(" FROM debts d LEFT OUTER JOIN contacts c ON c.id = d.contact_id "
                                 "WHERE d.tenant_id = ? AND d.deleted_at IS NULL");
    SqlArgs args{tenantId};
    // Without a type, receivables and payables come back together. The condition has to be added
    // before the ORDER BY, and its argument after the tenant, to match the placeholders.
    if (debtType) {
        sql += QStringLiteral(" AND d.debt_type = ?");
        args.push_back(*debtType);
    }
    sql += QStringLiteral(" ORDER BY d.debt_date DESC");
    const auto rows = db.select(sql, args);
    return readJoinedWithContacts(rows, &DebtWithContact::debt, QStringLiteral("d"));
}

// Payments and reversals both store their result here. Amount and status go into one UPDATE, so a
// reader never sees the new amount beside the old status. originalAmount is left alone, and
// isSynced is cleared because the row has changed. The caller computes the balance beforehand and
// supplies the transaction.
void writeDebtBalance(AppDatabase& db, const QString& debtId, const DebtBalance& balance,
                      const QDateTime& now) {
    db.debts().update(DebtsCompanion()
                          .set(&Debt::remainingAmount, balance.remainingAmount)
                          .set(&Debt::status, balance.status)
                          .set(&Debt::updatedAt, now)
                          .set(&Debt::isSynced, false),
                      QStringLiteral("id = ?"), {debtId});
}

} // namespace

DebtRepository::DebtRepository(AppDatabase& db, Clock& clock, const AuditService* audit, IdGenerator newIdFn)
    : _db(db), _clock(clock), _audit(audit), _newId(std::move(newIdFn)) {}

// Does nothing without an audit service, so callers log unconditionally. It opens no transaction
// of its own: an entry logged inside a caller's transaction belongs to it.
void DebtRepository::_log(const AuditLogEntry& entry) const {
    if (_audit)
        _audit->log(entry);
}

std::vector<DebtWithContact> DebtRepository::getDebts(const QString& tenantId,
                                                     const std::optional<QString>& debtType) const {
    return debtsWithContacts(_db, tenantId, debtType);
}

std::unique_ptr<DebtRepository::DebtsWatch> DebtRepository::watchDebts(const QString& tenantId,
                                                                       const QString& debtType) const {
    // The query runs again long after this call has returned, so it must not hold references to
    // the parameters: tenant and type are captured by value, and the database by pointer, which
    // has to outlive the watch. The contacts table is watched as well because each row carries its
    // contact, and a renamed contact has to refresh the list.
    AppDatabase* db = &_db;
    return std::make_unique<DebtsWatch>(
        _db, QSet<QString>{QStringLiteral("debts"), QStringLiteral("contacts")},
        [db, tenantId, debtType] { return debtsWithContacts(*db, tenantId, debtType); });
}

std::optional<Debt> DebtRepository::getDebt(const QString& id) const {
    // Matches by id alone, with no condition on tenant or deleted_at, so callers that care about
    // either must check the returned row.
    return _db.debts().selectOne(QStringLiteral("WHERE id = ?"), {id});
}

Debt DebtRepository::createDebt(const NewDebt& newDebt) const {
    // A new debt starts with its whole amount open: for 500, originalAmount and remainingAmount
    // are both 500, and later payments change only the remaining one. Status is not set here.
    const DebtTerms& debt = newDebt.terms;
    return _db.transaction([&] {
        const QString id = _newId();
        const QDateTime now = _clock.now();
        _db.debts().insert(DebtsCompanion()
                               .set(&Debt::id, id)
                               .set(&Debt::tenantId, debt.tenantId)
                               .set(&Debt::contactId, debt.contactId)
                               .set(&Debt::debtType, debt.debtType)
                               .set(&Debt::originalAmount, debt.amount)
                               .set(&Debt::remainingAmount, debt.amount)
                               .set(&Debt::currency, debt.currency)
                               .set(&Debt::description, debt.description)
                               .set(&Debt::dueDate, debt.dueDate)
                               .set(&Debt::debtDate, debt.debtDate)
                               .set(&Debt::transactionId, newDebt.transactionId)
                               .set(&Debt::createdAt, now)
                               .set(&Debt::updatedAt, now));
        // Dereferenced without a check because the row with this id was inserted just above in the
        // same transaction.
        const Debt stored = *getDebt(id);
        // The entry is described by the debt's own description, or by its type when it has none.
        // It is logged inside the transaction, so it is kept or rolled back with the debt.
        _log({.action = QStringLiteral("create"),
              .entityDescription = debt.description.value_or(debt.debtType),
              .entityId = id,
              .entityType = QStringLiteral("debt"),
              .tenantId = debt.tenantId,
              .newValue = nlohmann::ordered_json{{"debtType", debt.debtType.toStdString()},
                                                 {"amount", debt.amount},
                                                 {"contactId", debt.contactId.toStdString()},
                                                 {"currency", debt.currency.toStdString()}}});
        return stored;
    });
}

DebtPayment DebtRepository::recordPayment(const NewDebtPayment& payment) const {
    // A savepoint of the caller's transaction: the payment row, the debt and
    // the audit row stand or fall together even when called on its own.
    return _db.transaction([&] {
        // Read before anything is written: an unknown debt throws without leaving a payment row,
        // and the balance rule below needs the debt as it stood before this payment.
        const auto debt = getDebt(payment.debtId);
        if (!debt)
            throw AppException(kRegisterDebtMissing);
        const QString id = _newId();
        // One timestamp serves the payment's createdAt and the debt's updatedAt. The payment date
        // is separate and comes from the caller.
        const QDateTime now = _clock.now();
        _db.debtPayments().insert(DebtPaymentsCompanion()
                                      .set(&DebtPayment::id, id)
                                      .set(&DebtPayment::debtId, payment.debtId)
                                      .set(&DebtPayment::amount, payment.amount)
                                      .set(&DebtPayment::paymentMethod, payment.paymentMethod)
                                      .set(&DebtPayment::notes, payment.notes)
                                      .set(&DebtPayment::paymentDate, payment.paymentDate)
                                      .set(&DebtPayment::transactionId, payment.transactionId)
                                      .set(&DebtPayment::createdAt, now));
        // Works on the debt read at the start. The same result is then written and logged, so the
        // audit entry shows exactly the stored balance.
        const DebtBalance after = debtAfterPayment(*debt, payment.amount);
        writeDebtBalance(_db, debt->id, after, now);
        // Filed under the debt's id, with the payment's id inside the value. reversePayment does
        // the same, so a payment and its reversal both appear in the debt's history.
        _log({.action = QStringLiteral("payment"),
              .entityDescription = QStringLiteral("Payment of ") + doubleToText(payment.amount),
              .entityId = debt->id,
              .entityType = QStringLiteral("debt"),
              .tenantId = debt->tenantId,
              .newValue = nlohmann::ordered_json{{"paymentId", id.toStdString()},
                                                 {"amount", payment.amount},
                                                 {"newRemaining", after.remainingAmount},
                                                 {"newStatus", after.status.toStdString()}}});
        return *getPayment(id);
    });
}

void DebtRepository::reversePayment(const QString& paymentId) const {
    // All checks and the new balance come before the transaction, so a refused reversal writes
    // nothing.
    const auto payment = getPayment(paymentId);
    if (!payment)
        throw AppException(QStringLiteral("الدفعة غير موجودة"));
    // Without this check a second reversal would restore the amount again: a payment of 100
    // reversed twice would put 200 back on the debt.
    if (isReversed(*payment))
        throw AppException(QStringLiteral("هذه الدفعة معكوسة من قبل"));
    const auto debt = getDebt(payment->debtId);
    if (!debt)
        throw AppException(kRegisterDebtMissing);
    const QDateTime now = _clock.now();
    // Kept outside the transaction block because the audit entry after it needs the same values.
    const DebtBalance restored = debtAfterReversal(*debt, payment->amount);
    _db.transaction([&] {
        // The payment row stays in the table and is only stamped with deletedAt. getPayments then
        // leaves it out, while getPayment still finds it. The stamp and the debt's new balance
        // share a transaction, since either one alone would leave the debt out of step with its
        // payments.
        _db.debtPayments().update(
            DebtPaymentsCompanion().set(&DebtPayment::deletedAt, now).set(&DebtPayment::isSynced, false),
            QStringLiteral("id = ?"), {paymentId});
        writeDebtBalance(_db, debt->id, restored, now);
    });
    // Written after the reversal's own transaction: a failing audit insert does
    // not undo the reversal (inside a caller's transaction it joins that one).
    _log({.action = QStringLiteral("reverse_payment"),
          .entityDescription = QStringLiteral("Reversed payment ") + paymentId + QStringLiteral(" of ") +
                               doubleToText(payment->amount),
          .entityId = debt->id,
          .entityType = QStringLiteral("debt"),
          .tenantId = debt->tenantId,
          .newValue = nlohmann::ordered_json{{"restoredRemaining", restored.remainingAmount},
                                             {"newStatus", restored.status.toStdString()}},
          .oldValue =
              nlohmann::ordered_json{{"paymentId", paymentId.toStdString()}, {"amount", payment->amount}}});
}

std::vector<DebtPayment> DebtRepository::getPayments(const QString& debtId) const {
    // Reversed payments carry a deletedAt, so only those that still count against the debt are
    // listed, latest payment date first.
    return _db.debtPayments().select(
        QStringLiteral("WHERE debt_id = ? AND deleted_at IS NULL ORDER BY payment_date DESC"), {debtId});
}

std::optional<DebtPayment> DebtRepository::getPayment(const QString& paymentId) const {
    // Finds reversed payments too. reversePayment relies on this to tell a payment already
    // reversed from one that does not exist.
    return _db.debtPayments().selectOne(QStringLiteral("WHERE id = ?"), {paymentId});
}

double DebtRepository::getTotalReceivables(const QString& tenantId) const {
    // Receivables and payables go through the same sum and differ only in the type passed, so a
    // change to what counts as open reaches both.
    return openDebtTotal(_db, tenantId, debt_type::receivable.toString());
}

double DebtRepository::getTotalPayables(const QString& tenantId) const {
    return openDebtTotal(_db, tenantId, debt_type::payable.toString());
}

// A short form of contact creation: only tenant, name, type and phone come from the caller. Unlike
// ContactRepository::createContact it sets no code, and it writes no audit entry.
Contact DebtRepository::createContact(const QuickContact& contact) const {
    return _db.transaction([&] {
        const QString id = _newId();
        const QDateTime now = _clock.now();
        _db.contacts().insert(ContactsCompanion()
                                  .set(&Contact::id, id)
                                  .set(&Contact::tenantId, contact.tenantId)
                                  .set(&Contact::name, contact.name)
                                  .set(&Contact::contactType, contact.contactType)
                                  .set(&Contact::phone, contact.phone)
                                  .set(&Contact::address, std::nullopt)
                                  .set(&Contact::email, std::nullopt)
                                  .set(&Contact::notes, std::nullopt)
                                  .set(&Contact::createdAt, now)
                                  .set(&Contact::updatedAt, now));
        // Read back in the same transaction, so the result also carries the columns not set above,
        // and the row is certain to be there.
        return *getContact(id);
    });
}

std::optional<Contact> DebtRepository::getContact(const QString& id) const {
    // Also matches by id alone, so soft-deleted contacts are returned.
    return _db.contacts().selectOne(QStringLiteral("WHERE id = ?"), {id});
}

} // namespace tamvoria
