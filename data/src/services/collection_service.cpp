// Collections run as one transaction with each debt's payment nested in it:
// a refusal of any part (no rate, a closed period, an invoice that will not
// take the payment) undoes the parts already booked.
#include "services/collection_service.h"

#include "database/app_database.h"
#include "services/debt_service.h"
#include "services/invoice_payment_recorder.h"
#include "tables/debt_rules.h"

#include <algorithm>

namespace tamvoria {

namespace {

struct CollectedInvoice {
    QString id;
    QString number;
};

// An invoice can own two debts, its own and the insurer's, so the one id is bound twice and a
// match on either column finds the invoice. Deleted invoices are passed over, and their debts then
// count as manual ones.
std::optional<CollectedInvoice> invoiceOwningDebt(AppDatabase& db, const QString& debtId) {
    const auto rows =
        db.select(QStringLiteral("SELECT id, invoice_number FROM invoices WHERE deleted_at IS NULL "
                                 "AND (debt_id = ? OR insurer_debt_id = ?) LIMIT 1"),
                  {debtId, debtId});
    if (rows.empty())
        return std::nullopt;
    return CollectedInvoice{rows.front().at(0).toText(), rows.front().at(1).toText()};
}

} // namespace

CollectionService::CollectionService(AppDatabase& db, InvoicePaymentRecorder& invoices, DebtService& debts)
    : _db(db), _invoices(invoices), _debts(debts) {}

std::vector<Debt> CollectionService::openDebts(const QString& tenantId, const QString& contactId,
                                               const QString& debtType,
                                               const std::optional<QString>& currency) {
    // The same test as isOpenDebt, in SQL. "+tenant_id" keeps the planner on
    // the contact's few debts rather than on the company's dated list.
    QString where =
        QStringLiteral("WHERE +tenant_id = ? AND contact_id = ? AND debt_type = ? AND deleted_at IS NULL "
                       "AND status NOT IN (?, ?) AND remaining_amount > ?");
    // The values follow the order of the question marks above; a new condition needs its value at
    // the same place.
    SqlArgs args{tenantId,
                 contactId,
                 debtType,
                 debt_status::paid.toString(),
                 debt_status::cancelled.toString(),
                 kOpenAmountTolerance};
    // The currency condition comes last in the text and its value last in the list, so the two
    // stay in step.
    if (currency) {
        where += QStringLiteral(" AND currency = ?");
        args.push_back(*currency);
    }
    // collect spreads the money in exactly this order, so changing the sort changes which debts
    // are paid first.
    return _db.debts().select(where + QStringLiteral(" ORDER BY debt_date ASC, created_at ASC"), args);
}

std::vector<CurrencyTotal> CollectionService::totalsByCurrency(const QString& tenantId,
                                                               const QString& contactId,
                                                               const QString& debtType) {
    std::vector<CurrencyTotal> totals;
    for (const Debt& debt : openDebts(tenantId, contactId, debtType)) {
        // A linear search over a vector keeps the currencies in the order first met, which a map
        // would lose. Debts of 100 SDG, 20 USD and 50 SDG give SDG 150, then USD 20.
        auto it = std::find_if(totals.begin(), totals.end(),
                               [&](const CurrencyTotal& t) { return t.currency == debt.currency; });
        if (it == totals.end())
            totals.push_back({debt.currency, debt.remainingAmount});
        else
            it->total += debt.remainingAmount;
    }
    return totals;
}

std::vector<AppliedPayment> CollectionService::collect(const Collection& c) {
    // Written as a negated comparison so that NaN is refused too, along with zero and negative
    // amounts.
    if (!(c.amount > 0))
        throw AppException(QStringLiteral("المبلغ يجب أن يكون أكبر من صفر"));
    return _db.transaction([&] {
        // Read inside the transaction, so the limit check and the payments work from the same list
        // of debts.
        const auto debts = openDebts(c.tenantId, c.contactId, c.debtType, c.currency);
        if (!c.currency) {
            // With no open debts the lambda never runs, so front() is not called on an empty list;
            // the check against the amount due then refuses the collection.
            const bool mixed = std::any_of(debts.begin(), debts.end(), [&](const Debt& d) {
                return d.currency != debts.front().currency;
            });
            if (mixed)
                throw AppException(QStringLiteral("لهذه الجهة ديون بأكثر من عملة. اختر عملة المبلغ."));
        }
        double due = 0.0;
        for (const Debt& d : debts)
            due += d.remainingAmount;
        // The tolerance lets a rounding difference through: with 150 due, 150.00005 is accepted
        // and 150.01 is refused.
        if (c.amount > due + kOpenAmountTolerance)
            throw AppException(QStringLiteral("المبلغ أكبر من المستحق (") + QString::number(due, 'f', 2) +
                               u')');

        std::vector<AppliedPayment> applied;
        double left = c.amount;
        for (const Debt& debt : debts) {
            // A remainder within the tolerance is not booked as a payment of its own. An amount
            // that small from the start books nothing and returns an empty list.
            if (left <= kOpenAmountTolerance)
                break;
            // No debt gets more than it has open. For 150 over debts of 100, 80 and 50, the parts
            // are 100 and 50, and the third debt is not reached.
            const double part = std::min(debt.remainingAmount, left);
            const auto invoice = invoiceOwningDebt(_db, debt.id);
            // The payment goes through the owning invoice, and targetDebtId says which of its
            // debts this part is for, since the invoice may have a second one for the insurer.
            if (invoice)
                _invoices.recordPayment(invoice->id, c.paymentMethod, c.tenantId, part,
                                        {.exchangeRate = c.exchangeRate, .targetDebtId = debt.id});
            else
                _debts.recordManualPayment({.tenantId = c.tenantId,
                                            .debtId = debt.id,
                                            .amount = part,
                                            .paymentMethod = c.paymentMethod,
                                            .notes = std::nullopt,
                                            .exchangeRate = c.exchangeRate});
            // Added only after the payment call has returned; if a later part throws, the list is
            // lost together with the bookings.
            applied.push_back({invoice ? std::optional<QString>(invoice->number) : std::nullopt});
            left -= part;
        }
        return applied;
    });
}

} // namespace tamvoria
