// Declaration of invoices.
#include "tables/invoices.h"

namespace tamvoria {

// Describes the invoices table, the header row that invoice_lines points to through invoice_id.
// Invoice numbers are declared unique per tenant, so two tenants may use the same number while one
// tenant cannot repeat it across sales, purchases and returns. The unique key does not include
// deleted_at, so a row marked deleted still occupies its number, and numbering has to take such
// rows into account. Customer and insurer both refer to contacts; the links to the journal entry,
// the debts and the returned invoice are plain text ids with no declared reference.
const TableSchema& Invoice::schema() {
    // The def() values for currency, status, the amounts, version and is_synced repeat the
    // initialisers in the Invoice struct, so a change to one needs the same change in the other.
    // The insurance columns and exchange_rate have no def(): their members are optional, and an
    // absent value is distinct from 0. The timestamps and sync columns are spelled out one by one
    // here.
    static const TableSchema s = SchemaBuilder<Invoice>("invoices", "Invoice", "InvoicesCompanion")
                                     .col(&Invoice::id, "id").max(36)
                                     .col(&Invoice::tenantId, "tenant_id").max(36)
                                     .col(&Invoice::contactId, "contact_id").max(36).references("contacts", "id")
                                     .col(&Invoice::insurerContactId, "insurer_contact_id").max(36).references("contacts", "id")
                                     .col(&Invoice::invoiceNumber, "invoice_number").max(50)
                                     .col(&Invoice::invoiceType, "invoice_type").max(20)
                                     .col(&Invoice::invoiceDate, "invoice_date")
                                     .col(&Invoice::dueDate, "due_date")
                                     .col(&Invoice::subtotal, "subtotal").def(0.0)
                                     .col(&Invoice::taxAmount, "tax_amount").def(0.0)
                                     .col(&Invoice::discountAmount, "discount_amount").def(0.0)
                                     .col(&Invoice::totalAmount, "total_amount").def(0.0)
                                     .col(&Invoice::paidAmount, "paid_amount").def(0.0)
                                     .col(&Invoice::insuranceCoveragePercent, "insurance_coverage_percent")
                                     .col(&Invoice::insuranceCoverageAmount, "insurance_coverage_amount")
                                     .col(&Invoice::patientCopayAmount, "patient_copay_amount")
                                     .col(&Invoice::currency, "currency").max(3).def(QStringLiteral("SDG"))
                                     .col(&Invoice::exchangeRate, "exchange_rate")
                                     .col(&Invoice::status, "status").max(20).def(QStringLiteral("draft"))
                                     .col(&Invoice::claimReference, "claim_reference").max(100)
                                     .col(&Invoice::notes, "notes")
                                     .col(&Invoice::transactionId, "transaction_id").max(36)
                                     .col(&Invoice::debtId, "debt_id").max(36)
                                     .col(&Invoice::insurerDebtId, "insurer_debt_id").max(36)
                                     .col(&Invoice::returnOfInvoiceId, "return_of_invoice_id").max(36)
                                     .col(&Invoice::createdAt, "created_at")
                                     .col(&Invoice::updatedAt, "updated_at")
                                     .col(&Invoice::deletedAt, "deleted_at")
                                     .col(&Invoice::version, "version").def(1)
                                     .col(&Invoice::isSynced, "is_synced").def(false)
                                     .primaryKey({"id"})
                                     .unique({"tenant_id", "invoice_number"})
                                     .build();
    // The schema lives for the rest of the program, so callers may keep the reference.
    return s;
}

} // namespace tamvoria
