// PayrollService: a company's monthly payroll and the money that passes to an
// employee outside it. A run moves only forward:
//   1. draft: one line per employee who worked in the month; lines editable;
//      the run may be deleted;
//   2. approved: lines checked, end-of-service provision accrued, salary
//      accrual posted, advance deductions recovered;
//   3. paid: the nets paid from cash and bank; final.
// Advances are booked as receivables from the employee; the end-of-service
// gratuity is paid once, against the provision. No operation writes audit rows.
#pragma once

#include "repositories/employee_repository.h"
#include "tables/payroll_lines.h"
#include "tables/payroll_runs.h"

#include <memory>

namespace tamvoria {

class AccountRepository;
class SystemLedger;
class TransactionRepository;

struct PayrollLineView {
    PayrollLine line;
    Employee employee;
};

// A run with its lines ordered by employee name; the totals are unrounded sums.
struct PayrollRunView {
    PayrollRun run;
    std::vector<PayrollLineView> lines;

    double totalGross() const;
    double totalAdvances() const;
    double totalNet() const;
    double totalEos() const;
};

// The editable part of a draft line; a none note clears the notes.
struct PayrollLineInput {
    double overtime = 0.0;
    double otherEarnings = 0.0;
    double absenceDeduction = 0.0;
    double otherDeductions = 0.0;
    double advanceDeduction = 0.0;
    std::optional<QString> notes{};
};

// One of the five amounts of a draft line that the user types.
enum class PayrollAmount { overtime, otherEarnings, absenceDeduction, otherDeductions, advanceDeduction };

struct NewAdvance {
    QString paymentMethod = QStringLiteral("cash"); // "bank" pays from 1110, anything else from 1100
    double amount = 0.0;
    double monthlyInstallment = 0.0; // 0: no installment
};

struct EndOfServicePayout {
    QString paymentMethod = QStringLiteral("cash");
    double amount = 0.0;
};

class PayrollService {
  public:
    using RunsWatch = QueryWatch<std::vector<PayrollRun>>;

    // Over the repositories the caller shares (all on the same handle).
    PayrollService(AppDatabase& db, Clock& clock, AccountRepository& accounts,
                   TransactionRepository& transactions);
    // With repositories of its own over the handle.
    PayrollService(AppDatabase& db, Clock& clock);
    ~PayrollService();

    EmployeeRepository& employees() { return _employees; }

    // ---- runs ----
    // Refused when the company already has a run for that month, whatever its status.
    PayrollRun createRun(const QString& tenantId, int month, int year);
    void updateLine(const QString& lineId, const PayrollLineInput& input);
    // One amount of a draft line, the other four and the notes as stored: edits
    // of several amounts of one line, queued one after the other, all stay.
    void updateLineAmount(const QString& lineId, PayrollAmount amount, double value);
    PayrollRunView approveRun(const QString& runId);
    // paymentDate: the entry's date and the run's paidAt; now when none.
    PayrollRunView payRun(const QString& runId, const std::optional<QDateTime>& paymentDate = std::nullopt);
    void deleteDraftRun(const QString& runId);
    std::optional<PayrollRunView> getRun(const QString& runId);
    // Newest period first.
    std::unique_ptr<RunsWatch> watchRuns(const QString& tenantId);

    // ---- advances and end of service ----
    EmployeeAdvance giveAdvance(const Employee& employee, const NewAdvance& advance);
    // Paid once: the employee is read again inside the transaction, so a second
    // call (a double click, another tab) is refused even with a stale row.
    Employee settleEndOfService(const Employee& employee, const EndOfServicePayout& payout);
    // The eosAccrual of the employee's lines in approved or paid runs; unrounded.
    double accruedEndOfService(const QString& employeeId);
    bool isEndOfServiceEnabled(const QString& tenantId);
    void setEndOfServiceEnabled(const QString& tenantId, bool enabled);
    static QString eosSettingKey(const QString& tenantId);

  private:
    PayrollRun _ensureStatus(const QString& runId, const QString& wanted);
    // Raises recoveredAmount of the oldest open advances by `amount` in total.
    void _recoverAdvances(const QString& employeeId, double amount);
    void _recoverFrom(const std::vector<EmployeeAdvance>& advances, double amount);
    double _accruedEndOfService(const QString& employeeId);
    // Accrued totals of the run's employees in one query, keyed by employee id.
    QHash<QString, double> _accruedOfRun(const QString& runId);

    AppDatabase& _db;
    Clock& _clock;
    EmployeeRepository _employees;
    std::unique_ptr<SystemLedger> _ledger;
};

} // namespace tamvoria
