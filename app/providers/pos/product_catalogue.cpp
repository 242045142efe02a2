// The product catalogue's queries and its index of products by id.
#include "providers/pos/product_catalogue.h"

#include "providers/providers.h"

namespace tamvoria {

namespace product_catalogue_detail {

const QString kWhere =
    QStringLiteral(" FROM products WHERE tenant_id = ? AND deleted_at IS NULL AND is_active = 1");

// Rowids are integers, so the list is safe to write into the statement.
QString rowidList(const std::vector<qint64>& rowids) {
    QStringList parts;
    parts.reserve(qsizetype(rowids.size()));
    for (const qint64 id : rowids)
        parts << QString::number(id);
    return parts.join(u',');
}

std::vector<CatalogueProduct> readProducts(AppDatabase& db, const QString& tenant, const QString& tail) {
    const ResultRows rows =
        db.select(QStringLiteral("SELECT rowid AS catalogue_rowid, *") + kWhere + tail, {tenant});
    std::vector<Product> products = readRows<Product>(rows);
    std::vector<CatalogueProduct> out;
    out.reserve(products.size());
    for (size_t i = 0; i < products.size(); ++i)
        out.push_back({rows[i].at(0).toInt(), std::make_shared<const Product>(std::move(products[i]))});
    return out;
}

FollowedQueries<CatalogueProduct> queriesFor(AppDatabase* db, const std::optional<QString>& tenantId,
                                             std::shared_ptr<std::atomic<int>> fullReads) {
    FollowedQueries<CatalogueProduct> q;
    q.table = QStringLiteral("products");
    q.rowidOf = [](const CatalogueProduct& p) { return p.rowid; };
    q.orderKeyOf = [](const CatalogueProduct& p) { return QVariant(p.product->name); };
    q.searchFields = [](const CatalogueProduct& p) { return ProductCatalogue::searchFieldsOf(*p.product); };
    if (!tenantId) {
        q.readAll = [] { return std::vector<CatalogueProduct>(); };
        q.readRows = [](const std::vector<qint64>&) { return std::vector<CatalogueProduct>(); };
        q.readOrder = [] { return std::vector<qint64>(); };
        return q;
    }
    const QString tenant = *tenantId;
    q.readAll = [db, tenant, fullReads] {
        ++*fullReads;
        return readProducts(*db, tenant, QStringLiteral(" ORDER BY name, rowid"));
    };
    // Off the list-order index, without a sort: the grid's first screens on a
    // large screen, while the whole catalogue is read behind them.
    q.readFirst = [db, tenant] {
        return readProducts(*db, tenant,
                            QStringLiteral(" ORDER BY name, rowid LIMIT %1").arg(ProductCatalogue::kFirstRows));
    };
    q.readRows = [db, tenant](const std::vector<qint64>& rowids) {
        return readProducts(*db, tenant, QStringLiteral(" AND rowid IN (") + rowidList(rowids) + u')');
    };
    q.readOrder = [db, tenant] {
        std::vector<qint64> order;
        db->withConnection([&](SqliteConnection& c) {
            c.selectEach(QStringLiteral("SELECT rowid") + kWhere + QStringLiteral(" ORDER BY name, rowid"),
                         {tenant}, [&](ResultRow& r) {
                             order.push_back(r.at(0).toInt());
                             return true;
                         });
        });
        return order;
    };
    return q;
}

} // namespace product_catalogue_detail

bool CatalogueProduct::operator==(const CatalogueProduct& other) const {
    if (rowid != other.rowid)
        return false;
    if (product == other.product)
        return true;
    return product && other.product && *product == *other.product;
}

ProductCatalogue::ProductCatalogue(AppDatabase& db, std::optional<QString> tenantId, QObject* parent)
    : QObject(parent), _tenantId(std::move(tenantId)) {
    // One column: a model without any cannot name the rows whose data changed
    // (an index needs a column), and the counter's filter follows those rows.
    std::vector<Model::Column> columns{
        {QStringLiteral("name"), [](const CatalogueProduct& p, int role) {
             return role == Qt::DisplayRole ? QVariant(p.product->name) : QVariant();
         }}};
    _list = new FollowedList<CatalogueProduct>(
        db, product_catalogue_detail::queriesFor(&db, _tenantId, _fullReads), std::move(columns), this);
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
                    _rowidById.remove(m->rowAt(r).product->id);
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
    return row ? row->product : nullptr;
}

SearchIndex::Fields ProductCatalogue::searchFieldsOf(const Product& p) {
    return {p.name, p.nameAr, p.genericName, p.genericNameAr, p.code, p.barcode, p.category};
}

void ProductCatalogue::indexRows(int first, int last) {
    const Model* m = _list->model();
    for (int r = std::max(0, first); r <= last && r < m->size(); ++r) {
        const CatalogueProduct& row = m->rowAt(r);
        _rowidById.insert(row.product->id, row.rowid);
    }
}

const ValueProvider<ProductCatalogue> productCatalogueProvider{
    "productCatalogueProvider", [](ProviderRef& ref) {
        AppDatabase& db = ref.watch(databaseProvider);
        const std::optional<QString> tenant = ref.watch(currentTenantIdProvider);
        return std::make_unique<ProductCatalogue>(db, tenant);
    }};

} // namespace tamvoria
