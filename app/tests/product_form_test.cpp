// The product form over a scratch company with the real services: what a save
// writes for each business type (product, units, barcodes, stock item,
// opening movement and entry), that a failed save writes nothing and a second
// save makes one product, the units of a stored product loaded and saved back
// with the barcodes no row shows, edits that empty a field, the checks before
// writing, the cost lock and the two layouts.
#include "product_screens_test_support.h"
#include "repositories/inventory_repository.h"
#include "repositories/product_repository.h"
#include "services/fiscal_period_service.h"
#include "services/stock_service.h"
#include "tables/accounts.h"
#include "date_format/typed_date.h"
#include "presentation/widgets/common/form_field.h"
#include "scanner_keys.h"

#include <QRegularExpression>
#include <QToolButton>

namespace tamvoria::test {
namespace product_form_tests {

// Fixture with shortcuts past the form: it seeds products through the repository and the stock
// service, reads the resulting accounting lines straight from the database, and can close the
// month in which the tests take place.
class ProductFormTest : public ProductScreensTest {
  protected:
    ProductRepository& products() { return c().read(productRepositoryProvider); }
    // The product is created without stock and the quantity follows through the stock service, as
    // an opening. The sale price is fixed at 12.0, which tests that load the product rely on.
    Product stored(const QString& name, double stock = 0, double cost = 2.0) {
        const Product p = products().createProduct(
            {.name = name, .tenantId = QStringLiteral("t1"), .costPrice = cost, .unitPrice = 12.0});
        // A quantity of zero or less records nothing, so a caller that needs negative stock has to
        // set it afterwards.
        if (stock > 0)
            c().read(stockServiceProvider).recordOpeningStock(p, stock, cost);
        // Read again because p was taken before the opening stock was recorded and would still
        // show the old quantity.
        return *products().getProduct(p.id);
    }
    // (account code, debit, credit) of the company's inventory entries, in order.
    std::vector<std::tuple<QString, double, double>> inventoryLines() {
        // Only lines of the journal with code IJ are returned. They are sorted by transaction
        // number and then by line order, so a test can compare the whole list, sequence included.
        std::vector<std::tuple<QString, double, double>> out;
        for (const auto& r : database().select(QStringLiteral(
                 "SELECT a.code, l.debit, l.credit FROM transaction_lines l JOIN accounts a ON a.id = "
                 "l.account_id "
                 "JOIN transactions t ON t.id = l.transaction_id JOIN journals j ON j.id = t.journal_id "
                 "WHERE j.code = 'IJ' ORDER BY t.transaction_number, l.line_order")))
            out.emplace_back(r.at(0).toText(), r.at(1).toReal(), r.at(2).toReal());
        return out;
    }
    // The company's today is 1 March 2025, so a closed March makes an entry dated today fail. The
    // end is given as 23:59 on the 31st so that the last day belongs to the period as well.
    void closeMarch() {
        auto& periods = c().read(fiscalPeriodServiceProvider);
        const auto period = periods.createPeriod({.tenantId = QStringLiteral("t1"),
                                                  .name = QStringLiteral("March"),
                                                  .startDate = at(2025, 3, 1),
                                                  .endDate = at(2025, 3, 31, 23, 59)});
        periods.closePeriod(period.id);
    }
};

TEST_F(ProductFormTest, ASupermarketProductIsSavedWithItsUnitsBarcodesStockItemAndOpeningEntry) {
    ProductFormScreen* form = openForm(QStringLiteral("/products/new"), BusinessType::supermarket);
    ASSERT_TRUE(form);
    datePicker.dateAnswers.push_back(QDate(2026, 5, 1));
    type(QStringLiteral("productName"), QStringLiteral("Milk"));
    type(QStringLiteral("productNameAr"), QStringLiteral("حليب"));
    type(QStringLiteral("salePrice"), QStringLiteral("2.5"));
    type(QStringLiteral("costPrice"), QStringLiteral("2"));
    type(QStringLiteral("stockQuantity"), QStringLiteral("5"));
    type(QStringLiteral("mainBarcode"), QStringLiteral("M-1"));
    type(QStringLiteral("extraField1"), QStringLiteral("1 كغ"));
    click(QStringLiteral("expiryDateButton"));
    ASSERT_EQ(datePicker.dateRequests.size(), 1u);
    // A year from the company's today, within ten years ahead.
    EXPECT_EQ(datePicker.dateRequests[0].initial, QDate(2026, 3, 1));
    // The limits are counted in days of 365 to the year from 1 March 2025. Going back 365 days
    // gives 1 March 2024. Going forward 3650 days gives 27 February 2035, two days short of the
    // anniversary because of the leap days in 2028 and 2032.
    EXPECT_EQ(datePicker.dateRequests[0].first, QDate(2024, 3, 1));
    EXPECT_EQ(datePicker.dateRequests[0].last, QDate(2035, 2, 27));
    // In the form of every other date, Western digits in the Arabic form too.
    EXPECT_EQ(named<QLineEdit>(QStringLiteral("expiryDate"))->text(), QStringLiteral("2026/05/01"));
    click(QStringLiteral("addUnitButton"));
    type(QStringLiteral("unitName0"), QStringLiteral("كرتون"));
    type(QStringLiteral("unitFactor0"), QStringLiteral("12"));
    // The unit's price follows the sale price until it is typed.
    EXPECT_EQ(named<QLineEdit>(QStringLiteral("unitPrice0"))->placeholderText(),
              QStringLiteral("تلقائي: 30"));
    type(QStringLiteral("unitBarcode0"), QStringLiteral("M-12"));
    click(QStringLiteral("addBarcodeButton"));
    type(QStringLiteral("extraBarcode0"), QStringLiteral("M-2"));
    ASSERT_TRUE(saveForm(form));

    const auto milk = productNamed(QStringLiteral("Milk"));
    ASSERT_TRUE(milk);
    EXPECT_EQ(milk->nameAr, QStringLiteral("حليب"));
    // No code was typed, so this one was given to the product by the save.
    EXPECT_EQ(milk->code, QStringLiteral("PRD0001"));
    EXPECT_EQ(milk->unitPrice, 2.5);
    EXPECT_EQ(milk->costPrice, 2.0);
    EXPECT_EQ(milk->stockQuantity, 5.0);
    EXPECT_EQ(milk->barcode, QStringLiteral("M-1"));
    EXPECT_EQ(milk->extraField1, QStringLiteral("1 كغ"));
    // Only a day is chosen, and it is stored as midnight at the start of that day.
    EXPECT_EQ(milk->expiryDate, QDateTime(QDate(2026, 5, 1), QTime(0, 0)));
    EXPECT_EQ(milk->currency, QStringLiteral("SDG"));
    const auto units = products().getUnits(milk->id);
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0].unitName, QStringLiteral("كرتون"));
    EXPECT_EQ(units[0].factor, 12.0);
    // The 30 shown in the form was only a placeholder. Storing none keeps the price automatic;
    // storing 30 would fix it even when the sale price changes.
    EXPECT_EQ(units[0].salePrice, std::nullopt);
    QStringList barcodes;
    // Each barcode is written as code/unit, with "-" where it belongs to no unit, and the list is
    // sorted so that the order of the rows does not matter. M-1 is absent because the main barcode
    // is held by the product itself.
    for (const ProductBarcode& b : products().getBarcodes(milk->id))
        barcodes << b.barcode + u'/' + b.unitName.value_or(QStringLiteral("-"));
    barcodes.sort();
    EXPECT_EQ(barcodes, (QStringList{QStringLiteral("M-12/كرتون"), QStringLiteral("M-2/-")}));
    const auto item = c().read(inventoryRepositoryProvider).getItem(milk->id);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->quantity, 5.0);
    EXPECT_EQ(count(QStringLiteral("inventory_movements WHERE reason = 'opening' AND quantity = 5")), 1);
    // 5 pieces at a cost of 2 are worth 10, debited to 1400 and credited to 3900. Comparing the
    // complete list also shows that the save posted one entry and not two.
    EXPECT_EQ(inventoryLines(),
              (std::vector<std::tuple<QString, double, double>>{{"1400", 10.0, 0.0}, {"3900", 0.0, 10.0}}));
    // Back on the list the form came from.
    EXPECT_EQ(window->router().location(), QStringLiteral("/products"));
}

