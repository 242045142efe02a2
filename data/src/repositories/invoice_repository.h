// InvoiceRepository: the storage of invoices and their lines. It numbers a new
// invoice, works its figures out from the lines, rewrites drafts, makes the
// small updates of posting (status, date, links to the entry and the debts),
// keeps the paid amount with the status that follows from it, and serves the
// look-ups, figures and lists of the invoice screens. It books nothing: the
// invoice service does the accounting, stock and debts around these calls.
#pragma once

#include "core/clock.h"
#include "database/watch_query.h"
#include "tables/contacts.h"
#include "tables/invoice_line_rules.h"
#include "tables/invoice_rules.h"
#include "tables/invoices.h"

#include <functional>
#include <memory>

namespace tamvoria {

// One invoice line as callers give it and as the service passes it on to
// storage, stock and totals. quantity and unitPrice are in the chosen sale unit;
// inventoryQuantity, when known, is what the line moves in the base unit.
struct InvoiceLineInput {
    std::optional<QString> productId{};
    QString description{};
    double quantity = 1.0;
    double unitPrice = 0.0;
    std::optional<QString> saleUnit{};
    double saleUnitFactor = 1.0;
    std::optional<double> inventoryQuantity{};
    double discountPercent = 0.0;
    double discountAmount = 0.0;
    double taxPercent = 0.0;
    std::optional<QString> accountId{};
    std::optional<QString> unitName{}; // the product's dispensing or pack unit
    double unitFactor = 1.0;

    // Gross, discount and tax in the invoice currency, unrounded.
    LineAmounts amounts() const;
    double lineTax() const { return amounts().tax; }
    // What the line moves in the base unit: inventoryQuantity, else
    // quantity x sale-unit factor x unit factor.
    double baseQuantity() const;
    // The input a stored line stands for; a line stored without a sale-unit factor has 1.
    static InvoiceLineInput fromLine(const InvoiceLine& line);

    bool operator==(const InvoiceLineInput&) const = default;
};

// The insurance columns of an invoice; all absent for an ordinary invoice.
struct InvoiceInsurance {
    std::optional<QString> insurerContactId{};
    std::optional<double> insuranceCoveragePercent{};
    std::optional<double> insuranceCoverageAmount{};
    std::optional<double> patientCopayAmount{};
    std::optional<QString> claimReference{};
};

// Arguments of createInvoice; the contact is absent for an anonymous sale.
struct NewInvoice {
    std::optional<QString> contactId{};
    QString currency{};
    std::optional<QDateTime> dueDate{};
    QDateTime invoiceDate{};
    QString invoiceType{};
    std::vector<InvoiceLineInput> lines{};
    std::optional<QString> notes{};
    QString tenantId{};
    InvoiceInsurance insurance{};
};

// Arguments of updateDraftInvoice: every value is written, an absent one as null.
struct DraftInvoiceRewrite {
    QString invoiceId{};
    std::optional<QString> contactId{};
    QString currency{};
    std::optional<QDateTime> dueDate{};
    QDateTime invoiceDate{};
    std::vector<InvoiceLineInput> lines{};
    std::optional<QString> notes{};
    InvoiceInsurance insurance{};
};

// An invoice with its lines in line order and its contact (none without one).
struct InvoiceWithLines {
    Invoice invoice;
    std::vector<InvoiceLine> lines;
    std::optional<Contact> contact;
};

// A row of the invoice list, and of the day's sales: the invoice and its
// contact, none when it has none or the contact row is missing.
struct InvoiceWithDetails {
    Invoice invoice;
    std::optional<Contact> contact;
};
using InvoiceWithContact = InvoiceWithDetails;

// Figures above the invoice list over the live invoices of the company that
// are neither drafts nor cancelled. Sales returns come off the sales figures;
// purchases are the purchase invoices alone.
struct InvoiceStats {
    double salesTotal = 0.0;
    double purchasesTotal = 0.0;
    double salesOutstanding = 0.0;
    double purchasesOutstanding = 0.0;

    bool operator==(const InvoiceStats&) const = default;
};

class InvoiceRepository {
  public:
    using IdGenerator = std::function<QString()>;
    using InvoicesWatch = QueryWatch<std::vector<InvoiceWithDetails>>;

    InvoiceRepository(AppDatabase& db, Clock& clock, IdGenerator newIdFn = &newId);

