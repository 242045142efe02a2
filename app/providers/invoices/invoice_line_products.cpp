// The one read of the products an invoice's lines name.
#include "providers/invoices/invoice_line_products.h"

#include "providers/tenant_scope.h"

namespace tamvoria {

// Loads the products that one invoice's lines refer to and hands them on as shared, read-only
// records in a hash keyed by product id.
const FutureFamily<LineProducts, QString> invoiceLineProductsProvider{
    "invoiceLineProductsProvider",
    [](ProviderRef& ref, const QString& invoiceId) {
        return queryForTenant(
            ref, databaseProvider, LineProducts(), [invoiceId](AppDatabase& db, const QString& tenantId) {
                // The IN subquery gives one row per product, even when several lines of the
                // invoice name the same one.
                const ResultRows rows = db.select(
                    QStringLiteral("SELECT * FROM products WHERE tenant_id = ? AND deleted_at IS NULL AND "
                                   "is_active = 1 AND id IN (SELECT item_id FROM invoice_lines "
                                   "WHERE invoice_id = ? AND item_id IS NOT NULL)"),
                    {tenantId, invoiceId});
                LineProducts out;
                for (Product& p : readRows<Product>(rows)) {
                    // The id is copied before the move empties p, since the order in which
                    // insert's arguments are evaluated is not fixed.
                    const QString id = p.id;
                    out.insert(id, std::make_shared<const Product>(std::move(p)));
                }
                return out;
            });
    },
    Lifetime::autoDispose};

} // namespace tamvoria
