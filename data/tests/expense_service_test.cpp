// Quick expenses: the entry of a category or a company's own expense account
// paid from cash or bank, its description, the list of custom expense
// accounts, refusals that leave nothing behind, and the undo by reversal.
#include "parties_services_fixture.h"

#include "services/expense_service.h"

using namespace tamvoria;
using namespace tamvoria::test;

namespace {

// The tests record expenses through the service and check the resulting ledger entry, its lines
// and the account balances. The service works on the fixture's own database, clock and
// repositories, so what it writes can be read back directly.
class PartiesExpenses : public PartiesServicesTest {
  protected:
    // The base SetUp has to run first, because the service is built from the database and
    // repositories it provides.
    void SetUp() override {
        PartiesServicesTest::SetUp();
        service = std::make_unique<ExpenseService>(
            *db, clock,
            ExpenseServiceRepositories{.accounts = accounts.get(), .transactions = transactions.get()});
    }
    // Creates an account through the repository and returns its id. With the defaults it is an
    // expense account of t1 without an Arabic name; the tests vary tenant and type to get accounts
    // that must be refused or left out.
    QString expenseAccount(const QString& code, const QString& nameEn,
                           const std::optional<QString>& nameAr = {},
                           const QString& tenant = QStringLiteral("t1"),
                           const QString& type = QStringLiteral("expense")) {
        // The result is dereferenced unchecked, so the type code must exist in the account types
        // table.
        const qint64 typeId = db->accountTypes().selectOne(QStringLiteral("WHERE code = ?"), {type})->id;
        return accounts
            ->createAccount({.accountTypeId = typeId,
                             .code = code,
                             .nameAr = nameAr,
                             .nameEn = nameEn,
                             .tenantId = tenant})
            .id;
    }
    // Passes category and account on as given, including both or neither, because the service
    // itself has to refuse those combinations.
    QString record(double amount, std::optional<SystemAccount> category,
                   std::optional<QString> accountId = {}, const QString& note = {},
                   ExpensePaidFrom from = ExpensePaidFrom::cash) {
        return service->recordExpense({.tenantId = QStringLiteral("t1"),
                                       .amount = amount,
                                       .accountId = std::move(accountId),
                                       .category = std::move(category),
                                       .note = note,
                                       .paidFrom = from});
    }
    std::unique_ptr<ExpenseService> service;
};

} // namespace

TEST_F(PartiesExpenses, ACategoryExpenseIsPostedFromTheCashBox) {
    // No accounts exist at the start, so 5300 and 1100 can only come from recording the expense.
    EXPECT_EQ(count(QStringLiteral("accounts")), 0);
    // The note carries outer spaces and a line break, which must be gone from the description.
    const QString id = record(250, SystemAccount::rent, std::nullopt, QStringLiteral("  March rent \n"));
    const Transaction e = entry(id);
    EXPECT_EQ(e.status, QStringLiteral("posted"));
    EXPECT_EQ(e.transactionDate, clock.now());
    EXPECT_EQ(e.description, QStringLiteral("مصروف: الإيجار - March rent"));
    EXPECT_EQ(e.reference, QStringLiteral("EXP"));
    EXPECT_EQ(journalCodeOf(id), QStringLiteral("GJ"));
    // The expense account is debited and the cash account 1100 credited with the same amount, in
    // that line order.
    EXPECT_EQ(linesOf(id), (std::vector<Line>{{"5300", 250, 0}, {"1100", 0, 250}}));
    EXPECT_EQ(lineTextsOf(id), (QStringList{e.description.value(), e.description.value()}));
    // 5300 was created on first use, with the category's names.
    const auto rent = db->accounts().selectOne(QStringLiteral("WHERE code = '5300'"));
    // Stops the test here if the account is missing, since the next line dereferences it.
    ASSERT_TRUE(rent.has_value());
    EXPECT_EQ(rent->nameAr, QStringLiteral("الإيجار"));

    // A blank note adds nothing to the description.
    EXPECT_EQ(entry(record(10, SystemAccount::transport, std::nullopt, QStringLiteral("   "))).description,
              QStringLiteral("مصروف: النقل والمواصلات"));
    EXPECT_EQ(toString(ExpensePaidFrom::cash), QStringLiteral("ExpensePaidFrom.cash"));
    EXPECT_EQ(toString(ExpensePaidFrom::bank), QStringLiteral("ExpensePaidFrom.bank"));
}

TEST_F(PartiesExpenses, AnOwnAccountPaidFromTheBankIsNamedByItsName) {
    // Has no Arabic name, so the description falls back to the English one. The account 5420 below
    // has both, and there the Arabic name wins.
    const QString generator = expenseAccount(QStringLiteral("5410"), QStringLiteral("Generator fuel"));
    const QString id = record(75.5, std::nullopt, generator, {}, ExpensePaidFrom::bank);
    EXPECT_EQ(entry(id).description, QStringLiteral("مصروف: Generator fuel"));
    // Paying from the bank credits 1110 in place of 1100; the debit side is the chosen account.
    EXPECT_EQ(linesOf(id), (std::vector<Line>{{"5410", 75.5, 0}, {"1110", 0, 75.5}}));
    const QString named =
        expenseAccount(QStringLiteral("5420"), QStringLiteral("Cleaning"), QStringLiteral("النظافة"));
    EXPECT_EQ(entry(record(5, std::nullopt, named)).description, QStringLiteral("مصروف: النظافة"));
}

