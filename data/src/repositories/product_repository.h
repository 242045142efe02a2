// ProductRepository: the product catalogue of a company. Products (stock goods)
// and services with their next free codes, edits and soft deletion; their extra
// sale units and barcodes, replaced as one set, and the resolution of a scanned
// code to a product and unit; the product lists, watches and counts; and the
// bulk edit of the product list. Stock quantity and cost are written here only
// through updateStockQuantity; the stock ledger writes them on every movement.
#pragma once

#include "bulk_price/bulk_price.h"
#include "core/clock.h"
#include "database/watch_query.h"
#include "repositories/shared_product_rows.h"
#include "tables/product_barcodes.h"
#include "tables/product_units.h"
#include "tables/products.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace tamvoria {

class AuditService;
struct AuditLogEntry;

// Arguments of createProduct. A blank or missing code gets the next free
// "PRD"/"SRV" code of the company.
struct NewProduct {
    std::optional<QString> barcode{};
    std::optional<QString> category{};
    std::optional<QString> code{};
    QString currency = QStringLiteral("SDG");
    std::optional<QString> description{};
    QString name{};
    std::optional<QString> nameAr{};
    std::optional<QString> notes{};
    QString productType = QStringLiteral("product");
    std::optional<double> reorderLevel{};
    std::optional<QString> shelfLocation{};
    QString tenantId{};
    bool trackInventory = true;
    QString unit = QStringLiteral("piece");
    double costPrice = 0.0;
    double taxRate = 0.0;
    double unitPrice = 0.0;
    std::optional<QString> batchNumber{};
    std::optional<QString> dispensingUnit{};
    std::optional<double> dispensingUnitFactor{};
    std::optional<double> dispensingUnitPrice{};
    std::optional<QString> expenseAccountId{};
    std::optional<QDateTime> expiryDate{};
    std::optional<QString> extraField1{};
    std::optional<QString> extraField2{};
    std::optional<QString> extraField3{};
    std::optional<QString> genericName{};
    std::optional<QString> genericNameAr{};
    std::optional<QString> inventoryAccountId{};
    std::optional<double> minSalePrice{};
    std::optional<QString> packUnit{};
    std::optional<double> packUnitFactor{};
    std::optional<double> packUnitPrice{};
    std::optional<QString> revenueAccountId{};
    std::optional<double> wholesalePrice{};
};

// A column of ProductUpdate that an edit may also empty: absent keeps the
// column, a value writes it, an empty inner value (std::nullopt inside) clears it.
template <class T> using ClearableField = std::optional<std::optional<T>>;

// The ClearableField of a value that keeps the column when it is none (for a
// source where a missing value means "no change", such as an empty cell).
template <class T> ClearableField<T> keepWhenNone(const std::optional<T>& value) {
    return value ? ClearableField<T>(*value) : ClearableField<T>();
}

// Arguments of updateProduct: an absent field keeps its column. A ClearableField
// can also clear its column; a plain one is written when given and cannot clear
// it, except that a blank shelfLocation clears it and a blank code keeps the
// stored code (a second empty code would break the company's code key).
struct ProductUpdate {
    ClearableField<QString> barcode{};
    ClearableField<QString> batchNumber{};
    ClearableField<QString> category{};
    std::optional<QString> code{};
    std::optional<double> costPrice{};
    std::optional<QString> currency{};
    ClearableField<QString> description{};
    std::optional<QString> dispensingUnit{};
    std::optional<double> dispensingUnitFactor{};
    std::optional<double> dispensingUnitPrice{};
    ClearableField<QString> expenseAccountId{};
    ClearableField<QDateTime> expiryDate{};
    ClearableField<QString> extraField1{};
    ClearableField<QString> extraField2{};
    ClearableField<QString> extraField3{};
    ClearableField<QString> genericName{};
    ClearableField<QString> genericNameAr{};
    ClearableField<QString> inventoryAccountId{};
    std::optional<bool> isActive{};
    ClearableField<double> minSalePrice{};
    std::optional<QString> name{};
    ClearableField<QString> nameAr{};
    ClearableField<QString> notes{};
    std::optional<QString> packUnit{};
    std::optional<double> packUnitFactor{};
    std::optional<double> packUnitPrice{};
    std::optional<QString> productType{};
    ClearableField<double> reorderLevel{};
    ClearableField<QString> revenueAccountId{};
    std::optional<QString> shelfLocation{};
    std::optional<double> stockQuantity{};
    std::optional<double> taxRate{};
    std::optional<bool> trackInventory{};
    std::optional<QString> unit{};
    std::optional<double> unitPrice{};
    ClearableField<double> wholesalePrice{};
};

