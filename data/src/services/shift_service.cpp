// The shift figures read the ledger; the only entry a shift writes is the
// over/short entry of its close, posted through the system ledger inside the
// close's transaction together with the closing figures and the audit row.
#include "services/shift_service.h"

#include "database/app_database.h"
#include "database/database_errors.h"
#include "decimal_utils/double_text.h"
#include "decimal_utils/money_units.h"
#include "decimal_utils/rounding.h"
#include "services/audit_service.h"
#include "services/currency_rates.h"
#include "services/system_ledger.h"

#include <cmath>

namespace tamvoria {

// Each side is rounded before the subtraction, and the result once more, since subtracting two
// doubles can leave a binary residue. With 2 decimals, 50.00 counted against 50.004 expected
// becomes 50.00 - 50.00, so 0. A negative result is a shortage, a positive one an overage.
double shiftDifference(double counted, double expected, int decimals) {
    return toCurrencyUnit(toCurrencyUnit(counted, decimals) - toCurrencyUnit(expected, decimals), decimals);
}

ShiftService::ShiftService(AppDatabase& db, Clock& clock, AccountRepository& accounts,
                           TransactionRepository& transactions, const AuditService* audit)
    : _db(db), _clock(clock), _audit(audit),
      _ledger(std::make_unique<SystemLedger>(db, accounts, transactions)) {}

ShiftService::ShiftService(AppDatabase& db, Clock& clock, const AuditService* audit)
    : _db(db), _clock(clock), _audit(audit), _ledger(std::make_unique<SystemLedger>(db, clock)) {}

// Defined here, where SystemLedger is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
ShiftService::~ShiftService() = default;

// Both the opening balance of a shift and the expected balance of its close start from this
// figure, so they are read from the ledger in the same way.
double ShiftService::_cashBalance(const QString& tenantId) {
    const Account cash = _ledger->account(tenantId, SystemAccount::cash);
    return round3(_db.calculateAccountBalance(cash.id));
}

int ShiftService::_currencyDecimals(const QString& tenantId) {
    return currencyDecimals(CurrencyRates(_db).baseCurrency(tenantId));
}

double ShiftService::currentCashBalance(const QString& tenantId) {
    return _cashBalance(tenantId);
}

// A null closed_at is what makes a shift open. Should several rows match, the latest opened is
// returned.
std::optional<CashShift> ShiftService::openShift(const QString& tenantId) {
    return _db.cashShifts().selectOne(
        QStringLiteral("WHERE tenant_id = ? AND closed_at IS NULL ORDER BY opened_at DESC"), {tenantId});
}

// The shift still open is included, as nothing here filters on closed_at.
std::vector<CashShift> ShiftService::history(const QString& tenantId) {
    return _db.cashShifts().select(QStringLiteral("WHERE tenant_id = ? ORDER BY opened_at DESC LIMIT 100"),
                                   {tenantId});
}

CashShift ShiftService::startShift(const NewShift& shift) {
    return _db.transaction([&] {
        if (openShift(shift.tenantId))
            throw AppException(QStringLiteral(u"توجد وردية مفتوحة. أغلقها أولاً."));
        const QString id = newId();
        // Taken from the ledger, not from a count of the till: nobody enters an amount at the
        // start.
        const double opening = _cashBalance(shift.tenantId);
        // closedAt is left unset, since openShift takes a null there as the mark of an open shift.
        // The profile's name is stored beside its id, so the close can name the person without
        // reading the profile.
        _db.cashShifts().insert(CashShiftsCompanion()
                                    .set(&CashShift::id, id)
                                    .set(&CashShift::tenantId, shift.tenantId)
                                    .set(&CashShift::openedAt, _clock.now())
                                    .set(&CashShift::openingBalance, opening)
                                    .set(&CashShift::profileId, shift.profileId)
                                    .set(&CashShift::profileName, shift.profileName));
        // Still inside the transaction, so an exception from the log undoes the new shift too.
        if (_audit)
            _audit->log({.action = QStringLiteral("shift_open"),
                         .entityDescription = QStringLiteral(u"بدء وردية ") +
                                              shift.profileName.value_or(QString()) +
                                              QStringLiteral(u": رصيد الصندوق ") + doubleToText(opening),
                         .entityId = id,
                         .entityType = QStringLiteral("cash_shift"),
                         .tenantId = shift.tenantId});
        return *_db.cashShifts().selectOne(QStringLiteral("WHERE id = ?"), {id});
    });
}

// The time range has a start but no end, so the figures describe a shift that is still open. For a
// closed one, the figures stored in its row by closeShift are the ones to read.
ShiftSummary ShiftService::summary(const CashShift& shift) {
    const Account cash = _ledger->account(shift.tenantId, SystemAccount::cash);
    // Driven by the time of recording (an index on created_at), then each
    // entry's own lines, so a shift reads the few entries recorded since it
    // opened, not every cash line of the company's history. CROSS JOIN keeps
    // that order; the "+" keeps the account index out of the inner loop.
    const auto rows = _db.select(
        QStringLiteral(
            "SELECT COALESCE(SUM(l.debit), 0.0) AS cash_in, COALESCE(SUM(l.credit), 0.0) AS cash_out "
            "FROM transactions t CROSS JOIN transaction_lines l ON l.transaction_id = t.id "
            "WHERE t.created_at >= ? AND t.status = 'posted' AND t.deleted_at IS NULL "
            "AND +l.account_id = ?"),
        {shift.openedAt, cash.id});
    // Debits raise the cash account and credits lower it, hence in and out. A sum without GROUP BY
    // gives exactly one row even when no entry matches, and COALESCE turns its nulls into 0.0, so
    // row 0 can be read without a check.
    return ShiftSummary{.shift = shift,
                        .openingBalance = shift.openingBalance,
                        .cashIn = round3(rows.at(0).at(0).toReal()),
                        .cashOut = round3(rows.at(0).at(1).toReal()),
                        .expectedBalance = toCurrencyUnit(_cashBalance(shift.tenantId),
                                                          _currencyDecimals(shift.tenantId))};
}

CashShift ShiftService::closeShift(const ShiftClosing& closing) {
    // Zero is accepted, since an empty till is a valid count. The check needs no data, so it runs
    // before the transaction opens.
    if (closing.countedBalance < 0.0)
        throw AppException(QStringLiteral(u"المبلغ المعدود لا يكون سالباً"));
    return _db.transaction([&] {
        const auto shift = _db.cashShifts().selectOne(QStringLiteral("WHERE id = ?"), {closing.shiftId});
        if (!shift)
            throw AppException(QStringLiteral(u"الوردية غير موجودة"));
        // Read and tested in the same transaction that sets closedAt below. Without this test a
        // second close would overwrite the first one's figures and could post another over/short
        // entry.
        if (shift->closedAt)
            throw AppException(QStringLiteral(u"هذه الوردية مغلقة من قبل"));

        // Must come before the posting below. That entry has a line on the cash account, so
        // figures read after it would take the correction for cash movement and move the expected
        // balance towards the count.
        const ShiftSummary figures = summary(*shift);
        const int decimals = _currencyDecimals(shift->tenantId);
        const double expected = figures.expectedBalance;
        // The rounded count is what gets compared, stored and logged, so the row's counted,
        // expected and difference agree with one another.
        const double counted = toCurrencyUnit(closing.countedBalance, decimals);
        const double difference = shiftDifference(counted, expected, decimals);
        const QString name = shift->profileName.value_or(QString());
        // One reading serves both the entry's date and the closing time.
        const QDateTime now = _clock.now();

        std::optional<QString> entryId;
        // The difference is already rounded to the currency's decimals, so comparing with half a
        // unit separates zero from one unit or more without testing doubles for equality. With 2
        // decimals 0.01 is booked and 0 is not; then entryId stays empty.
        if (std::abs(difference) >= halfCurrencyUnit(decimals)) {
            const QString cash = _ledger->account(shift->tenantId, SystemAccount::cash).id;
            const QString overShort = _ledger->account(shift->tenantId, SystemAccount::cashOverShort).id;
            const double amount = std::abs(difference);
            const bool shortage = difference < 0.0;
            // Each line gives the account, its debit and its credit; amounts are positive, and the
            // sign of the difference only chooses the sides. Expected 500 and counted 480 give
            // -20: over/short is debited 20 and cash credited 20, bringing 500 down to 480.
            // Counted 510 debits cash 10 and credits over/short 10.
            entryId = _ledger->post({
                .tenantId = shift->tenantId,
                .date = now,
                .description = (shortage ? QStringLiteral(u"عجز") : QStringLiteral(u"زيادة")) +
                               QStringLiteral(u" صندوق عند إغلاق وردية ") + name,
                .journalKind = QStringLiteral("general"),
                .lines = {{shortage ? overShort : cash, amount, 0.0, std::nullopt},
                          {shortage ? cash : overShort, 0.0, amount, std::nullopt}},
                .reference = QStringLiteral("SHIFT"),
            });
        }

        // Written for a close without a difference as well, then with no transaction id. Setting
        // closedAt takes the shift out of openShift's reach, so startShift accepts a new one.
        _db.cashShifts().update(CashShiftsCompanion()
                                    .set(&CashShift::closedAt, now)
                                    .set(&CashShift::cashIn, figures.cashIn)
                                    .set(&CashShift::cashOut, figures.cashOut)
                                    .set(&CashShift::expectedBalance, expected)
                                    .set(&CashShift::countedBalance, counted)
                                    .set(&CashShift::difference, difference)
                                    .set(&CashShift::transactionId, entryId)
                                    .set(&CashShift::notes, closing.notes),
                                QStringLiteral("id = ?"), {closing.shiftId});

        if (_audit) {
            // ordered_json keeps the keys in the order they are added.
            nlohmann::ordered_json values = {
                {"expected", expected}, {"counted", counted}, {"difference", difference}};
            // Empty notes are left out of the audit values, while the shift's row takes the notes
            // just as they were given.
            if (closing.notes && !closing.notes->isEmpty())
                values["notes"] = closing.notes->toStdString();
            _audit->log({.action = QStringLiteral("shift_close"),
                         .entityDescription = QStringLiteral(u"إغلاق وردية ") + name +
                                              QStringLiteral(u": المتوقع ") + doubleToText(expected) +
                                              QStringLiteral(u"، المعدود ") + doubleToText(counted) +
                                              QStringLiteral(u"، الفرق ") + doubleToText(difference),
                         .entityId = closing.shiftId,
                         .entityType = QStringLiteral("cash_shift"),
                         .tenantId = shift->tenantId,
                         .newValue = std::move(values)});
        }
        return *_db.cashShifts().selectOne(QStringLiteral("WHERE id = ?"), {closing.shiftId});
    });
}

} // namespace tamvoria
