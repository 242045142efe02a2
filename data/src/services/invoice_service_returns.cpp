// Sales returns: part or all of a posted, uninsured sale taken back as an
// invoice of its own ("RET-"), born "paid". Stock comes back at the cost it
// left at, revenue, tax and cost of goods are reversed in the sales journal,
// and the customer is refunded from the till, the bank, or their debt.
#include "services/invoice_service.h"

#include "decimal_utils/money_units.h"
#include "decimal_utils/rounding.h"
#include "repositories/debt_repository.h"
#include "repositories/inventory_repository.h"
#include "repositories/parties_queries.h"
#include "repositories/product_repository.h"
#include "services/audit_service.h"
#include "services/invoice_service_internal.h"
#include "services/system_ledger.h"
#include "tables/base_amount.h"
#include "tables/debt_rules.h"

#include <QHash>

namespace tamvoria {

namespace steps = invoice_steps;

namespace {

// Names the account a refund is credited to. A credit refund goes to receivables because it lowers
// what the customer owes instead of paying money out. The switch has no default, which lets a
// compiler warn when a new kind is added, and the final return covers cash.
const SystemAccount& refundAccount(ReturnRefund refund) {
    switch (refund) {
    case ReturnRefund::bank:
        return SystemAccount::bank;
    case ReturnRefund::credit:
        return SystemAccount::accountsReceivable;
    case ReturnRefund::cash:
        break;
    }
    return SystemAccount::cash;
}

// The requested lines with a quantity above 0, one per sold line in the order
// first named: a line named twice returns the sum of both quantities.
std::vector<ReturnLineInput> returnRequestsByLine(const std::vector<ReturnLineInput>& lines) {
    std::vector<ReturnLineInput> merged;
    QHash<QString, size_t> position;
    for (const ReturnLineInput& l : lines) {
        // The negated comparison drops zero, negative and NaN quantities alike.
        if (!(l.quantity > 0.0))
            continue;
        const auto it = position.constFind(l.lineId);
        // Requests of 2 for line A, 1 for line B and 3 for line A become 5 for A and 1 for B.
        // Merging matters because createSalesReturn compares each request with what is left: two
        // separate requests for 3 out of 5 would each pass.
        if (it != position.cend()) {
            merged[*it].quantity += l.quantity;
            continue;
        }
        // Keeps the index, not a pointer, since growing the vector can move its elements.
        position.insert(l.lineId, merged.size());
        merged.push_back(l);
    }
    return merged;
}

} // namespace

// Pairs each line of the invoice with the quantity already returned from it, 0 when there was no
// return. Type and status are not examined here; createSalesReturn makes those checks itself. An
// unknown invoice gives an empty list.
std::vector<ReturnableLine> InvoiceService::getReturnableLines(const QString& soldInvoiceId) {
    std::vector<ReturnableLine> out;
    const auto details = getInvoiceFullDetails(soldInvoiceId);
    if (!details)
        return out;
    const QHash<QString, double> returned = returnedQuantitiesByLine(_db, soldInvoiceId);
    out.reserve(details->lines.size());
    for (const InvoiceLine& line : details->lines)
        out.push_back({line, returned.value(line.id, 0.0)});
    return out;
}

// Checks the sale, then in one transaction brings the stock back, stores the return invoice, posts
// the reversing entry and settles the refund. Some refusals, such as an excessive quantity or a
// debt that is too small, come after stock movements were recorded; they must throw so that the
// transaction undoes those movements.
SalesReturnResult InvoiceService::createSalesReturn(const QString& soldInvoiceId,
                                                    const std::vector<ReturnLineInput>& lines,
                                                    ReturnRefund refund, const QString& tenantId) {
    const auto details = getInvoiceFullDetails(soldInvoiceId);
    if (!details || details->invoice.tenantId != tenantId)
        throw AppException(steps::kInvoiceMissing);
    const Invoice& sold = details->invoice;
    if (!isSalesInvoiceType(sold.invoiceType))
        throw AppException(QStringLiteral("المرتجع متاح لفواتير البيع فقط"));
    if (sold.status == invoice_status::draft || sold.status == invoice_status::cancelled)
        throw AppException(QStringLiteral("لا يمكن عمل مرتجع لفاتورة مسودة أو ملغاة"));
    if (isInsured(sold))
        throw AppException(QStringLiteral("المرتجع غير متاح لفواتير التأمين. استخدم تصحيح الفاتورة."));
    const std::vector<ReturnLineInput> requests = returnRequestsByLine(lines);
    // Also reached when lines were passed but none of them had a quantity above 0.
    if (requests.empty())
        throw AppException(QStringLiteral("اختر صنفاً واحداً على الأقل للإرجاع"));
    // Keyed by the sold line's id, so each request finds both the line and the quantity already
    // returned from it.
    QHash<QString, ReturnableLine> returnable;
    for (ReturnableLine& r : getReturnableLines(soldInvoiceId))
        returnable.insert(r.line.id, std::move(r));

    return _db.transaction([&] {
        const QDateTime now = _clock.now();
        // The id is made before the invoice row exists, because the stock movements and the return
        // lines already refer to it.
        const QString returnId = _newId();
        const QString number =
            _invoices.generateInvoiceNumber(tenantId, invoice_type::salesReturn.toString());
        const QString text = salesReturnPaymentNote(number, sold.invoiceNumber);
        const QString stockNotes = QStringLiteral("مرتجع من فاتورة ") + sold.invoiceNumber;
        const auto soldCosts = steps::movementCostsOf(_db, sold.id, movement_type::out);

        std::vector<SalesReturnLine> returnLines;
        const int decimals = currencyDecimals(sold.currency);
        double costOfGoods = 0.0;
        for (const ReturnLineInput& request : requests) {
            // Only lines of this sale are in the table, so a line id from another invoice is
            // refused here.
            const auto it = returnable.constFind(request.lineId);
            if (it == returnable.cend())
                throw AppException(QStringLiteral("بند غير موجود في الفاتورة"));
            const InvoiceLine& soldLine = it->line;
            // Also protects the division below, which needs a sold quantity above 0.
            if (!(soldLine.quantity > 0.0))
                throw AppException(QStringLiteral("لا يمكن إرجاع بند لم تُبع منه كمية: ") +
                                   soldLine.description);
            // With 10 sold and 4 already returned, 6 are left, so a request for 7 is refused.
            if (!fitsReturnableQuantity(request.quantity, soldLine.quantity, it->returnedQuantity))
                throw AppException(QStringLiteral("الكمية المرتجعة أكبر من المتبقي: ") +
                                   soldLine.description);
            const double fraction = request.quantity / soldLine.quantity;

            // Services and products without counted stock skip this block but are still refunded
            // through their return line.
            if (const auto product = _trackedProduct(soldLine.itemId)) {
                const auto out = soldCosts.constFind(product->id);
                // Uses the cost of the item's first outgoing movement in this sale, so the goods
                // come back at the value they left with even if the product's cost has changed
                // since. The product's current cost price serves only when the sale recorded no
                // movement for the item.
                const double unitCost =
                    out != soldCosts.cend() && !out->empty() ? out->front() : product->costPrice;
                // The request counts in the unit of the sold line, while stock counts in base
                // units. If 2 sold units stand for 24 base units, returning 1 gives a fraction of
                // 0.5 and brings back 12.
                const double quantity = baseQuantityOf(soldLine) * fraction;
                _inventory.syncProductInventoryItem(*product);
                _inventory.recordMovement({.itemId = product->id,
                                           .date = now,
                                           .type = movement_type::in,
                                           .reason = steps::kReasonReturn,
                                           .quantity = quantity,
                                           .unitCost = unitCost,
                                           .reference = number,
                                           .invoiceId = returnId,
                                           .notes = stockNotes,
                                           .itemProduct = &*product});
                _products.stockQuantityRecorded(*product);
                costOfGoods += quantity * unitCost;
            }
            // The size before the line is added serves as its position: 0 for the first line, 1
            // for the second.
            returnLines.push_back(salesReturnLine(soldLine, request.quantity, _newId(), returnId,
                                                  static_cast<qint64>(returnLines.size()), decimals));
        }

        const SalesReturnTotals totals = salesReturnTotals(returnLines, decimals);
        // Rounded once over the whole return. Three costs of 0.3334 add up to 1.0002 and round to
        // 1.000, while rounding each one first would give 0.999.
        const double cost = round3(costOfGoods);
        std::optional<Debt> soldDebt;
        // A credit refund needs a live debt with at least the return's total still open: 50
        // remaining covers a return of 50 but not one of 60. The tolerance keeps a small rounding
        // remainder from refusing an exact match. This can only be checked now, because the total
        // comes from the finished return lines.
        if (refund == ReturnRefund::credit) {
            soldDebt = sold.debtId ? _debts.getDebt(*sold.debtId) : std::nullopt;
            if (!soldDebt || soldDebt->deletedAt ||
                soldDebt->remainingAmount + kOpenAmountTolerance < totals.total)
                throw AppException(
                    QStringLiteral("المتبقي على العميل أقل من قيمة المرتجع. اختر ردّ المبلغ نقداً أو بنكياً."));
        }

        // The paid amount equals the total because the refund is settled in this same step, so the
        // return itself leaves nothing open. It takes over the sale's currency and rate, and
        // returnOfInvoiceId ties it to the sale.
        _db.invoices().insert(InvoicesCompanion()
                                  .set(&Invoice::id, returnId)
                                  .set(&Invoice::tenantId, sold.tenantId)
                                  .set(&Invoice::contactId, sold.contactId)
                                  .set(&Invoice::invoiceNumber, number)
                                  .set(&Invoice::invoiceType, invoice_type::salesReturn.toString())
                                  .set(&Invoice::invoiceDate, now)
                                  .set(&Invoice::subtotal, totals.subtotal)
                                  .set(&Invoice::discountAmount, totals.discount)
                                  .set(&Invoice::taxAmount, totals.tax)
                                  .set(&Invoice::totalAmount, totals.total)
                                  .set(&Invoice::paidAmount, totals.total)
                                  .set(&Invoice::currency, sold.currency)
                                  .set(&Invoice::exchangeRate, sold.exchangeRate)
                                  .set(&Invoice::status, invoice_status::paid.toString())
                                  .set(&Invoice::notes, stockNotes)
                                  .set(&Invoice::returnOfInvoiceId, sold.id)
                                  .set(&Invoice::createdAt, now)
                                  .set(&Invoice::updatedAt, now));
        for (const SalesReturnLine& l : returnLines)
            _db.invoiceLines().insert(l.line);

        // The sale's own rate, not today's, so revenue and tax are taken back at the rate the sale
        // carries. A sale without a rate counts at 1.0.
        const double rate = sold.exchangeRate.value_or(1.0);
        const double total = bookedBaseAmount(totals.total, rate);
        const double tax = bookedBaseAmount(totals.tax, rate);
        // At any other rate the revenue is what remains of the converted total after the converted
        // tax, so the two debits always add up to the refund credit.
        const double revenue = rate == 1.0 ? totals.net : round3(total - tax);
        const auto account = [&](const SystemAccount& a) { return _ledger->account(tenantId, a).id; };
        // For a total of 110 with tax of 10 and a cost of 60, the debits are 100 revenue, 10 tax
        // and 60 stock, and the credits 110 refund and 60 cost of goods. Parts that are 0 add no
        // line.
        std::vector<TransactionLineInput> entryLines;
        if (revenue > 0.0)
            entryLines.push_back(steps::debitLine(account(SystemAccount::salesRevenue), revenue, text));
        if (tax > 0.0)
            entryLines.push_back(steps::debitLine(account(SystemAccount::salesTaxPayable), tax, text));
        if (total > 0.0)
            entryLines.push_back(steps::creditLine(account(refundAccount(refund)), total, text));
        // The cost is not multiplied by the rate, because stock is carried at base-currency cost.
        // Its two lines balance each other independently of the refund.
        if (cost > 0.0) {
            entryLines.push_back(steps::debitLine(account(SystemAccount::inventory), cost, text));
            entryLines.push_back(steps::creditLine(account(SystemAccount::costOfGoodsSold), cost, text));
        }
        // Stays empty when the return has neither a price nor a cost; then nothing is posted and
        // no entry is linked.
        std::optional<QString> entryId;
        if (!entryLines.empty()) {
            entryId = _ledger->post({.tenantId = tenantId,
                                     .date = now,
                                     .description = text,
                                     .journalKind = QStringLiteral("sales"),
                                     .lines = entryLines,
                                     .reference = number});
            _invoices.linkTransaction(returnId, *entryId);
        }

        // The refund counts as a payment on the sale's debt and on the sale itself, so both keep
        // the same remaining amount. With 100 sold and 30 paid, a return of 20 raises the paid
        // amount to 50. The check above guarantees that soldDebt is set, and the salesReturn
        // method is what makes reverseInvoicePayment refuse to undo this payment.
        if (refund == ReturnRefund::credit && totals.total > 0.0) {
            _debts.recordPayment({.debtId = soldDebt->id,
                                  .amount = totals.total,
                                  .paymentDate = now,
                                  .paymentMethod = payment_method::salesReturn.toString(),
                                  .notes = text,
                                  .transactionId = entryId});
            _invoices.recordPayment(sold.id, totals.total);
        }

        _audit({.action = QStringLiteral("create"),
                .entityDescription = text,
                .entityId = returnId,
                .entityType = QStringLiteral("sales_return"),
                .tenantId = tenantId,
                .newValue = nlohmann::ordered_json{{"amount", totals.total},
                                                   {"refund", returnRefundName(refund).toStdString()},
                                                   {"cost", cost}}});
        // Reads the stored row back, so the result includes the link to the entry that was written
        // after the insert.
        return SalesReturnResult{*_db.invoices().selectOne(QStringLiteral("WHERE id = ?"), {returnId}),
                                 totals.total};
    });
}

} // namespace tamvoria
