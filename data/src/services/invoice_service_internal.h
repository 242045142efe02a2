// Helpers shared by the source files of the invoice service only: entry lines,
// the stock reasons of invoices, the remaining-amount comparison of payments
// and the costs at which an invoice moved its stock.
#pragma once

#include "database/app_database.h"
#include "decimal_utils/remaining.h"
#include "repositories/transaction_repository.h"
#include "tables/products.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tamvoria::invoice_steps {

// Reasons of the stock movements that invoices record.
inline const QString kReasonSale = QStringLiteral("sale");
inline const QString kReasonPurchase = QStringLiteral("purchase");
inline const QString kReasonReturn = QStringLiteral("return");
inline const QString kReasonSaleCorrection = QStringLiteral("sale_correction");
inline const QString kReasonPurchaseCorrection = QStringLiteral("purchase_correction");

inline const QString kInvoiceMissing = QStringLiteral("الفاتورة غير موجودة");
inline const QString kInvoiceEntity = QStringLiteral("invoice");
// The replacement of a walk-in sale whose carried payment no longer covers it.
inline const QString kWalkInRemainderNeedsCustomer =
    QStringLiteral("بيع بدون عميل: الدفعة المحمولة من الفاتورة الملغاة لا تغطي إجمالي المسودة. اختر عميلاً "
                   "ليُسجَّل عليه الباقي غير المدفوع.");

// A contact id that names someone: none when absent or blank.
inline std::optional<QString> givenContact(const std::optional<QString>& contactId) {
    if (!contactId || contactId->trimmed().isEmpty())
        return std::nullopt;
    return contactId;
}

// A stock good whose stock is counted: only such products move stock.
inline bool isTrackedStockGood(const Product& product) {
    return product.productType == u"product" && product.trackInventory;
}

inline TransactionLineInput debitLine(const QString& account, double amount, const QString& text) {
    return {account, amount, 0.0, text};
}
inline TransactionLineInput creditLine(const QString& account, double amount, const QString& text) {
    return {account, 0.0, amount, text};
}

// The unit costs of an invoice's movements of one type, per item, in the order
// recorded: one statement for the whole invoice.
inline QHash<QString, std::vector<double>> movementCostsOf(AppDatabase& db, const QString& invoiceId,
                                                           const QString& movementType) {
    QHash<QString, std::vector<double>> costs;
    for (const auto& r :
         db.select(QStringLiteral("SELECT item_id, unit_cost FROM inventory_movements "
                                  "WHERE invoice_id = ? AND movement_type = ? ORDER BY rowid"),
                   {invoiceId, movementType}))
        costs[r.at(0).toText()].push_back(r.at(1).toReal());
    return costs;
}

} // namespace tamvoria::invoice_steps
