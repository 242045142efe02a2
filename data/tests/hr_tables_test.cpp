// The HR, payroll and cash-shift tables: their exact create statements, insert
// checks and length limits, keys, defaults read back, partial updates, joins,
// and the amounts derived from a row (remaining advance, gross and net, open shift).
#include "table_checks.h"
#include "tables/cash_shifts.h"
#include "tables/employee_advances.h"
#include "tables/employees.h"
#include "tables/payroll_lines.h"
#include "tables/payroll_runs.h"

#include "database/database_errors.h"

using namespace tamvoria;
using namespace tamvoria::test;
using tamvoria::test::DbTest;

namespace {

// SetUp creates the tables in this order. The tables that others reference, employees and
// payroll_runs, come before the ones whose REFERENCES clauses name them.
const TableSchema* const hrSchemas[] = {&Employee::schema(), &EmployeeAdvance::schema(),
                                        &PayrollRun::schema(), &PayrollLine::schema(), &CashShift::schema()};

// Sets just the seven columns an insert can't do without and leaves the rest absent, so the SQL
// defaults fill them. Tests chain further set() calls on the result to add a column or replace one
// of these values.
EmployeesCompanion requiredEmployee(const QString& id, const QString& tenantId, const QString& code) {
    return EmployeesCompanion()
        .set(&Employee::id, id)
        .set(&Employee::tenantId, tenantId)
        .set(&Employee::code, code)
        .set(&Employee::name, QStringLiteral("أحمد علي"))
        .set(&Employee::hireDate, atSecs(1700000000))
        .set(&Employee::createdAt, atSecs(1700000100))
        .set(&Employee::updatedAt, atSecs(1700000100));
}

// A run with only its required columns. Year and month go in twice: as the numbers that form the
// unique key together with the tenant, and as part of the readable run number.
PayrollRunsCompanion requiredRun(const QString& id, const QString& tenantId, qint64 year, qint64 month) {
    return PayrollRunsCompanion()
        .set(&PayrollRun::id, id)
        .set(&PayrollRun::tenantId, tenantId)
        .set(&PayrollRun::runNumber, QStringLiteral("PAY-%1-%2").arg(year).arg(month, 2, 10, QChar(u'0')))
        .set(&PayrollRun::periodYear, year)
        .set(&PayrollRun::periodMonth, month)
        .set(&PayrollRun::createdAt, atSecs(1700000000));
}

// The two links and the id are all a line needs; amounts and payment method come from the
// defaults. Neither link is looked up here, so a test can pass ids that match no row.
PayrollLinesCompanion requiredLine(const QString& id, const QString& runId, const QString& employeeId) {
    return PayrollLinesCompanion()
        .set(&PayrollLine::id, id)
        .set(&PayrollLine::runId, runId)
        .set(&PayrollLine::employeeId, employeeId);
}

// An in-memory advance for the arithmetic tests, which never touch a database. Only the three
// amounts are filled in; id, tenant, employee and dates keep their initial values, so it isn't a
// row to insert.
EmployeeAdvance advance(double amount, double installment, double recovered) {
    EmployeeAdvance a;
    a.amount = amount;
    a.monthlyInstallment = installment;
    a.recoveredAmount = recovered;
    return a;
}

// Gives each database test the five HR tables. The tests reuse ids such as e1 and r1 and count
// whole tables, so they depend on starting with empty ones.
class HrTablesDb : public DbTest {
  protected:
    // The base SetUp has to run first, because the loop below already works through db.
    void SetUp() override {
        DbTest::SetUp();
        for (const TableSchema* s : hrSchemas)
            db->execute(s->createStatement());
    }
};

} // namespace

