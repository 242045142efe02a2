// Purchase invoices and the rewriting of drafts. A purchase brings tracked
// stock in at its base-currency cost, splits its net between 1400 (stock) and
// 5000 (everything else), and owes the supplier the whole total on 2000.
#include "services/invoice_service.h"

#include "services/audit_service.h"
#include "services/invoice_service_internal.h"
#include "services/stock_service.h"
#include "services/system_ledger.h"
#include "tables/base_amount.h"

#include <QLoggingCategory>
#include <QStringList>

namespace tamvoria {

namespace steps = invoice_steps;

namespace {

// Diagnostic lines of purchase creation, for developers only (off unless
// enabled through QT_LOGGING_RULES).
Q_LOGGING_CATEGORY(purchaseCreationLog, "InvoiceService.createPurchase", QtInfoMsg)

QString purchaseLinesTrace(const std::vector<InvoiceLineInput>& lines) {
    // Renders each line as one braced group, with null in place of a missing product id, so a
    // whole invoice fits on a single log line.
    QStringList parts;
    for (const InvoiceLineInput& l : lines)
        parts << QStringLiteral("{itemId:%1,desc:%2,qty:%3,price:%4,disc:%5,tax:%6}")
                     .arg(l.productId.value_or(QStringLiteral("null")), l.description)
                     .arg(l.quantity)
                     .arg(l.unitPrice)
                     .arg(l.discountPercent)
                     .arg(l.taxPercent);
    return parts.join(QStringLiteral(" | "));
}

} // namespace

// Stores a purchase and, when createAccountingEntry is set, posts it in the same transaction, so a
// failed posting does not leave a half-finished invoice. Rights, supplier and negative quantities
// are checked before the transaction opens. A purchase that is not posted ends as a row with its
// lines and rate, without stock, entry, debt or audit record from here.
Invoice InvoiceService::createPurchaseInvoice(const NewPurchaseInvoice& purchase) {
    _requireStockAndPayablesRights();
    const QString supplierId = purchase.supplierId.trimmed();
    if (supplierId.isEmpty())
        throw AppException(QStringLiteral("يجب اختيار مورد قبل حفظ فاتورة الشراء"));
    _refuseNegativeQuantities(purchase.lines);

    // Declared outside the try block and changed from inside the lambda, so the handler below can
    // tell which step threw. A new step should set it before it starts.
    QString stage = QStringLiteral("normalize-lines");
    try {
        return _db.transaction([&] {
            // The same normalised lines go to the stored invoice and to the posting, so the stock
            // moved matches the lines that were saved.
            const auto lines =
                _normalizeInvoiceLinesForStorage(purchase.lines, nullptr, purchase.createAccountingEntry);
            // The category starts at info level, so debug output is off by default. qCDebug then
            // skips its streamed operands, and purchaseLinesTrace is not run at all.
            qCDebug(purchaseCreationLog).noquote()
                << "stage=normalize-lines tenantId=" + purchase.tenantId +
                       " contactId=" + purchase.supplierId +
                       " createAccountingEntry=" + (purchase.createAccountingEntry ? "true" : "false") +
                       " lineCount=" + QString::number(lines.size()) + " lines=" + purchaseLinesTrace(lines);
            stage = QStringLiteral("create-invoice-row");
            Invoice invoice = _invoices.createInvoice({.contactId = purchase.supplierId,
                                                       .currency = purchase.currency,
                                                       .dueDate = purchase.dueDate,
                                                       .invoiceDate = purchase.invoiceDate,
                                                       .invoiceType = invoice_type::purchase.toString(),
                                                       .lines = lines,
                                                       .notes = purchase.notes,
                                                       .tenantId = purchase.tenantId});
            qCDebug(purchaseCreationLog).noquote()
                << "stage=create-invoice-row created invoiceId=" + invoice.id +
                       " invoiceNumber=" + invoice.invoiceNumber +
                       " total=" + QString::number(invoice.totalAmount);
            // The rate is written to the row and also set on the local copy, because the copy was
            // read before the write and is what gets posted or returned.
            if (purchase.exchangeRate) {
                _setInvoiceRate(invoice.id, purchase.exchangeRate);
                invoice.exchangeRate = purchase.exchangeRate;
            }
            if (!purchase.createAccountingEntry)
                return invoice;

            stage = QStringLiteral("post-invoice");
            // The local invoice is moved away here, so only the posted one, which carries the
            // final status, may be used afterwards.
            const Invoice posted =
                _postPurchaseInvoice(std::move(invoice), lines, purchase.exchangeRate, _ItemsInStep::yes);
            _audit({.action = QStringLiteral("create"),
                    .entityDescription = QStringLiteral("Purchase invoice ") + posted.invoiceNumber,
                    .entityId = posted.id,
                    .entityType = steps::kInvoiceEntity,
                    .tenantId = purchase.tenantId,
                    .newValue = nlohmann::ordered_json{{"invoiceType", "purchase"},
                                                       {"invoiceNumber", posted.invoiceNumber.toStdString()},
                                                       {"totalAmount", posted.totalAmount}}});
            return posted;
        });
    } catch (const std::exception& e) {
        // Only logs. The bare throw passes on the original exception with its own type, so an
        // AppException reaches the caller with its message intact.
        qCDebug(purchaseCreationLog).noquote()
            << "failed at stage=" + stage + " tenantId=" + purchase.tenantId +
                   " contactId=" + purchase.supplierId +
                   " invoiceDate=" + purchase.invoiceDate.toString(Qt::ISODate) + " dueDate=" +
                   (purchase.dueDate ? purchase.dueDate->toString(Qt::ISODate) : QStringLiteral("null")) +
                   " currency=" + purchase.currency + " error=" + QString::fromUtf8(e.what());
        throw;
    }
}

// Brings in the stock, books the entry, opens the supplier's debt and sets the status, in that
// order. Stock comes first because its value decides how the entry splits the net. These are
// several separate writes, so the caller must hold a transaction, as createPurchaseInvoice does.
Invoice InvoiceService::_postPurchaseInvoice(Invoice invoice, const std::vector<InvoiceLineInput>& lines,
                                             std::optional<double> preferredRate, _ItemsInStep itemsInStep) {
    // The contact id is dereferenced further down when the debt is opened, so an absent or blank
    // one has to stop the posting before anything is written.
    if (!steps::givenContact(invoice.contactId))
        throw AppException(QStringLiteral("يجب اختيار مورد قبل ترحيل فاتورة الشراء"));
    const QString& tenantId = invoice.tenantId;
    // One rate serves the stock cost, the entry and the debt. Looking it up separately for each
    // could make their base amounts disagree.
    const double rate = _postingRate(invoice, preferredRate);
    // Must run before the goods come in, so that it sees the stock as it stood without this
    // purchase.
    ensureInventoryLedgerInitialized(_db, *_ledger, _clock, tenantId);
    const double stockValue = _applyProductStockAdjustments(invoice, lines, false, rate, itemsInStep);

    // A purchase of nothing to pay books no entry, even when goods came in at cost 0.
    if (invoice.totalAmount > 0.0) {
        const QString entryId = _createPurchaseAccountingEntry(_contactOf(invoice.contactId), invoice,
                                                               tenantId, rate, stockValue);
        _invoices.linkTransaction(invoice.id, entryId);
    }
    // A debt is opened only when something is left to pay, so a purchase with a total of 0 or one
    // already covered gets none.
    if (invoice.totalAmount > invoice.paidAmount)
        _invoices.linkDebt(invoice.id, _createPayableDebt(*invoice.contactId, invoice, tenantId, rate));
    return _invoices.updateStatus(invoice.id, statusAfterPosting(invoice.totalAmount, invoice.paidAmount));
}

// Debits the stock, the other purchases and the tax, and credits the supplier with the total. At
// rate 1, a subtotal of 100, a discount of 10, tax of 9 and a total of 99 with a stock value of 60
// give debits of 60, 30 and 9 against a credit of 99.
QString InvoiceService::_createPurchaseAccountingEntry(const std::optional<Contact>& supplier,
                                                       const Invoice& invoice, const QString& tenantId,
                                                       double rate, double stockValue) {
    const QString& number = invoice.invoiceNumber;
    const double total = bookedBaseAmount(invoice.totalAmount, rate);
    const double tax = bookedBaseAmount(invoice.taxAmount, rate);
    // At any other rate the net is what remains of the converted total after the converted tax.
    // Converting it separately would round three figures independently, and the debits could then
    // miss the credit by a small amount.
    const double net = rate == 1.0 ? invoice.subtotal - invoice.discountAmount : round3(total - tax);
    // The stock value is summed from the lines and can come out slightly above the net. Capping it
    // keeps the other part from going negative and the entry in balance.
    const double stockPart = std::min(stockValue, net);
    // Rounded so that a purchase of stock goods only comes to exactly 0 here and adds no expense
    // line for a floating-point remainder.
    const double otherPart = round3(net - stockPart);
    const auto account = [&](const SystemAccount& a) { return _ledger->account(tenantId, a).id; };

    std::vector<TransactionLineInput> lines;
    if (stockPart > 0.0)
        lines.push_back(steps::debitLine(account(SystemAccount::inventory), stockPart,
                                         QStringLiteral("مشتريات مخزون - ") + number));
    if (otherPart > 0.0)
        lines.push_back(steps::debitLine(account(SystemAccount::purchasesExpenses), otherPart,
                                         QStringLiteral("مشتريات/مصروفات - ") + number));
    if (tax > 0.0)
        lines.push_back(steps::debitLine(account(SystemAccount::purchaseTaxReceivable), tax,
                                         QStringLiteral("ضريبة مشتريات - ") + number));
    // Added without a check of its own, because _postPurchaseInvoice asks for an entry only when
    // the invoice total is above 0. A general word stands in when the supplier's contact was not
    // found.
    lines.push_back(steps::creditLine(account(SystemAccount::accountsPayable), total,
                                      QStringLiteral("فاتورة شراء رقم ") + number + QStringLiteral(" - ") +
                                          (supplier ? supplier->name : QStringLiteral("مورد"))));
    // Dated with the invoice date, not the current time, so a purchase entered late is still
    // booked on the day of the invoice.
    return _ledger->post({.tenantId = tenantId,
                          .date = invoice.invoiceDate,
                          .description = QStringLiteral("فاتورة شراء رقم ") + number,
                          .journalKind = QStringLiteral("purchase"),
                          .lines = lines,
                          .reference = number});
}

// Guards both draft updates: it throws unless the invoice belongs to the tenant, has the expected
// type and was never posted. The updates ignore the returned invoice and call this for its
// refusals, inside their transaction and before they write.
InvoiceWithLines InvoiceService::_getEditableDraftInvoice(const QString& expectedType,
                                                          const QString& invoiceId, const QString& tenantId) {
    auto found = _invoices.getInvoiceWithLines(invoiceId);
    if (!found || found->invoice.tenantId != tenantId)
        throw AppException(steps::kInvoiceMissing);
    // The sales types count as one here, so each of them passes as a sale, while other types must
    // match the expected one exactly.
    const QString type = isSalesInvoiceType(found->invoice.invoiceType) ? invoice_type::sales.toString()
                                                                        : found->invoice.invoiceType;
    if (type != expectedType)
        throw AppException(QStringLiteral("نوع الفاتورة لا يطابق العملية"));
    // An insurer's claim, like any debt, means the draft was posted once.
    if (!isEditableDraft(found->invoice) || found->invoice.insurerDebtId)
        throw AppException(QStringLiteral("لا يمكن تعديل فاتورة مرحّلة؛ المسودات فقط تُعدَّل."));
    return std::move(*found);
}

// Rewrites a sales draft as a whole: lines, header, insurance shares and rate. The draft check
// shares the transaction with the writes, so the state that was checked is the state that gets
// changed.
Invoice InvoiceService::updateDraftSalesInvoice(const SalesDraftUpdate& draft) {
    return _db.transaction([&] {
        _getEditableDraftInvoice(invoice_type::sales.toString(), draft.invoiceId, draft.tenantId);
        const std::optional<QString> customerId = steps::givenContact(draft.customerId);
        if (!customerId)
            throw AppException(QStringLiteral("يجب اختيار عميل قبل حفظ فاتورة البيع"));
        _refuseNegativeQuantities(draft.lines);
        const auto lines = _normalizeInvoiceLinesForStorage(draft.lines);
        // The insurance shares are worked out on the total of the normalised lines, the same lines
        // that are stored. Using the raw input could split a total that differs from the saved
        // invoice.
        const auto allocation =
            _resolveInsuranceAllocation(draft.insurance, draft.tenantId, _calculateInvoiceGrandTotal(lines));
        // Without an allocation an empty InvoiceInsurance is handed over, so the update carries no
        // share from an earlier save.
        _invoices.updateDraftInvoice({.invoiceId = draft.invoiceId,
                                      .contactId = customerId,
                                      .currency = draft.currency,
                                      .dueDate = draft.dueDate,
                                      .invoiceDate = draft.invoiceDate,
                                      .lines = lines,
                                      .notes = draft.notes,
                                      .insurance = allocation ? allocation->stored() : InvoiceInsurance{}});
        // Passed on whether or not the draft names a rate, unlike createPurchaseInvoice, which
        // writes one only when it was given.
        _setInvoiceRate(draft.invoiceId, draft.exchangeRate);
        // Read again so that the caller gets the header with the values just written. The result
        // is dereferenced directly because the draft check already found this row within the same
        // transaction.
        return _invoices.getInvoiceWithLines(draft.invoiceId)->invoice;
    });
}

// The purchase counterpart of updateDraftSalesInvoice: no insurance is worked out, but the stock
// and payables rights are required first, before a transaction is opened. Stock and ledger stay
// untouched, as a draft has moved neither.
Invoice InvoiceService::updateDraftPurchaseInvoice(const PurchaseDraftUpdate& draft) {
    _requireStockAndPayablesRights();
    return _db.transaction([&] {
        _getEditableDraftInvoice(invoice_type::purchase.toString(), draft.invoiceId, draft.tenantId);
        const QString supplierId = draft.supplierId.trimmed();
        if (supplierId.isEmpty())
            throw AppException(QStringLiteral("يجب اختيار مورد قبل حفظ فاتورة الشراء"));
        _refuseNegativeQuantities(draft.lines);
        _invoices.updateDraftInvoice({.invoiceId = draft.invoiceId,
                                      .contactId = draft.supplierId,
                                      .currency = draft.currency,
                                      .dueDate = draft.dueDate,
                                      .invoiceDate = draft.invoiceDate,
                                      .lines = _normalizeInvoiceLinesForStorage(draft.lines),
                                      .notes = draft.notes});
        _setInvoiceRate(draft.invoiceId, draft.exchangeRate);
        return _invoices.getInvoiceWithLines(draft.invoiceId)->invoice;
    });
}

} // namespace tamvoria
