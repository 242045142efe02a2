// Advances and the end-of-service gratuity of PayrollService. Payroll money
// leaves from the bank account 1110 for "bank" and from cash 1100 for every
// other method; an advance is a receivable on 1250 until runs recover it.
#include "database/app_database.h"
#include "database/database_errors.h"
#include "decimal_utils/rounding.h"
#include "payroll_rules/payroll_rules.h"
#include "services/payroll_service.h"
#include "services/system_ledger.h"

namespace tamvoria {

namespace {

// Used for advances and gratuity payouts alike. The match is exact and case-sensitive, so "Bank"
// or an empty method means cash.
const SystemAccount& payrollMoneyAccount(const QString& paymentMethod) {
    return paymentMethod == u"bank" ? SystemAccount::bank : SystemAccount::cash;
}

} // namespace

QString PayrollService::eosSettingKey(const QString& tenantId) {
    return QStringLiteral("payroll_eos_kuwait_") + tenantId;
}

// Only a stored "0" turns the gratuity off; a company that has never saved this setting has it on.
bool PayrollService::isEndOfServiceEnabled(const QString& tenantId) {
    return _db.getSetting(eosSettingKey(tenantId)) != QStringLiteral("0");
}

void PayrollService::setEndOfServiceEnabled(const QString& tenantId, bool enabled) {
    _db.setSetting(eosSettingKey(tenantId), enabled ? QStringLiteral("1") : QStringLiteral("0"));
}

double PayrollService::accruedEndOfService(const QString& employeeId) {
    return _accruedEndOfService(employeeId);
}

// Sums the accruals of approved and paid runs only, so a run still being prepared does not count.
// COALESCE turns an employee without such lines into 0.0, and the aggregate returns one row in
// every case.
double PayrollService::_accruedEndOfService(const QString& employeeId) {
    const auto rows =
        _db.select(QStringLiteral("SELECT COALESCE(SUM(l.eos_accrual), 0.0) FROM payroll_lines l "
                                  "JOIN payroll_runs r ON r.id = l.run_id "
                                  "WHERE l.employee_id = ? AND r.status IN ('approved', 'paid')"),
                   {employeeId});
    return rows.at(0).at(0).toReal();
}

// Returns each employee's total over all approved and paid runs, not the accrual of this run
// alone; runId only selects the employees. Someone with 20 in an approved run and 20 in this still
// unapproved one gets 20. An employee without any counted run is absent from the result.
QHash<QString, double> PayrollService::_accruedOfRun(const QString& runId) {
    QHash<QString, double> out;
    const auto rows = _db.select(
        QStringLiteral("SELECT l.employee_id, SUM(l.eos_accrual) FROM payroll_lines l "
                       "JOIN payroll_runs r ON r.id = l.run_id "
                       "WHERE r.status IN ('approved', 'paid') "
                       "AND l.employee_id IN (SELECT employee_id FROM payroll_lines WHERE run_id = ?) "
                       "GROUP BY l.employee_id"),
        {runId});
    for (const auto& r : rows)
        out.insert(r.at(0).toText(), r.at(1).isNull() ? 0.0 : r.at(1).toReal());
    return out;
}

void PayrollService::_recoverAdvances(const QString& employeeId, double amount) {
    _recoverFrom(_employees.getAdvances(employeeId), amount);
}

// Shares the amount over the open remainders and adds each part to its advance. The parts are
// matched by position, so they must come back in the order of advances, one for each.
void PayrollService::_recoverFrom(const std::vector<EmployeeAdvance>& advances, double amount) {
    std::vector<double> open;
    open.reserve(advances.size());
    for (const EmployeeAdvance& a : advances)
        open.push_back(a.remainingAmount());
    const std::vector<double> parts = allocateAdvanceRecovery(open, amount);
    for (size_t i = 0; i < advances.size(); ++i) {
        if (parts[i] == 0.0)
            continue;
        // Writes a new total worked out from the row passed in: 10 recovered plus a part of 5
        // stores 15. The rows must therefore be fresh, as a second call with the same vector would
        // overwrite the first recovery instead of adding to it.
        _db.employeeAdvances().update(
            EmployeeAdvancesCompanion().set(&EmployeeAdvance::recoveredAmount,
                                            round3(advances[i].recoveredAmount + parts[i])),
            QStringLiteral("id = ?"), {advances[i].id});
    }
}

// Books the advance as a debit on the employee advances account and an equal credit on the bank or
// cash account, then stores the advance row. One transaction covers both, so neither remains
// without the other.
EmployeeAdvance PayrollService::giveAdvance(const Employee& employee, const NewAdvance& advance) {
    // Written as a negated comparison so that NaN is refused along with zero and negative amounts.
    if (!(advance.amount > 0.0))
        throw AppException(QStringLiteral(u"مبلغ السلفة يجب أن يكون أكبر من صفر"));
    if (advance.monthlyInstallment < 0.0)
        throw AppException(QStringLiteral(u"القسط لا يمكن أن يكون سالباً"));
    return _db.transaction([&] {
        const QDateTime now = _clock.now();
        const QString& tenant = employee.tenantId;
        // Posted before the insert because the advance row stores the id of its entry.
        const QString entryId = _ledger->post({
            .tenantId = tenant,
            .date = now,
            .description = QStringLiteral(u"سلفة للموظف ") + employee.name,
            .journalKind = QStringLiteral("payment"),
            .lines = {{_ledger->account(tenant, SystemAccount::employeeAdvances).id, advance.amount, 0.0,
                       std::nullopt},
                      {_ledger->account(tenant, payrollMoneyAccount(advance.paymentMethod)).id, 0.0,
                       advance.amount, std::nullopt}},
            .reference = employee.code,
        });
        const QString id = newId();
        _db.employeeAdvances().insert(
            EmployeeAdvancesCompanion()
                .set(&EmployeeAdvance::id, id)
                .set(&EmployeeAdvance::tenantId, tenant)
                .set(&EmployeeAdvance::employeeId, employee.id)
                .set(&EmployeeAdvance::advanceDate, now)
                .set(&EmployeeAdvance::amount, advance.amount)
                .set(&EmployeeAdvance::monthlyInstallment, advance.monthlyInstallment)
                .set(&EmployeeAdvance::paymentMethod, advance.paymentMethod)
                .set(&EmployeeAdvance::notes, std::nullopt)
                .set(&EmployeeAdvance::transactionId, entryId)
                .set(&EmployeeAdvance::createdAt, now));
        // Read back rather than built in memory, so the caller also gets columns not set above,
        // such as recoveredAmount.
        return *_db.employeeAdvances().selectOne(QStringLiteral("WHERE id = ?"), {id});
    });
}

// Pays the gratuity once to a terminated employee. The payout is split between the provision, the
// expense, open advances and money paid out, booked as one entry, taken off the advances and
// marked on the employee row. All of it stands or falls together.
Employee PayrollService::settleEndOfService(const Employee& employee, const EndOfServicePayout& payout) {
    return _db.transaction([&] {
        // The row the caller holds may be stale: the once-only guard reads the
        // employee again inside this transaction.
        const auto current = _employees.getEmployee(employee.id);
        if (!current)
            throw AppException(QStringLiteral(u"الموظف غير موجود"));
        if (current->status != u"terminated")
            throw AppException(QStringLiteral(u"يجب إنهاء خدمة الموظف قبل صرف مكافأة نهاية الخدمة"));
        // eosPaidAt is the mark that blocks a second payout. It is set below even when the amount
        // is zero.
        if (current->eosPaidAt)
            throw AppException(QStringLiteral(u"تم صرف مكافأة نهاية الخدمة لهذا الموظف"));
        if (payout.amount < 0.0)
            throw AppException(QStringLiteral(u"المبلغ لا يمكن أن يكون سالباً"));

        const QDateTime now = _clock.now();
        const QString& tenant = current->tenantId;
        // The parts must balance. Provision 900, difference 100, offset 150 and cash 850 put 1000
        // on each side.
        const EndOfServiceSplit s = splitEndOfService(payout.amount, _accruedEndOfService(current->id),
                                                      _employees.outstandingAdvances(current->id));
        // Accounts are found (or created) only for the lines the entry has.
        const auto account = [&](const SystemAccount& a) { return _ledger->account(tenant, a).id; };
        std::vector<TransactionLineInput> lines;
        if (s.provision > 0.0)
            lines.push_back({account(SystemAccount::endOfServiceProvision), s.provision, 0.0, {}});
        if (s.difference > 0.0)
            lines.push_back({account(SystemAccount::endOfServiceExpense), s.difference, 0.0, {}});
        // A negative difference means more was provided than is paid, so the excess is credited
        // back to expense. Provision 900 against difference -100, offset 150 and cash 650 gives
        // 900 on each side.
        if (s.difference < 0.0)
            lines.push_back({account(SystemAccount::endOfServiceExpense), 0.0, -s.difference, {}});
        if (s.offset > 0.0)
            lines.push_back({account(SystemAccount::employeeAdvances), 0.0, s.offset, {}});
        // When the advances use up the whole payout, no money leaves and no bank or cash account
        // is looked up.
        if (s.cashPart > 0.0)
            lines.push_back({account(payrollMoneyAccount(payout.paymentMethod)), 0.0, s.cashPart, {}});
        // Stays empty when every part is zero; the employee is still marked as settled, without an
        // entry.
        std::optional<QString> entryId;
        if (!lines.empty())
            entryId = _ledger->post({.tenantId = tenant,
                                     .date = now,
                                     .description = QStringLiteral(u"مكافأة نهاية الخدمة - ") + current->name,
                                     .journalKind = QStringLiteral("payment"),
                                     .lines = std::move(lines),
                                     .reference = current->code});
        // Lowers the advance rows by the amount credited to the advances account above, keeping
        // the two in step.
        if (s.offset > 0.0)
            _recoverAdvances(current->id, s.offset);
        // The amount stored is s.payout, not s.cashPart, which is only what left the bank or cash
        // account.
        _db.employees().update(EmployeesCompanion()
                                   .set(&Employee::eosPaidAmount, s.payout)
                                   .set(&Employee::eosPaidAt, now)
                                   .set(&Employee::eosTransactionId, entryId)
                                   .set(&Employee::updatedAt, now),
                               QStringLiteral("id = ?"), {current->id});
        return *_employees.getEmployee(current->id);
    });
}

} // namespace tamvoria