// Compares whole statements, so a change in column order, type, nullability, default or key fails
// here. With IF NOT EXISTS a changed statement leaves an existing table as it was; a new column
// would reach only databases that don't have the table yet.
TEST(HrTablesSchema, CreateStatementsAreExact) {
    // The employee code is unique within a tenant, not across the table. deleted_at is not part of
    // that key, so a row marked as deleted still occupies its code.
    EXPECT_EQ(Employee::schema().createStatement().toStdString(),
              R"(CREATE TABLE IF NOT EXISTS "employees" ("id" TEXT NOT NULL, "tenant_id" TEXT NOT NULL, )"
              R"("code" TEXT NOT NULL, "name" TEXT NOT NULL, "civil_id" TEXT NULL, "job_title" TEXT NULL, )"
              R"("department" TEXT NULL, "phone" TEXT NULL, "hire_date" INTEGER NOT NULL, )"
              R"("basic_salary" REAL NOT NULL DEFAULT 0.0, "allowances" REAL NOT NULL DEFAULT 0.0, )"
              R"("payment_method" TEXT NOT NULL DEFAULT 'cash', "bank_account" TEXT NULL, )"
              R"("status" TEXT NOT NULL DEFAULT 'active', "termination_date" INTEGER NULL, )"
              R"("eos_paid_amount" REAL NULL, "eos_paid_at" INTEGER NULL, "eos_transaction_id" TEXT NULL, )"
              R"("notes" TEXT NULL, "created_at" INTEGER NOT NULL, "updated_at" INTEGER NOT NULL, )"
              R"("deleted_at" INTEGER NULL, PRIMARY KEY ("id"), UNIQUE ("tenant_id", "code"));)");
    // amount has no default and must be given, while the installment and the recovered amount
    // start at zero. There is no unique key besides the id, so one employee can hold several
    // advances at once.
    EXPECT_EQ(
        EmployeeAdvance::schema().createStatement().toStdString(),
        R"(CREATE TABLE IF NOT EXISTS "employee_advances" ("id" TEXT NOT NULL, "tenant_id" TEXT NOT NULL, )"
        R"("employee_id" TEXT NOT NULL REFERENCES employees (id), "advance_date" INTEGER NOT NULL, )"
        R"("amount" REAL NOT NULL, "monthly_installment" REAL NOT NULL DEFAULT 0.0, )"
        R"("recovered_amount" REAL NOT NULL DEFAULT 0.0, "payment_method" TEXT NOT NULL DEFAULT 'cash', )"
        R"("notes" TEXT NULL, "transaction_id" TEXT NULL, "created_at" INTEGER NOT NULL, PRIMARY KEY ("id"));)");
    // The key allows one run for each tenant, year and month, whatever its status. run_number is
    // in no key, so the database accepts repeated numbers.
    EXPECT_EQ(
        PayrollRun::schema().createStatement().toStdString(),
        R"(CREATE TABLE IF NOT EXISTS "payroll_runs" ("id" TEXT NOT NULL, "tenant_id" TEXT NOT NULL, )"
        R"("run_number" TEXT NOT NULL, "period_year" INTEGER NOT NULL, "period_month" INTEGER NOT NULL, )"
        R"("status" TEXT NOT NULL DEFAULT 'draft', "approval_transaction_id" TEXT NULL, )"
        R"("payment_transaction_id" TEXT NULL, "approved_at" INTEGER NULL, "paid_at" INTEGER NULL, )"
        R"("notes" TEXT NULL, "created_at" INTEGER NOT NULL, PRIMARY KEY ("id"), )"
        R"(UNIQUE ("tenant_id", "period_year", "period_month"));)");
    // A line carries no tenant_id; its tenant is found through the run, as the join test below
    // does. The unique pair keeps an employee from being paid twice in one run.
    EXPECT_EQ(
        PayrollLine::schema().createStatement().toStdString(),
        R"(CREATE TABLE IF NOT EXISTS "payroll_lines" ("id" TEXT NOT NULL, )"
        R"("run_id" TEXT NOT NULL REFERENCES payroll_runs (id), )"
        R"("employee_id" TEXT NOT NULL REFERENCES employees (id), )"
        R"("basic_salary" REAL NOT NULL DEFAULT 0.0, "allowances" REAL NOT NULL DEFAULT 0.0, )"
        R"("overtime" REAL NOT NULL DEFAULT 0.0, "other_earnings" REAL NOT NULL DEFAULT 0.0, )"
        R"("absence_deduction" REAL NOT NULL DEFAULT 0.0, "other_deductions" REAL NOT NULL DEFAULT 0.0, )"
        R"("advance_deduction" REAL NOT NULL DEFAULT 0.0, "eos_accrual" REAL NOT NULL DEFAULT 0.0, )"
        R"("payment_method" TEXT NOT NULL DEFAULT 'cash', "notes" TEXT NULL, PRIMARY KEY ("id"), )"
        R"(UNIQUE ("run_id", "employee_id"));)");
    // The closing columns are nullable and have no default, so an open shift holds nulls there and
    // not zeros. A counted balance of 0 therefore stays distinct from one that was never counted.
    EXPECT_EQ(
        CashShift::schema().createStatement().toStdString(),
        R"(CREATE TABLE IF NOT EXISTS "cash_shifts" ("id" TEXT NOT NULL, "tenant_id" TEXT NOT NULL, )"
        R"("profile_id" TEXT NULL, "profile_name" TEXT NULL, "opened_at" INTEGER NOT NULL, )"
        R"("opening_balance" REAL NOT NULL, "closed_at" INTEGER NULL, "cash_in" REAL NULL, )"
        R"("cash_out" REAL NULL, "expected_balance" REAL NULL, "counted_balance" REAL NULL, )"
        R"("difference" REAL NULL, "transaction_id" TEXT NULL, "notes" TEXT NULL, PRIMARY KEY ("id"));)");
}

// Pins the type names as literal strings, since they show up in the text forms. The row type is
// singular and its change set plural, as in Employee and EmployeesCompanion.
TEST(HrTablesSchema, NamesOfTypesAndChangeSets) {
    const std::vector<std::pair<const TableSchema*, std::pair<const char*, const char*>>> cases = {
        {&Employee::schema(), {"Employee", "EmployeesCompanion"}},
        {&EmployeeAdvance::schema(), {"EmployeeAdvance", "EmployeeAdvancesCompanion"}},
        {&PayrollRun::schema(), {"PayrollRun", "PayrollRunsCompanion"}},
        {&PayrollLine::schema(), {"PayrollLine", "PayrollLinesCompanion"}},
        {&CashShift::schema(), {"CashShift", "CashShiftsCompanion"}},
    };
    for (const auto& [schema, names] : cases) {
        EXPECT_EQ(schema->rowTypeName, QLatin1String(names.first));
        EXPECT_EQ(schema->companionName, QLatin1String(names.second));
        EXPECT_TRUE(schema->hasRowId())
            << schema->tableName.toStdString(); // text keys: rowid entry, never set
    }
    // A column that was not set prints as Value.absent(), which is not the same as Value(null).
    // Only the start and end are compared; the end shows that rowid comes after the table's own
    // columns.
    EXPECT_TRUE(CashShiftsCompanion().toText().startsWith(
        QStringLiteral("CashShiftsCompanion(id: Value.absent(), ")));
    EXPECT_TRUE(CashShiftsCompanion().toText().endsWith(
        QStringLiteral("notes: Value.absent(), rowid: Value.absent())")));
}

