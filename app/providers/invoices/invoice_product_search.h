// The product side of the invoice form's ranked search: the catalogue's
// products, each prepared once for the ranked search and kept current row by
// row as the catalogue follows the database (a sale re-prepares only the
// products whose stock it moved). Offers the products in catalogue order for
// an empty text and ranked for any other, the label, title and subtitle of a
// product, and the products chosen in a bulk add in catalogue order.
// Keys are the catalogue's rowids. UI thread.
#pragma once

#include "providers/pos/product_catalogue.h"
#include "search_text/ranked_search.h"

#include <QPointer>

namespace tamvoria {

class InvoiceProductSearch final : public QObject {
    Q_OBJECT
  public:
    using Key = qint64;

    explicit InvoiceProductSearch(ProductCatalogue& catalogue, QObject* parent = nullptr);

    ProductCatalogue& catalogue() const { return *_catalogue; }
    bool isLoaded() const;
    const std::optional<QString>& error() const;

    // Every product in catalogue order (trimmed-empty text), else the ranking.
    std::vector<Key> suggestions(const QString& text) const;
    // The first suggestion, if any.
    std::optional<Key> firstSuggestion(const QString& text) const;
    // Catalogue order, for the bulk add's "all" and its result order.
    std::vector<Key> all() const;
    std::vector<Key> inCatalogueOrder(const QSet<Key>& keys) const;

    std::shared_ptr<const Product> product(Key key) const;
    std::shared_ptr<const Product> productById(const QString& id) const;

    static ProductSearchFields fieldsOf(const Product& product);
    static QString labelOf(const Product& product);
    // The Arabic name, else the name.
    static QString titleOf(const Product& product);
    // "الكود: …", "الباركود: …" and the generic name joined with " • "
    // (captions already looked up); the name when none applies.
    static QString subtitleOf(const Product& product, const QString& codeCaption,
                              const QString& barcodeCaption);

  signals:
    // The products or their order changed (loaded, a row changed, one came or left).
    void changed();

  private:
    void prepareRows(int first, int last);
    void prepareAll();

    QPointer<ProductCatalogue> _catalogue;
    RankedSearchIndex _index;
};

// The search over the current catalogue; built again with it.
extern const ValueProvider<InvoiceProductSearch> invoiceProductSearchProvider;

} // namespace tamvoria
