// ProductCatalogue: the current company's active products held in memory for
// the screens that sell (the counter's grid and search, the invoice form's
// product choice). Its first rows in name order come first, from one indexed
// read, then the whole catalogue is read once behind them; it then follows the rows each commit names:
// a sale re-reads only the products whose stock it changed, a price change
// the one product, a deleted or deactivated product leaves; everything is
// read again only when the handle cannot name the rows (another connection's
// commit, a bulk change). Each row carries its search text, folded once per
// version of the row, for every-word searches over name, Arabic name, generic
// names, code, barcode and category. The rows are kept compact and shared,
// never copied, with the products list, which reads the same rows through the
// same repository; a cart line or a product chosen gets the whole record made
// from its row. UI thread; the reads run on the worker.
#pragma once

#include "core/models/followed_list.h"
#include "providers/provider_kinds.h"
#include "repositories/product_repository.h"
#include "tables/products.h"

#include <atomic>
#include <memory>
#include <optional>

namespace tamvoria {

// A row of the product list: the products list and the catalogue hold the same objects.
using CatalogueProduct = ProductListRow;

class ProductCatalogue final : public QObject {
    Q_OBJECT
  public:
    using Model = KeyedListModel<CatalogueProduct, qint64>;

    // Without a company the catalogue is empty (and loads at once).
    ProductCatalogue(AppDatabase& db, std::shared_ptr<ProductRepository> products,
                     std::optional<QString> tenantId, QObject* parent = nullptr);

    const std::optional<QString>& tenantId() const { return _tenantId; }
    // The products by name (then rowid), keyed by rowid.
    Model* model() const;
    // Every product is held.
    bool isLoaded() const;
    // The first products by name are held (all of them once loaded).
    bool hasRows() const;
    // The failure of the last read, none once a read succeeded.
    const std::optional<QString>& error() const { return _error; }
    // The row's whole record as held now, or null when the product is not (or no longer) held.
    std::shared_ptr<const Product> productById(const QString& id) const;
    void reload();
    // How many times every product was read (the first load, another
    // connection's commit, a bulk change); what benchmarks and tests watch.
    int fullReads() const { return _fullReads->load(); }

    // How many products come ahead of the whole catalogue.
    static constexpr int kFirstRows = 200;

  signals:
    void firstRows();
    void loaded();
    void updated();
    void failed(const QString& message);

  private:
    void indexRows(int first, int last);

    std::optional<QString> _tenantId;
    std::shared_ptr<std::atomic<int>> _fullReads = std::make_shared<std::atomic<int>>(0);
    FollowedList<CatalogueProduct>* _list = nullptr;
    std::optional<QString> _error;
    QHash<QString, qint64> _rowidById;
};

// The catalogue of the current company over the current handle; built again
// when either changes, and kept while the container lives.
extern const ValueProvider<ProductCatalogue> productCatalogueProvider;

} // namespace tamvoria