// The message is compared whole, so this fails when a required column goes missing from the check
// and also when an optional one is wrongly demanded.
TEST(HrTablesSchema, InsertCheckRequiresExactlyTheInsertFormColumns) {
    // These are the names of the row's fields, not of the SQL columns: hireDate, not hire_date.
    // Columns that are nullable or have a default don't appear. The order matters, because the
    // failures are reported in column order.
    const std::vector<std::pair<const TableSchema*, QStringList>> cases = {
        {&Employee::schema(), {"id", "tenantId", "code", "name", "hireDate", "createdAt", "updatedAt"}},
        {&EmployeeAdvance::schema(), {"id", "tenantId", "employeeId", "advanceDate", "amount", "createdAt"}},
        {&PayrollRun::schema(), {"id", "tenantId", "runNumber", "periodYear", "periodMonth", "createdAt"}},
        {&PayrollLine::schema(), {"id", "runId", "employeeId"}},
        {&CashShift::schema(), {"id", "tenantId", "openedAt", "openingBalance"}},
    };
    for (const auto& [schema, required] : cases) {
        // Builds one bullet line per required field. For a payroll line that makes three, for id,
        // runId and employeeId, each ending in a newline.
        QString expected;
        for (const QString& f : required)
            expected +=
                QStringLiteral("• ") + f + QStringLiteral(": This value was required, but isn't present\n");
        // The change set is empty, so each required column is reported as missing. The second
        // argument selects the insert rules; with false, the same empty set passes.
        EXPECT_EQ(checkFailures(ChangeSet(*schema), true), expected) << schema->tableName.toStdString();
        // An update checks only what it carries.
        EXPECT_EQ(checkFailures(ChangeSet(*schema), false), QString()) << schema->tableName.toStdString();
    }
}

// The create statements declare plain TEXT with no length, so these limits exist only in the check
// made before a write. SQL run directly on the database is not held to them.
TEST(HrTablesSchema, TextLimitsCountUtf16Units) {
    // Each list names all the TEXT columns of its table, here by SQL column name. A new text
    // column needs an entry as well. QString sizes count UTF-16 units, so a character outside the
    // basic plane uses up two of the limit.
    const std::pair<const TableSchema*, TextLimits> cases[] = {
        {&Employee::schema(),
         {{"id", 36},
          {"tenant_id", 36},
          {"code", 20},
          {"name", 255},
          {"civil_id", 30},
          {"job_title", 100},
          {"department", 100},
          {"phone", 30},
          {"payment_method", 10},
          {"bank_account", 50},
          {"status", 20},
          {"eos_transaction_id", 36},
          {"notes", -1}}},
        {&EmployeeAdvance::schema(),
         {{"id", 36},
          {"tenant_id", 36},
          {"employee_id", 36},
          {"payment_method", 10},
          {"notes", -1},
          {"transaction_id", 36}}},
        {&PayrollRun::schema(),
         {{"id", 36},
          {"tenant_id", 36},
          {"run_number", 30},
          {"status", 20},
          {"approval_transaction_id", 36},
          {"payment_transaction_id", 36},
          {"notes", -1}}},
        {&PayrollLine::schema(),
         {{"id", 36}, {"run_id", 36}, {"employee_id", 36}, {"payment_method", 10}, {"notes", -1}}},
        {&CashShift::schema(),
         {{"id", 36},
          {"tenant_id", 36},
          {"profile_id", 36},
          {"profile_name", 100},
          {"transaction_id", 36},
          {"notes", -1}}},
    };
    for (const auto& [schema, limits] : cases)
        expectTextLimits(*schema, limits);
}