// One extra sale unit as the product form gives it; a missing price means the
// retail price times the factor.
struct ProductUnitInput {
    QString unitName{};
    double factor = 0.0;
    std::optional<double> salePrice{};
};

// One extra barcode; a missing or blank unit name stands for the base unit.
struct ProductBarcodeInput {
    QString barcode{};
    std::optional<QString> unitName{};
};

// What a scanned code stands for: the product, and the extra unit or none for the base unit.
struct ProductBarcodeMatch {
    Product product;
    std::optional<ProductUnit> unit;
};

// The four counts above the product list, over undeleted products.
struct ProductStats {
    int productCount = 0;
    int serviceCount = 0;
    int activeCount = 0;
    int lowStockCount = 0;

    bool operator==(const ProductStats&) const = default;
};

// A row of the product list with SQLite's rowid, by which the list follows it.
// The kept row is the whole record in its compact form, shared by every list
// of the repository that holds it (SharedProductRows): never null in a row
// read, never changed.
struct ProductListRow {
    qint64 rowid = 0;
    std::shared_ptr<const CompactProduct> kept;

    // The whole record, made from the kept row for whoever reads its fields.
    Product product() const { return kept ? kept->product() : Product(); }
    // The same, for what holds on to a product (a cart line, a product chosen).
    std::shared_ptr<const Product> sharedProduct() const {
        return kept ? std::make_shared<const Product>(kept->product()) : nullptr;
    }
    const QString& id() const { return kept->id(); }
    const QString& name() const { return kept->name(); }

    // The same row: the same object, or equal products.
    bool operator==(const ProductListRow& other) const;
};

// Arguments of bulkUpdateProducts; an absent field leaves that column of every product.
struct BulkProductUpdate {
    std::vector<QString> productIds{};
    std::optional<QString> category{};
    std::optional<bool> isActive{};
    std::optional<double> reorderLevel{};
    std::optional<BulkPriceChange> priceChange{};
    std::optional<QString> shelfLocation{};
};

class ProductRepository {
  public:
    using IdGenerator = std::function<QString()>;
    using ProductsWatch = QueryWatch<std::vector<Product>>;
    using ProductWatch = QueryWatch<std::optional<Product>>;

    // Without an audit service no audit rows are written.
    ProductRepository(AppDatabase& db, Clock& clock, AuditService* audit = nullptr,
                      IdGenerator newIdFn = &newId);

    // ---- records, codes and deletion ----
    Product createProduct(const NewProduct& input);
    // Unknown id: "الصنف غير موجود". Updates a deleted product too.
    Product updateProduct(const QString& productId, const ProductUpdate& update);
    Product updateStockQuantity(const QString& productId, double quantity);
    // After the stock ledger has written a movement's balance onto `product`
    // (with its stamps): what updateStockQuantity adds to that, its audit row,
    // without reading and writing the row again.
    void stockQuantityRecorded(const Product& product);
    Product toggleActive(const QString& productId);
    // Soft deletion; refuses a tracked stock good with stock left (beyond
    // +-0.0005). An unknown id is no error and changes nothing.
    void deleteProduct(const QString& productId);
    // By id alone: other companies' and deleted products are returned too.
    std::optional<Product> getProduct(const QString& productId);

