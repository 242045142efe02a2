// The run operations of PayrollService. Every write is one transaction, and
// the figures that checks and postings need (advances, accrued provisions) are
// read for the whole run at once, never one query per line.
#include "services/payroll_service.h"

#include "database/app_database.h"
#include "database/database_errors.h"
#include "decimal_utils/rounding.h"
#include "payroll_rules/payroll_rules.h"
#include "services/system_ledger.h"

#include <cmath>

namespace tamvoria {

namespace {

// Carries a monthly payroll run from draft through approved to paid, and books the money along the
// way. Operations on an existing run open a transaction and test the stored status through
// _ensureStatus before they write, throwing an AppException when a rule is broken. approveRun and
// payRun load the run with getRun, total its lines, post the entry through the ledger and store
// that entry's id on the run. Approval credits the nets to salaries payable and payment debits
// them again, so line amounts must stay fixed in between; updateLine ensures this by accepting
// drafts only.
const QString kRunDraft = QStringLiteral("draft");
const QString kRunApproved = QStringLiteral("approved");

// A day of the month at a time of day, local.
QDateTime payrollMonthDay(int year, int month, bool lastDay, const QTime& time) {
    const QDate first(year, month, 1);
    // Stepping to the first of the next month and back one day gives the right length for every
    // month: 2024-02 goes to 2024-03-01 and back to 2024-02-29, and December rolls into the next
    // year.
    return QDateTime(lastDay ? first.addMonths(1).addDays(-1) : first, time);
}

// Adds without rounding, so a caller rounds once on the total: three lines of 0.0004 give 0.0012,
// which would be lost if each were rounded to three decimals first. No lines give 0.0.
template <class F> double sumPayrollLines(const std::vector<PayrollLineView>& lines, F f) {
    double total = 0.0;
    for (const PayrollLineView& v : lines)
        total += f(v.line);
    return total;
}

} // namespace

double PayrollRunView::totalGross() const {
    return sumPayrollLines(lines, [](const PayrollLine& l) { return l.gross(); });
}
double PayrollRunView::totalAdvances() const {
    return sumPayrollLines(lines, [](const PayrollLine& l) { return l.advanceDeduction; });
}
double PayrollRunView::totalNet() const {
    return sumPayrollLines(lines, [](const PayrollLine& l) { return l.net(); });
}
// Depends on eosAccrual, which approveRun fills in on the lines of its view before it calls this.
// The sum can be negative when entitlements fell.
double PayrollRunView::totalEos() const {
    return sumPayrollLines(lines, [](const PayrollLine& l) { return l.eosAccrual; });
}

// The employee repository is built over the same handle in both constructors; only the ledger
// works through the caller's account and transaction repositories.
PayrollService::PayrollService(AppDatabase& db, Clock& clock, AccountRepository& accounts,
                               TransactionRepository& transactions)
    : _db(db), _clock(clock), _employees(db, clock),
      _ledger(std::make_unique<SystemLedger>(db, accounts, transactions)) {}

PayrollService::PayrollService(AppDatabase& db, Clock& clock)
    : _db(db), _clock(clock), _employees(db, clock), _ledger(std::make_unique<SystemLedger>(db, clock)) {}

// Defined here because the header only forward-declares SystemLedger, and the unique_ptr needs the
// complete type to destroy it.
PayrollService::~PayrollService() = default;

// Returns the run only if its stored status is the wanted one, and throws otherwise. Call it
// inside the transaction that does the write, so that the status it saw belongs to the same unit
// of work.
PayrollRun PayrollService::_ensureStatus(const QString& runId, const QString& wanted) {
    auto run = _db.payrollRuns().selectOne(QStringLiteral("WHERE id = ?"), {runId});
    if (!run)
        throw AppException(QStringLiteral(u"مسير الرواتب غير موجود"));
    if (run->status == wanted)
        return std::move(*run);
    // A run that should be a draft but is not has already been approved or paid, so it can no
    // longer be edited, deleted or approved again.
    if (wanted == kRunDraft)
        throw AppException(QStringLiteral(u"مسير الرواتب معتمد ولا يمكن تعديله"));
    throw AppException(QStringLiteral(u"يجب اعتماد مسير الرواتب قبل الصرف"));
}

PayrollRun PayrollService::createRun(const QString& tenantId, int month, int year) {
    // The range test covers the month; the QDate test also rejects a year that Qt has no date for,
    // such as 0.
    if (month < 1 || month > 12 || !QDate(year, month, 1).isValid())
        throw AppException(QStringLiteral(u"شهر المسير غير صحيح"));
    return _db.transaction([&] {
        if (_db.payrollRuns().selectOne(
                QStringLiteral("WHERE tenant_id = ? AND period_year = ? AND period_month = ?"),
                {tenantId, year, month}))
            throw AppException(QStringLiteral(u"يوجد مسير رواتب لهذا الشهر بالفعل"));
        // The bounds take in the whole first and last day. For March 2024, someone hired at 15:00
        // on the 31st is included, and so is someone whose termination falls on the 1st, but not
        // one who left on 29 February.
        const QDateTime monthStart = payrollMonthDay(year, month, false, QTime(0, 0));
        const QDateTime monthEnd = payrollMonthDay(year, month, true, QTime(23, 59, 59));

        // Generated before the insert because every line added below refers to the run by this id.
        const QString runId = newId();
        _db.payrollRuns().insert(PayrollRunsCompanion()
                                     .set(&PayrollRun::id, runId)
                                     .set(&PayrollRun::tenantId, tenantId)
                                     .set(&PayrollRun::runNumber, payrollRunNumber(year, month))
                                     .set(&PayrollRun::periodYear, qint64(year))
                                     .set(&PayrollRun::periodMonth, qint64(month))
                                     .set(&PayrollRun::createdAt, _clock.now()));

        // Membership is by dates alone: an employee marked terminated later in
        // the month, or after it, still worked in it.
        const auto members = _db.employees().select(
            QStringLiteral("WHERE tenant_id = ? AND deleted_at IS NULL AND hire_date <= ? "
                           "AND (termination_date IS NULL OR termination_date >= ?) ORDER BY name ASC"),
            {tenantId, monthEnd, monthStart});
        const auto advances = _employees.advancesOfTenant(tenantId);
        for (const Employee& e : members) {
            const auto& own = advances.value(e.id);
            // Salary, allowances and payment method are copied onto the line, so a later change to
            // the employee does not alter this run. The advance deduction is only a proposal that
            // updateLine can replace; it is worked out from basic salary plus allowances because a
            // new line has no overtime or other deductions yet.
            _db.payrollLines().insert(
                PayrollLinesCompanion()
                    .set(&PayrollLine::id, newId())
                    .set(&PayrollLine::runId, runId)
                    .set(&PayrollLine::employeeId, e.id)
                    .set(&PayrollLine::basicSalary, e.basicSalary)
                    .set(&PayrollLine::allowances, e.allowances)
                    .set(&PayrollLine::paymentMethod, e.paymentMethod)
                    .set(&PayrollLine::advanceDeduction,
                         proposedAdvanceDeduction(EmployeeRepository::suggestedDeduction(own),
                                                  outstandingTotal(own), e.basicSalary + e.allowances)));
        }
        // Read back rather than built from the values above, so the result also holds the columns
        // this insert did not set.
        return *_db.payrollRuns().selectOne(QStringLiteral("WHERE id = ?"), {runId});
    });
}

// Replaces all five amounts and the notes together. Only the sign is checked here: a deduction
// larger than the salary or the advance balance can be stored in a draft and is refused later by
// approveRun.
void PayrollService::updateLine(const QString& lineId, const PayrollLineInput& input) {
    for (double amount : {input.overtime, input.otherEarnings, input.absenceDeduction, input.otherDeductions,
                          input.advanceDeduction})
        if (amount < 0.0)
            throw AppException(QStringLiteral(u"المبالغ لا يمكن أن تكون سالبة"));
    // The status check and the write are one transaction, so an approval that
    // commits in between cannot leave an approved run with an edited line.
    _db.transaction([&] {
        const auto line = _db.payrollLines().selectOne(QStringLiteral("WHERE id = ?"), {lineId});
        if (!line)
            throw AppException(QStringLiteral(u"سطر الراتب غير موجود"));
        _ensureStatus(line->runId, kRunDraft);
        _db.payrollLines().update(PayrollLinesCompanion()
                                      .set(&PayrollLine::overtime, input.overtime)
                                      .set(&PayrollLine::otherEarnings, input.otherEarnings)
                                      .set(&PayrollLine::absenceDeduction, input.absenceDeduction)
                                      .set(&PayrollLine::otherDeductions, input.otherDeductions)
                                      .set(&PayrollLine::advanceDeduction, input.advanceDeduction)
                                      .set(&PayrollLine::notes, input.notes),
                                  QStringLiteral("id = ?"), {lineId});
    });
}

// Reads the stored line and writes it back with one amount replaced: with overtime 10 and absence
// 5 stored, setting absence to 8 writes 10 and 8. The read shares the transaction with the write,
// so an earlier edit is picked up rather than overwritten. The sign and draft checks are left to
// updateLine, whose own transaction runs nested in this one.
void PayrollService::updateLineAmount(const QString& lineId, PayrollAmount amount, double value) {
    _db.transaction([&] {
        const auto line = _db.payrollLines().selectOne(QStringLiteral("WHERE id = ?"), {lineId});
        if (!line)
            throw AppException(QStringLiteral(u"سطر الراتب غير موجود"));
        PayrollLineInput input{.overtime = line->overtime,
                               .otherEarnings = line->otherEarnings,
                               .absenceDeduction = line->absenceDeduction,
                               .otherDeductions = line->otherDeductions,
                               .advanceDeduction = line->advanceDeduction,
                               .notes = line->notes};
        switch (amount) {
        case PayrollAmount::overtime:
            input.overtime = value;
            break;
        case PayrollAmount::otherEarnings:
            input.otherEarnings = value;
            break;
        case PayrollAmount::absenceDeduction:
            input.absenceDeduction = value;
            break;
        case PayrollAmount::otherDeductions:
            input.otherDeductions = value;
            break;
        case PayrollAmount::advanceDeduction:
            input.advanceDeduction = value;
            break;
        }
        updateLine(lineId, input);
    });
}

// Checks, accrual, posting, advance recovery and the status change share one transaction, so a
// failure on the last employee also undoes the accruals already written for the earlier ones.
PayrollRunView PayrollService::approveRun(const QString& runId) {
    return _db.transaction([&] {
        _ensureStatus(runId, kRunDraft);
        // Dereferenced without a test because _ensureStatus has just found the run in this
        // transaction.
        PayrollRunView view = *getRun(runId);
        const PayrollRun& run = view.run;
        // The last day of the payroll month, not the day of approval, dates both the entitlement
        // and the entry: a March run approved in April is booked on 31 March.
        const QDateTime periodEnd =
            payrollMonthDay(int(run.periodYear), int(run.periodMonth), true, QTime(0, 0));
        const bool eosEnabled = isEndOfServiceEnabled(run.tenantId);
        const auto advances = _employees.advancesOfRun(runId);
        // An employee missing from the hash counts as 0, so a first approval accrues the whole
        // entitlement to date. An entitlement of 1200 books 50 when 1150 is already accrued, and
        // 1200 when nothing is.
        const auto accrued = eosEnabled ? _accruedOfRun(runId) : QHash<QString, double>();

        for (PayrollLineView& v : view.lines) {
            // A reference, not a copy: the accrual set below must land in the view, since totalEos
            // reads it from there.
            PayrollLine& line = v.line;
            const double gross = line.gross();
            if (gross < -kPayrollTolerance)
                throw AppException(QStringLiteral(u"الخصومات أكبر من الاستحقاقات للموظف ") + v.employee.name);
            // The deduction may use up the whole gross and leave a net of zero, but may not push
            // it below. The tolerance only absorbs floating-point noise.
            if (line.advanceDeduction > gross + kPayrollTolerance)
                throw AppException(QStringLiteral(u"خصم السلفة أكبر من الراتب للموظف ") + v.employee.name);
            // Tested again here because updateLine does not compare with the balance, and because
            // the balance may have changed since createRun proposed the deduction.
            if (line.advanceDeduction > outstandingTotal(advances.value(line.employeeId)) + kPayrollTolerance)
                throw AppException(QStringLiteral(u"خصم السلفة أكبر من رصيد السلف للموظف ") +
                                   v.employee.name);
            // Only the growth since the runs already approved or paid; negative
            // when the entitlement fell, e.g. after a lower basic salary.
            line.eosAccrual =
                eosEnabled
                    ? round3(kuwaitEndOfServiceEntitlement(periodEnd, v.employee.hireDate, line.basicSalary) -
                             accrued.value(line.employeeId))
                    : 0.0;
            _db.payrollLines().update(PayrollLinesCompanion().set(&PayrollLine::eosAccrual, line.eosAccrual),
                                      QStringLiteral("id = ?"), {line.id});
        }

        // Rounded one by one: the entry absorbs the residual of at most 0.0015.
        const double gross = round3(view.totalGross());
        const double advanceTotal = round3(view.totalAdvances());
        // Separate rounding can leave the sides slightly apart: gross 10.0014 with advance and net
        // of 5.0007 each becomes 10.001 against 5.001 plus 5.001, a difference of 0.001.
        const double net = round3(view.totalNet());
        const double eos = round3(view.totalEos());
        const QString& tenant = run.tenantId;
        std::vector<TransactionLineInput> lines;
        // Gross is debited, recovered advances and net are credited: 500 against 50 and 450.
        // Amounts that round to zero get no line.
        if (gross > 0.0)
            lines.push_back({_ledger->account(tenant, SystemAccount::salariesWages).id, gross, 0.0,
                             QStringLiteral(u"رواتب ") + run.runNumber});
        if (advanceTotal > 0.0)
            lines.push_back({_ledger->account(tenant, SystemAccount::employeeAdvances).id, 0.0, advanceTotal,
                             QStringLiteral(u"استرداد سلف")});
        if (net > 0.0)
            lines.push_back({_ledger->account(tenant, SystemAccount::salariesPayable).id, 0.0, net,
                             QStringLiteral(u"صافي رواتب مستحقة")});
        // Expense is debited and provision credited when the total grew, and the reverse when it
        // fell: a total of -30 debits the provision 30 and credits the expense 30. The pair
        // balances by itself whatever the salary lines hold.
        if (std::abs(eos) > kPayrollTolerance) {
            const QString expense = _ledger->account(tenant, SystemAccount::endOfServiceExpense).id;
            const QString provision = _ledger->account(tenant, SystemAccount::endOfServiceProvision).id;
            const QString text = QStringLiteral(u"مخصص مكافأة نهاية الخدمة");
            const double amount = std::abs(eos);
            lines.push_back({eos > 0.0 ? expense : provision, amount, 0.0, text});
            lines.push_back({eos > 0.0 ? provision : expense, 0.0, amount, text});
        }
        // Stays none when every total is zero; the run is then approved without an entry.
        std::optional<QString> entryId;
        if (!lines.empty())
            entryId = _ledger->post({.tenantId = tenant,
                                     .date = periodEnd,
                                     .description = QStringLiteral(u"استحقاق رواتب ") + run.runNumber,
                                     .journalKind = QStringLiteral("general"),
                                     .lines = std::move(lines),
                                     .reference = run.runNumber});

        // Works from the balances read before the checks, so each employee must have only one line
        // in a run, as createRun ensures; a second line would recover from the same old balances.
        for (const PayrollLineView& v : view.lines)
            _recoverFrom(advances.value(v.line.employeeId), v.line.advanceDeduction);

        _db.payrollRuns().update(PayrollRunsCompanion()
                                     .set(&PayrollRun::status, kRunApproved)
                                     .set(&PayrollRun::approvalTransactionId, entryId)
                                     .set(&PayrollRun::approvedAt, _clock.now()),
                                 QStringLiteral("id = ?"), {runId});
        // Loaded again because the view above still holds the run as a draft, without its entry id
        // and approval time.
        return *getRun(runId);
    });
}

PayrollRunView PayrollService::payRun(const QString& runId, const std::optional<QDateTime>& paymentDate) {
    return _db.transaction([&] {
        // Payment leaves the run as paid, so a second call fails here and cannot post the salaries
        // twice.
        _ensureStatus(runId, kRunApproved);
        const PayrollRunView view = *getRun(runId);
        double cash = 0.0;
        double bank = 0.0;
        // Uses the method stored on the line, not the employee's current one; anything other than
        // "bank" is paid from cash.
        for (const PayrollLineView& v : view.lines)
            (v.line.paymentMethod == u"bank" ? bank : cash) += v.line.net();
        cash = round3(cash);
        bank = round3(bank);

        const QDateTime paidAt = paymentDate.value_or(_clock.now());
        const QString& tenant = view.run.tenantId;
        std::optional<QString> entryId;
        // With nothing to pay, no entry is posted, yet the run is still marked paid with no
        // payment transaction id.
        if (cash + bank > 0.0) {
            // The debit is the sum of the two rounded parts rather than the rounded net, so it
            // matches the credits below.
            std::vector<TransactionLineInput> lines{
                {_ledger->account(tenant, SystemAccount::salariesPayable).id, cash + bank, 0.0,
                 std::nullopt}};
            if (cash > 0.0)
                lines.push_back({_ledger->account(tenant, SystemAccount::cash).id, 0.0, cash, std::nullopt});
            if (bank > 0.0)
                lines.push_back({_ledger->account(tenant, SystemAccount::bank).id, 0.0, bank, std::nullopt});
            entryId = _ledger->post({.tenantId = tenant,
                                     .date = paidAt,
                                     .description = QStringLiteral(u"صرف رواتب ") + view.run.runNumber,
                                     .journalKind = QStringLiteral("payment"),
                                     .lines = std::move(lines),
                                     .reference = view.run.runNumber});
        }
        _db.payrollRuns().update(PayrollRunsCompanion()
                                     .set(&PayrollRun::status, QStringLiteral("paid"))
                                     .set(&PayrollRun::paymentTransactionId, entryId)
                                     .set(&PayrollRun::paidAt, paidAt),
                                 QStringLiteral("id = ?"), {runId});
        return *getRun(runId);
    });
}

void PayrollService::deleteDraftRun(const QString& runId) {
    _db.transaction([&] {
        _ensureStatus(runId, kRunDraft);
        // Lines go before the run they refer to. A draft has no ledger entry and has recovered no
        // advances, so there is nothing else to reverse.
        _db.payrollLines().deleteWhere(QStringLiteral("run_id = ?"), {runId});
        _db.payrollRuns().deleteWhere(QStringLiteral("id = ?"), {runId});
    });
}

std::optional<PayrollRunView> PayrollService::getRun(const QString& runId) {
    auto run = _db.payrollRuns().selectOne(QStringLiteral("WHERE id = ?"), {runId});
    if (!run)
        return std::nullopt;
    PayrollRunView view{std::move(*run), {}};
    // Both tables come back in one row, told apart by the prefixes l and e. The same prefixes must
    // appear in the select lists, the query's aliases and the index lookups below.
    const auto& lineSchema = PayrollLine::schema();
    const auto& employeeSchema = Employee::schema();
    // An inner join: a line whose employee row is gone is left out.
    const auto rows = _db.select(QStringLiteral("SELECT ") + lineSchema.selectList(QStringLiteral("l")) +
                                     QStringLiteral(", ") + employeeSchema.selectList(QStringLiteral("e")) +
                                     QStringLiteral(" FROM payroll_lines l JOIN employees e ON e.id = "
                                                    "l.employee_id WHERE l.run_id = ? ORDER BY e.name ASC"),
                                 {runId});
    // Column positions are taken from the first row, so a run without rows returns here with its
    // header and no lines.
    if (rows.empty())
        return view;
    // Positions are resolved once and reused for every row, which all share the same columns.
    const auto lineAt = lineSchema.resultIndices(rows.front().names(), QStringLiteral("l"));
    const auto employeeAt = employeeSchema.resultIndices(rows.front().names(), QStringLiteral("e"));
    view.lines.reserve(rows.size());
    for (const auto& r : rows) {
        PayrollLineView& v = view.lines.emplace_back();
        lineSchema.readInto(&v.line, r, lineAt);
        employeeSchema.readInto(&v.employee, r, employeeAt);
    }
    return view;
}

std::unique_ptr<PayrollService::RunsWatch> PayrollService::watchRuns(const QString& tenantId) {
    // The query captures the database pointer and a copy of the tenant id instead of the service,
    // so the database, not this object, must outlive the watch.
    AppDatabase* db = &_db;
    return std::make_unique<RunsWatch>(_db, QSet<QString>{QStringLiteral("payroll_runs")}, [db, tenantId] {
        return db->payrollRuns().select(
            QStringLiteral("WHERE tenant_id = ? ORDER BY period_year DESC, period_month DESC"), {tenantId});
    });
}

} // namespace tamvoria