// Writes rows with nothing but the required columns and checks what comes back, which exercises
// the SQL defaults, the struct initialisers and the JSON form together. A default changed in only
// one of the two places shows up here.
TEST_F(HrTablesDb, RequiredOnlyInsertsReadBackTheirDefaults) {
    // Fields not named here keep the struct's own initialisers. Designated initialisers must
    // follow the order in which the struct declares its fields, so moving a field there breaks
    // this call.
    const Employee read = expectRequiredOnlyReadsBack(*db, Employee{.id = QStringLiteral("e1"),
                                                                    .tenantId = QStringLiteral("t1"),
                                                                    .code = QStringLiteral("EMP-0001"),
                                                                    .name = QStringLiteral("أحمد علي"),
                                                                    .hireDate = atSecs(1700000000),
                                                                    .createdAt = atSecs(1700000100),
                                                                    .updatedAt = atSecs(1700000100)});
    // The struct's initialisers and the SQL defaults agree, field by field.
    EXPECT_EQ(read.basicSalary, 0.0);
    EXPECT_EQ(read.paymentMethod, QStringLiteral("cash"));
    EXPECT_EQ(read.status, QStringLiteral("active"));
    // Each optional is tested for holding a value, not for what the value is. An eosPaidAmount of
    // 0.0 or an empty note would count as present and fail here.
    EXPECT_FALSE(read.terminationDate || read.eosPaidAmount || read.eosPaidAt || read.eosTransactionId ||
                 read.deletedAt || read.civilId || read.bankAccount || read.notes);

    auto& advances = db->table<EmployeeAdvance>();
    // Inserted through a change set and not a row, so the columns left out never reach the insert
    // as values and have to come from the SQL defaults.
    advances.insert(EmployeeAdvancesCompanion()
                        .set(&EmployeeAdvance::id, QStringLiteral("a1"))
                        .set(&EmployeeAdvance::tenantId, QStringLiteral("t1"))
                        .set(&EmployeeAdvance::employeeId, QStringLiteral("e1"))
                        .set(&EmployeeAdvance::advanceDate, atSecs(1700000200))
                        .set(&EmployeeAdvance::amount, 300.0)
                        .set(&EmployeeAdvance::createdAt, atSecs(1700000200)));
    const EmployeeAdvance adv = advances.select().at(0);
    EXPECT_EQ(adv.monthlyInstallment, 0.0);
    EXPECT_EQ(adv.recoveredAmount, 0.0);
    EXPECT_EQ(adv.paymentMethod, QStringLiteral("cash"));
    EXPECT_FALSE(adv.notes || adv.transactionId);
    // Nothing has been recovered yet, so the remaining amount is 300 - 0 = 300. It is worked out
    // from the row; the table has no column for it.
    EXPECT_EQ(adv.remainingAmount(), 300.0);

    // This row is checked through its JSON form, so the defaults and the conversion are covered in
    // one go.
    const auto runJson =
        toJson(expectRequiredOnlyReadsBack(*db, PayrollRun{.id = QStringLiteral("r1"),
                                                           .tenantId = QStringLiteral("t1"),
                                                           .runNumber = QStringLiteral("PAY-2025-03"),
                                                           .periodYear = 2025,
                                                           .periodMonth = 3,
                                                           .createdAt = atSecs(1700000000)}));
    EXPECT_EQ(runJson["status"], "draft");
    // Null columns are written as keys with a null value and are not dropped, so a reader can
    // count on each key being there.
    for (const char* key : {"approvalTransactionId", "paymentTransactionId", "approvedAt", "paidAt", "notes"})
        EXPECT_TRUE(runJson[key].is_null()) << key;
    // JSON dates are milliseconds since the epoch: 1700000000 seconds becomes 1700000000000. That
    // doesn't fit in 32 bits.
    EXPECT_EQ(runJson["createdAt"], 1700000000000LL);
    EXPECT_EQ(runJson["periodMonth"], 3);

    const PayrollLine line =
        expectRequiredOnlyReadsBack(*db, PayrollLine{.id = QStringLiteral("l1"),
                                                     .runId = QStringLiteral("r1"),
                                                     .employeeId = QStringLiteral("e1")});
    EXPECT_EQ(line.paymentMethod, QStringLiteral("cash"));

    auto& shifts = db->table<CashShift>();
    shifts.insert(CashShiftsCompanion()
                      .set(&CashShift::id, QStringLiteral("s1"))
                      .set(&CashShift::tenantId, QStringLiteral("t1"))
                      .set(&CashShift::openedAt, atSecs(1700000000))
                      .set(&CashShift::openingBalance, 125.5));
    const CashShift shift = shifts.select().at(0);
    // closedAt was never set and reads back as null, so the shift counts as open.
    EXPECT_TRUE(shift.isOpen());
    EXPECT_EQ(shift.openingBalance, 125.5);
    const auto shiftJson = toJson(shift);
    // Collects the keys in the order the JSON object yields them, and separately those whose value
    // is null.
    std::vector<std::string> keys, nullKeys;
    for (const auto& [k, v] : shiftJson.items()) {
        keys.push_back(k);
        if (v.is_null())
            nullKeys.push_back(k);
    }
    // The order is that of the columns and not alphabetical, so toJson has to build an object that
    // keeps insertion order. A JSON type that sorts its keys would fail here.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"id", "tenantId", "profileId", "profileName", "openedAt",
                                        "openingBalance", "closedAt", "cashIn", "cashOut", "expectedBalance",
                                        "countedBalance", "difference", "transactionId", "notes"}));
    // Ten of the fourteen keys are null; the four others are exactly the columns the insert had to
    // supply.
    EXPECT_EQ(nullKeys, (std::vector<std::string>{"profileId", "profileName", "closedAt", "cashIn", "cashOut",
                                                  "expectedBalance", "countedBalance", "difference",
                                                  "transactionId", "notes"}));
}