    // ---- storage ----
    // A "draft" with nothing paid, numbered for its type, with its figures
    // from the lines. A line whose discount is negative or above its gross
    // amount is refused before anything is written. Runs in the caller's
    // transaction: a failure of the caller takes the number back.
    Invoice createInvoice(const NewInvoice& invoice);
    // "INV"/"RET"/"BILL" + "-" + the year of now + "-" + five digits, one above
    // the highest numeric suffix the company ever used (deleted rows count).
    QString generateInvoiceNumber(const QString& tenantId, const QString& invoiceType);
    // Sets the exchange rate alone: neither updated_at nor the sync mark moves.
    void setExchangeRate(const QString& invoiceId, std::optional<double> rate);
    // Replaces the header values and the lines of an editable draft in one
    // transaction. Unknown id: "الفاتورة غير موجودة"; not an untouched draft:
    // "لا يمكن تعديل فاتورة مرحّلة؛ المسودات فقط تُعدَّل.".
    Invoice updateDraftInvoice(const DraftInvoiceRewrite& draft);

    // One column each, by id alone, with updated_at now and the sync mark
    // cleared. The first two return the row; an unknown id fails the read-back.
    Invoice updateStatus(const QString& invoiceId, const QString& status);
    Invoice setInvoiceDate(const QString& invoiceId, const QDateTime& date);
    void linkTransaction(const QString& invoiceId, const QString& transactionId);
    void linkDebt(const QString& invoiceId, const QString& debtId);
    void linkInsurerDebt(const QString& invoiceId, const QString& debtId);
    // `changes` (the links and the status a posting gives), with updated_at
    // now and the sync mark cleared, in one write over the invoice the caller
    // holds as stored; returns it as stored after, without reading it.
    Invoice update(const Invoice& current, InvoicesCompanion changes);

    // ---- paid amount ----
    // Adds the amount as given; the status follows the paid amount
    // (statusForPaidAmount). The caller checks the amount first.
    Invoice recordPayment(const QString& invoiceId, double amount);
    // Takes the amount off, keeping the paid amount within 0..total.
    Invoice reversePayment(const QString& invoiceId, double amount);

    // ---- queries ----
    // By id alone: another company's and deleted invoices are found too.
    std::optional<InvoiceWithLines> getInvoiceWithLines(const QString& invoiceId);
    // The live invoice whose customer or insurer debt this is.
    std::optional<Invoice> getInvoiceByDebtId(const QString& debtId);
    InvoiceStats getStats(const QString& tenantId);
    // Live invoices of the company, newest invoice date first, with their
    // contacts; again after every commit to invoices or contacts.
    std::unique_ptr<InvoicesWatch> watchInvoices(const QString& tenantId);
    // Live invoices of type exactly "sales" dated from `from` to `to`, both
    // included, newest first.
    std::vector<InvoiceWithContact> getInvoices(const QString& tenantId, const QDateTime& from,
                                                const QDateTime& to);

  private:
    // The rows of the lines, in list order from 0, each with a new id.
    // Line totals at the invoice currency's decimals.
    std::vector<InvoiceLine> _lineRows(const QString& invoiceId, const std::vector<InvoiceLineInput>& lines,
                                       int decimals);
    void _insertLines(const std::vector<InvoiceLine>& rows);
    void _setColumn(const QString& invoiceId, InvoicesCompanion changes);
    Invoice _read(const QString& invoiceId);
    Invoice _writePaidAmount(const Invoice& invoice, const InvoicePayment& payment);
    std::optional<qint64> _highestNumberSuffix(const QString& tenantId, const QString& stem);
    // Runs `write`, a write to invoices that leaves every number as it was
    // (or adds `added` of `tenantId`): the numbers kept before it stay good.
    template <class W>
    void _keepingNumbers(W&& write, const QString& tenantId = {}, const QString& added = {});

    AppDatabase& _db;
    Clock& _clock;
    IdGenerator _newId;
    // The highest number suffix per company and stem, read once and kept
    // while the invoices table's write stamp says no one changed a number.
    struct _KeptHighest {
        QString tenantId;
        QString stem;
        quint64 stamp = 0;
        std::optional<qint64> highest;
    };
    std::vector<_KeptHighest> _keptHighest;
};

} // namespace tamvoria
