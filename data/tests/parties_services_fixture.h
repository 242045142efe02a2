// Fixture of the parties and money service tests: company "t1" keeping its
// books in SDG, a clock that stands still, the audit service, and the
// contact and debt registers and the debt service over shared repositories,
// as the application wires them. Entries are read back as (code, debit,
// credit) lines so that each expectation reads like the journal.
#pragma once

#include "ledger_posting_fixture.h"

#include "repositories/account_repository.h"
#include "repositories/contact_repository.h"
#include "repositories/currency_repository.h"
#include "repositories/debt_repository.h"
#include "services/audit_service.h"
#include "services/debt_service.h"
#include "services/fiscal_period_service.h"
#include "tables/accounts.h"
#include "tables/audit_logs.h"
#include "tables/tenants.h"

namespace tamvoria::test {

// One journal line as the tests write it: account code, debit, credit.
using Line = std::tuple<QString, double, double>;

// A debt written straight into the register, in any state, as older versions
// of the system or the invoice services stored it (no entry, no rate).
struct StoredDebt {
    // Has no default, so each test names its debt and can read it back with debt(id).
    QString id;
    QString debtType = QStringLiteral("receivable");
    // Nothing ties the original amount, the remaining amount and the status together. A half-paid
    // debt needs both set by hand, for example remaining = 50.0 beside the default original of
    // 100.0, plus the status that should go with it.
    double original = 100.0;
    double remaining = 100.0;
    QString status = QStringLiteral("open");
    QDateTime date = at(2026, 3, 1);
    // Plain text put into the row as it stands. No helper here creates a contact with a chosen id,
    // so a test that needs the party to exist passes the id of the row that contact() returned.
    QString contactId = QStringLiteral("c1");
    QString currency = QStringLiteral("SDG");
    std::optional<QString> description{};
    // True makes storedDebt() stamp the row with a deletion time equal to its debt date.
    bool deleted = false;
};

// Setup helpers either go through the services and repositories, as contact(), manualDebt() and
// pay() do, or write rows directly, as storedDebt() and saveTenant() do. All of them work on the
// same db and clock, so a row written one way is visible to the other.
class PartiesServicesTest : public DbTest {
  protected:
    void SetUp() override {
        // The base runs first because the tenant row and every object below need db.
        DbTest::SetUp();
        saveTenant(QStringLiteral("t1"), QStringLiteral("SDG"));
        // Built before the contact and debt registers, which take its raw pointer. Built after
        // them, audit.get() would hand them null.
        audit = std::make_unique<AuditService>(*db, clock);
        accounts = std::make_unique<AccountRepository>(*db, clock);
        transactions = std::make_unique<TransactionRepository>(*db, clock);
        contacts = std::make_unique<ContactRepository>(*db, clock, audit.get());
        debts = std::make_unique<DebtRepository>(*db, clock, audit.get());
        // The service gets raw pointers to the very repositories the tests use, so these must
        // exist by now. The fixture keeps ownership of them.
        debtService = std::make_unique<DebtService>(
            *db, clock,
            DebtServiceRepositories{
                .accounts = accounts.get(), .debts = debts.get(), .transactions = transactions.get()});
    }

    // The id doubles as the company name. The row is stamped 1 January 2026, before the fixture's
    // clock. A test that needs a second company calls this again with another id and currency.
    void saveTenant(const QString& id, const QString& currency) {
        db->saveTenant(TenantsCompanion()
                           .set(&Tenant::id, id)
                           .set(&Tenant::companyName, id)
                           .set(&Tenant::currency, currency)
                           .set(&Tenant::createdAt, at(2026, 1, 1))
                           .set(&Tenant::updatedAt, at(2026, 1, 1)));
    }

    // The target currency is fixed to SDG, whichever tenant is given. For example
    // recordRate("USD", 600, day) stores a rate of 600 from USD to SDG for "t1", effective from
    // that day. The repository lives only for this call; the rate stays in the database.
    void recordRate(const QString& currency, double rate, const QDateTime& effective,
                    const QString& tenant = QStringLiteral("t1")) {
        CurrencyRepository(*db, clock)
            .recordRate({.effectiveDate = effective,
                         .fromCurrency = currency,
                         .tenantId = tenant,
                         .toCurrency = QStringLiteral("SDG"),
                         .rate = rate});
    }

    // A fiscal period of company "t1" from start to end, closed; returns its id.
    QString closedPeriod(const QDateTime& start, const QDateTime& end) {
        FiscalPeriodService periods(*db, clock);
        // The id is kept from the created period because closing is a second step that needs it.
        const QString id = periods
                               .createPeriod({.tenantId = QStringLiteral("t1"),
                                              .name = QStringLiteral("closed"),
                                              .startDate = start,
                                              .endDate = end})
                               .id;
        periods.closePeriod(id);
        return id;
    }

    // The caller names no id; it is read from the returned row and then passed on to manualDebt()
    // or StoredDebt.
    Contact contact(const QString& name, const QString& type = QStringLiteral("customer"),
                    const QString& tenant = QStringLiteral("t1")) {
        return contacts->createContact({.tenantId = tenant, .name = name, .contactType = type});
    }