// Shows for each unique key which rows may share a value and which may not. Each refused duplicate
// has a fresh id, so the failure can't come from the primary key.
TEST_F(HrTablesDb, UniqueKeysAreScopedToTheirOwner) {
    auto& employees = db->table<Employee>();
    employees.insert(
        requiredEmployee(QStringLiteral("e1"), QStringLiteral("t1"), QStringLiteral("EMP-0001")));
    // Same code but another tenant, so the pair (t2, EMP-0001) is new and the insert succeeds.
    employees.insert(
        requiredEmployee(QStringLiteral("e2"), QStringLiteral("t2"), QStringLiteral("EMP-0001")));
    EXPECT_THROW(employees.insert(requiredEmployee(QStringLiteral("e3"), QStringLiteral("t1"),
                                                   QStringLiteral("EMP-0001"))),
                 DatabaseError);
    // Twenty-one characters against a limit of twenty. The code is not in use, so only the length
    // check can refuse it, and that raises InvalidDataError where the duplicate above raised a
    // DatabaseError from the database.
    EXPECT_THROW(
        employees.insert(requiredEmployee(QStringLiteral("e4"), QStringLiteral("t1"), QString(21, u'9'))),
        InvalidDataError);

    auto& runs = db->table<PayrollRun>();
    // This run fixes the key (t1, 2025, 3). The next three each change one part of it and are
    // accepted.
    runs.insert(requiredRun(QStringLiteral("r1"), QStringLiteral("t1"), 2025, 3));
    runs.insert(requiredRun(QStringLiteral("r2"), QStringLiteral("t2"), 2025, 3)); // other company
    runs.insert(requiredRun(QStringLiteral("r3"), QStringLiteral("t1"), 2025, 4)); // other month
    runs.insert(requiredRun(QStringLiteral("r4"), QStringLiteral("t1"), 2024, 3)); // other year
    // All three parts match r1, so the insert is refused although its id is new.
    EXPECT_THROW(runs.insert(requiredRun(QStringLiteral("r5"), QStringLiteral("t1"), 2025, 3)),
                 DatabaseError);

    auto& lines = db->table<PayrollLine>();
    lines.insert(requiredLine(QStringLiteral("l1"), QStringLiteral("r1"), QStringLiteral("e1")));
    lines.insert(requiredLine(QStringLiteral("l2"), QStringLiteral("r3"),
                              QStringLiteral("e1"))); // same employee, other run
    // Another employee in the same run. Together with l2 this shows that neither run_id nor
    // employee_id is unique alone.
    lines.insert(requiredLine(QStringLiteral("l3"), QStringLiteral("r1"), QStringLiteral("e2")));
    // Repeats the pair (r1, e1) already held by l1.
    EXPECT_THROW(lines.insert(requiredLine(QStringLiteral("l4"), QStringLiteral("r1"), QStringLiteral("e1"))),
                 DatabaseError);

    // Links are declared only: a line of a missing run and employee is stored.
    lines.insert(requiredLine(QStringLiteral("l5"), QStringLiteral("no-run"), QStringLiteral("no-employee")));

    // Shifts have no unique key: two open shifts of one company are the service's concern.
    for (const char* id : {"s1", "s2"})
        db->table<CashShift>().insert(CashShiftsCompanion()
                                          .set(&CashShift::id, QString::fromLatin1(id))
                                          .set(&CashShift::tenantId, QStringLiteral("t1"))
                                          .set(&CashShift::openedAt, atSecs(1700000000))
                                          .set(&CashShift::openingBalance, 0.0));

    // The counts confirm that the refused inserts left nothing behind. Four lines remain: l1, l2,
    // l3 and l5, the one with dangling links.
    EXPECT_EQ(employees.select().size(), 2u);
    EXPECT_EQ(runs.select().size(), 4u);
    EXPECT_EQ(lines.select().size(), 4u);
    EXPECT_EQ(db->table<CashShift>().select().size(), 2u);
}

// Length limits are checked when a change set is written, not when a value is set. A single value
// that is too long stops the whole write, for inserts and updates alike.
TEST_F(HrTablesDb, OverLongWriteIsRefusedBeforeSql) {
    auto& employees = db->table<Employee>();
    auto longName = requiredEmployee(QStringLiteral("e1"), QStringLiteral("t1"), QStringLiteral("EMP-0001"));
    // One unit over the limit of 255. Setting it raises nothing; the insert below does.
    longName.set(&Employee::name, QString(256, QChar(0x0645)));
    // A try block and not EXPECT_THROW, because the message is examined too. ADD_FAILURE is
    // reached only if the insert wrongly succeeds.
    try {
        employees.insert(longName);
        ADD_FAILURE() << "a 256-character name was stored";
    } catch (const InvalidDataError& e) {
        // Only the end of the message is compared, so its introduction may change freely. The
        // bullet names the field and the limit, and being last it shows that no further column is
        // reported after it.
        EXPECT_TRUE(e.message().endsWith(QStringLiteral("• name: Must at most be 255 characters long.\n")));
    }
    EXPECT_TRUE(employees.select().empty());

    // Uses the same id and code as the refused row, which works only because that row was never
    // stored.
    employees.insert(
        requiredEmployee(QStringLiteral("e1"), QStringLiteral("t1"), QStringLiteral("EMP-0001")));
    // One bad value, 51 characters for a limit of 50, travels with a valid new name. The check
    // covers the whole change set before any SQL runs, so the name must not get through by itself.
    EXPECT_THROW(employees.update(EmployeesCompanion()
                                      .set(&Employee::bankAccount, QString(51, u'1'))
                                      .set(&Employee::name, QStringLiteral("changed")),
                                  QStringLiteral("id = ?"), {QStringLiteral("e1")}),
                 InvalidDataError);
    EXPECT_EQ(employees.select().at(0).name, QStringLiteral("أحمد علي")); // nothing of the update was written

    auto& shifts = db->table<CashShift>();
    // A name of exactly 100 characters is still accepted. The letter takes two bytes in UTF-8, so
    // this also shows that the limit does not count bytes: the name would be 200 of them.
    auto shift = CashShiftsCompanion()
                     .set(&CashShift::id, QStringLiteral("s1"))
                     .set(&CashShift::tenantId, QStringLiteral("t1"))
                     .set(&CashShift::profileName, QString(100, QChar(0x0633)))
                     .set(&CashShift::openedAt, atSecs(1700000000))
                     .set(&CashShift::openingBalance, 10.0);
    shifts.insert(shift);
    // set() replaces the earlier value, so the same change set serves for a second shift. The id
    // changes too, which leaves the name of 101 characters as the only reason to refuse it.
    shift.set(&CashShift::id, QStringLiteral("s2")).set(&CashShift::profileName, QString(101, QChar(0x0633)));
    EXPECT_THROW(shifts.insert(shift), InvalidDataError);
    EXPECT_EQ(shifts.select().size(), 1u);
}

