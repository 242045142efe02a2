// The rows of the multi-row product entry as plain texts: which rows count,
// which hold readable numbers, the first code or barcode given twice (among
// the rows, then against the catalogue), and the new product each row makes
// with the rest of its attributes taken from the product form.
#pragma once

#include "presentation/screens/products/product_form_values.h"
#include "services/product_saving.h"

namespace tamvoria {

struct BulkProductDraft {
    QString name{};
    QString nameAr{};
    QString code{};
    QString barcode{};
    QString salePrice{};
    QString cost{};
    QString quantity{};

    QString effectiveName() const { return name.trimmed(); }
    // Codes compare trimmed and in lower case; none when blank.
    std::optional<QString> normalizedCode() const;
    // Barcodes compare trimmed, letter case kept; none when blank.
    std::optional<QString> normalizedBarcode() const;
    bool hasAnyValue() const;
    // A name, and every number given reads as one (the quantity only when it counts).
    bool hasValidNumbers(bool quantityCounts) const;
};

// A row to save with the number it shows (its position, from 1).
struct NumberedDraft {
    int row = 0;
    BulkProductDraft draft{};
};

// The first code, then barcode, seen in an earlier row, in row order.
std::optional<QString> findDraftDuplicateWithinRows(const std::vector<NumberedDraft>& rows);
// The first row whose code, then barcode, an item of the catalogue (in its
// order, inactive items included) already has; only main barcodes count.
std::optional<QString> findDraftDuplicateInCatalogue(const std::vector<NumberedDraft>& rows,
                                                     const std::vector<Product>& catalogue);

// The product a row makes: its own texts and numbers, the form's for the rest
// (a blank price or cost takes the form's); no wholesale or minimum price.
NewProductWithStock newProductFromDraft(const BulkProductDraft& draft, const ProductFormValues& form,
                                        const QString& tenantId);

} // namespace tamvoria
