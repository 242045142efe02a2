// Fixture of the journal-entry, posting and system-ledger tests: a fresh
// database with a general journal and a small chart of company "t1", a clock
// that stands still, and the repository under test.
#pragma once

#include "ledger_fixture.h"
#include "repositories/transaction_repository.h"
#include "test_support.h"

#include <memory>

namespace tamvoria::test {

// Gives each test a t1 ledger with four accounts and a repository that reads the fixture's clock.
// Tests build an entry from debit and credit lines, pass it to the repository, and use the row
// count and the counter to see what was written. SetUp has to run the base first, as everything
// after it needs the open database.
class LedgerPostingTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        chart = std::make_unique<LedgerFixture>(*db);
        cash = chart->account(QStringLiteral("1100"), QStringLiteral("asset"), QStringLiteral("Cash"));
        bank = chart->account(QStringLiteral("1110"), QStringLiteral("asset"), QStringLiteral("Bank"));
        sales = chart->account(QStringLiteral("4000"), QStringLiteral("revenue"), QStringLiteral("Sales"));
        rent = chart->account(QStringLiteral("5300"), QStringLiteral("expense"), QStringLiteral("Rent"));
        repo = std::make_unique<TransactionRepository>(*db, clock);
    }

    // The other side is exactly 0, as a line with amounts on both sides is refused.
    static TransactionLineInput dr(const QString& account, double amount, std::optional<QString> text = {}) {
        return {account, amount, 0.0, std::move(text)};
    }
    static TransactionLineInput cr(const QString& account, double amount, std::optional<QString> text = {}) {
        return {account, 0.0, amount, std::move(text)};
    }

    // The journal stays t1's whatever tenant is passed.
    NewTransaction entry(std::vector<TransactionLineInput> lines, const QDateTime& date = atNoon(2025, 3, 10),
                         const QString& tenant = QStringLiteral("t1")) {
        return {.tenantId = tenant,
                .journalId = journal,
                .transactionDate = date,
                .lines = std::move(lines),
                .description = QStringLiteral("entry"),
                .reference = std::nullopt,
                .metadata = std::nullopt};
    }
    // A posted sale of `amount` for cash.
    TransactionWithLines postedSale(double amount, const QDateTime& date = atNoon(2025, 3, 10)) {
        // Creating returns the draft, so the entry is read again after posting to hand back its
        // posted state.
        auto created = repo->createTransaction(entry({dr(cash, amount), cr(sales, amount)}, date));
        repo->postTransaction(created.transaction.id);
        return *repo->getTransactionById(created.transaction.id);
    }

    qint64 count(const QString& table) {
        // Rows marked deleted are counted too. The name is joined into the SQL, so pass fixed
        // table names.
        return db->select(QStringLiteral("SELECT COUNT(*) FROM ") + table).front().at(0).toInt();
    }
    std::optional<QString> counter(const QString& tenant = QStringLiteral("t1")) {
        return db->getSetting(QStringLiteral("journal_seq_") + tenant);
    }

    // Declared before the repository that uses it, and so destroyed after it.
    FixedClock clock{at(2025, 3, 15, 10, 30)};
    std::unique_ptr<LedgerFixture> chart;
    std::unique_ptr<TransactionRepository> repo;
    // Must match the id that LedgerFixture builds from its default tenant.
    const QString journal = QStringLiteral("t1-GJ");
    QString cash, bank, sales, rent;
};

// Runs f, which must throw E, and hands back the error's message.
template <class E, class F> QString messageOf(F&& f) {
    try {
        f();
    } catch (const E& e) {
        return e.message();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "unexpected error type: " << e.what();
        return {};
    }
    // Reached when f returns normally; the failure is recorded here, whatever the caller does with
    // the empty text.
    ADD_FAILURE() << "nothing was thrown";
    return {};
}

} // namespace tamvoria::test