// Follows an employee, a run and a shift through their changes of state. Columns absent from an
// update must keep their stored values, while a column set to nullopt is written as null.
TEST_F(HrTablesDb, LifecycleUpdatesTouchOnlyTheirColumns) {
    auto& employees = db->table<Employee>();
    auto full = requiredEmployee(QStringLiteral("e1"), QStringLiteral("t1"), QStringLiteral("EMP-0001"));
    // Fills optional and defaulted columns with values of their own. If an update wrongly reset a
    // column to its default or to null, the comparisons below would notice.
    full.set(&Employee::civilId, QStringLiteral("2850101"))
        .set(&Employee::basicSalary, 900.0)
        .set(&Employee::allowances, 150.25)
        .set(&Employee::paymentMethod, QStringLiteral("bank"))
        .set(&Employee::bankAccount, QStringLiteral("KW81CBKU0000000000001234560101"))
        .set(&Employee::notes, QStringLiteral("ملاحظة"));
    employees.insert(full);
    // The snapshot is read from the database, so later comparisons set stored values against
    // stored values.
    const Employee before = employees.select().at(0);

    // Termination: status, date and updated_at only.
    employees.update(EmployeesCompanion()
                         .set(&Employee::status, QStringLiteral("terminated"))
                         .set(&Employee::terminationDate, atSecs(1710000000))
                         .set(&Employee::updatedAt, atSecs(1710000050)),
                     QStringLiteral("id = ?"), {QStringLiteral("e1")});
    // Copies the old row, changes the three updated fields and compares whole rows. A change in
    // any other column fails too, without a check of its own.
    Employee expected = before;
    expected.status = QStringLiteral("terminated");
    expected.terminationDate = atSecs(1710000000);
    expected.updatedAt = atSecs(1710000050);
    EXPECT_EQ(employees.select().at(0), expected);

    // Settlement, then reactivation: the termination date is cleared by a present
    // null, the settlement stays.
    employees.update(EmployeesCompanion()
                         .set(&Employee::eosPaidAmount, 0.0)
                         .set(&Employee::eosPaidAt, atSecs(1710000100))
                         .set(&Employee::eosTransactionId, std::nullopt)
                         .set(&Employee::updatedAt, atSecs(1710000100)),
                     QStringLiteral("id = ?"), {QStringLiteral("e1")});
    // The settlement columns are not mentioned here, so they must survive. updatedAt is passed
    // explicitly, as in the other employee updates of this test.
    employees.update(EmployeesCompanion()
                         .set(&Employee::status, QStringLiteral("active"))
                         .set(&Employee::terminationDate, std::nullopt)
                         .set(&Employee::updatedAt, atSecs(1710000200)),
                     QStringLiteral("id = ?"), {QStringLiteral("e1")});
    const Employee after = employees.select().at(0);
    EXPECT_FALSE(after.terminationDate.has_value());
    // ASSERT and not EXPECT, because the next line dereferences the optional and that is undefined
    // when it is empty.
    ASSERT_TRUE(after.eosPaidAt.has_value());
    EXPECT_EQ(*after.eosPaidAt, atSecs(1710000100));
    ASSERT_TRUE(after.eosPaidAmount.has_value()); // a zero settlement is a settlement, not a null
    EXPECT_EQ(*after.eosPaidAmount, 0.0);
    EXPECT_EQ(after.basicSalary, 900.0);
    EXPECT_EQ(after.bankAccount, before.bankAccount);

    // A run's status moves alone.
    auto& runs = db->table<PayrollRun>();
    runs.insert(requiredRun(QStringLiteral("r1"), QStringLiteral("t1"), 2025, 3));
    const PayrollRun draft = runs.select().at(0);
    runs.update(PayrollRunsCompanion().set(&PayrollRun::status, QStringLiteral("approved")),
                QStringLiteral("id = ?"), {QStringLiteral("r1")});
    // Only the status differs. approvedAt and approvalTransactionId stay null, so the table itself
    // doesn't tie an approved status to them; whoever approves a run has to write them as well.
    PayrollRun approved = draft;
    approved.status = QStringLiteral("approved");
    EXPECT_EQ(runs.select().at(0), approved);

    // Closing a shift fills the closing columns and leaves the opening ones.
    auto& shifts = db->table<CashShift>();
    shifts.insert(CashShiftsCompanion()
                      .set(&CashShift::id, QStringLiteral("s1"))
                      .set(&CashShift::tenantId, QStringLiteral("t1"))
                      .set(&CashShift::profileId, QStringLiteral("p1"))
                      .set(&CashShift::profileName, QStringLiteral("الكاشير"))
                      .set(&CashShift::openedAt, atSecs(1700000000))
                      .set(&CashShift::openingBalance, 100.0));
    // Read back before closing, to have the stored opening values for the comparison at the end.
    const CashShift opened = shifts.select().at(0);
    // The figures agree with each other: 100 opening + 250 in - 40 out = 310 expected, and 305.5
    // counted - 310 = -4.5. A negative difference means cash is short. All are passed in
    // ready-made; the update doesn't derive them.
    shifts.update(CashShiftsCompanion()
                      .set(&CashShift::closedAt, atSecs(1700030000))
                      .set(&CashShift::cashIn, 250.0)
                      .set(&CashShift::cashOut, 40.0)
                      .set(&CashShift::expectedBalance, 310.0)
                      .set(&CashShift::countedBalance, 305.5)
                      .set(&CashShift::difference, -4.5)
                      .set(&CashShift::transactionId, QStringLiteral("tx1"))
                      .set(&CashShift::notes, std::nullopt),
                  QStringLiteral("id = ?"), {QStringLiteral("s1")});
    const CashShift closed = shifts.select().at(0);
    EXPECT_FALSE(closed.isOpen());
    // -4.5 has an exact binary form, so plain equality holds after the trip through the REAL
    // column.
    EXPECT_EQ(closed.difference, std::optional<double>(-4.5));
    EXPECT_EQ(closed.profileName, opened.profileName);
    EXPECT_EQ(closed.openedAt, opened.openedAt);
    EXPECT_EQ(closed.openingBalance, opened.openingBalance);
}

