// Product records: creation with the next free code, edits, the stock-quantity
// shortcut, activation and soft deletion. Each write is one db.transaction with
// the reads it depends on, so the code check and the insert cannot be split.
// Audit rows follow the write and never fail it.
#include "repositories/product_repository.h"

#include "core/logger.h"
#include "database/app_database.h"
#include "database/database_errors.h"
#include "repositories/json_values.h"
#include "services/audit_service.h"

#include <cmath>

namespace tamvoria {

namespace {

// The same text in two roles: this one names the kind of record in audit rows, the next is a value
// of the product type column. Changing one must not change the other.
const QString kProductEntity = QStringLiteral("product");
const QString kProductStockGood = QStringLiteral("product");
// Stock of at most this size, above or below zero, counts as none when a product is deleted:
// 0.0004 passes, 0.001 does not.
constexpr double kProductStockTolerance = 0.0005;
// A minimum width, not a limit: 42 becomes 0042, while 10000 keeps its five digits.
constexpr int kProductCodeDigits = 4;

AppException productNotFound() {
    return AppException(QStringLiteral("الصنف غير موجود"));
}

// Writes a given value; an absent one leaves the column alone.
template <class T, class V>
void putIfGiven(ProductsCompanion& changes, T Product::*member, const std::optional<V>& value) {
    // The column type and the given type are deduced separately, so a plain value can also be
    // written to a column that may be empty.
    if (value)
        changes.set(member, *value);
}

} // namespace

// Prefers nameAr unless it is absent or blank, and returns it as stored, without trimming; the
// blank test alone uses the trimmed text.
QString productDisplayName(const Product& product) {
    if (product.nameAr && !product.nameAr->trimmed().isEmpty())
        return *product.nameAr;
    return product.name;
}

// `audit` may be null, in which case no audit rows are written. The id generator is called once
// for each product created.
ProductRepository::ProductRepository(AppDatabase& db, Clock& clock, AuditService* audit, IdGenerator newIdFn)
    : _db(db), _clock(clock), _audit(audit), _newId(std::move(newIdFn)) {}

// Finds soft-deleted products too, as the query does not look at deleted_at; a caller that must
// leave them out tests deletedAt itself, as the bulk edit does.
std::optional<Product> ProductRepository::getProduct(const QString& productId) {
    return _db.products().selectOne(QStringLiteral("WHERE id = ?"), {productId});
}

// Reads the row again inside the transaction that wrote it, so the caller gets what the table
// holds, including columns the write did not set, such as isActive on a new product. It throws
// when the id matches no row, which is how an insert or update without a result would show.
Product ProductRepository::_readBack(const QString& productId) {
    auto product = getProduct(productId);
    if (!product)
        throw productNotFound();
    // The dereferenced optional is not moved by itself on return; without std::move the whole
    // product would be copied.
    return std::move(*product);
}

// Absent and blank both come back as none, so a caller for whom they differ must test for absence
// first, as updateProduct does for the shelf location.
std::optional<QString> ProductRepository::_cleanText(const std::optional<QString>& text) {
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

// Does nothing without an audit service. A std::exception from the write is logged as a warning
// and goes no further, so the caller's product change stands; anything thrown that is not a
// std::exception still passes through.
void ProductRepository::_auditQuietly(const AuditLogEntry& entry) {
    if (!_audit)
        return;
    try {
        _db.singleWrite([&] { _audit->log(entry); });
    } catch (const std::exception& e) {
        Logger::warning(QStringLiteral("audit row of a product not written"), QString::fromUtf8(e.what()));
    }
}

// Takes the highest number for each suffix length from 1 to 18 and continues from the largest of
// them. With PRD0041 and PRD10000 stored, length 4 gives 41 and length 5 gives 10000, so the next
// code is PRD10001; plain text order would have put PRD0041 below PRD9 and PRD9 above PRD10000.
// Codes such as PRD-7 or PRD12A are ignored.
QString ProductRepository::_generateProductCode(const QString& tenantId, const QString& productType) {
    // Every type other than "product" is numbered under SRV.
    const QString prefix = productType == kProductStockGood ? QStringLiteral("PRD") : QStringLiteral("SRV");
    // One more than the largest number among the codes that are the prefix and
    // digits only, deleted products included. Per suffix length the greatest
    // text is the greatest number, and the (tenant, length, code) index hands
    // over each length's greatest at once, so the cost does not grow with the
    // catalogue. [prefix + "0", prefix + ":") holds the suffixes that start with a digit.
    const auto rows = _db.select(
        QStringLiteral("WITH RECURSIVE len(l) AS (SELECT 1 UNION ALL SELECT l + 1 FROM len WHERE l < 18) "
                       "SELECT MAX((SELECT CAST(substr(code, ?1 + 1) AS INTEGER) FROM products "
                       "WHERE tenant_id = ?2 AND length(code) = ?1 + l AND code >= ?3 AND code < ?4 "
                       "AND substr(code, ?1 + 1) NOT GLOB '*[^0-9]*' ORDER BY code DESC LIMIT 1)) FROM len"),
        {static_cast<qint64>(prefix.size()), tenantId, prefix + u'0', prefix + u':'});
    // MAX skips lengths that have no matching code and is null only when none of the 18 has one.
    const Value& highest = rows.at(0).at(0);
    // The first code of a prefix is number 1, giving PRD0001 or SRV0001.
    const qint64 next = highest.isNull() ? 1 : highest.toInt() + 1;
    return prefix + QString::number(next).rightJustified(kProductCodeDigits, u'0');
}

// Throws when another product of the tenant holds the code. Deleted products count as well, so
// their codes stay taken. An edit passes its own product id, which lets a product be saved again
// with the code it already has.
void ProductRepository::_ensureProductCodeIsAvailable(const QString& tenantId, const QString& code,
                                                      const std::optional<QString>& excludeProductId) {
    // Compares the trimmed text, the same form in which createProduct and updateProduct store a
    // code.
    const QString trimmed = code.trimmed();
    const auto rows =
        _db.select(QStringLiteral("SELECT id FROM products WHERE tenant_id = ? AND code = ? LIMIT 1"),
                   {tenantId, trimmed});
    if (!rows.empty() && (!excludeProductId || rows.front().at(0).toText() != *excludeProductId))
        throw AppException(QStringLiteral("رمز الصنف مستخدم بالفعل: ") + trimmed);
}

// Picks or checks the code, inserts the row and reads it back in one transaction, then writes the
// audit row after it, so a failed audit cannot undo the new product.
Product ProductRepository::createProduct(const NewProduct& in) {
    const Product stored = _db.transaction([&] {
        const QString id = _newId();
        const QDateTime now = _clock.now();
        // An absent code and a blank one are treated alike: both lead to a generated code.
        QString code = in.code ? in.code->trimmed() : QString();
        if (code.isEmpty())
            code = _generateProductCode(in.tenantId, in.productType);
        // Runs for generated codes too, so both paths pass the same check before the insert.
        _ensureProductCodeIsAvailable(in.tenantId, code);

        // Only the code and the shelf location are trimmed; the other texts are stored as given.
        // Both timestamps take the one clock reading above, so a new row has equal createdAt and
        // updatedAt.
        ProductsCompanion row;
        row.set(&Product::id, id)
            .set(&Product::tenantId, in.tenantId)
            .set(&Product::productType, in.productType)
            .set(&Product::code, code)
            .set(&Product::name, in.name)
            .set(&Product::nameAr, in.nameAr)
            .set(&Product::genericName, in.genericName)
            .set(&Product::genericNameAr, in.genericNameAr)
            .set(&Product::description, in.description)
            .set(&Product::category, in.category)
            .set(&Product::unitPrice, in.unitPrice)
            .set(&Product::costPrice, in.costPrice)
            .set(&Product::wholesalePrice, in.wholesalePrice)
            .set(&Product::minSalePrice, in.minSalePrice)
            .set(&Product::unit, in.unit)
            .set(&Product::dispensingUnit, in.dispensingUnit)
            .set(&Product::dispensingUnitFactor, in.dispensingUnitFactor)
            .set(&Product::dispensingUnitPrice, in.dispensingUnitPrice)
            .set(&Product::packUnit, in.packUnit)
            .set(&Product::packUnitFactor, in.packUnitFactor)
            .set(&Product::packUnitPrice, in.packUnitPrice)
            .set(&Product::taxRate, in.taxRate)
            .set(&Product::currency, in.currency)
            .set(&Product::revenueAccountId, in.revenueAccountId)
            .set(&Product::expenseAccountId, in.expenseAccountId)
            .set(&Product::inventoryAccountId, in.inventoryAccountId)
            .set(&Product::trackInventory, in.trackInventory)
            // Opening stock arrives afterwards as a movement of its own.
            .set(&Product::stockQuantity, 0.0)
            .set(&Product::reorderLevel, in.reorderLevel)
            .set(&Product::barcode, in.barcode)
            .set(&Product::imageUrl, std::nullopt)
            .set(&Product::notes, in.notes)
            .set(&Product::expiryDate, in.expiryDate)
            .set(&Product::batchNumber, in.batchNumber)
            .set(&Product::shelfLocation, _cleanText(in.shelfLocation))
            .set(&Product::extraField1, in.extraField1)
            .set(&Product::extraField2, in.extraField2)
            .set(&Product::extraField3, in.extraField3)
            .set(&Product::createdAt, now)
            .set(&Product::updatedAt, now);
        _db.products().insert(row);
        return _readBack(id);
    });
    // Built from the row read back, not from the input, so a generated code appears in the audit
    // row.
    nlohmann::ordered_json values;
    values["name"] = stored.name.toStdString();
    values["productType"] = stored.productType.toStdString();
    values["code"] = jsonOrNull(stored.code);
    values["unitPrice"] = stored.unitPrice;
    values["costPrice"] = stored.costPrice;
    _auditQuietly({.action = QStringLiteral("create"),
                   .entityDescription = stored.name,
                   .entityId = stored.id,
                   .entityType = kProductEntity,
                   .tenantId = stored.tenantId,
                   .newValue = std::move(values)});
    return stored;
}

// Reads the product, collects the given fields, updates the row and reads it back in one
// transaction; an unknown id throws before anything is written. updateStockQuantity and
// toggleActive go through here and so share its timestamp, sync flag and audit row.
Product ProductRepository::updateProduct(const QString& productId, const ProductUpdate& u) {
    const Product updated = _db.transaction([&] {
        const QDateTime now = _clock.now();
        const auto current = getProduct(productId);
        if (!current)
            throw productNotFound();

        ProductsCompanion changes;
        if (u.code) {
            // A blank code would be a second "" under the (tenant, code) key; the stored code stays.
            const QString code = u.code->trimmed();
            if (!code.isEmpty()) {
                // The tenant comes from the stored row, and the product's own id is excluded from
                // the check.
                _ensureProductCodeIsAvailable(current->tenantId, code, productId);
                changes.set(&Product::code, code);
            }
        }
        // From here on, a field that is not given is left out of the update, so its stored value
        // stays.
        putIfGiven(changes, &Product::barcode, u.barcode);
        putIfGiven(changes, &Product::batchNumber, u.batchNumber);
        putIfGiven(changes, &Product::category, u.category);
        putIfGiven(changes, &Product::costPrice, u.costPrice);
        putIfGiven(changes, &Product::currency, u.currency);
        putIfGiven(changes, &Product::description, u.description);
        putIfGiven(changes, &Product::dispensingUnit, u.dispensingUnit);
        putIfGiven(changes, &Product::dispensingUnitFactor, u.dispensingUnitFactor);
        putIfGiven(changes, &Product::dispensingUnitPrice, u.dispensingUnitPrice);
        putIfGiven(changes, &Product::expenseAccountId, u.expenseAccountId);
        putIfGiven(changes, &Product::expiryDate, u.expiryDate);
        putIfGiven(changes, &Product::extraField1, u.extraField1);
        putIfGiven(changes, &Product::extraField2, u.extraField2);
        putIfGiven(changes, &Product::extraField3, u.extraField3);
        putIfGiven(changes, &Product::genericName, u.genericName);
        putIfGiven(changes, &Product::genericNameAr, u.genericNameAr);
        putIfGiven(changes, &Product::inventoryAccountId, u.inventoryAccountId);
        putIfGiven(changes, &Product::isActive, u.isActive);
        putIfGiven(changes, &Product::minSalePrice, u.minSalePrice);
        putIfGiven(changes, &Product::name, u.name);
        putIfGiven(changes, &Product::nameAr, u.nameAr);
        putIfGiven(changes, &Product::notes, u.notes);
        putIfGiven(changes, &Product::packUnit, u.packUnit);
        putIfGiven(changes, &Product::packUnitFactor, u.packUnitFactor);
        putIfGiven(changes, &Product::packUnitPrice, u.packUnitPrice);
        putIfGiven(changes, &Product::productType, u.productType);
        putIfGiven(changes, &Product::reorderLevel, u.reorderLevel);
        putIfGiven(changes, &Product::revenueAccountId, u.revenueAccountId);
        // Absence is tested first because _cleanText returns none for absent and blank alike: an
        // absent location must leave the column alone, a blank one must clear it.
        if (u.shelfLocation)
            changes.set(&Product::shelfLocation, _cleanText(u.shelfLocation));
        // Replaces the stored quantity; it is not added to it.
        putIfGiven(changes, &Product::stockQuantity, u.stockQuantity);
        putIfGiven(changes, &Product::taxRate, u.taxRate);
        putIfGiven(changes, &Product::trackInventory, u.trackInventory);
        putIfGiven(changes, &Product::unit, u.unit);
        putIfGiven(changes, &Product::unitPrice, u.unitPrice);
        putIfGiven(changes, &Product::wholesalePrice, u.wholesalePrice);
        // Set on every call, so even an update with no fields given touches the row and marks it
        // as not synced.
        changes.set(&Product::updatedAt, now).set(&Product::isSynced, false);
        _db.products().update(changes, QStringLiteral("id = ?"), {productId});
        return _readBack(productId);
    });
    // Names the product from the row read back, so after a rename the audit row carries the new
    // name. No old or new values are recorded here.
    _auditQuietly({.action = QStringLiteral("update"),
                   .entityDescription = updated.name,
                   .entityId = updated.id,
                   .entityType = kProductEntity,
                   .tenantId = updated.tenantId});
    return updated;
}

// `quantity` is the new total, not a difference: 5 on a stored 12 leaves 5.
Product ProductRepository::updateStockQuantity(const QString& productId, double quantity) {
    return updateProduct(productId, {.stockQuantity = quantity});
}

// Writes the same audit row as updateProduct but leaves the product itself untouched.
void ProductRepository::stockQuantityRecorded(const Product& product) {
    _auditQuietly({.action = QStringLiteral("update"),
                   .entityDescription = product.name,
                   .entityId = product.id,
                   .entityType = kProductEntity,
                   .tenantId = product.tenantId});
}

// Flips the flag as stored at the time of the read; an unknown id throws.
Product ProductRepository::toggleActive(const QString& productId) {
    const auto current = getProduct(productId);
    if (!current)
        throw productNotFound();
    return updateProduct(productId, {.isActive = !current->isActive});
}

// Marks the row as deleted and keeps it, so its code remains taken. Refused only for a "product"
// whose inventory is tracked and whose stock is beyond the tolerance in either direction: -2
// blocks the deletion as 2 does. Services and untracked goods are not checked for stock.
void ProductRepository::deleteProduct(const QString& productId) {
    const auto current = _db.transaction([&] {
        auto product = getProduct(productId);
        if (product && product->productType == kProductStockGood && product->trackInventory &&
            std::abs(product->stockQuantity) > kProductStockTolerance)
            throw AppException(QStringLiteral("لا يمكن حذف صنف عليه مخزون. اسحب الكمية أولاً، أو عطّل الصنف."));
        // With an unknown id this matches no row, and the method ends without an error.
        _db.products().update(
            ProductsCompanion().set(&Product::deletedAt, _clock.now()).set(&Product::isSynced, false),
            QStringLiteral("id = ?"), {productId});
        // The row as read before the update, empty for an unknown id; the audit row below takes
        // its name and tenant from it.
        return product;
    });
    if (current)
        _auditQuietly({.action = QStringLiteral("delete"),
                       .entityDescription = current->name,
                       .entityId = current->id,
                       .entityType = kProductEntity,
                       .tenantId = current->tenantId});
}

} // namespace tamvoria
