// InvoiceService: the life of an invoice. A sales or purchase invoice is kept
// as a draft or posted at once: stock out or in at cost, its journal entry, its
// receivable or payable debts (a sale's split between patient and insurer when
// insured) and its status. Payments are booked in the cash receipts journal
// with their exchange difference and can be reversed; posted sales can be
// returned, and posted invoices corrected by cancelling them for a new draft.
//
// Every write is one database transaction (nested inside a caller's), so a
// refusal anywhere leaves no invoice row, number, movement, stock change,
// entry, debt, payment or audit row behind. The checks of a payment reversal,
// a return and a correction run before their transaction and write nothing.
//
// Invoice states: "draft" -> "pending" / "partial" / "paid" by posting and
// payments -> "cancelled" by a correction. A sales return is born "paid".
#pragma once

#include "services/currency_rates.h"
#include "services/invoice_payment_recorder.h"
#include "services/invoice_service_types.h"
#include "tables/debt_payments.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>

namespace tamvoria {

class AccountRepository;
class AuditService;
class ContactRepository;
class DebtRepository;
class InventoryRepository;
class ProductRepository;
class SystemLedger;
class TransactionRepository;
struct AuditLogEntry;
struct Product;

// The repositories the service shares with the rest of the application, all
// over the same handle. Without a debt repository the service makes its own.
struct InvoiceServiceRepositories {
    AccountRepository& accounts;
    ContactRepository& contacts;
    DebtRepository* debts = nullptr;
    InventoryRepository& inventory;
    InvoiceRepository& invoices;
    ProductRepository& products;
    TransactionRepository& transactions;
};

class InvoiceService final : public InvoicePaymentRecorder {
  public:
    using IdGenerator = std::function<QString()>;

    // Without an audit service no audit rows are written.
    InvoiceService(AppDatabase& db, Clock& clock, const InvoiceServiceRepositories& repositories,
                   AuditService* audit = nullptr, IdGenerator newIdFn = &newId);
    ~InvoiceService() override;

    // ---- sales and posting ----
    // Stores the sale ("INV-" number) as a draft, or posts it at once.
    Invoice createSalesInvoice(const NewSalesInvoice& sale);
    // Posts a draft of the company: a sale dated now, a purchase on its own date.
    Invoice postDraftInvoice(const QString& invoiceId, const QString& tenantId);

    // ---- purchases and drafts ----
    Invoice createPurchaseInvoice(const NewPurchaseInvoice& purchase);
    // Rewrites an untouched draft of the company; nothing is posted.
    Invoice updateDraftSalesInvoice(const SalesDraftUpdate& draft);
    Invoice updateDraftPurchaseInvoice(const PurchaseDraftUpdate& draft);

    // ---- payments ----
    // By id alone, deleted invoices too.
    std::optional<InvoiceFullDetails> getInvoiceFullDetails(const QString& invoiceId);
    // The customer's debt, then the insurer's claim, each while something remains.
    std::vector<InvoiceReceivableTarget> getInvoiceReceivableTargets(const QString& invoiceId);
    Invoice recordPayment(const QString& invoiceId, const QString& paymentMethod, const QString& tenantId,
                          double amount, const InvoicePaymentOptions& options = {}) override;
    // Live payments on the invoice's own debt (not on an insurer claim), newest first.
    std::vector<DebtPayment> getInvoicePayments(const QString& invoiceId);
    // Reverses its entry, the debt payment and the paid amount together; the
    // audit row follows the commit.
    InvoicePaymentReversalResult reverseInvoicePayment(const QString& invoiceId, const QString& paymentId,
                                                       const QString& reason, const QString& tenantId);

    // ---- returns and corrections ----
    // One per line of the invoice in line order; empty for an unknown invoice.
    std::vector<ReturnableLine> getReturnableLines(const QString& soldInvoiceId);
    SalesReturnResult createSalesReturn(const QString& soldInvoiceId,
                                        const std::vector<ReturnLineInput>& lines, ReturnRefund refund,
                                        const QString& tenantId);
    // Why the invoice cannot be corrected, in one sentence for the user, or
    // none when it can; the details sheet asks before it offers the action.
    std::optional<QString> correctionRefusal(const Invoice& invoice);
    // Undoes payments, entry, stock and debts of a posted invoice, cancels it,
    // and stores a new draft in its place.
    InvoiceCorrectionResult correctPostedInvoice(const QString& invoiceId, const QString& reason,
                                                 const QString& tenantId);
    // The metadata of the reversals that carry payments to a replacement: its id.
    static QString carriedPaymentsSql();

  private:
    // The resolved insurance split of a sale; amounts are unrounded.
    struct _InsuranceAllocation {
        QString insurerContactId;
        double coveragePercent = 0.0;
        double coverageAmount = 0.0;
        double patientCopayAmount = 0.0;
        std::optional<QString> claimReference;

        InvoiceInsurance stored() const;
    };