// Columns for dates hold whole seconds. Fractions are cut off on writing, and values come back in
// local time, so a QDateTime with milliseconds doesn't compare equal after a round trip.
TEST_F(HrTablesDb, DateTimesKeepWholeSecondsInLocalTime) {
    auto& employees = db->table<Employee>();
    // 650 milliseconds lie above the half second, so rounding to nearest would give 28 seconds and
    // not the expected 27.
    const QDateTime hire(QDate(2023, 5, 14), QTime(9, 41, 27, 650), Qt::LocalTime);
    // This set() replaces the hire date that requiredEmployee already filled in.
    employees.insert(requiredEmployee(QStringLiteral("e1"), QStringLiteral("t1"), QStringLiteral("EMP-0001"))
                         .set(&Employee::hireDate, hire));
    const Employee read = employees.select().at(0);
    EXPECT_EQ(read.hireDate, QDateTime(QDate(2023, 5, 14), QTime(9, 41, 27), Qt::LocalTime));
    // Needs its own check: QDateTime equality compares the moment in time, so a UTC value for the
    // same instant would pass the line above.
    EXPECT_EQ(read.hireDate.timeSpec(), Qt::LocalTime);

    const auto json = toJson(read);
    // Compared with the value read back and not with hire, whose 650 milliseconds are gone.
    EXPECT_EQ(json["hireDate"], read.hireDate.toMSecsSinceEpoch());
    EXPECT_EQ(json["createdAt"], 1700000100000LL);
    EXPECT_EQ(json["updatedAt"], 1700000100000LL);
    EXPECT_TRUE(json["deletedAt"].is_null());
    // One key for each of the 22 columns of employees, so rowid is not among them. A new column
    // changes this count, and one added at the end also changes the last key checked below.
    EXPECT_EQ(json.size(), 22u);
    EXPECT_EQ(json.begin().key(), "id");
    EXPECT_EQ((--json.end()).key(), "deletedAt");

    auto& runs = db->table<PayrollRun>();
    // 999 milliseconds is the extreme case: one more would make the next second, yet the stored
    // value remains 1700000000.
    runs.insert(requiredRun(QStringLiteral("r1"), QStringLiteral("t1"), 2025, 3)
                    .set(&PayrollRun::createdAt, QDateTime::fromMSecsSinceEpoch(1700000000999)));
    EXPECT_EQ(runs.select().at(0).createdAt, atSecs(1700000000)); // rounded down, not to nearest
}

// Reads three row types out of a single joined result. The prefix given to selectList must be the
// table's alias in the FROM clause, and map must receive the same one to find its columns again.
TEST_F(HrTablesDb, LinesJoinWithEmployeesAndRunsByPrefix) {
    // The salary here is 1000 and the line's is 800. Because the values differ, a mix-up between
    // the two basic_salary columns would be visible.
    db->table<Employee>().insert(
        requiredEmployee(QStringLiteral("e1"), QStringLiteral("t1"), QStringLiteral("EMP-0001"))
            .set(&Employee::basicSalary, 1000.0));
    db->table<PayrollRun>().insert(requiredRun(QStringLiteral("r1"), QStringLiteral("t1"), 2025, 3));
    db->table<PayrollLine>().insert(
        requiredLine(QStringLiteral("l1"), QStringLiteral("r1"), QStringLiteral("e1"))
            .set(&PayrollLine::basicSalary, 800.0)
            .set(&PayrollLine::eosAccrual, -12.345)
            .set(&PayrollLine::paymentMethod, QStringLiteral("bank")));

    // The three tables share column names (id, basic_salary, notes, ...); prefixes keep them apart.
    const auto rows =
        db->select(QStringLiteral("SELECT ") + PayrollLine::schema().selectList(QStringLiteral("l")) +
                       QStringLiteral(", ") + Employee::schema().selectList(QStringLiteral("e")) +
                       QStringLiteral(", ") + PayrollRun::schema().selectList(QStringLiteral("r")) +
                       QStringLiteral(" FROM payroll_lines AS l JOIN employees AS e ON e.id = l.employee_id"
                                      " JOIN payroll_runs AS r ON r.id = l.run_id WHERE r.tenant_id = ?"),
                   {QStringLiteral("t1")});
    // Stops the test if the join found nothing, since rows[0] is used right after.
    ASSERT_EQ(rows.size(), 1u);
    // The same result row is mapped three times, and the prefix alone decides which columns go
    // into which type.
    const PayrollLine line = db->table<PayrollLine>().map(rows[0], QStringLiteral("l"));
    const Employee employee = db->table<Employee>().map(rows[0], QStringLiteral("e"));
    const PayrollRun run = db->table<PayrollRun>().map(rows[0], QStringLiteral("r"));
    EXPECT_EQ(line.id, QStringLiteral("l1"));
    EXPECT_EQ(line.basicSalary, 800.0);
    EXPECT_EQ(line.eosAccrual, -12.345); // signed accruals are stored as they are
    EXPECT_EQ(line.paymentMethod, QStringLiteral("bank"));
    EXPECT_EQ(employee.id, QStringLiteral("e1"));
    EXPECT_EQ(employee.basicSalary, 1000.0);
    EXPECT_EQ(run.runNumber, QStringLiteral("PAY-2025-03"));
}

