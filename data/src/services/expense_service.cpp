// Quick expenses: both lines carry the entry's description, so the account
// statements show what the money went on.
#include "services/expense_service.h"

#include "database/app_database.h"
#include "services/system_ledger.h"
#include "tables/account_types.h"

namespace tamvoria {

namespace {

// Turns a cost into a balanced two-line journal entry, and takes it back by reversal.
// recordExpense checks its input, finds the expense account and the account that pays, and hands
// both lines to the SystemLedger, which works over the same two repositories as the service. The
// id it returns is what undoExpense expects later. customExpenseAccounts serves the choice made
// before that: the accounts it lists can be passed as accountId, while the fixed categories go in
// as category.
const QString kExpenseReversalReason = QStringLiteral("تراجع عن مصروف");

// Expense accounts that purchases, stock and end of service book on their own.
const QStringList kExpenseCodesBookedElsewhere = {QStringLiteral("5000"), QStringLiteral("5100"),
                                                  QStringLiteral("5150"), QStringLiteral("5210")};

} // namespace

QString toString(ExpensePaidFrom paidFrom) {
    return paidFrom == ExpensePaidFrom::bank ? QStringLiteral("ExpensePaidFrom.bank")
                                             : QStringLiteral("ExpensePaidFrom.cash");
}

// Members initialize in the order the header declares them, so the owned repositories exist before
// the references bind to them, and the ledger comes last because it takes both references. A
// repository passed in leaves its owned pointer null and must outlive the service.
ExpenseService::ExpenseService(AppDatabase& db, Clock& clock, const ExpenseServiceRepositories& r)
    : _db(db), _clock(clock),
      _ownAccounts(r.accounts ? nullptr : std::make_unique<AccountRepository>(db, clock)),
      _ownTransactions(r.transactions ? nullptr : std::make_unique<TransactionRepository>(db, clock)),
      _accounts(r.accounts ? *r.accounts : *_ownAccounts),
      _transactions(r.transactions ? *r.transactions : *_ownTransactions),
      _ledger(std::make_unique<SystemLedger>(db, _accounts, _transactions)) {}

// Defined here because the header only forward-declares the types held by unique_ptr, and
// destroying them needs the complete types.
ExpenseService::~ExpenseService() = default;

std::vector<Account> ExpenseService::customExpenseAccounts(const QString& tenantId) {
    const auto type = _db.accountTypes().selectOne(QStringLiteral("WHERE code = 'expense'"));
    if (!type)
        return {};
    QStringList excluded = kExpenseCodesBookedElsewhere;
    for (const SystemAccount& category : SystemAccount::expenseCategories)
        excluded << category.code;
    QString where = QStringLiteral("WHERE tenant_id = ? AND account_type_id = ? AND is_active = 1 "
                                   "AND deleted_at IS NULL AND code NOT IN (");
    SqlArgs args{tenantId, type->id};
    // One placeholder per excluded code, its argument pushed in the same step, so the marks stay
    // in line with the arguments after tenant and type. The four fixed codes keep the list from
    // ever being empty.
    for (qsizetype i = 0; i < excluded.size(); ++i) {
        where += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
        args.push_back(excluded[i]);
    }
    return _db.accounts().select(where + QStringLiteral(") ORDER BY code ASC"), args);
}

QString ExpenseService::recordExpense(const NewExpense& expense) {
    // Written as a negated comparison so that NaN is refused along with zero and negative amounts;
    // a plain "amount <= 0" would let NaN through.
    if (!(expense.amount > 0))
        throw AppException(QStringLiteral("المبلغ يجب أن يكون أكبر من صفر"));
    // Equal flags mean both were given or neither was, and either case is refused.
    if (expense.accountId.has_value() == expense.category.has_value())
        throw AppException(QStringLiteral("اختر نوع المصروف أو الحساب"));
    return _db.transaction([&] {
        Account account;
        if (expense.accountId) {
            auto found = _accounts.getAccountById(*expense.accountId, expense.tenantId);
            if (!found)
                throw AppException(QStringLiteral("الحساب غير موجود"));
            account = std::move(*found);
        } else {
            account = _ledger->account(expense.tenantId, *expense.category);
        }
        const Account money = _ledger->account(expense.tenantId, expense.paidFrom == ExpensePaidFrom::bank
                                                                     ? SystemAccount::bank
                                                                     : SystemAccount::cash);
        // The Arabic name is preferred, the English one fills in when it is missing. A note of
        // only spaces adds nothing; for an account named "Rent", the note " May " ends the text
        // with "Rent - May".
        QString description = QStringLiteral("مصروف: ") + account.nameAr.value_or(account.nameEn);
        if (const QString note = expense.note.trimmed(); !note.isEmpty())
            description += QStringLiteral(" - ") + note;
        // The same amount is debited to the expense and credited to the money account, so an
        // expense of 50 posts 50/0 and 0/50 and the entry balances.
        return _ledger->post({.tenantId = expense.tenantId,
                              .date = _clock.now(),
                              .description = description,
                              .journalKind = QStringLiteral("general"),
                              .lines = {{account.id, expense.amount, 0.0, description},
                                        {money.id, 0.0, expense.amount, description}},
                              .reference = QStringLiteral("EXP")});
    });
}

void ExpenseService::undoExpense(const QString& transactionId) {
    _transactions.reverseTransaction(transactionId, kExpenseReversalReason);
}

} // namespace tamvoria
