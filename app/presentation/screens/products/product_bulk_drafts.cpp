// Rows of the multi-row product entry.
#include "presentation/screens/products/product_bulk_drafts.h"

#include "decimal_utils/amount_parse.h"
#include "decimal_utils/decimal_parse.h"

#include <QHash>

namespace tamvoria {

namespace product_bulk_drafts_detail {

// Turns the typed rows of a multi-row entry into products to save, working on plain texts until
// the last step. The row checks tell whether a row holds anything and whether its numbers can be
// read. The two duplicate searches compare the normalized code and barcode, first among the rows
// and then against the catalogue, and return a finished message or none. The conversion reads
// unreadable numbers as absent, so the number check belongs before it.
std::optional<QString> noneWhenBlank(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// Blank reads as none; text that does not read as a number is refused.
bool readsOrBlank(const QString& text) {
    return text.trimmed().isEmpty() || tryParseAmount(text).has_value();
}

std::optional<double> number(const QString& text) {
    return tryParseAmount(text);
}

} // namespace product_bulk_drafts_detail

std::optional<QString> BulkProductDraft::normalizedCode() const {
    return product_bulk_drafts_detail::noneWhenBlank(code.trimmed().toLower());
}

std::optional<QString> BulkProductDraft::normalizedBarcode() const {
    return product_bulk_drafts_detail::noneWhenBlank(barcode.trimmed());
}

// White space alone does not count, so a row holding only spaces is still empty.
bool BulkProductDraft::hasAnyValue() const {
    for (const QString* text : {&name, &nameAr, &code, &barcode, &salePrice, &cost, &quantity})
        if (!text->trimmed().isEmpty())
            return true;
    return false;
}

bool BulkProductDraft::hasValidNumbers(bool quantityCounts) const {
    using namespace product_bulk_drafts_detail;
    // Only the main name satisfies this: a row with just nameAr has a value but is not valid. An
    // unreadable quantity is let through when quantityCounts is false.
    return !effectiveName().isEmpty() && readsOrBlank(salePrice) && readsOrBlank(cost) &&
           (!quantityCounts || readsOrBlank(quantity));
}

std::optional<QString> findDraftDuplicateWithinRows(const std::vector<NumberedDraft>& rows) {
    QHash<QString, int> codes, barcodes;
    const auto pair = [](int earlier, int row) {
        return QString::number(earlier) + QStringLiteral(" و") + QString::number(row) + u'.';
    };
    // The search stops at the first clash, so a barcode repeated in row 3 is reported before a
    // code repeated in row 4. With "A1" in row 2 and " a1 " in row 5, the message names 2 and 5.
    for (const NumberedDraft& r : rows) {
        if (const auto code = r.draft.normalizedCode()) {
            if (codes.contains(*code))
                return QStringLiteral("يوجد كود مكرر في الصفين ") + pair(codes.value(*code), r.row);
            codes.insert(*code, r.row);
        }
        if (const auto barcode = r.draft.normalizedBarcode()) {
            if (barcodes.contains(*barcode))
                return QStringLiteral("يوجد باركود مكرر في الصفين ") + pair(barcodes.value(*barcode), r.row);
            barcodes.insert(*barcode, r.row);
        }
    }
    return std::nullopt;
}

std::optional<QString> findDraftDuplicateInCatalogue(const std::vector<NumberedDraft>& rows,
                                                     const std::vector<Product>& catalogue) {
    // The first item of each code and main barcode, in the catalogue's order.
    QHash<QString, const Product*> byCode, byBarcode;
    for (const Product& p : catalogue) {
        // QHash::insert replaces an existing value, so the item already held is looked up and put
        // back; &p goes in only for a new key. The pointers refer into the catalogue and serve
        // only during this call.
        if (p.code && !p.code->trimmed().isEmpty())
            byCode.insert(p.code->trimmed().toLower(), byCode.value(p.code->trimmed().toLower(), &p));
        if (p.barcode && !p.barcode->trimmed().isEmpty())
            byBarcode.insert(p.barcode->trimmed(), byBarcode.value(p.barcode->trimmed(), &p));
    }
    const auto holder = [](const Product* p) {
        return p->nameAr && !p->nameAr->isEmpty() ? *p->nameAr : p->name;
    };
    for (const NumberedDraft& r : rows) {
        if (const auto code = r.draft.normalizedCode(); code && byCode.contains(*code))
            return QStringLiteral("الكود في الصف ") + QString::number(r.row) +
                   QStringLiteral(" مستخدم بالفعل في ") + holder(byCode.value(*code)) + u'.';
        if (const auto barcode = r.draft.normalizedBarcode(); barcode && byBarcode.contains(*barcode))
            return QStringLiteral("الباركود في الصف ") + QString::number(r.row) +
                   QStringLiteral(" مستخدم بالفعل في ") + holder(byBarcode.value(*barcode)) + u'.';
    }
    return std::nullopt;
}

NewProductWithStock newProductFromDraft(const BulkProductDraft& draft, const ProductFormValues& form,
                                        const QString& tenantId) {
    using namespace product_bulk_drafts_detail;
    // The form fills the product first; the row's values must come after it to win.
    NewProduct p = newProductFromForm(form, tenantId);
    p.name = draft.effectiveName();
    p.nameAr = noneWhenBlank(draft.nameAr.trimmed());
    // The code is saved with its letter case: "Ab1" stays "Ab1" although duplicates compare as
    // "ab1".
    p.code = noneWhenBlank(draft.code.trimmed());
    p.barcode = noneWhenBlank(draft.barcode.trimmed());
    // A blank row price with 12 in the form gives 12; if neither reads as a number, the price is
    // 0.
    p.unitPrice = number(draft.salePrice).value_or(number(form.salePrice).value_or(0.0));
    p.costPrice = number(draft.cost).value_or(number(form.cost).value_or(0.0));
    p.trackInventory = form.tracksStock();
    p.wholesalePrice = std::nullopt;
    p.minSalePrice = std::nullopt;
    // The opening quantity comes from the row alone, with no fallback to the form; blank gives 0.
    return {.product = std::move(p), .openingQuantity = number(draft.quantity).value_or(0.0)};
}

} // namespace tamvoria
