// The bulk-add dialog: the catalogue with check boxes, searched with the
// ranked product search, the ticked products turned into lines at once. The
// query and the ticks live only while it is open; ticks survive a new query,
// and the result is every ticked product in catalogue order, those the query
// hides included. The list is a view over a model: no widget per product.
// Parts by name: "bulkAddSearch", "bulkSelectedCount", "selectResultsButton",
// "clearSelectionButton", "bulkAddList", "bulkAddNoResults", "addSelectedButton".
#pragma once

#include "providers/invoices/invoice_product_search.h"

#include <QFuture>
#include <QLocale>

class QWidget;

namespace tamvoria {

using ChosenProducts = std::vector<std::shared_ptr<const Product>>;

// Opens the dialog ("bulkAddDialog") over `parent`; ends with the chosen
// products, empty when it was cancelled or closed another way.
QFuture<ChosenProducts> showBulkAddProductsDialog(QWidget* parent, const QLocale& locale,
                                                  InvoiceProductSearch& products);

} // namespace tamvoria
