// Saving the product form: the checks in their order (fields, name, company,
// units and barcodes, barcodes held by other items), then one write job on the
// database worker, then the screen closes or shows why it could not save.
#include "core/localization/app_text.h"
#include "core/ui_thread_future.h"
#include "core/utils/friendly_error.h"
#include "decimal_utils/decimal_parse.h"
#include "presentation/screens/products/product_form_screen.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/form_field.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/common/typed_record_watch.h"
#include "providers/providers.h"
#include "services/product_saving.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

namespace tamvoria {

namespace product_form_save_detail {

// The first barcode that another item holds, with that item's name.
struct BarcodeConflict {
    QString barcode;
    QString holder;
};

std::optional<BarcodeConflict> firstBarcodeHeldElsewhere(ProductRepository& products, const QString& tenantId,
                                                         const QStringList& barcodes,
                                                         const std::optional<QString>& editedId) {
    for (const QString& barcode : barcodes) {
        const auto match = products.findByBarcode(tenantId, barcode);
        if (match && (!editedId || match->product.id != *editedId))
            return BarcodeConflict{barcode, productDisplayName(match->product)};
    }
    return std::nullopt;
}

} // namespace product_form_save_detail

void ProductFormScreen::setSaving(bool saving) {
    _saving = saving;
    _saveButton->setVisible(!saving);
    _saveSpinner->setVisible(saving);
    _toolbarSave->setEnabled(!saving);
    _toolbarSave->setIcon(saving ? QIcon() : AppIcons::icon(AppIcon::save, 18, Qt::white));
    _toolbarSpinner->setVisible(saving);
    for (QPushButton* b : _bulkButtons)
        b->setEnabled(!saving);
}

void ProductFormScreen::save() {
    using namespace product_form_save_detail;
    if (_saving || _checking)
        return;
    bool valid = true;
    // Every money field and the expiry date: what the form cannot read refuses
    // the save, rather than being saved as 0 or left out; the first marked
    // field comes into view with the keyboard on it, so the refusal is seen.
    FormField* firstMarked = nullptr;
    for (FormField* f : {_salePrice, _cost, _wholesale, _minPrice, _dispensingPrice, _packPrice, _expiry}) {
        const bool fieldValid = f->validate();
        if (!fieldValid && !firstMarked)
            firstMarked = f;
        valid = fieldValid && valid;
    }
    if (!valid) {
        if (auto* scroll = findChild<QScrollArea*>(QStringLiteral("productFormScroll")))
            scroll->ensureWidgetVisible(firstMarked);
        firstMarked->lineEdit()->setFocus(Qt::OtherFocusReason);
        return;
    }
    const ProductFormValues v = values();
    if (v.name.trimmed().isEmpty() && v.nameAr.trimmed().isEmpty()) {
        message(tr(QStringLiteral("يجب إدخال الاسم بالعربي أو الإنجليزي على الأقل")));
        return;
    }
    const std::optional<QString> tenantId = _context.container.read(currentTenantIdProvider);
    if (!tenantId) {
        message(QStringLiteral("لا يوجد نشاط محدد حالياً."));
        return;
    }
    const auto collected = collectProductUnits(unitsState(), v.mainBarcode, v.baseUnit);
    if (const auto* refusal = std::get_if<FormRefusal>(&collected)) {
        message(tr(refusal->phrase) + refusal->appended);
        return;
    }
    const CollectedUnits units = std::get<CollectedUnits>(collected);

    QStringList barcodes;
    if (!v.mainBarcode.trimmed().isEmpty())
        barcodes << v.mainBarcode.trimmed();
    for (const ProductBarcodeInput& b : units.barcodes)
        barcodes << b.barcode;
    // The look-ups run on the worker; a second press meanwhile does nothing.
    _checking = true;
    auto db = holdValue(_context.container, databaseProvider);
    auto products = holdValue(_context.container, productRepositoryProvider);
    onUiThread(db->run([db, products, tenant = *tenantId, barcodes, id = _productId] {
        return db->readTransaction(
            [&] { return firstBarcodeHeldElsewhere(*products, tenant, barcodes, id); });
    })).then(this, [this, v, units, tenant = *tenantId](QFuture<std::optional<BarcodeConflict>> done) {
        _checking = false;
        std::optional<BarcodeConflict> conflict;
        try {
            conflict = done.result();
        } catch (const std::exception& e) {
            message(productSaveErrorMessage(friendlyError(e)), true);
            return;
        }
        if (conflict) {
            message(conflict->barcode + QStringLiteral(" ") + tr(QStringLiteral("مستخدم للصنف")) +
                    QStringLiteral(" ") + conflict->holder);
            return;
        }
        write(v, units, tenant);
    });
}

void ProductFormScreen::write(const ProductFormValues& v, const CollectedUnits& units,
                              const QString& tenantId) {
    setSaving(true);
    ProductSave request{.productId = _productId,
                        .tenantId = tenantId,
                        .units = units.units,
                        .barcodes = units.barcodes,
                        .preferredWarehouseId = v.warehouseId};
    if (isEdit()) {
        request.update = productUpdateFromForm(v, _loadedValues, costLocked());
    } else {
        request.product = newProductFromForm(v, tenantId);
        request.openingQuantity =
            v.tracksStock() ? tryParseDecimal(std::optional<QString>(v.stockQuantity)).value_or(0.0) : 0.0;
    }
    ProviderContainer& container = _context.container;
    auto db = holdValue(container, databaseProvider);
    auto products = holdValue(container, productRepositoryProvider);
    auto inventory = holdValue(container, inventoryRepositoryProvider);
    auto stock = holdValue(container, stockServiceProvider);
    // Lists and figures follow the write by themselves (watches and the data
    // revision), so nothing is invalidated here.
    onUiThread(db->run([db, products, inventory, stock, request] {
        return ProductSaving(*db, *products, *inventory, *stock).save(request);
    })).then(this, [this](QFuture<Product> done) {
        try {
            done.result();
        } catch (const std::exception& e) {
            setSaving(false);
            message(productSaveErrorMessage(friendlyError(e)), true);
            emit saveEnded(false);
            return;
        }
        setSaving(false);
        _watch->takeAsStored();
        emit saveEnded(true);
        close();
    });
}

} // namespace tamvoria
