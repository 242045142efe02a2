// The records that callers of the invoice service build and get back: the
// arguments of creating, editing and posting sales and purchases, the
// insurance part of a sale, the parties that still owe on an invoice, and the
// inputs and results of sales returns and corrections.
#pragma once

#include "repositories/invoice_repository.h"

namespace tamvoria {

// The insurance part of a sale: the insurer pays coveragePercent of the grand
// total (read as 0..100), the customer the rest.
struct InsuranceSaleInput {
    QString insurerContactId{};
    double coveragePercent = 0.0;
    QString claimReference{};
};

// Arguments of InvoiceService::createSalesInvoice.
struct NewSalesInvoice {
    std::optional<QString> customerId{};
    QString currency{};
    std::optional<InsuranceSaleInput> insurance{};
    QDateTime invoiceDate{};
    std::vector<InvoiceLineInput> lines{};
    std::optional<QString> notes{};
    QString tenantId{};
    bool allowAnonymousSale = false;
    // false: store a draft and stop; true: post at once.
    bool createAccountingEntry = true;
    std::optional<QDateTime> dueDate{};
    // Base-currency units per unit of the invoice currency, as the user entered it.
    std::optional<double> exchangeRate{};
};

// Arguments of InvoiceService::createPurchaseInvoice.
struct NewPurchaseInvoice {
    QString supplierId{};
    bool createAccountingEntry = true;
    QString currency{};
    std::optional<QDateTime> dueDate{};
    std::optional<double> exchangeRate{};
    QDateTime invoiceDate{};
    std::vector<InvoiceLineInput> lines{};
    std::optional<QString> notes{};
    QString tenantId{};
};

// Arguments of InvoiceService::updateDraftSalesInvoice. The rate is written
// as given, so a draft saved without one loses the one stored before.
struct SalesDraftUpdate {
    std::optional<QString> customerId{};
    QString currency{};
    std::optional<QDateTime> dueDate{};
    std::optional<double> exchangeRate{};
    std::optional<InsuranceSaleInput> insurance{};
    QDateTime invoiceDate{};
    QString invoiceId{};
    std::vector<InvoiceLineInput> lines{};
    std::optional<QString> notes{};
    QString tenantId{};
};

// Arguments of InvoiceService::updateDraftPurchaseInvoice.
struct PurchaseDraftUpdate {
    QString supplierId{};
    QString currency{};
    std::optional<QDateTime> dueDate{};
    std::optional<double> exchangeRate{};
    QDateTime invoiceDate{};
    QString invoiceId{};
    std::vector<InvoiceLineInput> lines{};
    std::optional<QString> notes{};
    QString tenantId{};
};

// An invoice with its lines in line order.
struct InvoiceFullDetails {
    Invoice invoice;
    std::vector<InvoiceLine> lines;
};

// One party that still owes on an invoice: role "patient" for the invoice's
// customer debt, "insurer" for its insurer's claim. The amount is in the
// invoice currency.
struct InvoiceReceivableTarget {
    QString role;
    QString debtId;
    QString name;
    double remainingAmount = 0.0;

    bool operator==(const InvoiceReceivableTarget&) const = default;
};

// Completion of a payment reversal; it carries nothing.
struct InvoicePaymentReversalResult {};

// How a sales return gives the money back: from the till (1100), from the
// bank (1110), or by lowering what the customer owes on the sold invoice (1200).
enum class ReturnRefund { cash, bank, credit };
// "cash", "bank", "credit": the form the audit row stores.
QString returnRefundName(ReturnRefund refund);
// "ReturnRefund." + the name.
QString toString(ReturnRefund refund);

// A quantity to return of one sold line, in that line's own sale unit.
struct ReturnLineInput {
    QString lineId{};
    double quantity = 0.0;
};

// A sold line with what earlier returns took back of it.
struct ReturnableLine {
    InvoiceLine line;
    double returnedQuantity = 0.0;
};

// The stored return and its total in the sold invoice's currency.
struct SalesReturnResult {
    Invoice returnInvoice;
    double amount = 0.0;
};

// The draft that takes the place of a corrected invoice.
struct InvoiceCorrectionResult {
    QString invoiceId;
    QString invoiceNumber;
};

} // namespace tamvoria
