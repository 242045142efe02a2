// The bulk edit of the product list: one transaction over the selected
// products, the price of each computed from its stored price at that moment,
// with one audit row per changed product in the same commit (each row in a
// savepoint of its own, so a failing audit row never undoes the edit).
#include "repositories/product_repository.h"

#include "database/app_database.h"
#include "repositories/json_values.h"
#include "services/audit_service.h"

#include <QSet>

namespace tamvoria {

namespace {

// Trims the text and turns a blank one into none: " A1 " gives "A1", "   " gives an empty
// optional, which is then stored as null.
std::optional<QString> trimmedOrNone(const QString& text) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

// Keeps the row as it was read before the update next to the price worked out for it, so the audit
// rows can be written once every update has run.
struct BulkChanged {
    Product before;
    double newPrice = 0.0;
};

} // namespace

int ProductRepository::bulkUpdateProducts(const BulkProductUpdate& u) {
    // An empty selection returns before the clock is read or a transaction opened.
    if (u.productIds.empty())
        return 0;
    const QDateTime now = _clock.now();
    // Absent, or given (and then possibly none: a blank text clears the column).
    std::optional<std::optional<QString>> category;
    std::optional<std::optional<QString>> shelf;
    if (u.category)
        category = trimmedOrNone(*u.category);
    if (u.shelfLocation)
        shelf = trimmedOrNone(*u.shelfLocation);

    return _db.transaction([&] {
        std::vector<BulkChanged> changed;
        QSet<QString> seen;
        for (const QString& id : u.productIds) {
            // An id listed twice is handled once. Otherwise the second pass would read the price
            // just written and change it again: 100 raised by 10% would end at 121, not 110.
            if (seen.contains(id))
                continue;
            seen.insert(id);
            auto product = getProduct(id);
            // Unknown and soft-deleted products are passed over without an error and are left out
            // of the returned count.
            if (!product || product->deletedAt)
                continue;
            ProductsCompanion changes;
            // Tests the outer optional only. A cleared category is a set outer value with an empty
            // inner one, and it must still be written.
            if (category)
                changes.set(&Product::category, *category);
            if (shelf)
                changes.set(&Product::shelfLocation, *shelf);
            // Without a price change this is the stored price, kept only to fill the record below;
            // the column itself is then not written.
            const double newPrice =
                u.priceChange ? u.priceChange->apply(product->unitPrice) : product->unitPrice;
            if (u.priceChange)
                changes.set(&Product::unitPrice, newPrice);
            if (u.reorderLevel)
                changes.set(&Product::reorderLevel, *u.reorderLevel);
            if (u.isActive)
                changes.set(&Product::isActive, *u.isActive);
            // Set for every product found, even where the given values equal the stored ones, so
            // such a product also counts as changed.
            changes.set(&Product::updatedAt, now).set(&Product::isSynced, false);
            _db.products().update(changes, QStringLiteral("id = ?"), {id});
            // The row is moved out here, so `product` must not be read after this line.
            changed.push_back({std::move(*product), newPrice});
        }
        for (const auto& [before, newPrice] : changed)
            _auditBulkEdit(u, category, shelf, before, newPrice);
        // Ids A, A and X, with X unknown, give 1.
        return static_cast<int>(changed.size());
    });
}

void ProductRepository::_auditBulkEdit(const BulkProductUpdate& u,
                                       const std::optional<std::optional<QString>>& category,
                                       const std::optional<std::optional<QString>>& shelf,
                                       const Product& before, double newPrice) {
    // Starts as an explicit object because a default json value is null: an edit with no field
    // given then records {} as its old value. newValue becomes an object through its first key.
    nlohmann::ordered_json oldValue = nlohmann::ordered_json::object();
    nlohmann::ordered_json newValue;
    newValue["bulkEdit"] = true;
    // Each field appears in both objects or in neither, so old and new values can be compared key
    // by key.
    if (category) {
        oldValue["category"] = jsonOrNull(before.category);
        newValue["category"] = jsonOrNull(*category);
    }
    if (shelf) {
        oldValue["shelfLocation"] = jsonOrNull(before.shelfLocation);
        newValue["shelfLocation"] = jsonOrNull(*shelf);
    }
    if (u.priceChange) {
        oldValue["unitPrice"] = before.unitPrice;
        newValue["unitPrice"] = newPrice;
    }
    if (u.reorderLevel) {
        // The stored level may be empty and is then written as null; the new one is a plain
        // number, since this branch runs only when a level was given.
        oldValue["reorderLevel"] = jsonOrNull(before.reorderLevel);
        newValue["reorderLevel"] = *u.reorderLevel;
    }
    if (u.isActive) {
        oldValue["isActive"] = before.isActive;
        newValue["isActive"] = *u.isActive;
    }
    _auditQuietly({.action = QStringLiteral("update"),
                   .entityDescription = before.name,
                   .entityId = before.id,
                   .entityType = QStringLiteral("product"),
                   .tenantId = before.tenantId,
                   .newValue = std::move(newValue),
                   .oldValue = std::move(oldValue)});
}

} // namespace tamvoria
