// ShiftService: the till's cash shifts. A shift opens with the cash account's
// balance, reports the cash that came in and went out while it is open, and
// closes once against the amount the cashier counted, booking any shortage or
// overage against the cash over/short account 5160.
// A company has at most one open shift; the start checks it inside its
// transaction, since the table has no such key.
#pragma once

#include "core/clock.h"
#include "tables/cash_shifts.h"

#include <memory>
#include <vector>

namespace tamvoria {

class AccountRepository;
class AppDatabase;
class AuditService;
class SystemLedger;
class TransactionRepository;

// The figures of a shift, rounded to 3 decimals.
struct ShiftSummary {
    CashShift shift;
    double openingBalance = 0.0;
    double cashIn = 0.0;
    double cashOut = 0.0;
    // The whole balance of the cash account now, not opening + in - out, at
    // the company currency's decimals: the figure the cashier is shown and
    // the close compares the count with.
    double expectedBalance = 0.0;
};

// What a close books: the counted amount less the expected balance, both at
// the currency's decimals, so counting exactly the figure shown is no
// difference, and a difference is never smaller than the currency's smallest
// unit (a residue below half a unit left by amounts stored unrounded by earlier
// versions counts as none).
double shiftDifference(double counted, double expected, int decimals);

struct NewShift {
    QString tenantId{};
    std::optional<QString> profileId{};
    std::optional<QString> profileName{};
};

struct ShiftClosing {
    QString shiftId{};
    double countedBalance = 0.0;
    std::optional<QString> notes{};
};

class ShiftService {
  public:
    // Over the repositories the caller shares (all on the same handle). Without
    // an audit service no audit rows are written.
    ShiftService(AppDatabase& db, Clock& clock, AccountRepository& accounts,
                 TransactionRepository& transactions, const AuditService* audit);
    // With repositories of its own over the handle.
    ShiftService(AppDatabase& db, Clock& clock, const AuditService* audit = nullptr);
    ~ShiftService();

    // Refused while the company has an open shift.
    CashShift startShift(const NewShift& shift);
    std::optional<CashShift> openShift(const QString& tenantId);
    // Cash in and out: posted lines on 1100 of entries recorded (created_at)
    // since the shift opened, whatever date they bear.
    ShiftSummary summary(const CashShift& shift);
    CashShift closeShift(const ShiftClosing& closing);
    // Newest first, at most 100.
    std::vector<CashShift> history(const QString& tenantId);
    double currentCashBalance(const QString& tenantId);

  private:
    double _cashBalance(const QString& tenantId);
    // Of the company currency, in which the cash account is kept.
    int _currencyDecimals(const QString& tenantId);

    AppDatabase& _db;
    Clock& _clock;
    const AuditService* _audit;
    std::unique_ptr<SystemLedger> _ledger;
};

} // namespace tamvoria
