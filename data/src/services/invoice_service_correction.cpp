// Correcting a posted invoice: it is never edited. Its payments, entry, stock
// and debts are undone, it becomes "cancelled" with the reason in its notes,
// and a new draft built from it takes its place for the user to edit and post;
// posting that draft records the payments taken back on it again.
#include "services/invoice_service.h"

#include "repositories/debt_repository.h"
#include "repositories/inventory_repository.h"
#include "repositories/transaction_repository.h"
#include "services/audit_service.h"
#include "services/invoice_service_internal.h"
#include "tables/base_amount.h"
#include "tables/debt_rules.h"

namespace tamvoria {

namespace steps = invoice_steps;

namespace {

// A return blocks the correction unless it is deleted, cancelled or still a draft. One matching
// row is enough to answer, hence the LIMIT 1.
bool hasPostedReturns(AppDatabase& db, const QString& invoiceId) {
    return !db.select(QStringLiteral("SELECT 1 FROM invoices WHERE return_of_invoice_id = ? "
                                     "AND deleted_at IS NULL AND status NOT IN (?, ?) LIMIT 1"),
                      {invoiceId, invoice_status::cancelled.toString(), invoice_status::draft.toString()})
                .empty();
}

// A line of the replacement draft: the old line without its amount discount
// and its packaging unit, and without normalisation.
InvoiceLineInput replacementLine(const InvoiceLine& old) {
    // Dropping the amount discount can raise the total: 2 pieces at 50 with 10 off come back as
    // 100, not 90, until the user enters the discount again. Percent discount, tax, sale unit and
    // account carry over unchanged.
    return {.productId = old.itemId,
            .description = old.description,
            .quantity = old.quantity,
            .unitPrice = old.unitPrice,
            .saleUnit = old.saleUnit,
            .saleUnitFactor = saleUnitFactorOf(old),
            .inventoryQuantity = old.inventoryQuantity,
            .discountPercent = old.discountPercent,
            .discountAmount = 0.0,
            .taxPercent = old.taxPercent,
            .accountId = old.accountId,
            .unitName = std::nullopt,
            .unitFactor = 1.0};
}

} // namespace

// The old notes stay first and the reason follows after a blank line. Notes of spaces alone count
// as none, so the result never starts with empty lines.
QString InvoiceService::_appendCorrectionNote(const std::optional<QString>& oldNotes, const QString& reason) {
    const QString note = QStringLiteral("تم إلغاء هذه الفاتورة عند التصحيح. السبب: ") + reason;
    if (!oldNotes || oldNotes->trimmed().isEmpty())
        return note;
    return oldNotes->trimmed() + QStringLiteral("\n\n") + note;
}

// The reverse order of the cancelled invoice's note: the correction text with the old number
// leads, and the old notes follow, so the draft shows at once what it replaces.
QString InvoiceService::_buildReplacementDraftNote(const QString& oldNumber, const QString& reason,
                                                   const std::optional<QString>& oldNotes) {
    QString note =
        QStringLiteral("مسودة تصحيح للفاتورة رقم ") + oldNumber + QStringLiteral(". السبب: ") + reason;
    if (oldNotes && !oldNotes->trimmed().isEmpty())
        note += QStringLiteral("\n\n") + oldNotes->trimmed();
    return note;
}

// Records one opposite movement per tracked line, in for a sale and out for a purchase. Lines
// without a tracked product are skipped and move nothing.
void InvoiceService::_reverseInventoryAdjustments(const InvoiceFullDetails& details) {
    const Invoice& invoice = details.invoice;
    const bool isSale = isSalesInvoiceType(invoice.invoiceType);
    // Stock goes back at the cost it moved at, so account 1400, which the
    // reversed entry puts back by those costs, and the stock value stay equal.
    // The k-th line of an item matches the invoice's k-th movement of it.
    const auto movedAt =
        steps::movementCostsOf(_db, invoice.id, isSale ? movement_type::out : movement_type::in);
    QHash<QString, size_t> seen;
    const QDateTime now = _clock.now();
    for (const InvoiceLine& line : details.lines) {
        const auto product = _trackedProduct(line.itemId);
        if (!product)
            continue;
        // The inventory item is brought in line with its product before the movement is recorded
        // against it.
        _inventory.syncProductInventoryItem(*product);
        const double quantity = baseQuantityOf(line);
        // Counts per product, starting at 0: for lines A, B, A the costs used are A's first, B's
        // first and A's second. Matching therefore depends on the lines keeping the order in which
        // they were posted.
        const size_t k = seen[product->id]++;
        const auto costs = movedAt.constFind(product->id);
        double unitCost = 0.0;
        // Without a matching movement a sale falls back to the product's present cost price, and a
        // purchase to the line's net amount in base currency per base unit: net 100 at rate 1.5
        // over 30 units gives 5. A purchase line with quantity 0 keeps cost 0, which avoids
        // dividing by zero.
        if (costs != movedAt.cend() && k < costs->size())
            unitCost = costs->at(k);
        else if (isSale)
            unitCost = product->costPrice;
        else if (quantity > 0.0)
            unitCost =
                bookedBaseAmount(lineAmounts(line).net(), invoice.exchangeRate.value_or(1.0)) / quantity;
        _inventory.recordMovement(
            {.itemId = product->id,
             .date = now,
             .type = isSale ? movement_type::in : movement_type::out,
             .reason = isSale ? steps::kReasonSaleCorrection : steps::kReasonPurchaseCorrection,
             .quantity = quantity,
             .unitCost = unitCost,
             .reference = QStringLiteral("CORR-") + invoice.invoiceNumber,
             .invoiceId = invoice.id,
             .notes = QStringLiteral("Invoice correction reversal for ") + invoice.invoiceNumber});
    }
}

// The checks run in order and the first that applies gives the message. The query for returns
// comes last, so the cheaper refusals need no database read.
std::optional<QString> InvoiceService::correctionRefusal(const Invoice& old) {
    if (old.status == invoice_status::cancelled)
        return QStringLiteral("الفاتورة ملغاة بالفعل.");
    // Draft status alone is not enough: an invoice marked draft that has an entry, a debt or a
    // paid amount passes on to the later checks, since there is something to undo.
    if (old.status == invoice_status::draft && !old.transactionId && !old.debtId && old.paidAmount == 0.0)
        return QStringLiteral("هذه الفاتورة ما زالت مسودة ويمكن تعديلها مباشرة.");
    if (!isSalesInvoiceType(old.invoiceType) && old.invoiceType != invoice_type::purchase)
        return QStringLiteral("التصحيح متاح لفواتير البيع والشراء فقط");
    // The correction puts all sold goods back; with returns some are back already.
    if (hasPostedReturns(_db, old.id))
        return QStringLiteral("لا يمكن تصحيح فاتورة لها مرتجعات");
    return std::nullopt;
}

InvoiceCorrectionResult InvoiceService::correctPostedInvoice(const QString& invoiceId, const QString& reason,
                                                             const QString& tenantId) {
    // A correction puts stock back and, for a purchase, changes what a supplier is owed.
    _requireStockAndPayablesRights();
    const QString why = reason.trimmed();
    if (why.isEmpty())
        throw AppException(QStringLiteral("الرجاء إدخال سبب التصحيح."));
    const auto details = getInvoiceFullDetails(invoiceId);
    if (!details || details->invoice.tenantId != tenantId)
        throw AppException(steps::kInvoiceMissing);
    // Refers to the snapshot read before the transaction. The payment reversals below change the
    // stored row but not this copy, so later steps still see the paid amount, notes and debt ids
    // as they were.
    const Invoice& old = details->invoice;
    if (const auto refusal = correctionRefusal(old))
        throw AppException(*refusal);
    const QString ledgerReason = QStringLiteral("Invoice correction: ") + why;

    return _db.transaction([&] {
        std::vector<CarriedPayment> carried;
        // Three cases: a paid sale without a debt takes back its counter receipts, any other paid
        // invoice goes through its debt's payments, and an unpaid one carries nothing.
        if (old.paidAmount > 0.0 && !old.debtId && isSalesInvoiceType(old.invoiceType)) {
            carried = _takeBackCounterPayments(old, ledgerReason);
        } else if (old.paidAmount > 0.0) {
            if (!old.debtId)
                throw AppException(QStringLiteral("الفاتورة عليها دفعات لكن لا توجد حركة دين مرتبطة بها."));
            const auto payments = _debts.getPayments(*old.debtId); // newest first
            double recorded = 0.0;
            for (const DebtPayment& p : payments)
                recorded += p.amount;
            // The recorded payments must cover the paid amount within the tolerance: 100 paid with
            // only 60 on record is refused, because 40 could not be reversed.
            if (payments.empty() || old.paidAmount > recorded + kOpenAmountTolerance)
                throw AppException(QStringLiteral(
                    "لا يمكن التصحيح التلقائي لأن سجل الدفعات غير مكتمل. اعكس الدفعات يدوياً أولاً."));
            // Every payment is checked before the first is reversed; one without a journal entry
            // leaves nothing in the books to reverse.
            for (const DebtPayment& p : payments)
                if (!p.transactionId || p.transactionId->trimmed().isEmpty())
                    throw AppException(QStringLiteral(
                        "لا يمكن التصحيح التلقائي لأن بعض الدفعات لا تحتوي على قيود محاسبية مرتبطة."));
            for (const DebtPayment& p : payments)
                _reverseInvoicePaymentInternal(old, p, ledgerReason);
            // The list comes newest first and is turned round, because the replacement takes
            // payments from the front until it owes nothing. With 50 paid first and 30 later, a
            // replacement owing 60 takes 50, then 10.
            for (auto p = payments.rbegin(); p != payments.rend(); ++p)
                carried.push_back({.amount = p->amount,
                                   .method = p->paymentMethod,
                                   .date = p->paymentDate,
                                   .reference = std::nullopt,
                                   .notes = p->notes});
        }
        _reverseInventoryAdjustments(*details);

        const QDateTime now = _clock.now();
        // Covers the patient's debt and the insurer's claim. It must follow the payment reversals,
        // which still work on the debt, so that zero remaining and "cancelled" are the last values
        // written.
        for (const auto& debtId : {old.debtId, old.insurerDebtId})
            if (debtId)
                _db.debts().update(DebtsCompanion()
                                       .set(&Debt::remainingAmount, 0.0)
                                       .set(&Debt::status, debt_status::cancelled.toString())
                                       .set(&Debt::updatedAt, now)
                                       .set(&Debt::isSynced, false),
                                   QStringLiteral("id = ?"), {*debtId});
        // Written after the payment reversals too, so "cancelled" replaces whatever status they
        // left on the invoice.
        _db.invoices().update(InvoicesCompanion()
                                  .set(&Invoice::status, invoice_status::cancelled.toString())
                                  .set(&Invoice::notes, _appendCorrectionNote(old.notes, why))
                                  .set(&Invoice::updatedAt, now)
                                  .set(&Invoice::isSynced, false),
                              QStringLiteral("id = ?"), {invoiceId});

        std::vector<InvoiceLineInput> lines;
        lines.reserve(details->lines.size());
        for (const InvoiceLine& line : details->lines)
            lines.push_back(replacementLine(line));
        // The split follows the draft's own total, which has lost the amount
        // discounts, so its debts add up to that total when it is posted.
        InvoiceInsurance insurance;
        // Only the percentage is taken from the old invoice; the amounts are worked out anew. At
        // 80 percent, a total that rises from 90 to 100 gives 80 for the insurer and 20 for the
        // patient, not the old 72 and 18. Without a usable split the draft has no insurer.
        if (old.insurerContactId && old.insuranceCoveragePercent)
            if (const auto split =
                    insuranceSplit(*old.insuranceCoveragePercent, _calculateInvoiceGrandTotal(lines)))
                insurance = {.insurerContactId = old.insurerContactId,
                             .insuranceCoveragePercent = split->coveragePercent,
                             .insuranceCoverageAmount = split->coverageAmount,
                             .patientCopayAmount = split->patientCopayAmount,
                             .claimReference = old.claimReference};
        // The draft is dated now but keeps the old due date. Any sales type becomes a plain sale,
        // while a purchase keeps its type.
        const Invoice draft = _invoices.createInvoice(
            {.contactId = old.contactId,
             .currency = old.currency,
             .dueDate = old.dueDate,
             .invoiceDate = now,
             .invoiceType =
                 isSalesInvoiceType(old.invoiceType) ? invoice_type::sales.toString() : old.invoiceType,
             .lines = lines,
             .notes = _buildReplacementDraftNote(old.invoiceNumber, why, old.notes),
             .tenantId = old.tenantId,
             .insurance = insurance});
        // The rate is not among the fields given to createInvoice, so it is copied separately, and
        // an absent rate stays absent.
        _setInvoiceRate(draft.id, old.exchangeRate);
        // Reversed once the replacement exists, so that the reversal can name it
        // and carry the payments taken back to it.
        if (old.transactionId)
            _transactions.reverseTransaction(*old.transactionId, ledgerReason,
                                             _replacementLink(draft.id, carried));

        // Runs inside the transaction, so the audit row disappears with everything else if a step
        // fails. It is filed under the cancelled invoice and holds the amounts from before the
        // reversals.
        _audit({.action = QStringLiteral("correct"),
                .entityDescription = QStringLiteral("تصحيح ") + old.invoiceNumber + QStringLiteral(" → ") +
                                     draft.invoiceNumber + QStringLiteral(": ") + why,
                .entityId = old.id,
                .entityType = steps::kInvoiceEntity,
                .tenantId = tenantId,
                .oldValue = nlohmann::ordered_json{{"totalAmount", old.totalAmount},
                                                   {"paidAmount", old.paidAmount}}});
        return InvoiceCorrectionResult{draft.id, draft.invoiceNumber};
    });
}

} // namespace tamvoria
