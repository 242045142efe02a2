// The products an existing invoice's lines name, read by id in one indexed
// query, so an opened invoice shows its lines before the whole catalogue has
// been read. Only the rows the catalogue itself would hold (active, not
// deleted, the company's own): what a line shows does not change when the
// catalogue arrives.
#pragma once

#include "providers/future_provider.h"
#include "tables/products.h"

#include <QHash>

#include <memory>

namespace tamvoria {

using LineProducts = QHash<QString, std::shared_ptr<const Product>>;

// Keyed by the invoice's id; the products by their ids.
extern const FutureFamily<LineProducts, QString> invoiceLineProductsProvider;

} // namespace tamvoria