// Pins down which amounts count towards gross and which towards net. Absence and other deductions
// already lower the gross; only the advance is taken off between gross and net.
TEST(HrTablesRowRules, GrossAndNetOfAPayrollLine) {
    // The first eight values are the inputs, in the order in which the loop assigns them, and the
    // last two are the expected results. The cases below are positional, so a reordered field
    // would silently shift them.
    struct Case {
        double basic, allowances, overtime, otherEarnings, absence, otherDeductions, advance, eos;
        double gross, net;
    };
    // In the second case the earnings are 1000 + 200 + 50 + 25 = 1275. Less 30 for absence and 20
    // for other deductions, the gross is 1225; less the advance of 100, the net is 1125.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {1000, 200, 50, 25, 30, 20, 100, 0, 1225, 1125},
        {1000, 200, 0, 0, 0, 0, 0, 999, 1200, 1200}, // the accrual is no pay
        {100, 0, 0, 0, 150, 0, 0, 0, -50, -50},      // deductions above earnings stay negative
        {500, 0, 0, 0, 0, 0, 600, -40, 500, -100},
    };
    for (const auto& c : cases) {
        PayrollLine l;
        l.basicSalary = c.basic;
        l.allowances = c.allowances;
        l.overtime = c.overtime;
        l.otherEarnings = c.otherEarnings;
        l.absenceDeduction = c.absence;
        l.otherDeductions = c.otherDeductions;
        l.advanceDeduction = c.advance;
        l.eosAccrual = c.eos;
        // The row's text is added to the failure message, since the loop alone wouldn't tell which
        // case failed.
        EXPECT_DOUBLE_EQ(l.gross(), c.gross) << toText(l).toStdString();
        EXPECT_DOUBLE_EQ(l.net(), c.net) << toText(l).toStdString();
    }
    // Not rounded: the service rounds its totals, not each line.
    PayrollLine fine;
    // 100.0004 - 0.0002 = 100.0002. Rounding to three decimals would give 100.000, which is
    // outside the tolerance of EXPECT_DOUBLE_EQ.
    fine.basicSalary = 100.0004;
    fine.advanceDeduction = 0.0002;
    EXPECT_DOUBLE_EQ(fine.net(), 100.0002);
}

// The total is the sum over the advances of amount less recovered amount. The monthly installment
// plays no part in it.
TEST(HrTablesRowRules, OutstandingAdvances) {
    // With no advances the sum is zero, so callers need no special case for an employee without
    // any.
    EXPECT_EQ(outstandingTotal({}), 0.0);
    // 500 with 400 recovered and 300 untouched leave 400 outstanding.
    EXPECT_DOUBLE_EQ(outstandingTotal({advance(500, 200, 400), advance(300, 0, 0)}), 400.0);
    // A fully recovered advance contributes nothing.
    EXPECT_EQ(advance(250.125, 0, 250.125).remainingAmount(), 0.0);
    // The first advance adds 250.125 - 250.125 = 0 and the second 75 - 25 = 50.
    EXPECT_DOUBLE_EQ(outstandingTotal({advance(250.125, 0, 250.125), advance(75, 25, 25)}), 50.0);
    EXPECT_DOUBLE_EQ(outstandingTotal({advance(0.1, 0, 0), advance(0.2, 0, 0)}), 0.1 + 0.2); // not rounded
}

// Covers equality, hashing and the text and JSON forms of a row, above all the difference between
// null, empty and absent values.
TEST(HrTablesRowRules, EqualityAndTextForms) {
    CashShift a;
    a.id = QStringLiteral("s1");
    a.tenantId = QStringLiteral("t1");
    a.openedAt = atSecs(1700000000);
    a.openingBalance = 12.0;
    CashShift b = a;
    EXPECT_EQ(a, b);
    // Equal rows must give equal hashes, or lookups in QHash and QSet would miss them.
    EXPECT_EQ(qHash(a), qHash(b));
    b.notes = QStringLiteral("x");
    EXPECT_NE(a, b); // rows differing only in notes differ
    // QString() is a null string in Qt, but the optional that holds it does have a value. Only
    // nullopt stands for a null column.
    b.notes = QString();
    EXPECT_NE(a, b); // an empty note is not a null note

    // Dates print in local time. 1700000000 is 22:13:20 UTC on 14 November 2023, so the expected
    // text holds only where the local zone is two hours ahead of UTC on that date.
    EXPECT_EQ(toText(a).toStdString(),
              "CashShift(id: s1, tenantId: t1, profileId: null, profileName: null, openedAt: 2023-11-15 "
              "00:13:20.000, "
              "openingBalance: 12.0, closedAt: null, cashIn: null, cashOut: null, expectedBalance: null, "
              "countedBalance: null, difference: null, transactionId: null, notes: null)");
    // A whole number in a REAL column is still written with its decimal, as 12.0 and not 12, so
    // readers of the JSON see a floating-point value.
    EXPECT_EQ(toJson(a)["openingBalance"].dump(), "12.0");

    PayrollLine line;
    line.id = QStringLiteral("l1");
    // Text fields that were never set are empty strings, not nulls, so nothing follows their
    // colon. Required fields left unfilled look like this.
    EXPECT_TRUE(toText(line).startsWith(
        QStringLiteral("PayrollLine(id: l1, runId: , employeeId: , basicSalary: 0.0, ")));
    // A change set made from a row carries a null field as Value(null), which is present, so
    // writing it stores a null. Only rowid, which the row doesn't have, is left absent.
    EXPECT_TRUE(PayrollLinesCompanion::fromRow(line).toText().endsWith(
        QStringLiteral("paymentMethod: Value(cash), notes: Value(null), rowid: Value.absent())")));
}
