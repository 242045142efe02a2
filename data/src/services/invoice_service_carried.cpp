// Payments handed on from a corrected invoice to its replacement. The
// correction takes each payment back (the money leaves the books with the
// cancelled invoice); the reversal of the cancelled invoice's entry keeps the
// list and the replacement's id in its metadata, and posting the replacement
// records them again in the same transaction, oldest first, up to what it
// still owes. What it does not owe stays taken back: the customer gets it back.
#include "services/invoice_service.h"

#include "repositories/debt_repository.h"
#include "services/invoice_service_internal.h"
#include "services/system_ledger.h"
#include "tables/base_amount.h"
#include "tables/debt_rules.h"

#include <algorithm>

namespace tamvoria {

namespace steps = invoice_steps;

namespace {

const char* const kReplacementKey = "replacement_invoice_id";
const char* const kCarriedKey = "carried_payments";

std::optional<QString> optionalText(const nlohmann::ordered_json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

} // namespace

nlohmann::ordered_json InvoiceService::CarriedPayment::toJson() const {
    nlohmann::ordered_json out{
        {"amount", amount}, {"method", method.toStdString()}, {"date", date.toSecsSinceEpoch()}};
    if (reference)
        out["reference"] = reference->toStdString();
    if (notes)
        out["notes"] = notes->toStdString();
    return out;
}

nlohmann::ordered_json InvoiceService::_replacementLink(const QString& replacementId,
                                                        const std::vector<CarriedPayment>& carried) {
    nlohmann::ordered_json payments = nlohmann::ordered_json::array();
    for (const CarriedPayment& p : carried)
        payments.push_back(p.toJson());
    return {{kReplacementKey, replacementId.toStdString()}, {kCarriedKey, payments}};
}

std::vector<InvoiceService::CarriedPayment> InvoiceService::_takeBackCounterPayments(const Invoice& invoice,
                                                                                     const QString& reason) {
    // A sale paid at the counter without a customer has no debt to hold its
    // payments: they are the live receipt entries written for its number.
    const QString cash = _ledger->account(invoice.tenantId, SystemAccount::cash).id;
    const QString bank = _ledger->account(invoice.tenantId, SystemAccount::bank).id;
    const QString receivable = _ledger->account(invoice.tenantId, SystemAccount::accountsReceivable).id;
    const auto rows = _db.select(
        QStringLiteral("SELECT t.id, t.transaction_date, t.reference, l.account_id, l.debit, l.credit "
                       "FROM transactions t JOIN transaction_lines l ON l.transaction_id = t.id "
                       "WHERE t.tenant_id = ? AND t.status = 'posted' AND t.deleted_at IS NULL "
                       "AND t.transaction_date >= ? AND t.description = ? "
                       "AND NOT EXISTS (SELECT 1 FROM transactions r WHERE r.original_transaction_id = t.id "
                       "AND r.status = 'posted' AND r.deleted_at IS NULL) "
                       "ORDER BY t.transaction_date, t.rowid, l.line_order"),
        {invoice.tenantId, invoice.invoiceDate,
         QStringLiteral("استلام دفعة على فاتورة ") + invoice.invoiceNumber});
    const double rate = invoice.exchangeRate.value_or(1.0);
    std::vector<std::pair<QString, CarriedPayment>> found;
    for (const auto& r : rows) {
        const QString id = r.at(0).toText();
        if (found.empty() || found.back().first != id)
            found.push_back(
                {id,
                 {.amount = 0.0,
                  .method = payment_method::cash.toString(),
                  .date = r.at(1).toDateTime(),
                  .reference = r.at(2).isNull() ? std::nullopt : std::optional<QString>(r.at(2).toText())}});
        CarriedPayment& p = found.back().second;
        const QString account = r.at(3).toText();
        if (account == receivable)
            p.amount += rate == 1.0 ? r.at(5).toReal() : r.at(5).toReal() / rate;
        else if (account == bank && r.at(4).toReal() > 0.0)
            p.method = payment_method::bank.toString();
        else if (account == cash && r.at(4).toReal() > 0.0)
            p.method = payment_method::cash.toString();
    }
    double recorded = 0.0;
    for (const auto& [id, p] : found)
        recorded += p.amount;
    if (found.empty() || invoice.paidAmount > recorded + kOpenAmountTolerance)
        throw AppException(
            QStringLiteral("لا يمكن التصحيح التلقائي لأن سجل الدفعات غير مكتمل. اعكس الدفعات يدوياً أولاً."));
    std::vector<CarriedPayment> carried;
    for (const auto& [id, p] : found) {
        _transactions.reverseTransaction(id, reason);
        _invoices.reversePayment(invoice.id, p.amount);
        carried.push_back(p);
    }
    return carried;
}

QString InvoiceService::carriedPaymentsSql() {
    // Reversals alone, through idx_transactions_original_linked; an index over
    // the metadata's JSON would make the file unreadable wherever the schema is
    // not trusted (backups, imports), where JSON functions are refused.
    // A range on the column (every id is text) lets the planner take that index.
    return QStringLiteral("SELECT rowid, metadata FROM transactions WHERE original_transaction_id >= '' "
                          "AND json_extract(CASE WHEN json_valid(metadata) THEN metadata END, "
                          "'$.replacement_invoice_id') = ? "
                          "AND status = 'posted' AND deleted_at IS NULL");
}

std::vector<InvoiceService::CarriedPayment> InvoiceService::_carriedPayments(const QString& invoiceId) {
    auto rows = _db.select(carriedPaymentsSql(), {invoiceId});
    // Oldest first: the index gives them in the order of the reversed entries' ids.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.at(0).toInt() < b.at(0).toInt(); });
    std::vector<CarriedPayment> carried;
    for (const auto& r : rows) {
        const auto metadata = nlohmann::ordered_json::parse(r.at(1).toText().toStdString(), nullptr, false);
        if (!metadata.is_object() || !metadata.contains(kCarriedKey) || !metadata[kCarriedKey].is_array())
            continue;
        for (const auto& p : metadata[kCarriedKey]) {
            if (!p.is_object() || !p.contains("amount") || !p["amount"].is_number())
                continue;
            CarriedPayment payment{.amount = p["amount"].get<double>(),
                                   .method = optionalText(p, "method").value_or(payment_method::cash.toString()),
                                   .reference = optionalText(p, "reference"),
                                   .notes = optionalText(p, "notes")};
            if (p.contains("date") && p["date"].is_number_integer())
                payment.date = QDateTime::fromSecsSinceEpoch(p["date"].get<qint64>());
            carried.push_back(std::move(payment));
        }
    }
    return carried;
}

double InvoiceService::carriedPaymentsTotal(const QString& invoiceId) {
    double total = 0.0;
    for (const CarriedPayment& p : _carriedPayments(invoiceId))
        total += p.amount;
    return total;
}

Invoice InvoiceService::_recordCarriedPayments(Invoice invoice) {
    const bool isSales = isSalesInvoiceType(invoice.invoiceType);
    // A sale without a customer (the replacement of a walk-in counter sale)
    // takes its payments as the counter did, on no debt.
    const bool walkIn = isSales && !steps::givenContact(invoice.contactId);
    for (const CarriedPayment& p : _carriedPayments(invoice.id)) {
        // The customer's own debt takes the payment (an insurer's claim is
        // paid by the insurer); without one nothing is owed by the customer.
        if (isSales && !walkIn && !invoice.debtId)
            break;
        double owed = invoice.totalAmount - invoice.paidAmount;
        if (isSales && !walkIn)
            if (const auto debt = _debts.getDebt(*invoice.debtId))
                owed = std::min(owed, debt->remainingAmount);
        const double amount = std::min(p.amount, owed);
        if (!(amount > kOpenAmountTolerance))
            break;
        InvoicePaymentOptions options{.notes = p.notes,
                                      .reference = p.reference,
                                      .targetDebtId = isSales ? invoice.debtId : std::nullopt};
        if (p.date.isValid())
            options.paymentDate = p.date;
        invoice = recordPayment(invoice.id, p.method, invoice.tenantId, amount, options);
    }
    return invoice;
}

} // namespace tamvoria
