// The product catalogue's queries and its index of products by id.
#include "providers/pos/product_catalogue.h"

#include "providers/providers.h"

namespace tamvoria {

namespace product_catalogue_detail {

// The product list's own reads: the rows are the very objects the products
// list holds of the same products.
FollowedQueries<CatalogueProduct> queriesFor(std::shared_ptr<ProductRepository> products,
                                             const std::optional<QString>& tenantId,
                                             std::shared_ptr<std::atomic<int>> fullReads) {
    FollowedQueries<CatalogueProduct> q;
    q.table = QStringLiteral("products");
    q.rowidOf = [](const CatalogueProduct& p) { return p.rowid; };
    q.orderKeyOf = [](const CatalogueProduct& p) { return QVariant(p.name()); };
    // The products list shows the same objects: one folded text for both.
    q.searchText = [](const CatalogueProduct& p) { return p.kept ? p.kept->searchText() : QString(); };
    if (!tenantId) {
        q.readAll = [] { return std::vector<CatalogueProduct>(); };
        q.readRows = [](const std::vector<qint64>&) { return std::vector<CatalogueProduct>(); };
        q.readOrder = [] { return std::vector<qint64>(); };
        return q;
    }
    const QString tenant = *tenantId;
    q.readAll = [products, tenant, fullReads] {
        ++*fullReads;
        return products->getProductListRows(tenant);
    };
    // Off the list-order index, without a sort: the grid's first screens on a
    // large screen, while the whole catalogue is read behind them.
    q.readFirst = [products, tenant] {
        return products->getProductListRows(tenant, nullptr, ProductCatalogue::kFirstRows);
    };
    q.readRows = [products, tenant](const std::vector<qint64>& rowids) {
        return products->getProductListRows(tenant, &rowids);
    };
    q.readOrder = [products, tenant] { return products->getProductListOrder(tenant); };
    return q;
}

} // namespace product_catalogue_detail

ProductCatalogue::ProductCatalogue(AppDatabase& db, std::shared_ptr<ProductRepository> products,
                                   std::optional<QString> tenantId, QObject* parent)
    : QObject(parent), _tenantId(std::move(tenantId)) {
    // One column: a model without any cannot name the rows whose data changed
    // (an index needs a column), and the counter's filter follows those rows.
    std::vector<Model::Column> columns{{QStringLiteral("name"), [](const CatalogueProduct& p, int role) {
                                            return role == Qt::DisplayRole ? QVariant(p.name()) : QVariant();
                                        }}};
    _list = new FollowedList<CatalogueProduct>(
        db, product_catalogue_detail::queriesFor(std::move(products), _tenantId, _fullReads),
        std::move(columns), this);
    Model* m = _list->model();
    connect(m, &QAbstractItemModel::modelReset, this, [this, m] {
        _rowidById.clear();
        indexRows(0, m->size() - 1);
    });
    connect(m, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { indexRows(first, last); });
    connect(m, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) { indexRows(from.row(), to.row()); });
    connect(m, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this, m](const QModelIndex&, int first, int last) {
                for (int r = first; r <= last; ++r)
                    _rowidById.remove(m->rowAt(r).id());
            });
    connect(_list, &FollowedListBase::firstRows, this, &ProductCatalogue::firstRows);
    connect(_list, &FollowedListBase::loaded, this, [this] {
        _error.reset();
        emit loaded();
    });
    connect(_list, &FollowedListBase::updated, this, [this] {
        _error.reset();
        emit updated();
    });
    connect(_list, &FollowedListBase::failed, this, [this](const QString& message) {
        _error = message;
        emit failed(message);
    });
}

ProductCatalogue::Model* ProductCatalogue::model() const {
    return _list->model();
}

bool ProductCatalogue::isLoaded() const {
    return _list->isLoaded();
}

bool ProductCatalogue::hasRows() const {
    return _list->hasRows();
}

void ProductCatalogue::reload() {
    _list->reload();
}

std::shared_ptr<const Product> ProductCatalogue::productById(const QString& id) const {
    const auto it = _rowidById.constFind(id);
    if (it == _rowidById.cend())
        return nullptr;
    const CatalogueProduct* row = _list->model()->find(*it);
    return row ? row->sharedProduct() : nullptr;
}

void ProductCatalogue::indexRows(int first, int last) {
    const Model* m = _list->model();
    for (int r = std::max(0, first); r <= last && r < m->size(); ++r) {
        const CatalogueProduct& row = m->rowAt(r);
        _rowidById.insert(row.id(), row.rowid);
    }
}

const ValueProvider<ProductCatalogue> productCatalogueProvider{
    "productCatalogueProvider", [](ProviderRef& ref) {
        AppDatabase& db = ref.watch(databaseProvider);
        ProductRepository& products = ref.watch(productRepositoryProvider);
        const std::optional<QString> tenant = ref.watch(currentTenantIdProvider);
        // The reads running on the worker keep the repository they were given.
        return std::make_unique<ProductCatalogue>(
            db, std::shared_ptr<ProductRepository>(ref.keepAlive(), &products), tenant);
    }};

} // namespace tamvoria
