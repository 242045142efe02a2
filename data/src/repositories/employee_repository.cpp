// The register writes one row per call, each in its own transaction; the
// next code is read inside it, so the code read and the insert that uses it
// cannot be split by another write.
#include "repositories/employee_repository.h"

#include "database/app_database.h"
#include "database/database_errors.h"
#include "payroll_rules/payroll_rules.h"

namespace tamvoria {

namespace {

// Starts with a space because it is appended directly to WHERE clauses. The three selects that
// read advances share it, so a list read for one employee and the same employee's list in a batch
// come out in the same order. The rowid settles advances with equal dates and equal creation
// times.
const QString kEmployeeAdvancesOrder =
    QStringLiteral(" ORDER BY advance_date ASC, created_at ASC, rowid ASC");

// Rows are appended in the order they were read, so each employee's list keeps the oldest-first
// order of the query. An employee without advances gets no key at all, so a look-up has to treat a
// missing key as an empty list.
QHash<QString, std::vector<EmployeeAdvance>> advancesByEmployee(std::vector<EmployeeAdvance> advances) {
    QHash<QString, std::vector<EmployeeAdvance>> out;
    for (EmployeeAdvance& a : advances)
        out[a.employeeId].push_back(std::move(a));
    return out;
}

// Shared by insert and update, so it names only what the form may change; code, tenant, status,
// termination date and the stamps are left out, and an update therefore keeps the first four.
// Optional texts are written even when none, which clears the stored value. The name is trimmed
// just as _validate trims it before testing for emptiness.
EmployeesCompanion employeeFormColumns(const EmployeeFields& f) {
    return EmployeesCompanion()
        .set(&Employee::name, f.name.trimmed())
        .set(&Employee::civilId, f.civilId)
        .set(&Employee::jobTitle, f.jobTitle)
        .set(&Employee::department, f.department)
        .set(&Employee::phone, f.phone)
        .set(&Employee::hireDate, f.hireDate)
        .set(&Employee::basicSalary, f.basicSalary)
        .set(&Employee::allowances, f.allowances)
        .set(&Employee::paymentMethod, f.paymentMethod)
        .set(&Employee::bankAccount, f.bankAccount)
        .set(&Employee::notes, f.notes);
}

} // namespace

EmployeeRepository::EmployeeRepository(AppDatabase& db, Clock& clock, IdGenerator newIdFn)
    : _db(db), _clock(clock), _newId(std::move(newIdFn)) {}

std::optional<Employee> EmployeeRepository::getEmployee(const QString& id) const {
    return _db.employees().selectOne(QStringLiteral("WHERE id = ?"), {id});
}

// Runs before a transaction is opened, so a refused form touches no row and uses up no code. A
// name of spaces alone counts as missing; a salary or allowance of exactly 0 passes.
void EmployeeRepository::_validate(const EmployeeFields& fields) const {
    if (fields.name.trimmed().isEmpty())
        throw AppException(QStringLiteral(u"اسم الموظف مطلوب"));
    if (fields.basicSalary < 0.0 || fields.allowances < 0.0)
        throw AppException(QStringLiteral(u"الراتب لا يمكن أن يكون سالباً"));
}

QString EmployeeRepository::_nextCode(const QString& tenantId) const {
    // The numeric maximum over every all-digit "EMP-" code, deleted rows too:
    // text order would stop at EMP-9999 and hand out EMP-10000 again and again.
    const auto rows =
        _db.select(QStringLiteral("SELECT MAX(CAST(substr(code, 5) AS INTEGER)) FROM employees "
                                  "WHERE tenant_id = ? AND code LIKE 'EMP-%' AND length(code) > 4 "
                                  "AND substr(code, 5) NOT GLOB '*[^0-9]*'"),
                   {tenantId});
    // MAX over no matching rows still returns one row, holding NULL, which becomes 0 and makes the
    // first code number 1. With EMP-0007, EMP-0012 and EMP-12A stored, the last is skipped for its
    // letter, the maximum is 12 and the new code is built from 13.
    const qint64 highest = rows.empty() || rows.front().at(0).isNull() ? 0 : rows.front().at(0).toInt();
    return employeeCode(highest + 1);
}

Employee EmployeeRepository::createEmployee(const QString& tenantId, const EmployeeFields& fields) const {
    _validate(fields);
    return _db.transaction([&] {
        const QString id = _newId();
        const QDateTime now = _clock.now();
        _db.employees().insert(employeeFormColumns(fields)
                                   .set(&Employee::id, id)
                                   .set(&Employee::tenantId, tenantId)
                                   .set(&Employee::code, _nextCode(tenantId))
                                   .set(&Employee::createdAt, now)
                                   .set(&Employee::updatedAt, now));
        // Read back inside the same transaction, so the result carries the generated code and the
        // columns the insert did not name. The row was just inserted, which is why the optional is
        // dereferenced directly.
        return *getEmployee(id);
    });
}

Employee EmployeeRepository::updateEmployee(const QString& id, const EmployeeFields& fields) const {
    _validate(fields);
    return _db.transaction([&] {
        _db.employees().update(employeeFormColumns(fields).set(&Employee::updatedAt, _clock.now()),
                               QStringLiteral("id = ?"), {id});
        // The read after the update is what detects an unknown id: the update then matched no row,
        // so nothing has changed when the exception leaves the transaction.
        auto employee = getEmployee(id);
        if (!employee)
            throw AppException(QStringLiteral(u"الموظف غير موجود"));
        return std::move(*employee);
    });
}

void EmployeeRepository::terminate(const QString& id, const QDateTime& terminationDate) const {
    _db.employees().update(EmployeesCompanion()
                               .set(&Employee::status, QStringLiteral("terminated"))
                               .set(&Employee::terminationDate, terminationDate)
                               .set(&Employee::updatedAt, _clock.now()),
                           QStringLiteral("id = ?"), {id});
}

// Clears the termination date together with the status, so an active employee does not keep the
// end date that terminate stored.
void EmployeeRepository::reactivate(const QString& id) const {
    _db.employees().update(EmployeesCompanion()
                               .set(&Employee::status, QStringLiteral("active"))
                               .set(&Employee::terminationDate, std::nullopt)
                               .set(&Employee::updatedAt, _clock.now()),
                           QStringLiteral("id = ?"), {id});
}

std::unique_ptr<EmployeeRepository::EmployeesWatch>
EmployeeRepository::watchEmployees(const QString& tenantId) const {
    // The query runs again on later changes, so it captures the database pointer and a copy of the
    // tenant id, not this repository. The database must outlive the watch.
    AppDatabase* db = &_db;
    return std::make_unique<EmployeesWatch>(_db, QSet<QString>{QStringLiteral("employees")}, [db, tenantId] {
        return db->employees().select(
            QStringLiteral("WHERE tenant_id = ? AND deleted_at IS NULL ORDER BY name ASC"), {tenantId});
    });
}

std::vector<EmployeeAdvance> EmployeeRepository::getAdvances(const QString& employeeId) const {
    return _db.employeeAdvances().select(QStringLiteral("WHERE employee_id = ?") + kEmployeeAdvancesOrder,
                                         {employeeId});
}

double EmployeeRepository::outstandingAdvances(const QString& employeeId) const {
    return outstandingTotal(getAdvances(employeeId));
}

// Goes through the static suggestedDeduction, so a caller that already holds the lists from
// advancesOfRun or advancesOfTenant gets the same figure without one query per employee.
double EmployeeRepository::suggestedAdvanceDeduction(const QString& employeeId) const {
    return suggestedDeduction(getAdvances(employeeId));
}

double EmployeeRepository::suggestedDeduction(const std::vector<EmployeeAdvance>& advances) {
    double total = 0.0;
    for (const EmployeeAdvance& a : advances)
        total += advanceInstallmentDue(a.remainingAmount(), a.monthlyInstallment);
    return total;
}

// The run only selects the employees: all advances of anyone with a line in it are returned,
// settled ones included, not just those the run deducted from.
QHash<QString, std::vector<EmployeeAdvance>> EmployeeRepository::advancesOfRun(const QString& runId) const {
    return advancesByEmployee(_db.employeeAdvances().select(
        QStringLiteral("WHERE employee_id IN (SELECT employee_id FROM payroll_lines WHERE run_id = ?)") +
            kEmployeeAdvancesOrder,
        {runId}));
}

QHash<QString, std::vector<EmployeeAdvance>>
EmployeeRepository::advancesOfTenant(const QString& tenantId) const {
    // The subquery tests the tenant alone, so advances of terminated and deleted employees are
    // read as well.
    return advancesByEmployee(_db.employeeAdvances().select(
        QStringLiteral("WHERE employee_id IN (SELECT id FROM employees WHERE tenant_id = ?)") +
            kEmployeeAdvancesOrder,
        {tenantId}));
}

} // namespace tamvoria
