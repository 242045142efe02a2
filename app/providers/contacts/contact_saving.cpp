// The contact form's writes.
#include "providers/contacts/contact_saving.h"

#include "database/app_database.h"
#include "providers/startup_providers.h"
#include "repositories/invoice_repository.h"
#include "services/debt_service.h"
#include "services/invoice_service.h"
#include "tables/debt_payments.h"
#include "tables/debts.h"

namespace tamvoria {

// Runs each form write as one lambda inside db.transaction, so its steps succeed or fail together.
// The first creates the contact and uses the id it gets back to book the opening debt. The second
// looks up which invoice, if any, owns the debt and so picks the service that records the payment.
Contact createContactWithOpeningDebt(AppDatabase& db, ContactRepository& contacts, DebtService& debts,
                                     const NewContact& contact, const std::optional<OpeningDebtRequest>& opening) {
    return db.transaction([&] {
        Contact created = contacts.createContact(contact);
        // An absent request, or an amount of zero or less, books no debt; the contact is still
        // created and returned.
        if (opening && opening->amount > 0) {
            debts.createManualDebt({.terms = {.tenantId = contact.tenantId,
                                              .contactId = created.id,
                                              .debtType = opening->debtType,
                                              .amount = opening->amount,
                                              .currency = readCompanyCurrency(db),
                                              .debtDate = opening->debtDate,
                                              .description = opening->description,
                                              .dueDate = opening->dueDate},
                                    .origin = DebtOrigin::openingBalance});
        }
        return created;
    });
}

void recordDebtPayment(AppDatabase& db, InvoiceRepository& invoices, InvoiceService& invoiceService,
                       DebtService& debts, const NewManualPayment& payment) {
    db.transaction([&] {
        // The lookup runs inside the transaction, so the owner found and the payment recorded
        // belong to the same unit of work.
        if (const std::optional<Invoice> owner = invoices.getInvoiceByDebtId(payment.debtId)) {
            invoiceService.recordPayment(owner->id, payment.paymentMethod, payment.tenantId, payment.amount,
                                         {.notes = payment.notes, .targetDebtId = payment.debtId});
            // Without this return the same payment would be recorded again by hand below.
            return;
        }
        debts.recordManualPayment(payment);
    });
}

} // namespace tamvoria
