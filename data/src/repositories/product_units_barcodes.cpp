// Extra sale units and barcodes of a product, saved as one set, and the
// resolution of a scanned code. One function (_barcodeHolder) decides who holds
// a code, for the scan and for the clash check of a save alike.
#include "repositories/product_repository.h"

#include "database/app_database.h"
#include "database/database_errors.h"

#include <QSet>

namespace tamvoria {

namespace {

// Checks a product's full list of units and barcodes in memory, then swaps the stored rows for it
// in one transaction, and reads those rows back for lists and scans. Saving and scanning both trim
// the text first, so the two sides compare the same form. A barcode row refers to its unit by
// name, not by id, which lets a save recreate the units under new ids. Lookups try the main
// barcode on the product row first and the table of extra barcodes second.
QString quotedUnit(const QString& name) {
    return u'"' + name + u'"';
}

// The undeleted product whose main barcode is the code; of several, the oldest.
std::optional<Product> mainBarcodeHolder(AppDatabase& db, const QString& tenantId, const QString& code,
                                         const std::optional<QString>& excludeProductId) {
    // The excluded id is bound third, so its clause has to follow the other two conditions and
    // still come before ORDER BY.
    QString where = QStringLiteral("WHERE tenant_id = ? AND barcode = ? AND deleted_at IS NULL");
    SqlArgs args{tenantId, code};
    if (excludeProductId) {
        where += QStringLiteral(" AND id <> ?");
        args.emplace_back(*excludeProductId);
    }
    return db.products().selectOne(where + QStringLiteral(" ORDER BY created_at, rowid"), args);
}

} // namespace

// Unit, main barcode, company and id are taken from the product passed in, not read again, so it
// should match the stored record. Empty lists are valid input and remove all extra units and
// barcodes.
void ProductRepository::saveUnitsAndBarcodes(const Product& product,
                                             const std::vector<ProductBarcodeInput>& barcodes,
                                             const std::vector<ProductUnitInput>& units) {
    const QString baseUnit = product.unit.trimmed();
    QStringList unitNames;
    for (const auto& unit : units) {
        const QString name = unit.unitName.trimmed();
        if (name.isEmpty())
            throw AppException(QStringLiteral("اسم الوحدة مطلوب"));
        // The negated comparison also refuses NaN, which a plain test for factor <= 0 would let
        // through.
        if (!(unit.factor > 0.0))
            throw AppException(QStringLiteral("معامل الوحدة ") + quotedUnit(name) +
                               QStringLiteral(" يجب أن يكون أكبر من صفر"));
        // The base unit is not part of the list, so its name is checked separately. The comparison
        // is case-sensitive: "Box" and "box" count as two units.
        if (name == baseUnit || unitNames.contains(name))
            throw AppException(QStringLiteral("الوحدة ") + quotedUnit(name) + QStringLiteral(" مكررة"));
        unitNames << name;
    }

    // Starting with the main barcode lets the duplicate check below catch an extra barcode that
    // repeats it. Only extraBarcodes is inserted later; the main one stays on the product row.
    QStringList codes;
    if (product.barcode && !product.barcode->trimmed().isEmpty())
        codes << product.barcode->trimmed();
    std::vector<std::pair<QString, std::optional<QString>>> extraBarcodes;
    for (const auto& barcode : barcodes) {
        const QString code = barcode.barcode.trimmed();
        // A blank barcode row is skipped, whereas a blank unit name is an error.
        if (code.isEmpty())
            continue;
        // Only units of this same save can be named; the base unit is expressed by a blank name,
        // which is stored as null.
        const QString unitName = barcode.unitName ? barcode.unitName->trimmed() : QString();
        if (!unitName.isEmpty() && !unitNames.contains(unitName))
            throw AppException(QStringLiteral("الباركود ") + code +
                               QStringLiteral(" مرتبط بوحدة غير موجودة: ") + unitName);
        if (codes.contains(code))
            throw AppException(QStringLiteral("الباركود ") + code + QStringLiteral(" مكرر"));
        codes << code;
        extraBarcodes.emplace_back(code,
                                   unitName.isEmpty() ? std::nullopt : std::optional<QString>(unitName));
    }

    // The clash check runs inside the write, so no other save can slip between them.
    _db.transaction([&] {
        // The product's own rows are still stored at this point, so it is left out of the search;
        // otherwise keeping a barcode unchanged would clash with itself.
        for (const QString& code : codes)
            if (const auto holder = _barcodeHolder(product.tenantId, code, product.id))
                throw AppException(QStringLiteral("الباركود ") + code + QStringLiteral(" مستخدم للصنف ") +
                                   productDisplayName(holder->product));

        const QDateTime now = _clock.now();
        // Clearing both tables first makes units and barcodes missing from the new lists
        // disappear; those that stay are inserted again with new ids.
        _db.productBarcodes().deleteWhere(QStringLiteral("product_id = ?"), {product.id});
        _db.productUnits().deleteWhere(QStringLiteral("product_id = ?"), {product.id});
        // The check loop added one name per unit or threw, so index i fits both lists. It also
        // becomes the sort order by which getUnits returns the form's order.
        for (size_t i = 0; i < units.size(); ++i)
            _db.productUnits().insert(
                ProductUnitsCompanion()
                    .set(&ProductUnit::id, _newId())
                    .set(&ProductUnit::productId, product.id)
                    .set(&ProductUnit::unitName, unitNames.at(static_cast<qsizetype>(i)))
                    .set(&ProductUnit::factor, units[i].factor)
                    .set(&ProductUnit::salePrice, units[i].salePrice)
                    .set(&ProductUnit::sortOrder, static_cast<qint64>(i))
                    .set(&ProductUnit::createdAt, now));
        for (const auto& [code, unitName] : extraBarcodes) {
            // Passing the check means any row still holding the code belongs to a
            // deleted or vanished product, which no scan can reach: free it.
            _db.productBarcodes().deleteWhere(QStringLiteral("tenant_id = ? AND barcode = ?"),
                                              {product.tenantId, code});
            _db.productBarcodes().insert(ProductBarcodesCompanion()
                                             .set(&ProductBarcode::id, _newId())
                                             .set(&ProductBarcode::tenantId, product.tenantId)
                                             .set(&ProductBarcode::productId, product.id)
                                             .set(&ProductBarcode::barcode, code)
                                             .set(&ProductBarcode::unitName, unitName)
                                             .set(&ProductBarcode::createdAt, now));
        }
    });
}

std::vector<ProductUnit> ProductRepository::getUnits(const QString& productId) {
    return _db.productUnits().select(QStringLiteral("WHERE product_id = ? ORDER BY sort_order"), {productId});
}

std::vector<ProductBarcode> ProductRepository::getBarcodes(const QString& productId) {
    // One save shares one creation time: the row id keeps the order of the list.
    return _db.productBarcodes().select(QStringLiteral("WHERE product_id = ? ORDER BY created_at, rowid"),
                                        {productId});
}

// The code is compared as given, without the trimming findByBarcode does, and extra barcodes are
// not consulted.
std::optional<Product> ProductRepository::getProductByBarcode(const QString& tenantId, const QString& code) {
    return mainBarcodeHolder(_db, tenantId, code, std::nullopt);
}

std::optional<ProductBarcodeMatch> ProductRepository::findByBarcode(const QString& tenantId,
                                                                    const QString& code) {
    return _barcodeHolder(tenantId, code, std::nullopt);
}

// For example, " 123 " is trimmed to "123"; if no main barcode matches and an extra row holds it
// with the unit "carton", the result is that row's product with its carton unit.
std::optional<ProductBarcodeMatch>
ProductRepository::_barcodeHolder(const QString& tenantId, const QString& code,
                                  const std::optional<QString>& excludeProductId) {
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    if (auto product = mainBarcodeHolder(_db, tenantId, trimmed, excludeProductId))
        return ProductBarcodeMatch{std::move(*product), std::nullopt};

    const auto extra = _db.productBarcodes().selectOne(QStringLiteral("WHERE tenant_id = ? AND barcode = ?"),
                                                       {tenantId, trimmed});
    // An extra barcode of the excluded product is no clash, because the save is about to replace
    // it.
    if (!extra || (excludeProductId && extra->productId == *excludeProductId))
        return std::nullopt;
    // getProduct also returns deleted products, so deletion has to be tested here. An inactive
    // product passes.
    auto product = getProduct(extra->productId);
    if (!product || product->deletedAt)
        return std::nullopt;
    if (!extra->unitName)
        return ProductBarcodeMatch{std::move(*product), std::nullopt};
    // A save writes units and barcodes together, so the name leads to a unit of the same set. This
    // lookup reads product->id and must stay ahead of the move below.
    auto unit = _db.productUnits().selectOne(QStringLiteral("WHERE product_id = ? AND unit_name = ?"),
                                             {product->id, *extra->unitName});
    return ProductBarcodeMatch{std::move(*product), std::move(unit)};
}

} // namespace tamvoria
