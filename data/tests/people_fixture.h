// Fixture of the employee, payroll and cash-shift tests: a fresh database of
// company "t1" whose chart is created by the postings themselves, a clock
// that stands still, the payroll service, and balances read by account code.
#pragma once

#include "decimal_utils/rounding.h"
#include "ledger_posting_fixture.h"
#include "services/fiscal_period_service.h"
#include "services/payroll_service.h"
#include "tables/accounts.h"
#include "test_support.h"

#include <memory>

namespace tamvoria::test {

class PeopleTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        payroll = std::make_unique<PayrollService>(*db, clock);
    }

    EmployeeRepository& employees() { return payroll->employees(); }

    Employee hire(const QString& name, const QDateTime& hireDate, double basicSalary, double allowances = 0.0,
                  const QString& paymentMethod = QStringLiteral("cash"),
                  const QString& tenant = QStringLiteral("t1")) {
        return employees().createEmployee(tenant, {.name = name,
                                                   .hireDate = hireDate,
                                                   .basicSalary = basicSalary,
                                                   .allowances = allowances,
                                                   .paymentMethod = paymentMethod});
    }

    // The posted balance of the company's account with this code on its normal
    // side, rounded to 3 decimals; 0 when the account was never created.
    double balance(const QString& code, const QString& tenant = QStringLiteral("t1")) {
        const auto account =
            db->accounts().selectOne(QStringLiteral("WHERE tenant_id = ? AND code = ?"), {tenant, code});
        return account ? round3(db->calculateAccountBalance(account->id)) : 0.0;
    }

    // Closes the month for company t1, so postings dated in it are refused.
    void closeMonth(int year, int month) {
        FiscalPeriodService periods(*db, clock);
        const QDate first(year, month, 1);
        const auto p = periods.createPeriod({.tenantId = QStringLiteral("t1"),
                                             .name = QStringLiteral("closed"),
                                             .startDate = first.startOfDay(),
                                             .endDate = first.addMonths(1).addDays(-1).startOfDay()});
        periods.closePeriod(p.id);
    }
    qint64 count(const QString& table) {
        return db->select(QStringLiteral("SELECT COUNT(*) FROM ") + table).front().at(0).toInt();
    }

    FixedClock clock{at(2025, 3, 15, 10, 0)};
    std::unique_ptr<PayrollService> payroll;
};

using EntryLines = std::vector<std::tuple<QString, double, double>>;

} // namespace tamvoria::test
