// ProductUnitsSection: the card of the product form where a shop other than a
// pharmacy names the larger units a product sells in (a carton of 12), each
// with its own price and barcode, and the base unit's extra barcodes. It owns
// the rows it shows and the barcodes of units no row shows, which it keeps
// unseen and gives back with the rest.
#pragma once

#include "presentation/screens/products/product_units_state.h"

#include <QFrame>
#include <QLocale>

class QLabel;
class QVBoxLayout;

namespace tamvoria {

class FormField;

class ProductUnitsSection final : public QFrame {
    Q_OBJECT
  public:
    ProductUnitsSection(const QLocale& locale, QWidget* parent = nullptr);

    // Replaces every row and barcode (an existing product's, once loaded).
    void setUnitsState(const ProductUnitsState& state);
    ProductUnitsState unitsState() const;

    // What the captions, suffixes and price hints follow.
    void setBaseUnit(const QString& unitCode);
    void setCurrency(const QString& code);
    void setSalePrice(const QString& salePriceText);

    void addUnitRow(const UnitRowTexts& texts = {});
    void addExtraBarcode(const QString& barcode = {});
    int rowCount() const { return int(_rows.size()); }

  signals:
    // A row or a barcode came or went (the form's Tab order follows).
    void rowsChanged();

  private:
    struct Row {
        QWidget* box = nullptr;
        FormField* name = nullptr;
        FormField* factor = nullptr;
        FormField* price = nullptr;
        FormField* barcode = nullptr;
    };
    QString tr(const QString& text) const;
    void refreshRow(const Row& row);
    void removeRow(QWidget* box);
    void removeExtraBarcode(QWidget* box);
    void renumber();

    QLocale _locale;
    QString _baseUnit = QStringLiteral("piece");
    QString _currency;
    QString _salePrice;
    QLabel* _caption = nullptr;
    QVBoxLayout* _rowsLayout = nullptr;
    QVBoxLayout* _barcodesLayout = nullptr;
    std::vector<Row> _rows;
    std::vector<std::pair<QWidget*, FormField*>> _extraBarcodes;
    std::vector<ProductBarcodeInput> _kept;
};

} // namespace tamvoria
