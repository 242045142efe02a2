// Manual debts and payments and the legacy-debt repair. Every entry goes
// through the system ledger inside the same transaction as the register write
// that stores its id, so the ledger and the debt register never drift apart.
#include "services/debt_service.h"

#include "core/logger.h"
#include "database/app_database.h"
#include "decimal_utils/double_text.h"
#include "repositories/debt_repository.h"
#include "services/staff_rights.h"
#include "services/system_ledger.h"
#include "tables/base_amount.h"
#include "tables/debt_rules.h"

#include <cmath>

namespace tamvoria {

namespace {

const QString kManualAmountNotPositive = QStringLiteral("المبلغ يجب أن يكون أكبر من صفر");

// An amount that rounds to nothing, or no number at all, cannot make a line.
bool debtServiceCanBook(double amount) {
    // The finite test keeps out infinity, which would pass the comparison with 0. Negative amounts
    // fail as well, since the rounded value must be above 0.
    return std::isfinite(amount) && round3(amount) > 0;
}

// The fields are filled by position: account, debit, credit, text. A line carries one side and
// leaves the other at 0.
TransactionLineInput manualDebitLine(const QString& account, double amount, const QString& text) {
    return {account, amount, 0.0, text};
}

TransactionLineInput manualCreditLine(const QString& account, double amount, const QString& text) {
    return {account, 0.0, amount, text};
}

// Anything paymentAccountFor() does not class as cash is booked to the bank.
const SystemAccount& debtMoneyAccount(const QString& paymentMethod) {
    return paymentAccountFor(paymentMethod) == PaymentAccount::Cash ? SystemAccount::cash
                                                                    : SystemAccount::bank;
}

// The account on the other side of a new debt's entry. An opening balance moves no money now, so
// it leaves the switch and is set against equity.
const SystemAccount& debtCounterAccount(DebtOrigin origin) {
    switch (origin) {
    case DebtOrigin::cash:
        return SystemAccount::cash;
    case DebtOrigin::bank:
        return SystemAccount::bank;
    case DebtOrigin::openingBalance:
        break;
    }
    return SystemAccount::openingBalanceEquity;
}

QString defaultDebtText(bool receivable) {
    return receivable ? QStringLiteral("دين لنا") : QStringLiteral("دين علينا");
}

} // namespace

QString toString(DebtOrigin origin) {
    switch (origin) {
    case DebtOrigin::cash:
        return QStringLiteral("DebtOrigin.cash");
    case DebtOrigin::bank:
        return QStringLiteral("DebtOrigin.bank");
    case DebtOrigin::openingBalance:
        break;
    }
    return QStringLiteral("DebtOrigin.openingBalance");
}

// A repository is created only where the caller passed none. The owned pointers must be
// initialised before _debts and _ledger, which are built from what they point to; C++ follows the
// declaration order in the class, not the order of this list.
DebtService::DebtService(AppDatabase& db, Clock& clock, const DebtServiceRepositories& r)
    : _db(db), _clock(clock),
      _ownAccounts(r.accounts ? nullptr : std::make_unique<AccountRepository>(db, clock)),
      _ownDebts(r.debts ? nullptr : std::make_unique<DebtRepository>(db, clock)),
      _ownTransactions(r.transactions ? nullptr : std::make_unique<TransactionRepository>(db, clock)),
      _debts(r.debts ? *r.debts : *_ownDebts),
      _ledger(std::make_unique<SystemLedger>(db, r.accounts ? *r.accounts : *_ownAccounts,
                                             r.transactions ? *r.transactions : *_ownTransactions)),
      _rates(db) {}

// Defined here because unique_ptr needs the complete type to delete what it holds, and this is
// where those headers are included.
DebtService::~DebtService() = default;

// The check has to come first: the comparison alone would read any unknown text as a payable.
bool DebtService::_isReceivable(const QString& debtType) {
    checkDebtType(debtType);
    return debtType == debt_type::receivable;
}

// Debts and their payments both take their account from here, so a payment clears the same account
// the debt was booked on.
QString DebtService::_debtAccountId(const QString& tenantId, bool receivable) {
    return _ledger
        ->account(tenantId, receivable ? SystemAccount::accountsReceivable : SystemAccount::accountsPayable)
        .id;
}

// Used for the debt and for its payments alike, so that equal amounts at equal rates give equal
// base values and no false exchange difference.
double DebtService::_toBase(double amount, double rate) {
    return bookedBaseAmount(amount, rate);
}

// Tries the entry's own date first and falls back to today. It serves the repair of old rows;
// createManualDebt() posts directly, so a refused date is reported to the user there.
QString DebtService::_postDatedOrToday(const QDateTime& date, const QString& description,
                                       const QString& journalKind,
                                       const std::vector<TransactionLineInput>& lines,
                                       const QString& tenantId) {
    // post() is a savepoint of its own: a refused first try leaves neither a
    // draft nor a used entry number behind.
    try {
        return _ledger->post({.tenantId = tenantId,
                              .date = date,
                              .description = description,
                              .journalKind = journalKind,
                              .lines = lines});
    } catch (const TransactionValidationException&) {
        // The original date moves into the text, as in "text (2023-05-01)", so it is not lost.
        // Only a validation refusal leads here; other errors pass through, and so does a second
        // refusal.
        return _ledger->post({.tenantId = tenantId,
                              .date = _clock.now(),
                              .description = description + QStringLiteral(" (") +
                                             date.toString(QStringLiteral("yyyy-MM-dd")) + u')',
                              .journalKind = journalKind,
                              .lines = lines});
    }
}

Debt DebtService::createManualDebt(const NewManualDebt& debt) {
    // Written as a negated comparison so that NaN is refused too; `amount <= 0` would let it pass.
    if (!(debt.amount > 0))
        throw AppException(kManualAmountNotPositive);
    const bool receivable = _isReceivable(debt.debtType);
    // Asked for payables only, and before the transaction opens, so a refusal writes nothing.
    if (!receivable)
        requireStockAndPayablesRights(writeRightsOf(_debts.audit()));
    return _db.transaction([&] {
        // The rate of the debt's date, not of today. It is stored with the debt below, because
        // later payments are measured against it.
        const double rate = _rates.rateFor(debt.tenantId, debt.currency, debt.debtDate);
        const double base = _toBase(debt.amount, rate);
        const QString debtAccount = _debtAccountId(debt.tenantId, receivable);
        const QString counter = _ledger->account(debt.tenantId, debtCounterAccount(debt.origin)).id;
        const QString text = debt.description.value_or(defaultDebtText(receivable));
        std::vector<TransactionLineInput> lines;
        // A receivable of 500 given from the till debits receivables 500 and credits cash 500. A
        // payable of 500 received in the till debits cash 500 and credits payables 500.
        if (receivable)
            lines = {manualDebitLine(debtAccount, base, text), manualCreditLine(counter, base, text)};
        else
            lines = {manualDebitLine(counter, base, text), manualCreditLine(debtAccount, base, text)};
        // Posted before the register row is created, because that row stores the entry's id.
        const QString entryId = _ledger->post({.tenantId = debt.tenantId,
                                               .date = debt.debtDate,
                                               .description = text,
                                               .journalKind = QStringLiteral("general"),
                                               .lines = lines});
        // The register keeps the amount in the debt's own currency, while the entry above holds
        // the base value. The description also stays as given: the default text goes into the
        // entry alone.
        const Debt stored = _debts.createDebt({.tenantId = debt.tenantId,
                                               .contactId = debt.contactId,
                                               .debtType = debt.debtType,
                                               .amount = debt.amount,
                                               .currency = debt.currency,
                                               .debtDate = debt.debtDate,
                                               .description = debt.description,
                                               .dueDate = debt.dueDate,
                                               .transactionId = entryId});
        // The rate is not among the values passed to createDebt(), so it is written here, within
        // the same transaction. recordManualPayment() treats a debt without it as one at face
        // value.
        _db.debts().update(DebtsCompanion().set(&Debt::exchangeRate, rate), QStringLiteral("id = ?"),
                           {stored.id});
        // Read again because `stored` was taken before the rate was written.
        return *_debts.getDebt(stored.id);
    });
}

DebtPayment DebtService::recordManualPayment(const NewManualPayment& payment) {
    const auto debt = _debts.getDebt(payment.debtId);
    // A debt of another company gets the same answer as one that does not exist.
    if (!debt || debt->tenantId != payment.tenantId)
        throw AppException(QStringLiteral("الدين غير موجود"));
    if (!(payment.amount > 0))
        throw AppException(kManualAmountNotPositive);
    // Both sides are in the debt's currency. The tolerance lets a final payment through when the
    // remaining amount is off by a trace of rounding.
    if (payment.amount > debt->remainingAmount + kOpenAmountTolerance)
        throw AppException(QStringLiteral("المبلغ أكبر من المتبقي على الدين"));
    const bool receivable = _isReceivable(debt->debtType);
    if (!receivable)
        requireStockAndPayablesRights(writeRightsOf(_debts.audit()));
    // One reading serves the rate, the entry and the payment row, so all three carry the same
    // moment.
    const QDateTime now = _clock.now();

    return _db.transaction([&] {
        const QString debtAccount = _debtAccountId(payment.tenantId, receivable);
        const QString money = _ledger->account(payment.tenantId, debtMoneyAccount(payment.paymentMethod)).id;
        QString text = receivable ? QStringLiteral("تحصيل دين") : QStringLiteral("سداد دين");
        if (debt->description && !debt->description->isEmpty())
            text += QStringLiteral(" - ") + *debt->description;

        // Without a booked rate the debt is paid at face value, whatever its currency.
        const double bookedRate = debt->exchangeRate.value_or(1.0);
        // When the debt has no booked rate this is 1.0 like bookedRate, so both values come out
        // equal and no exchange line is made. Otherwise the rate given with the payment, if any,
        // is handed to the lookup.
        const double currentRate =
            debt->exchangeRate ? _rates.rateFor(payment.tenantId, debt->currency, now, payment.exchangeRate)
                               : 1.0;
        const double valueNow = _toBase(payment.amount, currentRate);
        const double valueBooked = _toBase(payment.amount, bookedRate);
        // Rounded so that floating-point noise does not produce an exchange line of its own.
        const double difference = round3(valueNow - valueBooked);

        std::vector<TransactionLineInput> lines;
        // The money account moves by today's value and the debt account by the booked one, so a
        // debt paid in full leaves no exchange remainder on its account. The two lines balance
        // only together with the exchange line below.
        if (receivable)
            lines = {manualDebitLine(money, valueNow, text),
                     manualCreditLine(debtAccount, valueBooked, text)};
        else
            lines = {manualDebitLine(debtAccount, valueBooked, text),
                     manualCreditLine(money, valueNow, text)};
        if (difference != 0) {
            // Receiving more base money than booked is a gain (credit); paying
            // more than booked is a loss (debit).
            const double gain = receivable ? difference : -difference;
            const QString exchangeText =
                QStringLiteral("فروقات صرف ") + debt->currency + QStringLiteral(" - ") + text;
            const QString exchange =
                _ledger->account(payment.tenantId, SystemAccount::exchangeDifferences).id;
            // For a receivable booked at 375 and collected at 380, money is debited 380, the debt
            // credited 375 and the gain credited 5. For a payable the debt is debited 375, money
            // credited 380 and the loss debited 5. The minus sign keeps the debit positive.
            lines.push_back(gain > 0 ? manualCreditLine(exchange, gain, exchangeText)
                                     : manualDebitLine(exchange, -gain, exchangeText));
        }
        const QString entryId = _ledger->post({.tenantId = payment.tenantId,
                                               .date = now,
                                               .description = text,
                                               .journalKind = QStringLiteral("payment"),
                                               .lines = lines});
        // Takes the amount in the debt's currency, since it reduces the remaining amount and not a
        // ledger balance.
        return _debts.recordPayment({.debtId = debt->id,
                                     .amount = payment.amount,
                                     .paymentDate = now,
                                     .paymentMethod = payment.paymentMethod,
                                     .notes = payment.notes,
                                     .transactionId = entryId});
    });
}

// Can be run again: a repaired debt has its transaction_id set and is no longer selected. Debts
// already paid off are included, as only cancelled and deleted ones are left out. Returns the
// number of debts booked in this run.
int DebtService::repairUnbookedDebts() {
    // Debts that an invoice names, even a deleted invoice, are the invoice
    // services' to book; the anti-joins stay index reads on invoices.
    const auto candidates = _db.debts().select(
        QStringLiteral("WHERE transaction_id IS NULL AND deleted_at IS NULL AND status <> 'cancelled' "
                       "AND NOT EXISTS (SELECT 1 FROM invoices i WHERE i.debt_id = debts.id) "
                       "AND NOT EXISTS (SELECT 1 FROM invoices i WHERE i.insurer_debt_id = debts.id) "
                       "ORDER BY debt_date, created_at"));
    int repaired = 0;
    for (const Debt& debt : candidates) {
        // Needed because _repairDebt() does not check the type and would book any other text as a
        // payable.
        if (debt.debtType != debt_type::receivable && debt.debtType != debt_type::payable)
            continue;
        if (_repairDebt(debt))
            ++repaired;
    }
    return repaired;
}

// Books one old debt against opening equity, then each of its unbooked payments against cash or
// bank. Amounts are posted at face value, with no exchange rate applied. Returns false when the
// debt was skipped.
bool DebtService::_repairDebt(const Debt& debt) {
    // A row that cannot make an entry on any date would fail every run and keep
    // the repair from ever finishing: it is logged and left for a person.
    if (!debtServiceCanBook(debt.originalAmount)) {
        Logger::warning(
            QStringLiteral("Debt repair: debt %1 left unbooked, its amount cannot be posted").arg(debt.id),
            doubleToText(debt.originalAmount));
        // The row keeps its empty transaction_id, so later runs select it and log it again, but it
        // does not stop the other debts.
        return false;
    }
    // The debt, its payments and their stored ids stand or fall together: an exception on a
    // payment also takes back the debt's entry.
    return _db.transaction([&] {
        const bool receivable = debt.debtType == debt_type::receivable;
        const QString debtAccount = _debtAccountId(debt.tenantId, receivable);
        const QString equity = _ledger->account(debt.tenantId, SystemAccount::openingBalanceEquity).id;
        const QString text =
            QStringLiteral("رصيد سابق: ") + debt.description.value_or(defaultDebtText(receivable));
        // The original amount, not the remaining one, because the payments are booked separately
        // below. A debt of 1000 with payments of 300 and 200 ends at 500; starting from the
        // remaining 500 would bring it to 0.
        const double amount = debt.originalAmount;
        const std::vector<TransactionLineInput> lines =
            receivable ? std::vector{manualDebitLine(debtAccount, amount, text),
                                     manualCreditLine(equity, amount, text)}
                       : std::vector{manualDebitLine(equity, amount, text),
                                     manualCreditLine(debtAccount, amount, text)};
        const QString entryId =
            _postDatedOrToday(debt.debtDate, text, QStringLiteral("general"), lines, debt.tenantId);
        // Links the entry to the debt, which also takes the debt out of the next run's selection.
        _db.debts().update(DebtsCompanion().set(&Debt::transactionId, entryId), QStringLiteral("id = ?"),
                           {debt.id});

        // Payments that already have an entry are left alone, so none is booked twice.
        const auto payments = _db.debtPayments().select(
            QStringLiteral("WHERE debt_id = ? AND transaction_id IS NULL AND deleted_at IS NULL "
                           "ORDER BY payment_date, created_at"),
            {debt.id});
        const QString paymentText =
            receivable ? QStringLiteral("تحصيل دين سابق") : QStringLiteral("سداد دين سابق");
        for (const DebtPayment& p : payments) {
            if (!debtServiceCanBook(p.amount)) {
                Logger::warning(
                    QStringLiteral("Debt repair: payment %1 left unbooked, its amount cannot be posted")
                        .arg(p.id),
                    doubleToText(p.amount));
                // Skips this payment only; the debt's entry and the other payments are kept.
                continue;
            }
            const QString money = _ledger->account(debt.tenantId, debtMoneyAccount(p.paymentMethod)).id;
            const std::vector<TransactionLineInput> paymentLines =
                receivable ? std::vector{manualDebitLine(money, p.amount, paymentText),
                                         manualCreditLine(debtAccount, p.amount, paymentText)}
                           : std::vector{manualDebitLine(debtAccount, p.amount, paymentText),
                                         manualCreditLine(money, p.amount, paymentText)};
            // Each payment tries its own date, so some can land on their original day while others
            // of the same debt move to today.
            const QString paymentEntry = _postDatedOrToday(
                p.paymentDate, paymentText, QStringLiteral("payment"), paymentLines, debt.tenantId);
            _db.debtPayments().update(DebtPaymentsCompanion().set(&DebtPayment::transactionId, paymentEntry),
                                      QStringLiteral("id = ?"), {p.id});
        }
        // Means the debt itself was booked, even if a payment was skipped above.
        return true;
    });
}

} // namespace tamvoria
