// The products import: each row updates the product of its code, else of its
// barcode, else of its exact name, or creates a product or service. A stock
// quantity becomes opening stock for a new product and a stock movement for
// an existing one, each with its journal entry; the cost of goods on hand is
// never overwritten, since it follows purchase invoices.
#include "core/services/spreadsheet_import_service.h"

#include "core/business/unit_codes.h"
#include "core/utils/bidi_text.h"
#include "database/database_errors.h"
#include "decimal_utils/display_number.h"
#include "repositories/inventory_repository.h"
#include "repositories/product_repository.h"
#include "services/stock_service.h"

#include <cmath>

namespace tamvoria {

namespace spreadsheet_products_detail {

// Half of a thousandth, used for both quantities and costs. A gap of 0.0004 is treated as no
// change, while 0.001, the smallest step at three decimals, is treated as a real one.
constexpr double kTolerance = 0.0005;
const QString kStockGood = QStringLiteral("product");

// Only the two words for a service give a service; any other text in the cell gives a stock good.
// A missing cell stays none, so that a new product can take the default while an update can tell
// that the file said nothing.
std::optional<QString> productType(const std::optional<QString>& cell) {
    if (!cell)
        return std::nullopt;
    const QString value = spreadsheetLookupKey(*cell);
    return value == u"service" || value == u"خدمة" ? QStringLiteral("service") : kStockGood;
}

// Thrown where a quantity would need a stock movement but no StockService was supplied. Failing is
// deliberate: going on would drop the quantity without a word.
[[noreturn]] void noStockService() {
    throw AppException(QStringLiteral("Stock import needs a StockService"));
}

// Holds ids, not products, because stock and cost can change while the rows are applied. Whoever
// finds an id here reads the product again before relying on its figures.
struct ProductTables {
    QHash<QString, QString> byCode;    // trimmed, lower-cased code -> product id
    QHash<QString, QString> byBarcode; // trimmed barcode, letter case kept
    QHash<QString, QString> byName;    // trimmed, lower-cased name

