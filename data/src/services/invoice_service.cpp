// The steps every posting shares: lines made ready for storage, the grand
// total and the insurance split, the posting rate, stock moved at cost, and
// the debts an invoice owns, inserted directly because the invoice's own entry
// books them.
#include "services/invoice_service.h"

#include "decimal_utils/rounding.h"
#include "repositories/contact_repository.h"
#include "repositories/debt_repository.h"
#include "repositories/inventory_repository.h"
#include "repositories/product_repository.h"
#include "services/audit_service.h"
#include "services/invoice_service_internal.h"
#include "services/system_ledger.h"
#include "tables/base_amount.h"
#include "tables/debt_rules.h"

namespace tamvoria {

namespace steps = invoice_steps;

// Cash is also the answer for a value outside the enum, since the function falls through to the
// last return. Leaving out a default label lets the compiler warn when a new kind has no case.
QString returnRefundName(ReturnRefund refund) {
    switch (refund) {
    case ReturnRefund::bank:
        return QStringLiteral("bank");
    case ReturnRefund::credit:
        return QStringLiteral("credit");
    case ReturnRefund::cash:
        break;
    }
    return QStringLiteral("cash");
}

QString toString(ReturnRefund refund) {
    return QStringLiteral("ReturnRefund.") + returnRefundName(refund);
}

// Without a debt repository from the caller the service makes and owns one, and `_debts` refers to
// whichever is in use. `_ownDebts` must be initialised before `_debts`, which dereferences it.
InvoiceService::InvoiceService(AppDatabase& db, Clock& clock, const InvoiceServiceRepositories& r,
                               AuditService* audit, IdGenerator newIdFn)
    : _db(db), _clock(clock), _contacts(r.contacts),
      _ownDebts(r.debts ? nullptr : std::make_unique<DebtRepository>(db, clock)),
      _debts(r.debts ? *r.debts : *_ownDebts), _inventory(r.inventory), _invoices(r.invoices),
      _products(r.products), _transactions(r.transactions), _auditService(audit), _newId(std::move(newIdFn)),
      _ledger(std::make_unique<SystemLedger>(db, r.accounts, r.transactions)), _rates(db) {}

// Defined here, where the classes held through unique_ptr are complete types, as deleting them
// requires.
InvoiceService::~InvoiceService() = default;

InvoiceInsurance InvoiceService::_InsuranceAllocation::stored() const {
    return {.insurerContactId = insurerContactId,
            .insuranceCoveragePercent = coveragePercent,
            .insuranceCoverageAmount = coverageAmount,
            .patientCopayAmount = patientCopayAmount,
            .claimReference = claimReference};
}

void InvoiceService::_requireStockAndPayablesRights() const {
    requireStockAndPayablesRights(writeRightsOf(_auditService));
}

// Without an audit service the entry is dropped and the posting goes on.
void InvoiceService::_audit(const AuditLogEntry& entry) {
    if (_auditService)
        _auditService->log(entry);
}

std::optional<Contact> InvoiceService::_contactOf(const std::optional<QString>& contactId) {
    if (!contactId)
        return std::nullopt;
    return _contacts.getContact(*contactId);
}

// Gives the product only when its stock is followed. A blank id, an unknown product and one that
// is not a tracked stock good all give nullopt, so a caller can skip the line with one test.
std::optional<Product> InvoiceService::_trackedProduct(const std::optional<QString>& productId) {
    if (!productId || productId->trimmed().isEmpty())
        return std::nullopt;
    auto product = _products.getProduct(*productId);
    if (!product || !steps::isTrackedStockGood(*product))
        return std::nullopt;
    return product;
}

// Checks the quantity as entered, before any unit conversion. Zero passes; the first negative line
// throws with its description, so the user can find it.
void InvoiceService::_refuseNegativeQuantities(const std::vector<InvoiceLineInput>& lines) {
    // A negative sale line would bring stock in without averaging and book a
    // negative cost of goods; a negative purchase line the same in reverse.
    for (const InvoiceLineInput& line : lines)
        if (line.quantity < 0.0)
            throw AppException(QStringLiteral("لا يمكن أن تكون كمية البند سالبة: ") + line.description);
}

// Returns as many lines as it was given, in the same order. A line without a known product is
// copied unchanged; the others get an inventory item id or none, a usable sale unit factor and a
// stock quantity. Products whose stock is followed are also put in `tracked`, so that
// _applyProductStockAdjustments need not read them again.
std::vector<InvoiceLineInput>
InvoiceService::_normalizeInvoiceLinesForStorage(const std::vector<InvoiceLineInput>& lines,
                                                 _TrackedProducts* tracked, bool postedAtOnce) {
    const auto movementFollows =
        postedAtOnce ? InventoryRepository::MovementFollows::yes : InventoryRepository::MovementFollows::no;
    std::vector<InvoiceLineInput> out;
    out.reserve(lines.size());
    for (const InvoiceLineInput& line : lines) {
        const auto product = line.productId && !line.productId->trimmed().isEmpty()
                                 ? _products.getProduct(*line.productId)
                                 : std::nullopt;
        if (!product) {
            out.push_back(line);
            continue;
        }
        InvoiceLineInput ready = line;
        if (steps::isTrackedStockGood(*product)) {
            // The inventory item is brought in line with the product before the line refers to it.
            // `movementFollows` tells the repository whether a stock movement comes next in the
            // same posting.
            ready.productId = _inventory.syncProductInventoryItem(*product, std::nullopt, movementFollows).id;
            // Keyed by the product's id, while the line now carries the item's id. The later
            // lookup goes by the line's id, so it finds the product here only when the two are
            // equal; otherwise it reads the product again.
            if (tracked)
                tracked->insert(product->id, *product);
        } else
            ready.productId = std::nullopt;
        // Written as a negated test so that zero, a negative factor and NaN all become 1. It has
        // to come before the stock quantity, which is worked out from this factor.
        if (!(ready.saleUnitFactor > 0.0))
            ready.saleUnitFactor = 1.0;
        // A stock quantity already on the line is kept; it is only derived when absent.
        if (!ready.inventoryQuantity)
            ready.inventoryQuantity =
                inventoryQuantityFor(ready.quantity, ready.saleUnitFactor, ready.unitFactor);
        out.push_back(std::move(ready));
    }
    return out;
}

// Adds up the line totals without rounding the sum. No lines give 0.
double InvoiceService::_calculateInvoiceGrandTotal(const std::vector<InvoiceLineInput>& lines) {
    double total = 0.0;
    for (const InvoiceLineInput& line : lines)
        total += line.amounts().total();
    return total;
}

// Nullopt means an ordinary sale: either no insurance was given or the split covers nothing.
// Insurance with a blank or unknown insurer throws instead, so a faulty choice does not quietly
// become a sale without cover.
std::optional<InvoiceService::_InsuranceAllocation>
InvoiceService::_resolveInsuranceAllocation(const std::optional<InsuranceSaleInput>& insurance,
                                            const QString& tenantId, double grandTotal) {
    if (!insurance)
        return std::nullopt;
    const QString insurerId = insurance->insurerContactId.trimmed();
    if (insurerId.isEmpty())
        throw AppException(QStringLiteral("يجب اختيار شركة التأمين"));
    // An insurer that belongs to another company is refused with the same text as one that does
    // not exist.
    const auto insurer = _contacts.getContact(insurerId);
    if (!insurer || insurer->tenantId != tenantId)
        throw AppException(QStringLiteral("شركة التأمين المحددة غير موجودة"));
    const auto split = insuranceSplit(insurance->coveragePercent, grandTotal);
    if (!split)
        return std::nullopt; // nothing covered: an ordinary sale
    // The percentage and both amounts are taken from the split and not from the input, so what is
    // stored agrees with itself.
    return _InsuranceAllocation{insurerId, split->coveragePercent, split->coverageAmount,
                                split->patientCopayAmount, storedClaimReference(insurance->claimReference)};
}

void InvoiceService::_setInvoiceRate(const QString& invoiceId, std::optional<double> rate) {
    _invoices.setExchangeRate(invoiceId, rate);
}

// Finds the one rate the posting uses: the preferred rate is offered first, otherwise the
// invoice's stored one, and rateFor decides with the currency and the invoice date. The caller's
// invoice may be changed, so later steps should use it or the returned rate and not an earlier
// copy.
double InvoiceService::_postingRate(Invoice& invoice, std::optional<double> preferredRate) {
    const double rate = _rates.rateFor(invoice.tenantId, invoice.currency, invoice.invoiceDate,
                                       preferredRate ? preferredRate : invoice.exchangeRate);
    // An invoice without a rate differs from any number, so its first posting stores one. The row
    // and the object in memory are changed together.
    if (invoice.exchangeRate != rate) {
        _setInvoiceRate(invoice.id, rate);
        invoice.exchangeRate = rate;
    }
    return rate;
}

// Moves the stock of each tracked line and returns the value moved: for a sale, the cost of the
// goods at the products' cost price; for a purchase, the lines' net amounts converted at `rate`.
// Lines without a tracked product move nothing and add nothing.
double InvoiceService::_applyProductStockAdjustments(const Invoice& invoice,
                                                     const std::vector<InvoiceLineInput>& lines, bool isSale,
                                                     double rate, _ItemsInStep itemsInStep,
                                                     _TrackedProducts* tracked) {
    double sum = 0.0;
    for (const InvoiceLineInput& line : lines) {
        // Current for every line: an earlier line of the same product has
        // moved its stock, and the item is synced from this row. A product
        // the caller's normalising read is kept current below; any other is
        // read again.
        const auto known =
            tracked && line.productId ? tracked->find(*line.productId) : _TrackedProducts::iterator();
        // `product` is a copy, so it stays valid when the entry in `tracked` is changed or erased
        // below. Testing `tracked` first matters: without the map, `known` is a blank iterator
        // that must not be compared or read.
        const std::optional<Product> product = tracked && known != tracked->end()
                                                   ? std::optional<Product>(*known)
                                                   : _trackedProduct(line.productId);
        if (!product)
            continue;
        const double baseQuantity = line.baseQuantity();
        const double net = bookedBaseAmount(line.amounts().net(), rate);
        // Goods going out carry the product's present cost. Goods coming in carry what was paid
        // per base unit: a net of 250 for 10 units gives 25. A quantity of 0 gives a cost of 0
        // instead of a division by zero.
        const double unitCost = isSale ? product->costPrice : (baseQuantity > 0.0 ? net / baseQuantity : 0.0);
        // Items the same transaction has just brought in line stay so: each
        // movement writes its balance to the item and the product together.
        if (itemsInStep == _ItemsInStep::no)
            _inventory.syncProductInventoryItem(*product, std::nullopt,
                                                InventoryRepository::MovementFollows::yes);
        // Comes after the sync above, so that the movement starts from an item that agrees with
        // the product. The date, number and invoice id tie the movement to its invoice.
        const InventoryMovement movement =
            _inventory.recordMovement({.itemId = product->id,
                                       .date = invoice.invoiceDate,
                                       .type = isSale ? movement_type::out : movement_type::in,
                                       .reason = isSale ? steps::kReasonSale : steps::kReasonPurchase,
                                       .quantity = baseQuantity,
                                       .unitCost = unitCost,
                                       .reference = invoice.invoiceNumber,
                                       .invoiceId = invoice.id,
                                       .notes = invoice.notes,
                                       .itemProduct = &*product,
                                       .itemMirrorsProduct = true});
        _products.stockQuantityRecorded(*product);
        if (tracked && known != tracked->end()) {
            // What the ledger wrote on the product row; goods coming in also
            // move its average cost, so such a product is read again.
            if (isSale) {
                // A second line of the same product works from this figure: if the first sale line
                // leaves a balance of 7, the next one starts at 7 and not at the stock read
                // earlier.
                known->stockQuantity = movement.balanceAfter;
                known->isSynced = false;
            } else {
                // The next line of this product no longer finds it in the map and goes through
                // _trackedProduct. `known` is invalid from here on.
                tracked->erase(known);
            }
        }
        // A sale of 3 units at a cost of 12.5 adds 37.5. A purchase adds its net amount itself and
        // not quantity times unit cost, so the division above brings no rounding into the sum.
        sum += isSale ? baseQuantity * product->costPrice : net;
    }
    return round3(sum);
}

// Writes the debt row as given and returns its new id. The amounts are not checked here; that is
// left to the callers. Company, currency, due date and debt date come from the invoice, so the
// debt follows it and not the day of entry.
QString InvoiceService::_insertInvoiceDebt(const QString& debtType, const QString& contactId,
                                           const QString& description, const Invoice& invoice, double amount,
                                           double remaining, double rate) {
    const QString id = _newId();
    // Read once, so that the created and updated times of a new debt are equal.
    const QDateTime now = _clock.now();
    _db.debts().insert(DebtsCompanion()
                           .set(&Debt::id, id)
                           .set(&Debt::tenantId, invoice.tenantId)
                           .set(&Debt::contactId, contactId)
                           .set(&Debt::debtType, debtType)
                           .set(&Debt::originalAmount, amount)
                           .set(&Debt::remainingAmount, remaining)
                           .set(&Debt::currency, invoice.currency)
                           .set(&Debt::exchangeRate, rate)
                           .set(&Debt::description, description)
                           .set(&Debt::dueDate, invoice.dueDate)
                           .set(&Debt::debtDate, invoice.invoiceDate)
                           .set(&Debt::status, debt_status::open.toString())
                           .set(&Debt::createdAt, now)
                           .set(&Debt::updatedAt, now));
    return id;
}

// Original and remaining amount start out equal, so the debt covers just the part this contact
// owes. That lets one invoice be divided between several debtors, each with an amount of their
// own.
QString InvoiceService::_createReceivableDebtForAmount(const QString& contactId, const QString& description,
                                                       const Invoice& invoice, const QString& tenantId,
                                                       double amount, double rate) {
    Q_UNUSED(tenantId); // the debt belongs to the invoice's company
    // Keeps the debt between 0 and the invoice total: 120 asked on a total of 100 becomes 100, and
    // -5 becomes 0 and is refused below. The inner max keeps the upper bound from falling below
    // the lower one, which std::clamp does not allow.
    const double owed = std::clamp(amount, 0.0, std::max(invoice.totalAmount, 0.0));
    if (!(owed > 0.0))
        throw AppException(QStringLiteral("مبلغ المستحق يجب أن يكون أكبر من صفر"));
    return _insertInvoiceDebt(debt_type::receivable.toString(), contactId, description, invoice, owed, owed,
                              rate);
}

// Only the unpaid part becomes a debt: a total of 500 with 200 paid gives 300 as both original and
// remaining amount. A sale paid in full leaves 0 and throws, so call this only when something is
// still owed.
QString InvoiceService::_createReceivableDebt(const QString& customerId, const Invoice& invoice,
                                              const QString& tenantId, double rate) {
    return _createReceivableDebtForAmount(customerId,
                                          QStringLiteral("فاتورة بيع رقم ") + invoice.invoiceNumber, invoice,
                                          tenantId, invoice.totalAmount - invoice.paidAmount, rate);
}

// Unlike the receivable, the debt keeps the whole invoice as its original amount: a total of 500
// with 200 paid gives 500 original and 300 remaining.
QString InvoiceService::_createPayableDebt(const QString& supplierId, const Invoice& invoice,
                                           const QString& tenantId, double rate) {
    Q_UNUSED(tenantId);
    return _insertInvoiceDebt(debt_type::payable.toString(), supplierId,
                              QStringLiteral("فاتورة شراء رقم ") + invoice.invoiceNumber, invoice,
                              invoice.totalAmount, invoice.totalAmount - invoice.paidAmount, rate);
}

} // namespace tamvoria
