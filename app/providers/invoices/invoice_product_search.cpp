// The catalogue's products prepared for the ranked search, row by row.
#include "providers/invoices/invoice_product_search.h"

#include <QSet>

namespace tamvoria {

// Keeps a prepared search record for each catalogue product and follows the catalogue model's
// signals to keep the records current, passing each change on as changed(). An empty search text
// is answered from the model in its own order, any other text from the index. Both answer with the
// same row keys, which product turns back into a record. The first fill comes at the end of the
// constructor and sends no signal.
InvoiceProductSearch::InvoiceProductSearch(ProductCatalogue& catalogue, QObject* parent)
    : QObject(parent), _catalogue(&catalogue) {
    ProductCatalogue::Model* m = catalogue.model();
    connect(m, &QAbstractItemModel::modelReset, this, [this] {
        // The records are renewed before the signal, so a listener that searches at once gets the
        // new products. The insert and change handlers keep the same order.
        prepareAll();
        emit changed();
    });
    connect(m, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        prepareRows(first, last);
        emit changed();
    });
    connect(m, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) {
                prepareRows(from.row(), to.row());
                emit changed();
            });
    // The keys must be read while the rows still exist; once they are removed, keyAt could no
    // longer name them. changed() waits for rowsRemoved, when the model no longer lists them
    // either.
    connect(m, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this, m](const QModelIndex&, int first, int last) {
                for (int r = first; r <= last; ++r)
                    _index.remove(m->keyAt(r));
            });
    connect(m, &QAbstractItemModel::rowsRemoved, this, &InvoiceProductSearch::changed);
    // A move or a new layout leaves the records valid, as they are held by key and not by row.
    // Listeners are still told, because the list for an empty text follows the row order.
    connect(m, &QAbstractItemModel::rowsMoved, this, &InvoiceProductSearch::changed);
    connect(m, &QAbstractItemModel::layoutChanged, this, &InvoiceProductSearch::changed);
    prepareAll();
}

bool InvoiceProductSearch::isLoaded() const {
    // The guarded pointer turns null when the catalogue is destroyed, and the search then reports
    // itself as not loaded.
    return _catalogue && _catalogue->isLoaded();
}

const std::optional<QString>& InvoiceProductSearch::error() const {
    // Static because the function returns a reference, which must stay valid after the call.
    static const std::optional<QString> none;
    return _catalogue ? _catalogue->error() : none;
}

void InvoiceProductSearch::prepareAll() {
    const ProductCatalogue::Model* m = _catalogue->model();
    std::vector<std::pair<Key, PreparedSearchRecord>> records;
    // The row count is known here, so the list is allocated once for the whole catalogue.
    records.reserve(size_t(m->size()));
    for (int r = 0; r < m->size(); ++r)
        records.emplace_back(m->keyAt(r), prepareProductRecord(fieldsOf(m->rowAt(r).product())));
    _index.reset(std::move(records));
}

void InvoiceProductSearch::prepareRows(int first, int last) {
    const ProductCatalogue::Model* m = _catalogue->model();
    std::vector<std::pair<Key, PreparedSearchRecord>> records;
    // The range is held within the model's present rows. If none are left, an empty list goes to
    // the index.
    for (int r = std::max(0, first); r <= last && r < m->size(); ++r)
        records.emplace_back(m->keyAt(r), prepareProductRecord(fieldsOf(m->rowAt(r).product())));
    _index.upsert(std::move(records));
}

std::vector<InvoiceProductSearch::Key> InvoiceProductSearch::suggestions(const QString& text) const {
    if (text.trimmed().isEmpty())
        return all();
    return _index.ranked(text);
}

// Gives the head of what suggestions would list for an empty text without building that list: only
// row 0 is read, and an empty catalogue gives none.
std::optional<InvoiceProductSearch::Key> InvoiceProductSearch::firstSuggestion(const QString& text) const {
    if (text.trimmed().isEmpty()) {
        const ProductCatalogue::Model* m = _catalogue->model();
        return m->size() > 0 ? std::optional<Key>(m->keyAt(0)) : std::nullopt;
    }
    return _index.best(text);
}

std::vector<InvoiceProductSearch::Key> InvoiceProductSearch::all() const {
    const ProductCatalogue::Model* m = _catalogue->model();
    std::vector<Key> out;
    out.reserve(size_t(m->size()));
    for (int r = 0; r < m->size(); ++r)
        out.push_back(m->keyAt(r));
    return out;
}

// Walks the catalogue and not the set, because a QSet has no order of its own. For the keys {9, 4}
// and a catalogue of 4, 7, 9 the result is 4, 9. Keys the catalogue no longer holds drop out.
std::vector<InvoiceProductSearch::Key> InvoiceProductSearch::inCatalogueOrder(const QSet<Key>& keys) const {
    std::vector<Key> out;
    for (const Key k : all())
        if (keys.contains(k))
            out.push_back(k);
    return out;
}

std::shared_ptr<const Product> InvoiceProductSearch::product(Key key) const {
    const CatalogueProduct* row = _catalogue->model()->find(key);
    // A key whose row has left the catalogue gives null, so callers holding older keys must test
    // the result. The shared pointer keeps the record alive for as long as the caller holds it.
    return row ? row->sharedProduct() : nullptr;
}

std::shared_ptr<const Product> InvoiceProductSearch::productById(const QString& id) const {
    return _catalogue->productById(id);
}

// Both the index records and labelOf draw on this one mapping, so a product is labelled from the
// same fields it is searched by.
ProductSearchFields InvoiceProductSearch::fieldsOf(const Product& p) {
    return {.name = p.name,
            .nameAr = p.nameAr,
            .genericName = p.genericName,
            .genericNameAr = p.genericNameAr,
            .code = p.code,
            .barcode = p.barcode,
            .category = p.category};
}

QString InvoiceProductSearch::labelOf(const Product& product) {
    return formatProductSearchLabel(fieldsOf(product));
}

QString InvoiceProductSearch::titleOf(const Product& product) {
    // An Arabic name that is set but empty counts as missing, so the title does not come out blank
    // on its account.
    return product.nameAr && !product.nameAr->isEmpty() ? *product.nameAr : product.name;
}

QString InvoiceProductSearch::subtitleOf(const Product& p, const QString& codeCaption,
                                         const QString& barcodeCaption) {
    QStringList parts;
    // Null, empty and blank values are treated alike, so no caption appears with nothing after it.
    const auto present = [](const std::optional<QString>& v) { return v && !v->trimmed().isEmpty(); };
    if (present(p.code))
        parts << codeCaption + QStringLiteral(": ") + p.code->trimmed();
    if (present(p.barcode))
        parts << barcodeCaption + QStringLiteral(": ") + p.barcode->trimmed();
    const std::optional<QString>& generic = p.genericNameAr ? p.genericNameAr : p.genericName;
    if (present(generic))
        parts << generic->trimmed();
    return parts.isEmpty() ? p.name : parts.join(QStringLiteral(" • "));
}

const ValueProvider<InvoiceProductSearch> invoiceProductSearchProvider{
    "invoiceProductSearchProvider", [](ProviderRef& ref) {
        ProductCatalogue& catalogue = ref.watch(productCatalogueProvider);
        return std::make_unique<InvoiceProductSearch>(catalogue);
    }};

} // namespace tamvoria