TEST_F(PartiesExpenses, CustomAccountsLeaveOutWhatOthersBook) {
    // These are active expense accounts of t1 and are still left out, so it is their codes that
    // exclude them.
    for (const char* code : {"5000", "5100", "5150", "5210", "5300", "5390"})
        expenseAccount(QString::fromLatin1(code), QString::fromLatin1(code));
    const QString inactive = expenseAccount(QStringLiteral("5500"), QStringLiteral("Old"));
    // Switched off after creation, so this account drops out by its flag alone.
    db->accounts().update(AccountsCompanion().set(&Account::isActive, false), QStringLiteral("id = ?"),
                          {inactive});
    expenseAccount(QStringLiteral("5400"), QStringLiteral("Generator"));
    // Created after 5400 but expected before it, so the list goes by code. It also lies between
    // 5150 and 5210, which are left out, so the exclusion isn't one unbroken range.
    expenseAccount(QStringLiteral("5160"), QStringLiteral("Cash over/short"));
    expenseAccount(QStringLiteral("5450"), QStringLiteral("Elsewhere"), std::nullopt, QStringLiteral("t2"));
    expenseAccount(QStringLiteral("4100"), QStringLiteral("Other income"), std::nullopt, QStringLiteral("t1"),
                   QStringLiteral("revenue"));

    QStringList codes;
    for (const Account& a : service->customExpenseAccounts(QStringLiteral("t1")))
        codes << a.code;
    EXPECT_EQ(codes, (QStringList{"5160", "5400"}));
    // An unknown tenant gives an empty list, not an exception.
    EXPECT_TRUE(service->customExpenseAccounts(QStringLiteral("t9")).empty());
}

TEST_F(PartiesExpenses, RefusalsLeaveNothingBehind) {
    const QString foreign =
        expenseAccount(QStringLiteral("5400"), QStringLiteral("Theirs"), std::nullopt, QStringLiteral("t2"));
    // Taken after the foreign account is made, so any increase later on comes from a refused call.
    const auto accountsBefore = count(QStringLiteral("accounts"));
    // A category together with an account gets the same message as neither, so exactly one must be
    // given. Another tenant's account gets the same message as an id that doesn't exist.
    const struct {
        std::function<void()> call;
        QString message;
    } refusals[] = {
        {[&] { record(0, SystemAccount::rent); }, QStringLiteral("المبلغ يجب أن يكون أكبر من صفر")},
        {[&] { record(-1, SystemAccount::rent); }, QStringLiteral("المبلغ يجب أن يكون أكبر من صفر")},
        {[&] { record(10, SystemAccount::rent, foreign); }, QStringLiteral("اختر نوع المصروف أو الحساب")},
        {[&] { record(10, std::nullopt); }, QStringLiteral("اختر نوع المصروف أو الحساب")},
        {[&] { record(10, std::nullopt, QStringLiteral("nope")); }, QStringLiteral("الحساب غير موجود")},
        {[&] { record(10, std::nullopt, foreign); }, QStringLiteral("الحساب غير موجود")},
    };
    for (const auto& r : refusals) {
        EXPECT_EQ(messageOf<AppException>(r.call), r.message);
        // Counted after each refusal, so a leftover row shows up with the message of the call that
        // left it.
        EXPECT_EQ(count(QStringLiteral("accounts")), accountsBefore) << r.message.toStdString();
        EXPECT_EQ(count(QStringLiteral("transactions")), 0) << r.message.toStdString();
    }

    // Today's period is closed: the ledger refuses, and the category account
    // and journal made for the entry are gone with it.
    closedPeriod(at(2026, 1, 1), at(2026, 12, 31));
    // The category is valid and has no account yet, so the refusal comes from the ledger after the
    // service has begun its work. The unchanged counts show that account, journal and entry are
    // undone together.
    EXPECT_THROW(record(10, SystemAccount::maintenance), TransactionValidationException);
    EXPECT_EQ(count(QStringLiteral("accounts")), accountsBefore);
    EXPECT_EQ(count(QStringLiteral("transactions")), 0);
    EXPECT_EQ(count(QStringLiteral("journals")), 0);
}

TEST_F(PartiesExpenses, AnUndoneExpenseLeavesTheBalancesAsBefore) {
    // This first expense stays, so the undo has to take back 250 and not empty the account: 290
    // goes to 40, and cash goes from -290 to -40.
    record(40, SystemAccount::electricityWater);
    const QString id = record(250, SystemAccount::electricityWater);
    EXPECT_DOUBLE_EQ(balance(QStringLiteral("5310")), 290);
    EXPECT_DOUBLE_EQ(balance(QStringLiteral("1100")), -290);

    service->undoExpense(id);
    EXPECT_DOUBLE_EQ(balance(QStringLiteral("5310")), 40);
    EXPECT_DOUBLE_EQ(balance(QStringLiteral("1100")), -40);
    EXPECT_EQ(entry(id).status, QStringLiteral("posted")); // the expense's own entry stays, mirrored
    // The reversal is an entry of its own that points back to the expense through
    // original_transaction_id.
    const auto reversal =
        db->transactions().selectOne(QStringLiteral("WHERE original_transaction_id = ?"), {id});
    ASSERT_TRUE(reversal.has_value());
    EXPECT_TRUE(reversal->description->endsWith(QStringLiteral(": تراجع عن مصروف")));

    // A second undo is refused. Had it posted another reversal, the balance below would be 40 -
    // 250 = -210.
    EXPECT_EQ(messageOf<TransactionValidationException>([&] { service->undoExpense(id); }),
              QStringLiteral("تم عكس هذا القيد من قبل."));
    EXPECT_DOUBLE_EQ(balance(QStringLiteral("5310")), 40);
}
