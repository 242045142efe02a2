// Fixture of the parties and invoices tests: a fresh database holding the six
// tables, and minimal insert forms (the required values only) to build rows from.
#pragma once

#include "tables/bank_transactions.h"
#include "tables/contacts.h"
#include "tables/debt_payments.h"
#include "tables/debts.h"
#include "tables/invoice_lines.h"
#include "tables/invoices.h"
#include "test_support.h"

namespace tamvoria::test {

// The minimal forms only build values; nothing is stored until a test inserts them. A test changes
// single columns on a form first, so that each case differs from a valid row in just what it
// checks.
class PartiesTablesDb : public DbTest {
  protected:
    // Whole seconds from a fixed day, so rows read back equal to what was written.
    static QDateTime secs(qint64 s) { return QDateTime::fromSecsSinceEpoch(1767225600 + s); }

    void SetUp() override {
        DbTest::SetUp();
        // Only these tables are created here. bank_transactions names invoices before that table
        // exists, and invoice_lines names inventory_items, which is not in the list; SQLite does
        // not look up referenced tables when it creates one.
        for (const TableSchema* s : {&Contact::schema(), &Debt::schema(), &DebtPayment::schema(),
                                     &BankTransaction::schema(), &Invoice::schema(), &InvoiceLine::schema()})
            db->execute(s->createStatement());
    }

    // The name is built from the id, so "c1" gives "Contact c1" and rows stay distinguishable.
    static ContactsCompanion minimalContact(const QString& id,
                                            const QString& tenantId = QStringLiteral("t1")) {
        return ContactsCompanion()
            .set(&Contact::id, id)
            .set(&Contact::tenantId, tenantId)
            .set(&Contact::name, QStringLiteral("Contact ") + id)
            .set(&Contact::contactType, QStringLiteral("customer"))
            .set(&Contact::createdAt, secs(0))
            .set(&Contact::updatedAt, secs(0));
    }
    // Points to contact "c1" without creating it. Both amounts are 100.0, so the debt starts
    // wholly unpaid.
    static DebtsCompanion minimalDebt(const QString& id, const QString& tenantId = QStringLiteral("t1")) {
        return DebtsCompanion()
            .set(&Debt::id, id)
            .set(&Debt::tenantId, tenantId)
            .set(&Debt::contactId, QStringLiteral("c1"))
            .set(&Debt::debtType, QStringLiteral("receivable"))
            .set(&Debt::originalAmount, 100.0)
            .set(&Debt::remainingAmount, 100.0)
            .set(&Debt::debtDate, secs(0))
            .set(&Debt::createdAt, secs(0))
            .set(&Debt::updatedAt, secs(0));
    }
    // Takes no tenant, as the table has no such column; a payment belongs to a company through its
    // debt.
    static DebtPaymentsCompanion minimalPayment(const QString& id) {
        return DebtPaymentsCompanion()
            .set(&DebtPayment::id, id)
            .set(&DebtPayment::debtId, QStringLiteral("d1"))
            .set(&DebtPayment::amount, 10.0)
            .set(&DebtPayment::paymentDate, secs(0))
            .set(&DebtPayment::createdAt, secs(0));
    }
    // The reference is a parameter because it is unique within a tenant: two forms with different
    // ids but one reference still clash.
    static BankTransactionsCompanion minimalTransfer(const QString& id, const QString& reference) {
        return BankTransactionsCompanion()
            .set(&BankTransaction::id, id)
            .set(&BankTransaction::tenantId, QStringLiteral("t1"))
            .set(&BankTransaction::referenceNumber, reference)
            .set(&BankTransaction::amount, 10.0)
            .set(&BankTransaction::createdAt, secs(0))
            .set(&BankTransaction::updatedAt, secs(0));
    }
    // The number is unique within a tenant, so a second invoice needs another number or another
    // tenant.
    static InvoicesCompanion minimalInvoice(const QString& id, const QString& number,
                                            const QString& tenantId = QStringLiteral("t1")) {
        return InvoicesCompanion()
            .set(&Invoice::id, id)
            .set(&Invoice::tenantId, tenantId)
            .set(&Invoice::invoiceNumber, number)
            .set(&Invoice::invoiceType, QStringLiteral("sales"))
            .set(&Invoice::invoiceDate, secs(0))
            .set(&Invoice::createdAt, secs(0))
            .set(&Invoice::updatedAt, secs(0));
    }
    // The quantity is left to its default of 1.0, which agrees with a unit price and total of 1.0
    // each. No inventory item is named.
    static InvoiceLinesCompanion minimalLine(const QString& id,
                                             const QString& invoiceId = QStringLiteral("i1")) {
        return InvoiceLinesCompanion()
            .set(&InvoiceLine::id, id)
            .set(&InvoiceLine::invoiceId, invoiceId)
            .set(&InvoiceLine::description, QStringLiteral("line ") + id)
            .set(&InvoiceLine::unitPrice, 1.0)
            .set(&InvoiceLine::lineTotal, 1.0);
    }
};

} // namespace tamvoria::test