    // ---- units and barcodes ----
    // Checks everything first, then replaces the product's whole set in one
    // transaction. A barcode still held by a deleted product is released to this one.
    void saveUnitsAndBarcodes(const Product& product, const std::vector<ProductBarcodeInput>& barcodes,
                              const std::vector<ProductUnitInput>& units);
    std::vector<ProductUnit> getUnits(const QString& productId);
    std::vector<ProductBarcode> getBarcodes(const QString& productId);
    // The main barcode of an undeleted product wins over an extra barcode; inactive
    // products are found, deleted ones are not. A blank code finds nothing.
    std::optional<ProductBarcodeMatch> findByBarcode(const QString& tenantId, const QString& code);
    // The undeleted product whose main barcode is the code (the oldest of several).
    std::optional<Product> getProductByBarcode(const QString& tenantId, const QString& code);

    // ---- queries and statistics ----
    // Undeleted products by name; productType absent or "all" means every type.
    std::vector<Product> getProducts(const QString& tenantId, bool includeInactive = false,
                                     const std::optional<QString>& productType = std::nullopt);
    // getProducts without inactive products, again after every commit to products.
    std::unique_ptr<ProductsWatch> watchProducts(const QString& tenantId,
                                                 const std::optional<QString>& productType = std::nullopt);
    // The rows of the product list (the company's active, undeleted products,
    // every type) by name then rowid, the first `limit` of them when given;
    // with `rowids`, only those of them that still belong to the list (in no
    // particular order). A row unchanged since another list of this
    // repository read it is that list's object.
    std::vector<ProductListRow> getProductListRows(const QString& tenantId,
                                                   const std::vector<qint64>* rowids = nullptr,
                                                   std::optional<int> limit = std::nullopt);
    // The rowids of the product list in its order, read off an index alone.
    std::vector<qint64> getProductListOrder(const QString& tenantId);
    // The row by id whatever its state; none while no row has the id.
    std::unique_ptr<ProductWatch> watchProduct(const QString& productId);
    // Active stock goods with an expiry date before now + days (expired ones
    // included), soonest first.
    std::vector<Product> getNearExpiryProducts(const QString& tenantId, int days);
    ProductStats getProductStats(const QString& tenantId);
    // The distinct categories of the active products as stored (untrimmed), those
    // blank after trimming left out, ascending by UTF-16 code units.
    QStringList getCategories(const QString& tenantId);

    // ---- bulk edit ----
    // One transaction over the distinct ids in order, with an audit row per
    // changed product; unknown and deleted ids are skipped. Returns how many
    // products changed.
    int bulkUpdateProducts(const BulkProductUpdate& update);

  private:
    QString _generateProductCode(const QString& tenantId, const QString& productType);
    void _ensureProductCodeIsAvailable(const QString& tenantId, const QString& code,
                                       const std::optional<QString>& excludeProductId = std::nullopt);
    static std::optional<QString> _cleanText(const std::optional<QString>& text);
    // Who holds a code in the company, as findByBarcode resolves it, leaving out
    // one product (the one being saved).
    std::optional<ProductBarcodeMatch> _barcodeHolder(const QString& tenantId, const QString& code,
                                                      const std::optional<QString>& excludeProductId);
    // Audit rows of product edits never fail the edit.
    void _auditQuietly(const AuditLogEntry& entry);
    // The audit row of one product of a bulk edit: the changed fields before and after.
    void _auditBulkEdit(const BulkProductUpdate& update,
                        const std::optional<std::optional<QString>>& category,
                        const std::optional<std::optional<QString>>& shelf, const Product& before,
                        double newPrice);
    Product _readBack(const QString& productId);

    AppDatabase& _db;
    Clock& _clock;
    AuditService* _audit;
    IdGenerator _newId;
    std::shared_ptr<SharedProductRows> _listRows = std::make_shared<SharedProductRows>();
};

// The one name shown for a product: the Arabic name when it is not blank, else the name.
QString productDisplayName(const Product& product);

} // namespace tamvoria