TEST_F(ProductFormTest, EachBusinessTypeShowsItsOwnFieldsAndStoresThemInTheirColumns) {
    // One row for each business type: the type-specific fields it shows, the caption of its base
    // unit, and whether it uses the pharmacy's packaging fields in place of the list of sale
    // units.
    const struct {
        BusinessType type;
        std::vector<QString> shownFields;
        QString baseUnitLabel;
        bool packaging;
    } cases[] = {
        {BusinessType::general, {}, QStringLiteral("الوحدة"), false},
        {BusinessType::restaurant, {}, QStringLiteral("الوحدة"), false},
        {BusinessType::pharmacy,
         {QStringLiteral("expiryDate"), QStringLiteral("batchNumber"), QStringLiteral("extraField1")},
         QStringLiteral("وحدة المخزون الأساسية"),
         true},
        {BusinessType::supermarket,
         {QStringLiteral("expiryDate"), QStringLiteral("extraField1")},
         QStringLiteral("الوحدة"),
         false},
        {BusinessType::clothing,
         {QStringLiteral("extraField1"), QStringLiteral("extraField2")},
         QStringLiteral("الوحدة"),
         false},
        {BusinessType::autoParts,
         {QStringLiteral("extraField1"), QStringLiteral("extraField2")},
         QStringLiteral("الوحدة"),
         false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(int(k.type));
        ProductFormScreen* form = openForm(QStringLiteral("/products/new"), k.type);
        ASSERT_TRUE(form);
        for (const QString& name : {QStringLiteral("expiryDate"), QStringLiteral("batchNumber"),
                                    QStringLiteral("extraField1"), QStringLiteral("extraField2")}) {
            // All four fields are checked for each type, so a field that appears where it does not
            // belong fails just like one that is missing.
            const bool expected =
                std::find(k.shownFields.begin(), k.shownFields.end(), name) != k.shownFields.end();
            EXPECT_EQ(shown(name), expected) << name.toStdString();
        }
        EXPECT_EQ(named<QLabel>(QStringLiteral("baseUnitDropdownLabel"))->text(), k.baseUnitLabel);
        // The packaging fields and the units section exclude each other: a type shows one or the
        // other, never both.
        EXPECT_EQ(shown(QStringLiteral("dispensingUnitDropdown")), k.packaging);
        EXPECT_EQ(shown(QStringLiteral("productUnitsSection")), !k.packaging);

        // What the type shows is what it stores, in its column.
        const QString name = QStringLiteral("Item %1").arg(int(k.type));
        type(QStringLiteral("productName"), name);
        // The expiry date is left out because the filler text is not a date and the field would
        // refuse it.
        for (const QString& field : k.shownFields)
            if (field != QStringLiteral("expiryDate"))
                type(field, field + QStringLiteral(" value"));
        type(QStringLiteral("stockQuantity"), QStringLiteral("3"));
        type(QStringLiteral("costPrice"), QStringLiteral("2"));
        ASSERT_TRUE(saveForm(form));
        const auto saved = productNamed(name);
        ASSERT_TRUE(saved);
        // Tells whether this type shows the field, which decides below between an expected text
        // and an expected null.
        const auto has = [&](const char* f) {
            return std::find(k.shownFields.begin(), k.shownFields.end(), QString::fromLatin1(f)) !=
                   k.shownFields.end();
        };
        // A field the type does not show must be stored as null, not as an empty text; comparing
        // with an optional tells the two apart.
        EXPECT_EQ(saved->batchNumber,
                  has("batchNumber") ? std::optional(QStringLiteral("batchNumber value")) : std::nullopt);
        EXPECT_EQ(saved->extraField1,
                  has("extraField1") ? std::optional(QStringLiteral("extraField1 value")) : std::nullopt);
        EXPECT_EQ(saved->extraField2,
                  has("extraField2") ? std::optional(QStringLiteral("extraField2 value")) : std::nullopt);
        EXPECT_EQ(saved->stockQuantity, 3.0);
        // The stock item carries the same id as its product, so the product's id is enough to find
        // it.
        EXPECT_EQ(count(QStringLiteral("inventory_items WHERE id = ?"), {saved->id}), 1);
        // The window is closed before the next type opens its own, so that lookups by object name
        // cannot meet widgets of the former form.
        window.reset();
        settle();
    }
}

TEST_F(ProductFormTest, APharmacyProductKeepsItsPackagingBatchAndDosageForm) {
    ProductFormScreen* form = openForm(QStringLiteral("/products/new"), BusinessType::pharmacy);
    ASSERT_TRUE(form);
    auto* base = named<QComboBox>(QStringLiteral("baseUnitDropdown"));
    // The seven presets and the new item's "piece", which is no pharmacy preset.
    ASSERT_EQ(base->count(), 8);
    // The entry that is no preset comes after the seven presets, which places it at index 7.
    EXPECT_EQ(base->itemData(7).toString(), QStringLiteral("piece"));
    EXPECT_EQ(base->currentData().toString(), QStringLiteral("piece"));
    // Shown by its name, never its code.
    EXPECT_EQ(base->itemText(7), QStringLiteral("حبة"));
    EXPECT_EQ(named<QLabel>(QStringLiteral("dispensingFactorLabel"))->text(),
              QStringLiteral("عدد حبة في وحدة الصرف"));
    choose(QStringLiteral("baseUnitDropdown"), QStringLiteral("tablet"));
    // The caption does not change although the unit did: in a pharmacy "tablet" and "piece" have
    // the same Arabic name. The stored unit is therefore checked by its code after the save.
    EXPECT_EQ(named<QLabel>(QStringLiteral("dispensingFactorLabel"))->text(),
              QStringLiteral("عدد حبة في وحدة الصرف"));
    EXPECT_EQ(named<QLabel>(QStringLiteral("packFactorLabel"))->text(), QStringLiteral("عدد حبة في العبوة"));
    choose(QStringLiteral("dispensingUnitDropdown"), QStringLiteral("strip"));
    type(QStringLiteral("dispensingFactor"), QStringLiteral("10"));
    // An Arabic-Indic five, which has to be stored as the number 5.
    type(QStringLiteral("dispensingPrice"), QStringLiteral("٥"));
    choose(QStringLiteral("packUnitDropdown"), QStringLiteral("box"));
    type(QStringLiteral("packFactor"), QStringLiteral("30"));
    type(QStringLiteral("productNameAr"), QStringLiteral("بنادول"));
    type(QStringLiteral("batchNumber"), QStringLiteral("B2026-001"));
    type(QStringLiteral("extraField1"), QStringLiteral("أقراص"));
    type(QStringLiteral("salePrice"), QStringLiteral("0.6"));
    ASSERT_TRUE(saveForm(form));

    // Only the Arabic name was typed, so finding the product under it already shows that the save
    // filled the main name from it.
    const auto p = productNamed(QStringLiteral("بنادول"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->nameAr, QStringLiteral("بنادول")); // the Arabic name stands for the missing English one
    EXPECT_EQ(p->unit, QStringLiteral("tablet"));
    EXPECT_EQ(p->dispensingUnit, QStringLiteral("strip"));
    EXPECT_EQ(p->dispensingUnitFactor, 10.0);
    EXPECT_EQ(p->dispensingUnitPrice, 5.0);
    EXPECT_EQ(p->packUnit, QStringLiteral("box"));
    EXPECT_EQ(p->packUnitFactor, 30.0);
    // The pack has a unit and a factor but no typed price, and the missing price stays null
    // instead of becoming 0 or a calculated amount.
    EXPECT_EQ(p->packUnitPrice, std::nullopt);
    EXPECT_EQ(p->batchNumber, QStringLiteral("B2026-001"));
    EXPECT_EQ(p->extraField1, QStringLiteral("أقراص"));
    EXPECT_EQ(p->stockQuantity, 0.0);
    // No quantity was typed, so there is nothing to open: no movement is written, although the
    // stock item below is.
    EXPECT_EQ(count(QStringLiteral("inventory_movements")), 0);
    EXPECT_TRUE(c().read(inventoryRepositoryProvider).getItem(p->id)); // tracked: its item exists
}

TEST_F(ProductFormTest, AFailedSaveWritesNothingKeepsTheInputAndASecondSaveMakesOneProduct) {
    closeMarch(); // the opening entry, the last write of the save, is refused
    ProductFormScreen* form = openForm();
    ASSERT_TRUE(form);
    type(QStringLiteral("productName"), QStringLiteral("Rice"));
    type(QStringLiteral("costPrice"), QStringLiteral("2"));
    type(QStringLiteral("stockQuantity"), QStringLiteral("5"));
    click(QStringLiteral("addUnitButton"));
    type(QStringLiteral("unitName0"), QStringLiteral("كيس"));
    type(QStringLiteral("unitFactor0"), QStringLiteral("10"));
    type(QStringLiteral("unitBarcode0"), QStringLiteral("R-10"));
    // The quantity and cost typed above matter here: with no stock there would be no opening
    // entry, and the closed period would have nothing to refuse.
    EXPECT_FALSE(saveForm(form));
    EXPECT_EQ(snackText(), QStringLiteral("تعذر حفظ الصنف. يرجى مراجعة البيانات والمحاولة مرة أخرى."));
    EXPECT_EQ(SnackBar::current(window.get())->tone(), MessageTone::error);
    // The tables written before the refused entry must be empty too, which holds only if the whole
    // save is undone as one. A product left behind would make the second attempt collide with it
    // or create a duplicate.
    for (const char* table : {"products", "product_units", "product_barcodes", "inventory_items",
                              "inventory_movements", "transactions"})
        EXPECT_EQ(count(QString::fromLatin1(table)), 0) << table;
    // If the form still counted as saving after a failure, the second attempt below could not be
    // relied on to start.
    EXPECT_FALSE(form->isSaving());
    EXPECT_EQ(fieldText(QStringLiteral("unitBarcode0")), QStringLiteral("R-10"));

    // The period is reopened directly in the table, and the same form is then saved again without
    // typing anything anew.
    database().execute(QStringLiteral("UPDATE fiscal_periods SET status = 'open'"));
    ASSERT_TRUE(saveForm(form));
    EXPECT_EQ(count(QStringLiteral("products")), 1);
    EXPECT_EQ(productNamed(QStringLiteral("Rice"))->stockQuantity, 5.0);
}

TEST_F(ProductFormTest, StoredUnitsAreShownAndSavedBackWithTheBarcodesNoRowShows) {
    const Product p = stored(QStringLiteral("Soap"));
    products().updateProduct(p.id, {.barcode = QStringLiteral("MAIN")});
    // A unit row has room for one barcode, but the carton has two. A goes into the row and B has
    // no field at all, while C and D, which name no unit, belong to the separate list of extra
    // barcodes.
    products().saveUnitsAndBarcodes(*products().getProduct(p.id),
                                    {{.barcode = QStringLiteral("A"), .unitName = QStringLiteral("carton")},
                                     {.barcode = QStringLiteral("B"), .unitName = QStringLiteral("carton")},
                                     {.barcode = QStringLiteral("C")},
                                     {.barcode = QStringLiteral("D")}},
                                    {{.unitName = QStringLiteral("carton"), .factor = 12, .salePrice = 30.0},
                                     {.unitName = QStringLiteral("box"), .factor = 6}});
    ProductFormScreen* form = openForm(QStringLiteral("/products/") + p.id + QStringLiteral("/edit"));
    ASSERT_TRUE(form);
    const ProductUnitsState state = form->unitsState();
    // The factor reads "12" without decimals and the price "30.00" with those of the currency. The
    // box has neither a price nor a barcode, so both of its texts are empty.
    EXPECT_EQ(state.rows,
              (std::vector<UnitRowTexts>{
                  {QStringLiteral("carton"), QStringLiteral("12"), QStringLiteral("30.00"),
                   QStringLiteral("A")},
                  {QStringLiteral("box"), QStringLiteral("6"), QString(), QString()}}));
    EXPECT_EQ(state.extraBarcodes, (QStringList{QStringLiteral("C"), QStringLiteral("D")}));
    // B is carried along in the form's state, because a save built only from the visible fields
    // would lose it.
    ASSERT_EQ(state.keptBarcodes.size(), 1u);
    EXPECT_EQ(state.keptBarcodes[0].barcode, QStringLiteral("B"));
    EXPECT_EQ(fieldText(QStringLiteral("salePrice")), QStringLiteral("12.00"));
    EXPECT_EQ(fieldText(QStringLiteral("unitFactor0")), QStringLiteral("12"));

    // Row 1 is the box. Changing its price makes this a real edit of the units, not just a save of
    // what was loaded.
    type(QStringLiteral("unitPrice1"), QStringLiteral("15"));
    ASSERT_TRUE(saveForm(form));
    QStringList barcodes;
    for (const ProductBarcode& b : products().getBarcodes(p.id))
        barcodes << b.barcode + u'/' + b.unitName.value_or(QStringLiteral("-"));
    barcodes.sort();
    // B is back under the carton although no field showed it, and C and D still belong to no unit.
    EXPECT_EQ(barcodes, (QStringList{QStringLiteral("A/carton"), QStringLiteral("B/carton"),
                                     QStringLiteral("C/-"), QStringLiteral("D/-")}));
    EXPECT_EQ(products().getUnits(p.id)[1].salePrice, 15.0);
    EXPECT_EQ(products().getProduct(p.id)->barcode, QStringLiteral("MAIN"));
}

TEST_F(ProductFormTest, AnEditStoresAnEmptiedDescriptionAndAnUnsetAccountAsNone) {
    auto& accounts = c().read(accountRepositoryProvider);
    const Account sales = accounts.createAccount({.accountTypeId = 4,
                                                  .code = QStringLiteral("4100"),
                                                  .nameEn = QStringLiteral("Sales"),
                                                  .tenantId = QStringLiteral("t1")});
    const Product p = stored(QStringLiteral("Tea"));
    // Description, reorder level and revenue account are emptied below; the notes are left alone,
    // to show that an edit clears only what was cleared in the form.
    products().updateProduct(p.id, {.description = QStringLiteral("Green"),
                                    .notes = QStringLiteral("Top shelf"),
                                    .reorderLevel = 4.0,
                                    .revenueAccountId = sales.id});
    ProductFormScreen* form = openForm(QStringLiteral("/products/") + p.id + QStringLiteral("/edit"));
    ASSERT_TRUE(form);
    EXPECT_EQ(named<QComboBox>(QStringLiteral("revenueAccountDropdown"))->currentData().toString(), sales.id);
    type(QStringLiteral("productDescription"), QString());
    type(QStringLiteral("reorderLevel"), QString());
    // The entry whose data is an empty text stands for no account.
    choose(QStringLiteral("revenueAccountDropdown"), QString());
    ASSERT_TRUE(saveForm(form));
    const Product saved = *products().getProduct(p.id);
    // Emptied fields have to come back as null. An empty description, or a reorder level of 0,
    // would be a value of its own and fail here.
    EXPECT_EQ(saved.description, std::nullopt);
    EXPECT_EQ(saved.reorderLevel, std::nullopt);
    EXPECT_EQ(saved.revenueAccountId, std::nullopt);
    EXPECT_EQ(saved.notes, QStringLiteral("Top shelf")); // untouched
}

TEST_F(ProductFormTest, TheCostFollowsTheStockAndTheTrackingSwitch) {
    // The cost is locked only while there is stock: 5 locks it, while 0 and -1 leave it open to
    // typing.
    const struct {
        double stock;
        bool locked;
    } cases[] = {{5, true}, {0, false}, {-1, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.stock);
        const Product p = stored(QStringLiteral("Item %1").arg(k.stock), k.stock > 0 ? k.stock : 0);
        // Negative stock cannot come from the opening step, which is skipped for it, so the
        // product starts at 0 and the quantity is then set directly.
        if (k.stock < 0)
            products().updateStockQuantity(p.id, k.stock);
        ProductFormScreen* form = openForm(QStringLiteral("/products/") + p.id + QStringLiteral("/edit"));
        ASSERT_TRUE(form);
        auto* cost = named<QLineEdit>(QStringLiteral("costPrice"));
        EXPECT_EQ(cost->isReadOnly(), k.locked);
        // The caption follows the lock: a locked cost is named as an average, an open one as a
        // cost price to be typed.
        EXPECT_EQ(named<QLabel>(QStringLiteral("costPriceLabel"))->text(),
                  k.locked ? QStringLiteral("متوسط التكلفة") : QStringLiteral("سعر التكلفة"));
        if (k.locked) {
            click(QStringLiteral("trackInventorySwitch")); // tracking off unlocks at once
            EXPECT_FALSE(cost->isReadOnly());
            click(QStringLiteral("trackInventorySwitch"));
            type(QStringLiteral("stockQuantity"), QStringLiteral("99")); // read-only: nothing typed
            ASSERT_TRUE(saveForm(form));
            // The 99 never reached the field, so the quantity is still 5 and the cost still 2.0
            // after the save.
            EXPECT_EQ(products().getProduct(p.id)->stockQuantity, 5.0);
            EXPECT_EQ(products().getProduct(p.id)->costPrice, 2.0);
        }
        window.reset();
        settle();
    }
}

// A stored product's numbers read as a person would type them: money at its
// currency's decimals without grouping, counts and rates without a ".0"; a
// price finer than the currency keeps its digits, so a save leaves it as it was.
TEST_F(ProductFormTest, StoredNumbersReadAsAPersonWouldTypeThem) {
    // KWD shows three decimals and SDG two: 1250.75 reads "1250.750" in one and "1250.75" in the
    // other. An amount with more digits than its currency has is not rounded, so 0.1234 in KWD and
    // 1.005 in SDG appear in full.
    const struct Case {
        const char* currency;
        double price, cost, stock, tax, wholesale;
        const char16_t *priceText, *costText, *stockText, *taxText, *wholesaleText;
    } cases[] = {
        {"KWD", 1250.75, 1000, 1, 0, 12, u"1250.750", u"1000.000", u"1", u"0", u"12.000"},
        {"SDG", 1250.75, 1000, 1, 0, 12, u"1250.75", u"1000.00", u"1", u"0", u"12.00"},
        {"KWD", 0.1234, 0.125, 2.5, 5, 0.5, u"0.1234", u"0.125", u"2.5", u"5", u"0.500"},
        {"SDG", 3, 2.5, 12, 2.5, 1.005, u"3.00", u"2.50", u"12", u"2.5", u"1.005"},
    };
    for (const Case& k : cases) {
        // Currency and price together name the row, since each currency occurs twice.
        SCOPED_TRACE(std::string(k.currency) + " " + std::to_string(k.price));
        const Product made = products().createProduct({.currency = QString::fromLatin1(k.currency),
                                                       .name = QStringLiteral("Item"),
                                                       .tenantId = QStringLiteral("t1"),
                                                       .costPrice = k.cost,
                                                       .taxRate = k.tax,
                                                       .unitPrice = k.price,
                                                       .wholesalePrice = k.wholesale});
        c().read(stockServiceProvider).recordOpeningStock(made, k.stock, k.cost);
        // Read again after the opening stock, so the form's texts are compared with the product as
        // it is now stored.
        const Product p = *products().getProduct(made.id);
        ProductFormScreen* form = openForm(QStringLiteral("/products/") + p.id + QStringLiteral("/edit"));
        ASSERT_TRUE(form);
        EXPECT_EQ(fieldText(QStringLiteral("salePrice")), QString::fromUtf16(k.priceText));
        EXPECT_EQ(fieldText(QStringLiteral("costPrice")), QString::fromUtf16(k.costText));
        EXPECT_EQ(fieldText(QStringLiteral("stockQuantity")), QString::fromUtf16(k.stockText));
        EXPECT_EQ(fieldText(QStringLiteral("taxRate")), QString::fromUtf16(k.taxText));
        EXPECT_EQ(fieldText(QStringLiteral("wholesalePrice")), QString::fromUtf16(k.wholesaleText));
        // Saved untouched, every number is stored as it was.
        ASSERT_TRUE(saveForm(form));
        const Product saved = *products().getProduct(p.id);
        // The comparison is exact, without a tolerance. If 0.1234 had been shown as "0.123", an
        // untouched save would have stored 0.123 and changed the price.
        EXPECT_EQ(saved.unitPrice, k.price);
        EXPECT_EQ(saved.wholesalePrice, k.wholesale);
        EXPECT_EQ(saved.taxRate, k.tax);
        window.reset();
        settle();
    }
}

TEST_F(ProductFormTest, ChecksBeforeWritingStopTheSaveWithTheirMessage) {
    // This product holds the barcode that is refused later, and it is the one row a refused save
    // must leave in the products table.
    const Product other = stored(QStringLiteral("Other"));
    products().updateProduct(other.id, {.barcode = QStringLiteral("TAKEN"), .nameAr = QStringLiteral("آخر")});
    ProductFormScreen* form = openForm();
    ASSERT_TRUE(form);
    // The message can appear some time after save() returns, so it is waited for up to two
    // seconds. The count of 1 then shows that nothing was written besides the product from the
    // setup.
    const auto refused = [&](const QString& expected) {
        EXPECT_TRUE(waitUntil([&] { return snackText() == expected; }, 2000)) << snackText().toStdString();
        EXPECT_EQ(count(QStringLiteral("products")), 1);
    };
    // The name is still missing during the checks of the price fields, so their notes must appear
    // even though the form would be refused for the name as well.
    type(QStringLiteral("salePrice"), QString());
    form->save();
    EXPECT_EQ(named<QLabel>(QStringLiteral("salePriceNote"))->text(), QStringLiteral("مطلوب"));
    type(QStringLiteral("salePrice"), QStringLiteral("3"));
    type(QStringLiteral("wholesalePrice"), QStringLiteral("٣"));
    form->save();
    EXPECT_EQ(named<QLabel>(QStringLiteral("wholesalePriceNote"))->text(), QStringLiteral("رقم غير صالح"));
    type(QStringLiteral("wholesalePrice"), QString());
    // Money takes no exponent and nothing beyond a trillion, in every price field
    // (an exponent cannot be typed there; it is put in as a text set from elsewhere).
    for (const auto& [field, typed] : std::initializer_list<std::pair<const char*, const char*>>{
             {"salePrice", "1e308"}, {"wholesalePrice", "2E3"},
             {"minSalePrice", "1000000000001"}}) {
        SCOPED_TRACE(field);
        const QString name = QString::fromLatin1(field);
        named<QLineEdit>(name)->setText(QString::fromLatin1(typed));
        form->save();
        // The message of a field is shown in a label named after the field with "Note" added.
        EXPECT_EQ(named<QLabel>(name + QStringLiteral("Note"))->text(), QStringLiteral("رقم غير صالح"));
        EXPECT_EQ(count(QStringLiteral("products")), 1);
        // Each field is repaired before the next one is tried. The sale price is required and gets
        // 3 again; the other two may be empty.
        type(name, name == QStringLiteral("salePrice") ? QStringLiteral("3") : QString());
    }

    form->save();
    refused(QStringLiteral("يجب إدخال الاسم بالعربي أو الإنجليزي على الأقل"));
    type(QStringLiteral("productName"), QStringLiteral("Cola"));
    click(QStringLiteral("addUnitButton"));
    // A sale unit may repeat neither the code nor the displayed name of the base unit, so "piece"
    // and its Arabic name are both refused, each quoted as it was typed.
    for (const QString& duplicate : {QStringLiteral("piece"), QStringLiteral("حبة")}) {
        type(QStringLiteral("unitName0"), duplicate);
        type(QStringLiteral("unitFactor0"), QStringLiteral("6"));
        form->save();
        refused(QStringLiteral("الوحدة مكررة: ") + duplicate);
    }
    type(QStringLiteral("unitName0"), QStringLiteral("كرتون"));
    // The name is valid now, so the refusal comes from the factor: a carton of 0 pieces cannot be
    // converted to the base unit.
    type(QStringLiteral("unitFactor0"), QStringLiteral("0"));
    form->save();
    refused(QStringLiteral("أدخل عدد الوحدات الأساسية في كرتون"));
    type(QStringLiteral("unitFactor0"), QStringLiteral("6"));
    type(QStringLiteral("mainBarcode"), QStringLiteral("C-1"));
    click(QStringLiteral("addBarcodeButton"));
    // The same code as the main barcode typed just above; this duplicate lies within the form
    // itself, without any other product involved.
    type(QStringLiteral("extraBarcode0"), QStringLiteral("C-1"));
    form->save();
    refused(QStringLiteral("الباركود مكرر: C-1"));
    // This barcode is the main one of the other product, so a product's extra barcodes are checked
    // against the main barcodes of others. The message names its holder by the Arabic name.
    type(QStringLiteral("extraBarcode0"), QStringLiteral("TAKEN"));
    form->save();
    refused(QStringLiteral("TAKEN مستخدم للصنف آخر"));
    type(QStringLiteral("extraBarcode0"), QStringLiteral("C-2"));
    // With the last barcode changed nothing is left to refuse, so the same form now saves and the
    // count rises from 1 to 2.
    ASSERT_TRUE(saveForm(form));
    EXPECT_EQ(count(QStringLiteral("products")), 2);
}

// The price and cost fields keep what is typed, letters included; a text that
// does not read as the amount typed (letters, an exponent, more than a
// trillion) is marked under its field and refuses the save, never saved as 0
// or cut to its digits.
TEST_F(ProductFormTest, ThePriceFieldsKeepWhatIsTypedAndRefuseWhatTheyCannotRead) {
    const struct {
        const char* field;
        const char16_t* typed;
    } cases[] = {
        {"salePrice", u"1e308"},
        {"salePrice", u"1a2b.5"},
        {"costPrice", u"1000000000001"},
        {"costPrice", u"999999999999999999"},
        {"costPrice", u"abc"},
        {"wholesalePrice", u"1,250x"},
        {"minSalePrice", u"٣س٫٥"},
        {"dispensingPrice", u"5ج"}, // the pharmacy's packaging
        {"packPrice", u"7e1"},
        {"unitPrice0", u"3 q"}, // a sale unit's row elsewhere
    };
    // Collects the names of the fields really tried, because a field that is not shown is skipped
    // without a failure.
    QSet<QString> checked;
    // Two types are needed to reach all the fields: the packaging prices are shown for the
    // pharmacy, the row of a sale unit for the supermarket.
    for (const BusinessType business : {BusinessType::pharmacy, BusinessType::supermarket}) {
        ProductFormScreen* form = openForm(QStringLiteral("/products/new"), business);
        ASSERT_TRUE(form);
        // Name, sale price and unit row are made valid first, so that the text under test is the
        // one thing that can stop the save.
        type(QStringLiteral("productName"), QStringLiteral("Cola"));
        type(QStringLiteral("salePrice"), QStringLiteral("3"));
        if (business == BusinessType::supermarket) {
            click(QStringLiteral("addUnitButton"));
            type(QStringLiteral("unitName0"), QStringLiteral("كرتون"));
            type(QStringLiteral("unitFactor0"), QStringLiteral("6"));
        }
        const qint64 before = count(QStringLiteral("products"));
        for (const auto& c : cases) {
            const QString name = QString::fromLatin1(c.field);
            if (!shown(name))
                continue;
            SCOPED_TRACE(QString::fromUtf16(c.typed).toStdString());
            // Remembered so that the field can be put back after its case; a bad text left in it
            // would also stop the saves of the cases after it.
            const QString kept = fieldText(name);
            type(name, QString::fromUtf16(c.typed));
            // The text must stand unchanged before the save is tried. Dropping the letters from
            // "1a2b.5" would leave 12.5, a valid price nobody typed.
            EXPECT_EQ(fieldText(name), QString::fromUtf16(c.typed));
            form->save();
            // A price in a unit row is refused through the snack bar, with the unit's name in the
            // message, while the other price fields have a note of their own.
            if (name == u"unitPrice0")
                EXPECT_TRUE(waitUntil(
                    [&] { return snackText() == QStringLiteral("سعر بيع الوحدة غير صالح: كرتون"); }, 2000))
                    << snackText().toStdString();
            else {
                EXPECT_EQ(named<QLabel>(name + QStringLiteral("Note"))->text(), QStringLiteral("رقم غير صالح"));
                // The keyboard is taken to the marked field, which is in view.
                EXPECT_EQ(form->window()->focusWidget(), named<QLineEdit>(name));
            }
            // Gives a save that was wrongly let through the chance to write before the products
            // are counted.
            settle();
            EXPECT_EQ(count(QStringLiteral("products")), before);
            type(name, kept);
            checked << name;
        }
    }
    // Seven different names occur in the ten cases, since the sale price is tried twice and the
    // cost three times. A field hidden from both business types would lower the number and fail
    // here.
    EXPECT_EQ(checked.size(), 7);
}

TEST_F(ProductFormTest, ServiceTypeHidesStockAndAWidthChangeKeepsEverything) {
    ProductFormScreen* form =
        openForm(QStringLiteral("/products/new"), BusinessType::general, QLocale(QLocale::Arabic), 1200);
    ASSERT_TRUE(form);
    // 1200 is the narrowest width with the desktop toolbar; the resize to 1199 further down is the
    // first width without it.
    EXPECT_TRUE(form->desktopToolbarShown());
    // One title bar and one save button at a time.
    EXPECT_FALSE(named(QStringLiteral("appBar"), form)->isVisibleTo(form));
    EXPECT_FALSE(shown(QStringLiteral("saveButton")));
    EXPECT_TRUE(shown(QStringLiteral("toolbarSaveButton")));
    type(QStringLiteral("productName"), QStringLiteral("Repair"));
    click(QStringLiteral("addUnitButton"));
    // Typed before the switch to a service, to see later whether the row survives while its
    // section is hidden.
    type(QStringLiteral("unitName0"), QStringLiteral("طرد"));
    click(QStringLiteral("serviceTypeCard"));
    // Choosing a service turns tracking off in the form's values without a click on the tracking
    // switch.
    EXPECT_FALSE(form->values().trackInventory);
    for (const char* hidden : {"trackInventorySwitch", "stockQuantity", "mainBarcode", "productUnitsSection",
                               "inventoryAccountDropdown"})
        EXPECT_FALSE(shown(QString::fromLatin1(hidden))) << hidden;
    EXPECT_EQ(named<QLabel>(QStringLiteral("toolbarTitle"))->text(), QStringLiteral("إضافة خدمة جديدة"));

    window->resize(1199, 860);
    settle();
    EXPECT_FALSE(form->desktopToolbarShown());
    EXPECT_TRUE(shown(QStringLiteral("saveButton")));
    EXPECT_FALSE(shown(QStringLiteral("toolbarSaveButton")));
    // The narrow layout uses a shorter title than the toolbar did, but it still speaks of a
    // service, so the chosen kind has survived the change of layout.
    EXPECT_EQ(named<QLabel>(QStringLiteral("appBarTitle"), form)->text(), QStringLiteral("إضافة خدمة"));
    EXPECT_EQ(fieldText(QStringLiteral("productName")), QStringLiteral("Repair"));
    click(QStringLiteral("productTypeCard"));
    // Going back to a product turns tracking on again, and the unit row reappears with its text,
    // so the service choice hides the fields without emptying them.
    EXPECT_TRUE(form->values().trackInventory);
    EXPECT_EQ(fieldText(QStringLiteral("unitName0")), QStringLiteral("طرد"));
    window->resize(1200, 860);
    settle();
    EXPECT_TRUE(form->desktopToolbarShown());
    EXPECT_EQ(fieldText(QStringLiteral("productName")), QStringLiteral("Repair"));
}

// Unit names follow the interface language: the base unit over the extra
// units reads "Piece" in English, "حبة" in Arabic.
TEST_F(ProductFormTest, TheBaseUnitIsNamedInTheInterfacesLanguage) {
    // Each pair holds the interface language and the name expected for the base unit in it.
    for (const auto& [locale, piece] : {std::pair{QLocale(QLocale::English), QStringLiteral("Piece")},
                                        std::pair{QLocale(QLocale::Arabic), QStringLiteral(u"حبة")}}) {
        ASSERT_TRUE(openForm(QStringLiteral("/products/new"), BusinessType::supermarket, locale));
        const QString caption = named<QLabel>(QStringLiteral("baseUnitCaption"))->text();
        EXPECT_TRUE(caption.contains(QStringLiteral(": ") + piece)) << caption.toStdString();
        // The name alone could be English inside an otherwise Arabic caption, so the English
        // caption must contain no character of the Arabic block U+0600 to U+06FF.
        if (locale.language() == QLocale::English)
            EXPECT_FALSE(caption.contains(QRegularExpression(QStringLiteral("[\\x{0600}-\\x{06FF}]"))))
                << caption.toStdString();
        window.reset();
        settle();
    }
}

TEST(ProductSaveErrorMessage, EachRuleByTheFailureText) {
    const QString generic = QStringLiteral("تعذر حفظ الصنف. يرجى مراجعة البيانات والمحاولة مرة أخرى.");
    // The code is what follows the last occurrence of the prefix, trimmed: a text with "A" after
    // the first and "  B-2 " after the second gives B-2. If only blanks follow, the message names
    // no code. The database's own text is recognised inside a longer sentence too, but only for
    // the code column: the same failure on the barcode column gets the generic message.
    const struct {
        QString failure;
        QString shown;
    } cases[] = {
        {QStringLiteral("رمز الصنف مستخدم بالفعل: PRD0007"),
         QStringLiteral("لا يمكن حفظ الصنف لأن الرمز PRD0007 مستخدم بالفعل.")},
        {QStringLiteral("رمز الصنف مستخدم بالفعل: A رمز الصنف مستخدم بالفعل:  B-2 "),
         QStringLiteral("لا يمكن حفظ الصنف لأن الرمز B-2 مستخدم بالفعل.")},
        {QStringLiteral("رمز الصنف مستخدم بالفعل:   "),
         QStringLiteral("لا يمكن حفظ الصنف لأن رمز الصنف مستخدم بالفعل.")},
        {QStringLiteral("UNIQUE constraint failed: products.tenant_id, products.code"),
         QStringLiteral("لا يمكن حفظ الصنف لأن رمز الصنف مستخدم بالفعل داخل هذا النشاط.")},
        {QStringLiteral("حدث خطأ غير متوقع. (UNIQUE constraint failed: products.tenant_id, products.code)"),
         QStringLiteral("لا يمكن حفظ الصنف لأن رمز الصنف مستخدم بالفعل داخل هذا النشاط.")},
        {QStringLiteral("الصنف غير موجود"), QStringLiteral("تعذر العثور على الصنف المطلوب.")},
        {QStringLiteral("الوحدة \"كرتون\" مكررة"), generic},
        {QStringLiteral("UNIQUE constraint failed: products.tenant_id, products.barcode"), generic},
    };
    for (const auto& k : cases)
        EXPECT_EQ(productSaveErrorMessage(k.failure), k.shown) << k.failure.toStdString();
}

// The expiry date by the keyboard: a date typed and left is taken (either
// digits, the year at either end), one that names no day or lies outside
// the calendar's range shows why and is not taken; Alt+Down, F4 and Enter
// on the date shown open the calendar.
TEST_F(ProductFormTest, TheExpiryDateIsTypedOrItsCalendarOpenedByTheKeyboard) {
    ProductFormScreen* form = openForm(QStringLiteral("/products/new"), BusinessType::supermarket);
    ASSERT_TRUE(form);
    // The surrounding field holds the error text, the line edit inside it takes the keys, so both
    // are needed.
    auto* field = named<FormField>(QStringLiteral("expiryDateField"));
    QLineEdit* box = named<QLineEdit>(QStringLiteral("expiryDate"));
    ASSERT_TRUE(field && box);
    // The keys go where a person's would: to the active window, whose fields see the focus come and go.
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    // 31 February names no day, and 2040 lies beyond the last allowed day in 2035. The accepted
    // dates are 1 May 2026, in Arabic-Indic digits with the year first, and 15 June 2026 with the
    // day first. Tab and Return are each tried with a refused and an accepted date.
    const struct {
        const char16_t* typed;
        QKeyCombination leaveBy;
        const char16_t* error; // empty: taken
    } cases[] = {
        {u"31/2/2026", QKeyCombination(Qt::Key_Tab), u"تاريخ غير صالح"},
        {u"2040/1/1", QKeyCombination(Qt::Key_Return), u"التاريخ خارج المدى المسموح"},
        {u"٢٠٢٦/٥/١", QKeyCombination(Qt::Key_Tab), u""},
        {u"15/6/2026", QKeyCombination(Qt::Key_Return), u""},
    };
    QDate taken;
    for (const auto& c : cases) {
        const QString typed = QString::fromUtf16(c.typed);
        box->setFocus(Qt::TabFocusReason);
        settle();
        // The text of the former case is removed first, otherwise the new date would be typed into
        // it.
        box->selectAll();
        box->del();
        typeAsAPerson(box, typed);
        QTest::keyClick(box, c.leaveBy.key());
        settle();
        EXPECT_EQ(field->errorText(), QString::fromUtf16(c.error)) << typed.toStdString();
        // Only an accepted text is read here, so the result can be dereferenced. After the loop
        // this holds 15 June 2026.
        if (QString::fromUtf16(c.error).isEmpty())
            taken = *readTypedDate(typed);
    }
    EXPECT_EQ(form->values().expiryDate, QDateTime(taken, QTime(0, 0)));
    // Two of the cases were left with Return, and neither opened the calendar: after typing,
    // Return takes the date.
    EXPECT_TRUE(datePicker.dateRequests.empty());

    // Return is tried again, this time with nothing newly typed, and now it has to open the
    // calendar like Alt+Down and F4.
    for (const QKeyCombination key : {QKeyCombination(Qt::AltModifier, Qt::Key_Down), QKeyCombination(Qt::Key_F4),
                                      QKeyCombination(Qt::Key_Return)}) {
        const size_t before = datePicker.dateRequests.size();
        box->setFocus(Qt::TabFocusReason);
        settle();
        QTest::keyClick(box, key.key(), key.keyboardModifiers());
        settle();
        // Counted from the number before the key, so each key must open the calendar exactly once.
        EXPECT_EQ(datePicker.dateRequests.size(), before + 1) << QKeySequence(key).toString().toStdString();
    }
    ASSERT_FALSE(datePicker.dateRequests.empty());
    // The third opening still starts at 15 June 2026, so the two before it, for which the test had
    // prepared no answer, left the date as it was.
    EXPECT_EQ(datePicker.dateRequests.back().initial, taken);

    // The save reads a date typed and not yet left; one it cannot take stops it.
    type(QStringLiteral("productName"), QStringLiteral("Milk"));
    // With the focus in the box, the text typed next is still pending when save() is called, and
    // the save itself has to read it.
    box->setFocus(Qt::TabFocusReason);
    settle();
    type(QStringLiteral("expiryDate"), QStringLiteral("2026/2/30"));
    form->save();
    settle();
    EXPECT_EQ(field->errorText(), QStringLiteral("تاريخ غير صالح"));
    // The name was valid, so the date alone kept the product from being stored.
    EXPECT_FALSE(productNamed(QStringLiteral("Milk")));
    // Not left by a key either, so the successful save below also takes its date from the text
    // still being edited.
    type(QStringLiteral("expiryDate"), QStringLiteral("2026/7/1"));
    ASSERT_TRUE(saveForm(form));
    const auto milk = productNamed(QStringLiteral("Milk"));
    ASSERT_TRUE(milk);
    EXPECT_EQ(milk->expiryDate, QDateTime(QDate(2026, 7, 1), QTime(0, 0)));
}

} // namespace product_form_tests
} // namespace tamvoria::test
