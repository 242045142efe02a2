// Declarations of stock_counts and stock_count_lines.
#include "tables/stock_counts.h"

namespace tamvoria {

// Builds the schemas of a stock-count header and its lines, each on the first call of its schema()
// and kept for the life of the program. The order of the columns here is the order that writes,
// row reading and the create statement follow. A line points to its header through count_id and to
// its product through product_id, so both must be in place before it.
const TableSchema& StockCount::schema() {
    static const TableSchema s =
        SchemaBuilder<StockCount>("stock_counts", "StockCount", "StockCountsCompanion")
            .col(&StockCount::id, "id")
            .max(36)
            .col(&StockCount::tenantId, "tenant_id")
            .max(36)
            // No unique key: the repository numbers a count by reading the last one.
            .col(&StockCount::countNumber, "count_number")
            .max(30)
            .col(&StockCount::countDate, "count_date")
            .col(&StockCount::status, "status")
            .max(20)
            .def(QStringLiteral("draft"))
            .col(&StockCount::notes, "notes")
            .col(&StockCount::transactionId, "transaction_id")
            .max(36)
            .col(&StockCount::postedAt, "posted_at")
            .stamps()
            .primaryKey({"id"})
            .build();
    return s;
}

const TableSchema& StockCountLine::schema() {
    // The unique pair lets a product stand on many counts but once on each: a second line with the
    // same count_id and product_id violates the key, even under a new id.
    static const TableSchema s =
        SchemaBuilder<StockCountLine>("stock_count_lines", "StockCountLine", "StockCountLinesCompanion")
            .col(&StockCountLine::id, "id")
            .max(36)
            .col(&StockCountLine::countId, "count_id")
            .max(36)
            .references("stock_counts", "id")
            .col(&StockCountLine::productId, "product_id")
            .max(36)
            .references("products", "id")
            .col(&StockCountLine::systemQuantity, "system_quantity")
            .col(&StockCountLine::countedQuantity, "counted_quantity")
            .col(&StockCountLine::quantityAtPosting, "quantity_at_posting")
            .col(&StockCountLine::unitCost, "unit_cost")
            .primaryKey({"id"})
            .unique({"count_id", "product_id"})
            .build();
    return s;
}

} // namespace tamvoria
