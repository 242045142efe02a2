// Declaration of invoice_lines.
#include "tables/invoice_lines.h"

namespace tamvoria {

// Describes the invoice_lines table, one col() per member of InvoiceLine, with the calls after
// each col() qualifying that column. invoice_id and item_id are declared references, while
// account_id and return_of_line_id are plain text limited to 36, so code that writes them has to
// supply ids that exist. unit_price and line_total have no def(), unlike the discount, tax and
// factor columns.
const TableSchema& InvoiceLine::schema() {
    // The def() values repeat the member initialisers in the struct, such as quantity 1.0 and
    // unitFactor 1.0; change both together so that a default-constructed line and the table agree.
    static const TableSchema s =
        SchemaBuilder<InvoiceLine>("invoice_lines", "InvoiceLine", "InvoiceLinesCompanion")
            .col(&InvoiceLine::id, "id")
            .max(36)
            .col(&InvoiceLine::invoiceId, "invoice_id")
            .max(36)
            .references("invoices", "id")
            .col(&InvoiceLine::itemId, "item_id")
            .max(36)
            .references("inventory_items", "id")
            .col(&InvoiceLine::description, "description")
            .col(&InvoiceLine::quantity, "quantity")
            .def(1.0)
            .col(&InvoiceLine::unitPrice, "unit_price")
            .col(&InvoiceLine::saleUnit, "sale_unit")
            .max(20)
            .col(&InvoiceLine::saleUnitFactor, "sale_unit_factor")
            .col(&InvoiceLine::inventoryQuantity, "inventory_quantity")
            .col(&InvoiceLine::discountPercent, "discount_percent")
            .def(0.0)
            .col(&InvoiceLine::discountAmount, "discount_amount")
            .def(0.0)
            .col(&InvoiceLine::unitName, "unit_name")
            .max(30)
            .col(&InvoiceLine::unitFactor, "unit_factor")
            .def(1.0)
            .col(&InvoiceLine::taxPercent, "tax_percent")
            .def(0.0)
            .col(&InvoiceLine::lineTotal, "line_total")
            .col(&InvoiceLine::lineOrder, "line_order")
            .def(0)
            .col(&InvoiceLine::accountId, "account_id")
            .max(36)
            .col(&InvoiceLine::returnOfLineId, "return_of_line_id")
            .max(36)
            .primaryKey({"id"})
            .build();
    return s;
}

} // namespace tamvoria
