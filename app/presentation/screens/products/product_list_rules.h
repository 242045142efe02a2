// The rules of the products list that do not depend on a widget: the three
// tabs and the type each shows, when a product is low on stock, how near its
// expiry is (whole days truncated toward zero from an injected now), the
// fields a search looks in, and the text of an empty list in each layout.
#pragma once

#include "repositories/compact_product.h"
#include "search_text/search_index.h"
#include "tables/products.h"

#include <QColor>

namespace tamvoria {

// Tab 0 shows every type, tab 1 stock goods, tab 2 services.
enum class ProductListTab { all = 0, products = 1, services = 2 };

// The type a tab shows; none for every type.
std::optional<QString> productTypeOfTab(ProductListTab tab);
bool productInTab(const QString& productType, ProductListTab tab);

// A tracked stock good with a reorder level and its stock at or below it.
bool productIsLowStock(const Product& product);

enum class ExpiryTone { expired, soon, approaching, fresh };
// Whole days from now to the expiry, truncated toward zero: below 0 expired,
// 0 to 29 soon, 30 to 89 approaching, 90 and more fresh.
ExpiryTone expiryToneOf(const QDateTime& expiry, const QDateTime& now);
QColor expiryToneColor(ExpiryTone tone);

// name, Arabic name, generic names, code, barcode, category, shelf location.
SearchIndex::Fields productSearchFields(const Product& product);
// Those fields folded: the text the kept row carries for every list that shows
// it, unless a shelf location adds words of its own.
QString productListSearchText(const CompactProduct& product);

// What an empty list says: the wide table one text for every tab and search;
// the narrow pages "no results" for a search, else their tab's own text.
QString productListEmptyText(ProductListTab tab, bool narrow, bool searching);

} // namespace tamvoria