    // Blank codes and barcodes are kept out, so products without one do not share an empty key. An
    // insert replaces an earlier one: of two products with the same name, the last one added is
    // found by it.
    void add(const Product& p) {
        if (p.code && !spreadsheetLookupKey(*p.code).isEmpty())
            byCode.insert(spreadsheetLookupKey(*p.code), p.id);
        if (p.barcode && !trimSpreadsheetText(*p.barcode).isEmpty())
            byBarcode.insert(trimSpreadsheetText(*p.barcode), p.id);
        byName.insert(spreadsheetLookupKey(p.name), p.id);
    }
    // Exactly one table decides: the code's when the row has one, else the barcode's, else the name's.
    std::optional<QString> find(const std::optional<QString>& code, const std::optional<QString>& barcode,
                                const QString& name) const {
        // There is no second try in another table. A row with the unknown code P9 and a barcode
        // that belongs to a product still finds nothing, and a new product is created.
        const auto& table = code ? byCode : barcode ? byBarcode : byName;
        // The barcode is used as it comes, so it must arrive trimmed, as the table's keys are.
        // Code and name go through the same lookup form as their keys.
        const QString key = code      ? spreadsheetLookupKey(*code)
                            : barcode ? *barcode
                                      : spreadsheetLookupKey(name);
        const auto it = table.constFind(key);
        return it == table.constEnd() ? std::nullopt : std::optional(*it);
    }
};

} // namespace spreadsheet_products_detail

SpreadsheetImportResult SpreadsheetImportService::_importProducts(const std::vector<SpreadsheetRow>& rows,
                                                                  const QString& tenantId) {
    using namespace spreadsheet_products_detail;
    const SpreadsheetColumnReader read(SpreadsheetImportTarget::products());
    ProductRepository& products = _services.productRepository;
    ProductTables tables;
    // The tables are filled once here and extended with each product created, which spares a
    // search of the database for every row.
    for (const Product& p : products.getProducts(tenantId, true))
        tables.add(p);

    SpreadsheetImportResult result;
    _eachRowCommitted(SpreadsheetImportTarget::products(), rows.size(), &result, [&](size_t index) {
        const SpreadsheetRow& row = rows[index];
        const int rowNumber = static_cast<int>(index) + 2;
        const auto name = read.trimmed(row, "name");
        // The name is required even when the row's code or barcode would find a product by itself.
        if (!name) {
            result.messages << AppMessage{QStringLiteral("تم تخطي صف الأصناف رقم %1 لعدم وجود اسم."),
                                          {QString::number(rowNumber)}};
            ++result.skipped;
            return;
        }
        const auto code = read.trimmed(row, "code");
        const auto barcode = read.trimmed(row, "barcode");
        const auto existingId = tables.find(code, barcode, *name);

        const auto nameAr = read.trimmed(row, "name_ar");
        const auto type = productType(read.string(row, "type"));
        const auto description = read.trimmed(row, "description");
        const auto category = read.trimmed(row, "category");
        const auto unitPrice = read.number(row, "unit_price");
        const auto costPrice = read.number(row, "cost_price");
        const auto unitText = read.trimmed(row, "unit");
        // A blank unit stays none and is not normalised, so that creating a product can fall back
        // to "piece".
        const auto unit = unitText ? std::optional(normalizeUnitCode(*unitText)) : std::nullopt;
        const auto taxRate = read.number(row, "tax_rate");
        const auto currency = read.trimmed(row, "currency");
        const auto track = read.boolean(row, "track_inventory");
        auto quantity = read.number(row, "stock_quantity");
        const auto reorderLevel = read.number(row, "reorder_level");
        const auto notes = read.trimmed(row, "notes");
        const auto shelf = read.trimmed(row, "shelf_location");

        // Only the quantity is dropped; the other cells of the row are still applied, and the
        // stock stays as it is.
        if (quantity && *quantity < 0) {
            result.messages << AppMessage{QStringLiteral("الصف %1: الكمية سالبة، تم تجاهلها."),
                                          {QString::number(rowNumber)}};
            quantity.reset();
        }
        // Checked before the row writes anything, so no product is created or changed whose
        // quantity could not then be booked. A quantity of 0 passes, since a new product needs no
        // stock for it; _moveStockTo checks again for existing ones.
        if (quantity && *quantity != 0.0 && !_services.stockService)
            noStockService();

        if (!existingId) {
            const QString newType = type.value_or(kStockGood);
            // Missing cells take defaults here: zero for prices and tax, the configured currency
            // or else SDG, and inventory tracking only for stock goods. An explicit tracking cell
            // overrides the last of these.
            const Product created = products.createProduct({
                .barcode = barcode,
                .category = category,
                .code = code,
                .currency =
                    currency.value_or(_services.defaultCurrency && !_services.defaultCurrency->isEmpty()
                                          ? *_services.defaultCurrency
                                          : QStringLiteral("SDG")),
                .description = description,
                .name = *name,
                .nameAr = nameAr,
                .notes = notes,
                .productType = newType,
                .reorderLevel = reorderLevel,
                .shelfLocation = shelf,
                .tenantId = tenantId,
                .trackInventory = track.value_or(newType == kStockGood),
                .unit = unit.value_or(QStringLiteral("piece")),
                .costPrice = costPrice.value_or(0.0),
                .taxRate = taxRate.value_or(0.0),
                .unitPrice = unitPrice.value_or(0.0),
            });
            // A service, or a good that is not tracked, gets neither opening stock nor an
            // inventory item, even if its row has a quantity.
            if (created.productType == kStockGood && created.trackInventory) {
                // Opening stock brings the inventory item in line itself; without
                // stock the item is made here.
                if (quantity && *quantity > 0.0)
                    _services.stockService->recordOpeningStock(created, *quantity, created.costPrice);
                else if (_services.inventoryRepository)
                    _services.inventoryRepository->syncProductInventoryItem(created);
            }
            // A later row with the same code, barcode or name now updates this product and does
            // not create it twice.
            tables.add(created);
            ++result.created;
            return;
        }

        // Read afresh: an earlier row of this file may have moved its stock or cost.
        const auto current = products.getProduct(*existingId);
        // The id came from the tables, so the product can have gone since they were filled.
        // Without this check the lines below would read an empty value.
        if (!current)
            throw AppException(QStringLiteral("الصنف غير موجود"));
        // Together these two decide the cost. With a cost of 10 and 12 in the file, a product
        // holding 5 pieces keeps 10 and the row gets a message, while one without stock takes 12.
        // A file cost of 10.0003 is no change, so it gives no message.
        const bool hasStock = current->trackInventory && current->stockQuantity > kTolerance;
        const bool costChanges = costPrice && std::fabs(*costPrice - current->costPrice) > kTolerance;
        if (costChanges && hasStock)
            result.messages << AppMessage{
                QStringLiteral("الصف %1 (%2): لم تُغيَّر التكلفة لأن عليه مخزون؛ التكلفة "
                               "تتغير بفواتير الشراء."),
                {QString::number(rowNumber), productDisplayName(*current)}};
        // The update comes before the stock movement, and its result is what _moveStockTo
        // receives. Type and tracking are therefore judged as this row has just set them: a row
        // that turns tracking on can also bring in a quantity.
        const Product updated = products.updateProduct(
            *existingId, {
                             .barcode = keepWhenNone(barcode),
                             .category = keepWhenNone(category),
                             .code = code,
                             .costPrice = costChanges && !hasStock ? costPrice : std::nullopt,
                             .currency = currency,
                             .description = keepWhenNone(description),
                             .name = name,
                             .nameAr = keepWhenNone(nameAr),
                             .notes = keepWhenNone(notes),
                             .productType = type,
                             .reorderLevel = keepWhenNone(reorderLevel),
                             .shelfLocation = shelf,
                             .taxRate = taxRate,
                             .trackInventory = track,
                             .unit = unit,
                             .unitPrice = unitPrice,
                         });
        // A blank cell leaves the stock alone, but a 0 does not: it brings the stock down to
        // nothing.
        if (quantity)
            _moveStockTo(updated, result.messages, rowNumber, *quantity);
        ++result.updated;
    });
    return result;
}

// The quantity is the level to reach, not the amount to move. Stock of 8 and a file value of 5
// make a movement of 3 out; stock of 0 and a file value of 5 make 5 in. Importing the same file
// again then finds no difference and moves nothing.
void SpreadsheetImportService::_moveStockTo(const Product& product, QList<AppMessage>& messages,
                                            int rowNumber, double quantity) {
    using namespace spreadsheet_products_detail;
    // Services and untracked goods have no stock to move, so their quantity is passed over without
    // a message.
    if (product.productType != kStockGood || !product.trackInventory)
        return;
    const double difference = quantity - product.stockQuantity;
    if (std::fabs(difference) < kTolerance)
        return;
    // Needed besides the check in _importProducts, which lets a quantity of 0 through: with 5 in
    // stock, that 0 means a movement of 5 out.
    if (!_services.stockService)
        noStockService();
    // The inventory item is brought in line with the product before the movement is booked, not
    // after it.
    if (_services.inventoryRepository)
        _services.inventoryRepository->syncProductInventoryItem(product);
    // Stock that rises from nothing is opening stock; everything else is a count difference. From
    // 0 to 12 is opening, from 4 to 12 is not, and neither is a rise from -3 to 5. A remainder
    // such as 0.0003 still counts as nothing.
    const bool opening = std::fabs(product.stockQuantity) <= kTolerance && difference > 0.0;
    // The direction carries the sign, so the quantity is passed as a positive size.
    _services.stockService->adjustStock(
        {.productId = product.id,
         .direction = difference > 0.0 ? QStringLiteral("in") : QStringLiteral("out"),
         .note = QStringLiteral("استيراد من ملف (صف %1)").arg(rowNumber),
         .reason = opening ? QStringLiteral("opening") : QStringLiteral("count_difference"),
         .tenantId = product.tenantId,
         .quantity = std::fabs(difference)});
    // The signed figure keeps its sign before it inside the Arabic sentence.
    messages << AppMessage{opening ? QStringLiteral("الصف %1 (%2): المخزون افتتاحي %3")
                                   : QStringLiteral("الصف %1 (%2): المخزون عُدِّل كفرق جرد %3"),
                           {QString::number(rowNumber), productDisplayName(product),
                            ltrIsolated((difference > 0.0 ? QStringLiteral("+") : QString()) +
                                        formatDisplayNumber(difference, 3))}};
}

} // namespace tamvoria