    // A manual debt in SDG (or another currency) against opening balance equity.
    Debt manualDebt(const QString& contactId, double amount, const QDateTime& date,
                    const QString& type = QStringLiteral("receivable"),
                    const QString& currency = QStringLiteral("SDG"),
                    const std::optional<QString>& description = std::nullopt) {
        // The terms carry a currency but no exchange rate, so a test in another currency has no
        // rate to hand over here.
        return debtService->createManualDebt({.terms = {.tenantId = QStringLiteral("t1"),
                                                        .contactId = contactId,
                                                        .debtType = type,
                                                        .amount = amount,
                                                        .currency = currency,
                                                        .debtDate = date,
                                                        .description = description}});
    }

    // Leaving out the rate passes nullopt on to the service, which is not the same as passing a
    // rate of 1. The request names no payment date either.
    DebtPayment pay(const QString& debtId, double amount, const QString& method = QStringLiteral("cash"),
                    std::optional<double> rate = std::nullopt) {
        return debtService->recordManualPayment({.tenantId = QStringLiteral("t1"),
                                                 .debtId = debtId,
                                                 .amount = amount,
                                                 .paymentMethod = method,
                                                 .notes = std::nullopt,
                                                 .exchangeRate = rate});
    }

    // Writes past the debt service and the register, so no rule of theirs is applied to the
    // values. The exchange rate and transaction id are never set and stay null, and the created
    // and updated times both equal the debt date.
    QString storedDebt(const StoredDebt& d) {
        auto row = DebtsCompanion()
                       .set(&Debt::id, d.id)
                       .set(&Debt::tenantId, QStringLiteral("t1"))
                       .set(&Debt::contactId, d.contactId)
                       .set(&Debt::debtType, d.debtType)
                       .set(&Debt::originalAmount, d.original)
                       .set(&Debt::remainingAmount, d.remaining)
                       .set(&Debt::currency, d.currency)
                       .set(&Debt::status, d.status)
                       .set(&Debt::description, d.description)
                       .set(&Debt::debtDate, d.date)
                       .set(&Debt::createdAt, d.date)
                       .set(&Debt::updatedAt, d.date);
        // For a live debt the column is left out of the insert, so it reads back as null.
        if (d.deleted)
            row.set(&Debt::deletedAt, d.date);
        db->debts().insert(row);
        return d.id;
    }

    // The id must belong to a debt that the register finds, as the optional is dereferenced
    // directly.
    Debt debt(const QString& id) { return *debts->getDebt(id); }

    // Descriptions of the entry's lines in order.
    QStringList lineTextsOf(const QString& entryId) {
        QStringList out;
        // A line without a description adds an empty string, which keeps each position in the list
        // equal to the position of the line.
        for (const auto& l : db->getTransactionLines(entryId))
            out << l.description.value_or(QString());
        return out;
    }
    // Goes from the entry to its journal id and from there to the journal's code. Both rows must
    // exist.
    QString journalCodeOf(const QString& entryId) {
        return db->journals().selectOne(QStringLiteral("WHERE id = ?"), {entry(entryId).journalId})->code;
    }

    // Posted balance of the company's account with this code, on its normal side.
    double balance(const QString& code, const QString& tenant = QStringLiteral("t1")) {
        // The query needs the tenant as well as the code, since companies may use the same account
        // codes. An unknown account gives 0.0, so an expected balance of 0 does not prove that the
        // account exists.
        const auto a =
            db->accounts().selectOne(QStringLiteral("WHERE tenant_id = ? AND code = ?"), {tenant, code});
        return a ? db->calculateAccountBalance(a->id) : 0.0;
    }

    // The table name is joined into the SQL because a name cannot be bound as a parameter. The
    // count has no condition, so it takes in every tenant and also rows marked as deleted.
    qint64 count(const QString& table) {
        return db->select(QStringLiteral("SELECT COUNT(*) FROM ") + table).front().at(0).toInt();
    }

    // Not limited to one tenant. Sorting by id gives the rows a fixed order to index into.
    std::vector<AuditLog> auditRows(const QString& entityType) {
        return db->auditLogs().select(QStringLiteral("WHERE entity_type = ? ORDER BY id"), {entityType});
    }

    // Stands at 10:00 on 15 March 2026, 14 days after the default date of a StoredDebt. It is
    // declared before the objects built on it, so it is destroyed after them.
    FixedClock clock{at(2026, 3, 15, 10, 0)};
    std::unique_ptr<AuditService> audit;
    std::unique_ptr<AccountRepository> accounts;
    std::unique_ptr<TransactionRepository> transactions;
    std::unique_ptr<ContactRepository> contacts;
    std::unique_ptr<DebtRepository> debts;
    // Declared last and so destroyed first, before the repositories whose raw pointers it was
    // given.
    std::unique_ptr<DebtService> debtService;
};

// A missing text becomes JSON null. Text that is not valid JSON, an empty one included, throws and
// fails the test. The ordered type keeps keys as written, so comparisons also see their order.
inline nlohmann::ordered_json jsonOf(const std::optional<QString>& text) {
    return text ? nlohmann::ordered_json::parse(text->toStdString()) : nlohmann::ordered_json();
}

} // namespace tamvoria::test