    // -- shared steps of creating and posting --
    // The tracked stock products of a document's lines by id, as normalising
    // read them and as the stock adjustments leave them, so that a sale posted
    // as it is created reads each product once.
    using _TrackedProducts = QHash<QString, Product>;
    // postedAtOnce: the same transaction posts the lines next, so a movement
    // stamps each tracked line's item after its sync here.
    std::vector<InvoiceLineInput> _normalizeInvoiceLinesForStorage(const std::vector<InvoiceLineInput>& lines,
                                                                   _TrackedProducts* tracked = nullptr,
                                                                   bool postedAtOnce = false);
    static double _calculateInvoiceGrandTotal(const std::vector<InvoiceLineInput>& lines);
    static void _refuseNegativeQuantities(const std::vector<InvoiceLineInput>& lines);
    std::optional<_InsuranceAllocation>
    _resolveInsuranceAllocation(const std::optional<InsuranceSaleInput>& insurance, const QString& tenantId,
                                double grandTotal);
    // Writes the rate on the invoice (and on `invoice`) when it differs from the stored one.
    double _postingRate(Invoice& invoice, std::optional<double> preferredRate);
    void _setInvoiceRate(const QString& invoiceId, std::optional<double> rate);
    // Whether the lines' inventory items were brought in line with their
    // products earlier in the same transaction (the lines were just normalised).
    enum class _ItemsInStep { no, yes };
    // Cost of goods sold, or stock value bought, in the base currency.
    double _applyProductStockAdjustments(const Invoice& invoice, const std::vector<InvoiceLineInput>& lines,
                                         bool isSale, double rate, _ItemsInStep itemsInStep,
                                         _TrackedProducts* tracked = nullptr);
    std::optional<Product> _trackedProduct(const std::optional<QString>& productId);
    std::optional<Contact> _contactOf(const std::optional<QString>& contactId);
    QString _insertInvoiceDebt(const QString& debtType, const QString& contactId, const QString& description,
                               const Invoice& invoice, double amount, double remaining, double rate);
    void _audit(const AuditLogEntry& entry);
    // Purchases, stock moved back and supplier payments are refused to the counter's rights.
    void _requireStockAndPayablesRights() const;

    // -- sales --
    Invoice _postSalesInvoice(Invoice invoice, const std::vector<InvoiceLineInput>& lines,
                              std::optional<double> preferredRate, _ItemsInStep itemsInStep,
                              _TrackedProducts* tracked = nullptr);
    QString _createSalesAccountingEntry(const std::optional<Contact>& customer, const Invoice& invoice,
                                        const QString& tenantId, double costOfGoods, double rate);
    QString _createReceivableDebt(const QString& customerId, const Invoice& invoice, const QString& tenantId,
                                  double rate);
    QString _createReceivableDebtForAmount(const QString& contactId, const QString& description,
                                           const Invoice& invoice, const QString& tenantId, double amount,
                                           double rate);
    void _ensureStockAvailable(const std::vector<InvoiceLineInput>& lines);

    // -- purchases and drafts --
    Invoice _postPurchaseInvoice(Invoice invoice, const std::vector<InvoiceLineInput>& lines,
                                 std::optional<double> preferredRate, _ItemsInStep itemsInStep);
    QString _createPurchaseAccountingEntry(const std::optional<Contact>& supplier, const Invoice& invoice,
                                           const QString& tenantId, double rate, double stockValue);
    QString _createPayableDebt(const QString& supplierId, const Invoice& invoice, const QString& tenantId,
                               double rate);
    InvoiceWithLines _getEditableDraftInvoice(const QString& expectedType, const QString& invoiceId,
                                              const QString& tenantId);

    // -- payments --
    InvoicePaymentReversalResult
    _reverseInvoicePaymentInternal(const Invoice& invoice, const DebtPayment& payment, const QString& reason);
    QString _createPaymentAccountingEntry(const Invoice& invoice, bool isSales, const QString& paymentMethod,
                                          const std::optional<QString>& reference, const QString& tenantId,
                                          double amount, double bookedRate, double paymentRate);

    // -- corrections --
    // A payment the correction took back, to be recorded again on the replacement.
    struct CarriedPayment {
        double amount = 0.0; // invoice currency
        QString method;
        QDateTime date;
        std::optional<QString> reference;
        std::optional<QString> notes;

        nlohmann::ordered_json toJson() const;
    };
    // The metadata that ties the reversal of a corrected invoice's entry to its replacement.
    static nlohmann::ordered_json _replacementLink(const QString& replacementId,
                                                   const std::vector<CarriedPayment>& carried);
    // Reverses the receipts of a sale paid at the counter without a debt, oldest first.
    std::vector<CarriedPayment> _takeBackCounterPayments(const Invoice& invoice, const QString& reason);
    // Records again on a just-posted replacement what its correction took back.
    Invoice _recordCarriedPayments(Invoice invoice);
    void _reverseInventoryAdjustments(const InvoiceFullDetails& details);
    static QString _appendCorrectionNote(const std::optional<QString>& oldNotes, const QString& reason);
    static QString _buildReplacementDraftNote(const QString& oldNumber, const QString& reason,
                                              const std::optional<QString>& oldNotes);

    AppDatabase& _db;
    Clock& _clock;
    ContactRepository& _contacts;
    std::unique_ptr<DebtRepository> _ownDebts;
    DebtRepository& _debts;
    InventoryRepository& _inventory;
    InvoiceRepository& _invoices;
    ProductRepository& _products;
    TransactionRepository& _transactions;
    AuditService* _auditService;
    IdGenerator _newId;
    std::unique_ptr<SystemLedger> _ledger;
    CurrencyRates _rates;
};

} // namespace tamvoria
