// The sale units and barcodes card of the product form.
#include "presentation/screens/products/product_units_section.h"

#include "core/business/unit_codes.h"
#include "core/localization/app_text.h"
#include "presentation/widgets/common/form_field.h"
#include "presentation/widgets/common/number_field_guard.h"
#include "presentation/widgets/common/screen_parts.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamvoria {

namespace product_units_section_detail {

// The names offered for a unit, as shops write them (not translated).
const QStringList& presetUnitNames() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. The names only fill the field; any other name can be typed.
    static const QStringList names = {QStringLiteral("كرتون"), QStringLiteral("علبة"), QStringLiteral("درزن"),
                                      QStringLiteral("باكيت"), QStringLiteral("شريط"), QStringLiteral("كيس"),
                                      QStringLiteral("طرد")};
    return names;
}

// The tooltip doubles as the accessible name, so a button given an empty tooltip has neither.
QToolButton* iconButton(AppIcon icon, const QString& tooltip, const QString& objectName, QWidget* parent,
                        const QColor& color) {
    auto* b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setIcon(AppIcons::icon(icon, 20, color));
    b->setIconSize(QSize(20, 20));
    b->setToolTip(tooltip);
    b->setAccessibleName(tooltip);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QPushButton* addButton(AppIcon icon, const QString& text, const QString& objectName, QWidget* parent) {
    auto* b = new QPushButton(AppIcons::icon(icon, 18, primaryColor(parent)), text, parent);
    b->setObjectName(objectName);
    b->setProperty("variant", QStringLiteral("text"));
    return b;
}

} // namespace product_units_section_detail

