// DebtRepository: the register of what contacts owe the company (receivable)
// and what it owes them (payable), and of the payments made against them. It
// keeps each debt's remaining amount and status in step with its payments and
// writes no journal entries: the callers that move money post first and pass
// the entry's id.
#pragma once

#include "core/clock.h"
#include "database/watch_query.h"
#include "tables/contacts.h"
#include "tables/debt_payments.h"
#include "tables/debts.h"

#include <functional>
#include <memory>

namespace tamvoria {

class AuditService;
struct AuditLogEntry;

// A debt with its contact; the contact is none when its row does not exist.
struct DebtWithContact {
    Debt debt;
    std::optional<Contact> contact;
};

// The open totals of the current company, in the base currency as booked.
struct DebtTotals {
    double totalReceivables = 0.0;
    double totalPayables = 0.0;
};

// Arguments of DebtRepository::createDebt. The debt is stored "open", with the
// amount as both original and remaining amount and no exchange rate.
struct NewDebt {
    QString tenantId{};
    QString contactId{};
    QString debtType{};
    double amount = 0.0;
    QString currency{};
    QDateTime debtDate{};
    std::optional<QString> description{};
    std::optional<QDateTime> dueDate{};
    std::optional<QString> transactionId{};
};

// Arguments of DebtRepository::recordPayment.
struct NewDebtPayment {
    QString debtId{};
    double amount = 0.0;
    QDateTime paymentDate{};
    QString paymentMethod{};
    std::optional<QString> notes{};
    std::optional<QString> transactionId{};
};

// Arguments of DebtRepository::createContact: the quick contact of the new-debt
// dialog, active, without a code.
struct QuickContact {
    QString tenantId{};
    QString name{};
    QString contactType{};
    std::optional<QString> phone{};
};

class DebtRepository {
  public:
    using IdGenerator = std::function<QString()>;
    using DebtsWatch = QueryWatch<std::vector<DebtWithContact>>;

    // Without an audit service nothing is logged.
    DebtRepository(AppDatabase& db, Clock& clock, const AuditService* audit = nullptr,
                   IdGenerator newIdFn = &newId);
    // Who acts, for the services that write debts through this repository.
    const AuditService* audit() const { return _audit; }

    // Live debts of the company (of one type when given), every status, newest
    // debt date first.
    std::vector<DebtWithContact> getDebts(const QString& tenantId,
                                          const std::optional<QString>& debtType = std::nullopt) const;
    // getDebts of one type, re-read after every change of debts or contacts.
    std::unique_ptr<DebtsWatch> watchDebts(const QString& tenantId, const QString& debtType) const;
    // By id alone, deleted rows too.
    std::optional<Debt> getDebt(const QString& id) const;

    Debt createDebt(const NewDebt& debt) const;
    // Lowers the remaining amount and sets the status (tables/debt_rules.h). The
    // amount's sign and size are the caller's to check; the caller also runs
    // this inside the transaction that posted the payment's entry.
    // Missing debt: "الدين غير موجود".
    DebtPayment recordPayment(const NewDebtPayment& payment) const;
    // Marks the payment reversed and gives its amount back to the debt. The
    // payment's journal entry is the caller's to reverse.
    void reversePayment(const QString& paymentId) const;
    // Payments not reversed, newest payment date first.
    std::vector<DebtPayment> getPayments(const QString& debtId) const;
    // By id alone, reversed payments too.
    std::optional<DebtPayment> getPayment(const QString& paymentId) const;

    // remaining x booked rate (1 without one) over the live "open" and
    // "partial" debts of the type, unrounded.
    double getTotalReceivables(const QString& tenantId) const;
    double getTotalPayables(const QString& tenantId) const;

    Contact createContact(const QuickContact& contact) const;
    std::optional<Contact> getContact(const QString& id) const;

  private:
    void _log(const AuditLogEntry& entry) const;

    AppDatabase& _db;
    Clock& _clock;
    const AuditService* _audit;
    IdGenerator _newId;
};

} // namespace tamvoria
