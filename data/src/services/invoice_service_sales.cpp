// Sales invoices: creating one (as a draft or posted at once) and posting a
// stored draft of any type. A posted sale books its whole receivable on 1200;
// the split between customer and insurer lives in the debts only.
#include "services/invoice_service.h"

#include "repositories/product_repository.h"
#include "services/audit_service.h"
#include "services/invoice_service_internal.h"
#include "services/stock_service.h"
#include "services/system_ledger.h"
#include "tables/base_amount.h"

#include <cmath>

namespace tamvoria {

namespace steps = invoice_steps;

// Checks the customer and the quantities before the transaction opens, so a refused sale starts no
// write. Inside it, the lines are normalized, the insurance is worked out on their grand total and
// the invoice is stored. The stored invoice is then returned as a draft or handed to
// _postSalesInvoice, which moves stock, books the entry and opens the debts.
Invoice InvoiceService::createSalesInvoice(const NewSalesInvoice& sale) {
    // Both checks and the stored contactId use this result instead of sale.customerId, so what was
    // checked is what is stored.
    const std::optional<QString> customerId = steps::givenContact(sale.customerId);
    if (!sale.allowAnonymousSale && !customerId)
        throw AppException(QStringLiteral("يجب اختيار عميل قبل حفظ فاتورة البيع"));
    // allowAnonymousSale does not lift this rule. _postSalesInvoice opens debts only for an
    // invoice with a contact, so without a customer the insurer's claim would not be opened
    // either.
    if (sale.insurance && !customerId)
        throw AppException(QStringLiteral("يجب اختيار عميل عند استخدام التأمين"));
    _refuseNegativeQuantities(sale.lines);

    // Any failure ends the sale, so the steps inside keep no savepoints.
    return _db.wholeTransaction([&] {
        // Shared through a pointer by the normalizing and the posting of this one sale. It must
        // outlive both calls, and nothing in it carries over to the next sale.
        _TrackedProducts tracked;
        // From here on the total, the stored invoice and the stock step all work from these
        // normalized lines; mixing in sale.lines could make them disagree.
        const auto lines = _normalizeInvoiceLinesForStorage(sale.lines, &tracked, sale.createAccountingEntry);
        // At 80 percent of a grand total of 50, the insurer carries 40 and the customer 10.
        // Without an allocation, an empty InvoiceInsurance is stored.
        const auto allocation =
            _resolveInsuranceAllocation(sale.insurance, sale.tenantId, _calculateInvoiceGrandTotal(lines));
        Invoice invoice =
            _invoices.createInvoice({.contactId = customerId,
                                     .currency = sale.currency,
                                     .dueDate = sale.dueDate,
                                     .invoiceDate = sale.invoiceDate,
                                     .invoiceType = invoice_type::sales.toString(),
                                     .lines = lines,
                                     .notes = sale.notes,
                                     .tenantId = sale.tenantId,
                                     .insurance = allocation ? allocation->stored() : InvoiceInsurance{}});
        // The rate is written after the row exists, so the copy in memory has to be brought in
        // line by hand. Without that, a returned draft would not show the rate just stored.
        if (sale.exchangeRate) {
            _setInvoiceRate(invoice.id, sale.exchangeRate);
            invoice.exchangeRate = sale.exchangeRate;
        }
        if (!sale.createAccountingEntry)
            return invoice;

        // The invoice is moved from here, so the audit row and the return value must read posted,
        // which also carries the new status and links.
        const Invoice posted =
            _postSalesInvoice(std::move(invoice), lines, sale.exchangeRate, _ItemsInStep::yes, &tracked);
        _audit({.action = QStringLiteral("create"),
                .entityDescription = QStringLiteral("Sales invoice ") + posted.invoiceNumber,
                .entityId = posted.id,
                .entityType = steps::kInvoiceEntity,
                .tenantId = sale.tenantId,
                .newValue = nlohmann::ordered_json{{"invoiceType", "sales"},
                                                   {"invoiceNumber", posted.invoiceNumber.toStdString()},
                                                   {"totalAmount", posted.totalAmount}}});
        return posted;
    });
}

// Shared by createSalesInvoice and postDraftInvoice, and to be called inside their transaction
// because it writes in several steps. Stock moves first since that step yields the cost the entry
// books; the ids of the entry and the debts are then gathered for the final update.
Invoice InvoiceService::_postSalesInvoice(Invoice invoice, const std::vector<InvoiceLineInput>& lines,
                                          std::optional<double> preferredRate, _ItemsInStep itemsInStep,
                                          _TrackedProducts* tracked) {
    // Refers into the invoice parameter, so invoice must not be moved from while tenantId is still
    // in use.
    const QString& tenantId = invoice.tenantId;
    const double rate = _postingRate(invoice, preferredRate);
    ensureInventoryLedgerInitialized(_db, *_ledger, _clock, tenantId);
    // The cost goes into the entry as it is, while the invoice's own amounts are converted with
    // the rate. It therefore has to be in base currency already.
    const double costOfGoods = _applyProductStockAdjustments(invoice, lines, true, 1.0, itemsInStep, tracked);

    // The entry, the debts and the status reach the invoice in one write, once all is booked.
    InvoicesCompanion posted;
    // Goods given at a total of 0 with a cost of 12 still need an entry: 12 debited to cost of
    // goods and 12 credited to inventory. With both at zero, transactionId stays unset.
    if (invoice.totalAmount > 0.0 || costOfGoods > 0.0)
        posted.set(
            &Invoice::transactionId,
            _createSalesAccountingEntry(_contactOf(invoice.contactId), invoice, tenantId, costOfGoods, rate));

    // An anonymous sale opens no debt, nor does one already paid in full, such as 50 paid of 50.
    if (invoice.contactId && invoice.totalAmount > invoice.paidAmount) {
        // With a copay of 10 and a coverage of 40, two debts share the 50 that the entry books as
        // one receivable. If the insurer contact is missing, the else branch puts the debt on the
        // customer.
        if (isInsured(invoice) && invoice.insurerContactId) {
            const QString number = invoice.invoiceNumber;
            // At full coverage the copay is zero, so the customer gets no debt and only
            // insurerDebtId is set.
            if (invoice.patientCopayAmount.value_or(0.0) > 0.0)
                posted.set(&Invoice::debtId,
                           _createReceivableDebtForAmount(
                               *invoice.contactId, QStringLiteral("مشاركة المريض - فاتورة بيع رقم ") + number,
                               invoice, tenantId, *invoice.patientCopayAmount, rate));
            const QString claimText =
                (QStringLiteral("مطالبة تأمين ") + invoice.claimReference.value_or(QString()) +
                 QStringLiteral(" - فاتورة بيع رقم ") + number)
                    .trimmed();
            posted.set(&Invoice::insurerDebtId,
                       _createReceivableDebtForAmount(*invoice.insurerContactId, claimText, invoice, tenantId,
                                                      *invoice.insuranceCoverageAmount, rate));
        } else {
            posted.set(&Invoice::debtId, _createReceivableDebt(*invoice.contactId, invoice, tenantId, rate));
        }
    }
    posted.set(&Invoice::status, statusAfterPosting(invoice.totalAmount, invoice.paidAmount));
    return _invoices.update(invoice, std::move(posted));
}

// Builds one balanced entry. With subtotal 110, discount 10, tax 15, total 115, cost 60 and rate
// 1, it debits 115 and 60 and credits 100, 15 and 60, which is 175 on each side. Amounts of zero
// get no line.
QString InvoiceService::_createSalesAccountingEntry(const std::optional<Contact>& customer,
                                                    const Invoice& invoice, const QString& tenantId,
                                                    double costOfGoods, double rate) {
    const QString& number = invoice.invoiceNumber;
    const double total = bookedBaseAmount(invoice.totalAmount, rate);
    const double tax = bookedBaseAmount(invoice.taxAmount, rate);
    // In a foreign currency, revenue is what remains of the converted total after tax, so rounding
    // cannot unbalance the entry. At rate 0.3074 with three decimals, a total of 1.05 gives 0.323
    // and a tax of 0.05 gives 0.015, leaving 0.308. Converting 1.00 by itself would give 0.307 and
    // miss by 0.001.
    const double revenue = rate == 1.0 ? invoice.subtotal - invoice.discountAmount : round3(total - tax);
    // Called inside the branches below, so an account is asked for only when its line is really
    // booked.
    const auto account = [&](const SystemAccount& a) { return _ledger->account(tenantId, a).id; };

    std::vector<TransactionLineInput> lines;
    if (total > 0.0)
        lines.push_back(steps::debitLine(account(SystemAccount::accountsReceivable), total,
                                         QStringLiteral("فاتورة بيع رقم ") + number + QStringLiteral(" - ") +
                                             (customer ? customer->name : QStringLiteral("عميل"))));
    if (revenue > 0.0)
        lines.push_back(steps::creditLine(account(SystemAccount::salesRevenue), revenue,
                                          QStringLiteral("إيرادات مبيعات - ") + number));
    if (tax > 0.0)
        lines.push_back(steps::creditLine(account(SystemAccount::salesTaxPayable), tax,
                                          QStringLiteral("ضريبة مبيعات - ") + number));
    if (costOfGoods > 0.0) {
        lines.push_back(steps::debitLine(account(SystemAccount::costOfGoodsSold), costOfGoods,
                                         QStringLiteral("تكلفة البضاعة المباعة - ") + number));
        lines.push_back(steps::creditLine(account(SystemAccount::inventory), costOfGoods,
                                          QStringLiteral("صرف مخزون - ") + number));
    }
    return _ledger->post({.tenantId = tenantId,
                          .date = invoice.invoiceDate,
                          .description = QStringLiteral("فاتورة بيع رقم ") + number,
                          .journalKind = QStringLiteral("sales"),
                          .lines = lines,
                          .reference = number});
}

void InvoiceService::_ensureStockAvailable(const std::vector<InvoiceLineInput>& lines) {
    // Each line alone against the stock: two lines of one product are not
    // added up here, the stock-out of the second one refuses instead.
    for (const InvoiceLineInput& line : lines) {
        // A line for which _trackedProduct finds nothing has no stock to compare with and is
        // passed over.
        const auto product = _trackedProduct(line.productId);
        if (!product)
            continue;
        const double baseQuantity = line.baseQuantity();
        // The comparison uses the base quantity, not the quantity in the line's sale unit. Asking
        // for exactly what is in stock passes.
        if (baseQuantity > product->stockQuantity)
            throw AppException(QStringLiteral("الكمية المطلوبة من ") + productDisplayName(*product) +
                               QStringLiteral(" أكبر من المخزون المتاح (") +
                               QString::number(std::round(product->stockQuantity), 'f', 0) + u')');
    }
}

// Loads the draft and rebuilds its lines, then sends sales types to _postSalesInvoice and every
// other type to _postPurchaseInvoice. The checks and the posting share one transaction.
Invoice InvoiceService::postDraftInvoice(const QString& invoiceId, const QString& tenantId) {
    return _db.transaction([&] {
        auto found = _invoices.getInvoiceWithLines(invoiceId);
        // An invoice of another tenant gets the same message as a missing one, so the caller does
        // not learn that the id exists.
        if (!found || found->invoice.tenantId != tenantId)
            throw AppException(steps::kInvoiceMissing);
        // Only a draft may pass. Posting again would move the stock and book the entry a second
        // time.
        if (found->invoice.status != invoice_status::draft)
            throw AppException(QStringLiteral("الفاتورة مرحّلة بالفعل"));
        std::vector<InvoiceLineInput> lines;
        lines.reserve(found->lines.size());
        for (const InvoiceLine& line : found->lines)
            lines.push_back(InvoiceLineInput::fromLine(line));
        _refuseNegativeQuantities(lines);

        if (isSalesInvoiceType(found->invoice.invoiceType)) {
            // Stricter than creation: an anonymous sale may be stored as a draft, but it cannot be
            // posted from here until it has a customer.
            if (!steps::givenContact(found->invoice.contactId))
                throw AppException(QStringLiteral("يجب اختيار عميل قبل ترحيل فاتورة البيع"));
            _ensureStockAvailable(lines);
            // A sale is dated at its posting, whatever the draft said.
            Invoice redated = _invoices.setInvoiceDate(invoiceId, _clock.now());
            // Payments carried by the draft are handled on the posted invoice, after its debts
            // have been opened.
            return _recordCarriedPayments(
                _postSalesInvoice(std::move(redated), lines, std::nullopt, _ItemsInStep::no));
        }
        // Asked only on this branch; a sales draft has already returned above.
        _requireStockAndPayablesRights();
        if (!steps::givenContact(found->invoice.contactId))
            throw AppException(QStringLiteral("يجب اختيار مورد قبل ترحيل فاتورة الشراء"));
        return _recordCarriedPayments(
            _postPurchaseInvoice(std::move(found->invoice), lines, std::nullopt, _ItemsInStep::no));
    });
}

} // namespace tamvoria