// Builds the fixed parts of the card and leaves two empty layouts, one for unit rows and one for
// extra barcodes. addUnitRow and addExtraBarcode fill them later, both for the buttons here and
// for setUnitsState, so a loaded row and a new one are built alike.
ProductUnitsSection::ProductUnitsSection(const QLocale& locale, QWidget* parent)
    : QFrame(parent), _locale(locale) {
    using namespace product_units_section_detail;
    setObjectName(QStringLiteral("productUnitsSection"));
    setProperty("card", true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(8);

    auto* title = new QHBoxLayout();
    title->addWidget(iconLabel(AppIcon::straighten, 20, primaryColor(this), this));
    title->addWidget(styledLabel(tr(QStringLiteral("الوحدات والباركود")), TextStyle::titleSmall, this));
    title->addStretch(1);
    layout->addLayout(title);
    auto* divider = new QFrame(this);
    divider->setProperty("divider", true);
    layout->addWidget(divider);

    _caption = styledLabel(QString(), TextStyle::bodySmall, this, mutedTextColor(this),
                           QStringLiteral("baseUnitCaption"));
    layout->addWidget(_caption);
    _rowsLayout = new QVBoxLayout();
    _rowsLayout->setSpacing(12);
    layout->addLayout(_rowsLayout);
    auto* addUnit = addButton(AppIcon::add, tr(QStringLiteral("إضافة وحدة (كرتون، علبة...)")),
                              QStringLiteral("addUnitButton"), this);
    // The lambda drops the checked flag that clicked carries and calls addUnitRow with its
    // default, empty texts.
    connect(addUnit, &QPushButton::clicked, this, [this] { addUnitRow(); });
    layout->addWidget(addUnit, 0, Qt::AlignLeading);

    auto* divider2 = new QFrame(this);
    divider2->setProperty("divider", true);
    layout->addWidget(divider2);
    layout->addWidget(
        styledLabel(tr(QStringLiteral("باركودات إضافية للوحدة الأساسية")), TextStyle::labelLarge, this));
    _barcodesLayout = new QVBoxLayout();
    _barcodesLayout->setSpacing(8);
    layout->addLayout(_barcodesLayout);
    auto* addBarcode = addButton(AppIcon::qrCode, tr(QStringLiteral("إضافة باركود")),
                                 QStringLiteral("addBarcodeButton"), this);
    connect(addBarcode, &QPushButton::clicked, this, [this] { addExtraBarcode(); });
    layout->addWidget(addBarcode, 0, Qt::AlignLeading);
    // Comes after the caption label is created, because setBaseUnit writes to it. No row exists
    // yet, so only the caption changes.
    setBaseUnit(_baseUnit);
}

QString ProductUnitsSection::tr(const QString& text) const {
    return AppText::of(_locale, text);
}

// Each removal and each addition goes through renumber, so rowsChanged is emitted many times
// during one call: loading two rows and one barcode into an empty card emits it three times. The
// kept barcodes are replaced last, after all those signals, so read the state once this has
// returned.
void ProductUnitsSection::setUnitsState(const ProductUnitsState& state) {
    while (!_rows.empty())
        removeRow(_rows.back().box);
    while (!_extraBarcodes.empty())
        removeExtraBarcode(_extraBarcodes.back().first);
    for (const UnitRowTexts& row : state.rows)
        addUnitRow(row);
    for (const QString& barcode : state.extraBarcodes)
        addExtraBarcode(barcode);
    _kept = state.keptBarcodes;
}

// Takes the texts exactly as they stand in the fields, blank rows included and in the order shown.
// Trimming, skipping and checking are left to collectProductUnits.
ProductUnitsState ProductUnitsSection::unitsState() const {
    ProductUnitsState state;
    for (const Row& row : _rows)
        state.rows.push_back({.name = row.name->text(),
                              .factor = row.factor->text(),
                              .price = row.price->text(),
                              .barcode = row.barcode->text()});
    for (const auto& [box, field] : _extraBarcodes)
        state.extraBarcodes << field->text();
    state.keptBarcodes = _kept;
    return state;
}

// Keeps the unit's code but shows its translated label. The rows are refreshed too, since the
// suffix of each factor field names the base unit.
void ProductUnitsSection::setBaseUnit(const QString& unitCode) {
    _baseUnit = unitCode;
    _caption->setText(tr(QStringLiteral("الوحدة الأساسية")) + QStringLiteral(": ") +
                      tr(unitLabelAr(unitCode)) + QStringLiteral(" — ") +
                      tr(QStringLiteral("المخزون والتكلفة يُحسبان بها")));
    for (const Row& row : _rows)
        refreshRow(row);
}

void ProductUnitsSection::setCurrency(const QString& code) {
    _currency = code;
    for (const Row& row : _rows)
        refreshRow(row);
}

// Keeps the price as typed text; it is read as a number only when unitRowPriceHint works out a
// hint.
void ProductUnitsSection::setSalePrice(const QString& salePriceText) {
    _salePrice = salePriceText;
    for (const Row& row : _rows)
        refreshRow(row);
}

// Brings one row in line with the base unit, currency and sale price last set, so each of their
// setters runs it over all rows. It changes only suffixes and the hint, never a price the user
// typed. A factor that gives no hint clears the old one.
void ProductUnitsSection::refreshRow(const Row& row) {
    row.factor->setSuffix(tr(unitLabelAr(_baseUnit)));
    row.price->setSuffix(_currency);
    const auto hint = unitRowPriceHint(_salePrice, row.factor->text());
    row.price->setHint(hint ? tr(QStringLiteral("تلقائي")) + QStringLiteral(": ") + *hint : QString());
}

// Everything in the row lives under one box widget. The box serves as the row's identity for
// removal and look-up, and deleting it deletes the row's fields and buttons with it.
void ProductUnitsSection::addUnitRow(const UnitRowTexts& texts) {
    using namespace product_units_section_detail;
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    Row row;
    row.box = box;
    row.name = new FormField(tr(QStringLiteral("اسم الوحدة")), QStringLiteral("unitName"), box);
    row.name->setHint(tr(QStringLiteral("كرتون")));
    auto* pick = iconButton(AppIcon::arrowDropDown, QString(), QStringLiteral("unitNamePresets"), box,
                            mutedTextColor(box));
    pick->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(pick);
    // The action captures the field pointer by value, because row is a local that is gone when the
    // menu is used. Passing the field as context ends the connection when the field is destroyed.
    for (const QString& name : presetUnitNames())
        menu->addAction(name, row.name, [field = row.name, name] { field->setText(name); });
    pick->setMenu(menu);
    row.name->addTrailingButton(pick);
    row.factor = new FormField(tr(QStringLiteral("يحتوي على")), QStringLiteral("unitFactor"), box);
    row.factor->setNumeric(true);
    row.price = new FormField(tr(QStringLiteral("سعر بيع الوحدة")), QStringLiteral("unitPrice"), box);
    row.price->setNumeric(true);
    row.barcode = new FormField(tr(QStringLiteral("باركود الوحدة")), QStringLiteral("unitBarcode"), box);
    NumberFieldGuard::takesCodes(row.barcode->lineEdit());
    auto* remove = iconButton(AppIcon::deleteOutline, tr(QStringLiteral("حذف الوحدة")),
                              QStringLiteral("unitDelete"), box, errorColor());
    // Captures the box and not an index, since positions shift when an earlier row is removed.
    connect(remove, &QToolButton::clicked, this, [this, box] { removeRow(box); });
    grid->addWidget(row.name, 0, 0);
    grid->addWidget(row.factor, 0, 1);
    grid->addWidget(remove, 0, 2, Qt::AlignBottom);
    grid->addWidget(row.price, 1, 0);
    grid->addWidget(row.barcode, 1, 1);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    row.name->setText(texts.name);
    row.factor->setText(texts.factor);
    row.price->setText(texts.price);
    row.barcode->setText(texts.barcode);
    // Finds the row again by its box: a pointer or reference into _rows would dangle once the
    // vector grows or an entry is erased. Each edit of the factor then updates the automatic price
    // hint.
    connect(row.factor, &FormField::textEdited, this, [this, box] {
        for (const Row& r : _rows)
            if (r.box == box)
                refreshRow(r);
    });
    // The row must be in _rows before renumber runs, or it would get no position name. refreshRow
    // gives it the suffixes and hint that the setters established before it existed.
    _rows.push_back(row);
    _rowsLayout->addWidget(box);
    refreshRow(row);
    renumber();
}

// The entry leaves _rows first, so unitsState no longer reads fields that are about to go.
// Deletion is deferred because the call usually comes from the clicked signal of a button inside
// this box, which must outlive its own handler. Hiding the box takes it off the card at once. With
// rows 0, 1 and 2, removing row 1 makes the last one row 1.
void ProductUnitsSection::removeRow(QWidget* box) {
    std::erase_if(_rows, [box](const Row& r) { return r.box == box; });
    box->hide();
    box->deleteLater();
    renumber();
}

// A lighter form of addUnitRow: the box and its single field are stored as a pair, with the box
// again as the identity. No refresh is needed, because nothing here depends on the base unit,
// currency or price.
void ProductUnitsSection::addExtraBarcode(const QString& barcode) {
    using namespace product_units_section_detail;
    auto* box = new QWidget(this);
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    auto* field = new FormField(tr(QStringLiteral("باركود")), QStringLiteral("extraBarcode"), box);
    field->setText(barcode);
    NumberFieldGuard::takesCodes(field->lineEdit());
    auto* remove = iconButton(AppIcon::deleteOutline, QString(), QStringLiteral("extraBarcodeDelete"), box,
                              errorColor());
    connect(remove, &QToolButton::clicked, this, [this, box] { removeExtraBarcode(box); });
    line->addWidget(field, 1);
    line->addWidget(remove, 0, Qt::AlignBottom);
    _extraBarcodes.emplace_back(box, field);
    _barcodesLayout->addWidget(box);
    renumber();
}

// Follows the same order as removeRow, and for the same reason: the delete button sits inside the
// box it removes.
void ProductUnitsSection::removeExtraBarcode(QWidget* box) {
    std::erase_if(_extraBarcodes, [box](const auto& entry) { return entry.first == box; });
    box->hide();
    box->deleteLater();
    renumber();
}

// Row widgets are named by their position, so tests and the accessibility tree find them.
void ProductUnitsSection::renumber() {
    // The name goes on the inner editor, not on the FormField around it. Vector order matches the
    // order on screen because both only ever append, so index 0 is the top row.
    for (size_t i = 0; i < _rows.size(); ++i) {
        const QString n = QString::number(i);
        _rows[i].name->editor()->setObjectName(QStringLiteral("unitName") + n);
        _rows[i].factor->editor()->setObjectName(QStringLiteral("unitFactor") + n);
        _rows[i].price->editor()->setObjectName(QStringLiteral("unitPrice") + n);
        _rows[i].barcode->editor()->setObjectName(QStringLiteral("unitBarcode") + n);
    }
    for (size_t i = 0; i < _extraBarcodes.size(); ++i)
        _extraBarcodes[i].second->editor()->setObjectName(QStringLiteral("extraBarcode") +
                                                          QString::number(i));
    // Emitted after all names are in place, so a listener that looks fields up by name finds the
    // new positions.
    emit rowsChanged();
}

} // namespace tamvoria
