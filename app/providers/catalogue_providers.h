// Providers over the catalogue that need no catalogue service: the category
// list that the product form and filters offer.
#pragma once

#include "providers/future_provider.h"

#include <QStringList>

namespace tamvoria {

// The distinct categories of the company's active products (see categoryList),
// with one grouped query; follows every write; empty without a company.
extern const FutureProvider<QStringList> productCategoriesProvider;

} // namespace tamvoria
