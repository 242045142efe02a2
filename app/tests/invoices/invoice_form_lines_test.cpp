// The invoice form's lines: amounts, the blank test, field identity by
// revision, typed texts, the texts fields start with, the bulk add's
// replacement of the first blank line, the unit controls and loading a draft
// (its products shown before the whole catalogue has been read).
#include "invoices/invoice_form_test_support.h"
#include "model_signal_log.h"

namespace tamvoria::test {
namespace {

// The subclass is empty and only gives the form tests a suite name of their own; they use the base
// fixture's helpers such as open(), stocked() and putProduct(). The InvoiceLineItem tests below
// use plain TEST because they check values and need no form.
class InvoiceFormLinesTest : public InvoiceFormTest {};

TEST(InvoiceLineItem, AmountsBlankTestAndFieldIdentity) {
    InvoiceLineItem line = InvoiceLineItem::blank();
    line.quantity = 2;
    line.unitPrice = 10;
    line.discountAmount = 5;
    line.taxPercent = 10;
    // Gross is 2 × 10 = 20, less the discount of 5 leaves 15, and 10% of that is 1.5. Tax is taken
    // after the discount; taxing the gross would give 2.
    EXPECT_DOUBLE_EQ(line.lineTax(), 1.5);
    EXPECT_DOUBLE_EQ(line.lineTotal(), 16.5);
    line.taxPercent = 0;
    EXPECT_DOUBLE_EQ(line.lineTotal(), 15.0);
    // A discount equal to the gross of 20 is still allowed and brings the line to zero. Only a
    // larger one, here by 0.01, counts as exceeding it.
    line.discountAmount = 20;
    EXPECT_FALSE(line.discountExceedsGross());
    line.discountAmount = 20.01;
    EXPECT_TRUE(line.discountExceedsGross());

    // Each case applies one change to a fresh blank line, so a failure points to a single field.
    // The result matters because a line reported as blank may be overwritten by the bulk add.
    struct Blank {
        const char* what;
        std::function<void(InvoiceLineItem&)> change;
        bool blank;
    };
    const Blank cases[] = {
        {"new", [](InvoiceLineItem&) {}, true},
        {"spaces only", [](InvoiceLineItem& l) { l.description = QStringLiteral("   "); }, true},
        {"a unit or typed mark is no content",
         [](InvoiceLineItem& l) {
             l.saleUnit = QStringLiteral("box");
             l.manualPrice = true;
         },
         true},
        {"quantity 1.5", [](InvoiceLineItem& l) { l.quantity = 1.5; }, false},
        {"a product", [](InvoiceLineItem& l) { l.productId = QStringLiteral("p"); }, false},
        {"a tax", [](InvoiceLineItem& l) { l.taxPercent = 5; }, false},
    };
    for (const Blank& c : cases) {
        InvoiceLineItem l = InvoiceLineItem::blank();
        c.change(l);
        EXPECT_EQ(l.isBlankForBulkReplace(), c.blank) << c.what;
    }

    // Ids grow in the order lines are made, while a copy keeps the id of its source. That is why
    // keyed shares a's id below and differs only in its revision.
    const InvoiceLineItem a = InvoiceLineItem::blank();
    const InvoiceLineItem b = InvoiceLineItem::blank();
    EXPECT_GT(b.id, a.id);
    InvoiceLineItem keyed = a;
    keyed.revision = 3;
    // The key joins field name, line id and revision. Raising the revision therefore gives the
    // same field of the same line a new identity.
    EXPECT_EQ(keyed.fieldKey(QStringLiteral("quantity")),
              QStringLiteral("quantity-") + QString::number(a.id) + QStringLiteral("-3"));

    line = InvoiceLineItem::blank();
    line.quantity = 2;
    // The typed quantity is multiplied by both factors: 2 × 10 × 1 = 20 base units.
    line.saleUnitFactor = 10;
    line.unitFactor = 1;
    EXPECT_EQ(line.baseQuantity(), 20.0);
    // A factor of 0 must act as 1 when the line is turned into service input. Multiplying by it
    // would record a stock quantity of 0 instead of 2.
    line.saleUnitFactor = 0;
    EXPECT_EQ(line.toInput().inventoryQuantity, 2.0);
}

TEST(InvoiceLineItem, FieldTextsAndReading) {
    // As a person types them: a quantity or a percent without a point when
    // whole, a discount at its currency's decimals.
    EXPECT_EQ(invoiceQuantityText(1), QStringLiteral("1"));
    EXPECT_EQ(invoiceQuantityText(2.5), QStringLiteral("2.5"));
    // A zero discount starts as an empty field, whereas formatInvoiceInput writes zero out with
    // the currency's decimals, as in 0.00 and 0.000 below.
    EXPECT_EQ(invoiceDiscountText(0, QStringLiteral("KWD")), QString());
    EXPECT_EQ(invoiceDiscountText(3, QStringLiteral("KWD")), QStringLiteral("3.000"));
    EXPECT_EQ(invoiceDiscountText(0.375, QStringLiteral("KWD")), QStringLiteral("0.375"));
    EXPECT_EQ(invoiceDiscountText(3, QStringLiteral("SDG")), QStringLiteral("3.00"));
    EXPECT_EQ(formatInvoiceInput(0, QStringLiteral("SDG")), QStringLiteral("0.00"));
    EXPECT_EQ(formatInvoiceInput(0, QStringLiteral("KWD")), QStringLiteral("0.000"));
    // An unknown currency code falls back to two decimals. The text has no thousands separator.
    EXPECT_EQ(formatInvoiceInput(1234.5, QStringLiteral("XYZ")), QStringLiteral("1234.50"));
    EXPECT_EQ(formatUnitFactor(12), QStringLiteral("12"));
    EXPECT_EQ(formatUnitFactor(2.5), QStringLiteral("2.5"));
    // The base unit shows its name alone; other units add their factor in parentheses, without
    // trailing zeros.
    EXPECT_EQ(formatSaleUnitLabel({.unit = QStringLiteral("piece"), .factor = 1, .isBase = true}),
              QStringLiteral("piece"));
    EXPECT_EQ(formatSaleUnitLabel({.unit = QStringLiteral("شريط"), .factor = 10}),
              QStringLiteral("شريط (10)"));
    EXPECT_EQ(formatSaleUnitLabel({.unit = QStringLiteral("علبة"), .factor = 2.5}),
              QStringLiteral("علبة (2.5)"));
    EXPECT_EQ(formatExchangeRate(1500), QStringLiteral("1500"));
    EXPECT_EQ(formatExchangeRate(0.0025), QStringLiteral("0.0025"));
    EXPECT_EQ(formatExchangeRate(2.5), QStringLiteral("2.5"));
    EXPECT_EQ(parseInvoiceNumber(QStringLiteral(" 12.5 "), 0), 12.5);
    EXPECT_EQ(parseInvoiceNumber(QStringLiteral("1e2"), 0), 100.0);
    // The fallback of 7 cannot be mistaken for a partial read: stopping at the comma in "1,5" or
    // at the space in "1 000" would give 1. Arabic-Indic digits are refused by this parser, though
    // the form's price field accepts them.
    for (const char* unread : {"", "١٢", "1,5", "1 000", "abc"})
        EXPECT_EQ(parseInvoiceNumber(QString::fromUtf8(unread), 7), 7.0) << unread;
    EXPECT_EQ(pow10ByMultiplication(3), 1000.0);
    // 0.125 is exact in binary, so this is a true tie, and it goes up to 0.13 where rounding half
    // to even would give 0.12. KWD keeps three decimals, so 1.0005 becomes 1.001.
    EXPECT_EQ(roundToCurrency(0.125, QStringLiteral("SDG")), 0.13);
    EXPECT_EQ(roundToCurrency(-2.5, QStringLiteral("XYZ")), -2.5);
    EXPECT_EQ(roundToCurrency(1.0005, QStringLiteral("KWD")), 1.001);
}

TEST_F(InvoiceFormLinesTest, TypedTextsStayUntilTheProgramChangesTheLine) {
    const auto tabs = stocked(QStringLiteral("Tabs"), 10);
    InvoiceFormController& f = open();
    // A newly opened form already holds one blank line, so row 0 can be edited without adding one.
    InvoiceLinesModel& m = *f.lines();
    f.editQuantity(0, QString());
    EXPECT_EQ(m.at(0).quantity, 1.0); // empty reads as 1, and stays empty on screen
    EXPECT_EQ(m.fieldText(m.at(0), QStringLiteral("quantity")), QString());
    // Arabic-Indic digits read as the same amount, as at the counter.
    f.editUnitPrice(0, QStringLiteral("١٢"));
    EXPECT_EQ(m.at(0).unitPrice, 12.0);
    EXPECT_TRUE(m.at(0).manualPrice);
    EXPECT_EQ(m.fieldText(m.at(0), QStringLiteral("unitPrice")), QStringLiteral("١٢"));
    // Errors are read through the model's role for a cell, so these checks cover what a view would
    // be given and not just the stored amounts.
    const auto errorOf = [&](int column) {
        return m.index(0, column).data(InvoiceLinesModel::ErrorRole).toString();
    };
    EXPECT_EQ(errorOf(InvoiceLinesModel::unitPriceColumn), QString());
    // Money takes no exponent and nothing beyond a trillion; what it cannot
    // read counts as 0 and stays marked until it reads.
    for (const char* typed : {"1e308", "2E3", "1000000000001", "abc"}) {
        // Each text goes into both money fields, which must refuse it alike. 1000000000001 is one
        // above the limit; the limit itself is accepted further down.
        f.editUnitPrice(0, QString::fromLatin1(typed));
        EXPECT_EQ(m.at(0).unitPrice, 0.0) << typed;
        EXPECT_EQ(errorOf(InvoiceLinesModel::unitPriceColumn), QStringLiteral("أدخل مبلغاً صحيحاً")) << typed;
        f.editDiscount(0, QString::fromLatin1(typed));
        EXPECT_EQ(m.at(0).discountAmount, 0.0) << typed;
        EXPECT_EQ(errorOf(InvoiceLinesModel::discountColumn), QStringLiteral("أدخل مبلغاً صحيحاً")) << typed;
    }
    EXPECT_TRUE(m.anyUnreadableAmount());
    // An empty discount is readable as no discount, so its error clears. The price still holds
    // "abc" at this point, so the line as a whole stays unreadable until the next edit.
    f.editDiscount(0, QString());
    EXPECT_EQ(errorOf(InvoiceLinesModel::discountColumn), QString());
    f.editUnitPrice(0, QStringLiteral("1000000000000"));
    EXPECT_EQ(m.at(0).unitPrice, 1e12);
    EXPECT_FALSE(m.anyUnreadableAmount());
    // Quantity does accept an exponent, unlike the money fields: "1e1" reads as 10.
    f.editQuantity(0, QStringLiteral("1e1"));
    EXPECT_EQ(m.at(0).quantity, 10.0);
    // These edits leave texts that differ from the plain values, an empty quantity and
    // Arabic-Indic digits, so the product put in next can be seen to replace them.
    f.editQuantity(0, QString());
    f.editUnitPrice(0, QStringLiteral("١٢"));
    const QString keyBefore = m.at(0).fieldKey(QStringLiteral("quantity"));

    putProduct(0, tabs);
    // Putting in a product gives the fields a new key, and the typed texts give way to ones made
    // from the line's values: "1" and "10.00". The price now comes from the product, so the manual
    // mark is cleared too.
    EXPECT_NE(m.at(0).fieldKey(QStringLiteral("quantity")), keyBefore);
    EXPECT_EQ(m.fieldText(m.at(0), QStringLiteral("quantity")), QStringLiteral("1"));
    EXPECT_EQ(m.fieldText(m.at(0), QStringLiteral("unitPrice")), QStringLiteral("10.00"));
    EXPECT_FALSE(m.at(0).manualPrice);

    // Clearing the picker drops only the link.
    f.clearLineProduct(0);
    EXPECT_FALSE(m.at(0).productId);
    EXPECT_EQ(m.at(0).description, QStringLiteral("Tabs"));
    EXPECT_EQ(m.at(0).unitPrice, 10.0);
}

TEST_F(InvoiceFormLinesTest, AKeystrokeChangesOnlyItsOwnRow) {
    InvoiceFormController& f = open();
    // Four added lines and the starting one make five rows, so the edited row 2 has neighbours on
    // both sides that must stay untouched.
    for (int i = 0; i < 4; ++i)
        f.addBlankLine();
    // The log is attached after the rows are added, so their insertion does not appear in it.
    ModelSignalLog log(*f.lines());
    f.editQuantity(2, QStringLiteral("12"));
    // The whole log is compared, so a wider row range or any second logged signal would fail the
    // test as well.
    EXPECT_EQ(log.take(), QStringList{QStringLiteral("change 2-2")});
}

TEST_F(InvoiceFormLinesTest, BulkAddReplacesOnlyTheFirstBlankLine) {
    const auto a = stocked(QStringLiteral("A"), 1);
    const auto b = stocked(QStringLiteral("B"), 2);
    const auto d = stocked(QStringLiteral("D"), 3);
    // The lambda goes through the fixture's form on every call, so it follows the form opened for
    // each case. A line with neither product nor description is written as "_".
    const auto descriptions = [this] {
        QStringList out;
        for (const InvoiceLineItem& l : form->lines()->lines())
            out << (l.productId ? l.description
                                : (l.description.isEmpty() ? QStringLiteral("_") : l.description));
        return out;
    };
    struct Case {
        const char* what;
        std::function<void(InvoiceFormController&)> arrange;
        QStringList expected;
    };
    // With two blank lines, A takes the first, the second stays where it is, and B and D go to the
    // end. With no blank line, all three are appended after the typed one.
    const std::vector<Case> cases = {
        {"one blank line", [](InvoiceFormController&) {}, {"A", "B", "D"}},
        {"two blank lines", [](InvoiceFormController& f) { f.addBlankLine(); }, {"A", "_", "B", "D"}},
        {"no blank line",
         [](InvoiceFormController& f) { f.editDescription(0, QStringLiteral("typed")); },
         {"typed", "A", "B", "D"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InvoiceFormController& f = open();
        c.arrange(f);
        f.appendProductsAsLines({listed(a->id), listed(b->id), listed(d->id)});
        EXPECT_EQ(descriptions(), c.expected);
        // Revision must be 1 for a product line whether it replaced a blank or was appended. Lines
        // without a product are skipped.
        for (const InvoiceLineItem& l : f.lines()->lines())
            if (l.productId)
                EXPECT_EQ(l.revision, 1);
    }
    // An empty selection must neither use up the starting blank line nor add another.
    InvoiceFormController& f = open();
    f.appendProductsAsLines({});
    EXPECT_EQ(f.lines()->size(), 1);
}

TEST_F(InvoiceFormLinesTest, UnitControlsFollowThePackagingAndTheExtraUnits) {
    // Factors count base units, so at a base price of 2 the strip of 10 costs 20 and the pack of
    // 30 costs 60.
    NewProduct packaged;
    packaged.dispensingUnit = QStringLiteral("شريط");
    packaged.dispensingUnitFactor = 10;
    packaged.packUnit = QStringLiteral("علبة");
    packaged.packUnitFactor = 30;
    const auto amoxil = stocked(QStringLiteral("Amoxil"), 2, 100, 1, 0, packaged);
    const auto water = stocked(QStringLiteral("Water"), 100);
    {
        // The guard covers only this block, so the direct writes end before the form is opened.
        AllowDatabaseOnUiThread seeding;
        c().read(productRepositoryProvider)
            .saveUnitsAndBarcodes(*water, {},
                                  {{.unitName = QStringLiteral("كرتون"), .factor = 12, .salePrice = 1100}});
        // Amoxil gets an extra unit besides its packaging. The check for exactly three sale unit
        // options then shows that this carton is not offered among them.
        c().read(productRepositoryProvider)
            .saveUnitsAndBarcodes(*amoxil, {}, {{.unitName = QStringLiteral("كرتون"), .factor = 300}});
    }
    InvoiceFormController& f = open();
    putProduct(0, amoxil);
    EXPECT_TRUE(f.offersSaleUnits(f.lines()->at(0)));
    EXPECT_EQ(f.saleUnitOptions(f.lines()->at(0)).size(), 3u);
    // A packaged product starts in its dispensing unit, not its base unit: factor 10, price 2 × 10
    // = 20.
    EXPECT_EQ(f.unitText(f.lines()->at(0)), QStringLiteral("شريط (10)"));
    EXPECT_EQ(f.lines()->at(0).unitPrice, 20.0);
    f.chooseSaleUnit(0, QStringLiteral("علبة"));
    EXPECT_EQ(f.lines()->at(0).saleUnitFactor, 30.0);
    EXPECT_EQ(f.lines()->at(0).unitPrice, 60.0);

    f.addBlankLine();
    putProduct(1, water);
    EXPECT_FALSE(f.offersSaleUnits(f.lines()->at(1)));
    // Extra units arrive some time after the product is put in, so the test has to wait for them
    // before choosing one. Until a choice is made the line shows the base unit.
    ASSERT_TRUE(waitUntil([&] { return !f.unitsOf(water->id).empty(); }));
    EXPECT_EQ(f.unitText(f.lines()->at(1)), QStringLiteral("حبة"));
    f.chooseExtraUnit(1, QStringLiteral("كرتون"));
    EXPECT_EQ(f.lines()->at(1).unitFactor, 12.0);
    // The extra unit's own sale price of 1100 is used, not 100 × 12 = 1200.
    EXPECT_EQ(f.lines()->at(1).unitPrice, 1100.0);
    EXPECT_EQ(f.unitText(f.lines()->at(1)), QStringLiteral("كرتون (12 حبة)"));
    // Passing no unit returns the line to its base unit, restoring both the factor of 1 and the
    // price of 100.
    f.chooseExtraUnit(1, std::nullopt);
    EXPECT_EQ(f.lines()->at(1).unitFactor, 1.0);
    EXPECT_EQ(f.lines()->at(1).unitPrice, 100.0);
    // Row 0 must keep its pack through all the unit changes made on row 1.
    EXPECT_EQ(f.unitText(f.lines()->at(0)), QStringLiteral("علبة (30)"));
}

TEST_F(InvoiceFormLinesTest, ADraftLoadsItsLinesWithPercentDiscountsAsAmounts) {
    const QString customer = contact(QStringLiteral("Ali"));
    QString id;
    {
        AllowDatabaseOnUiThread seeding;
        id = c().read(invoiceServiceProvider)
                 .createSalesInvoice({.customerId = customer,
                                      .currency = QStringLiteral("USD"),
                                      .invoiceDate = at(2025, 2, 1),
                                      .lines = {{.description = QStringLiteral("a"),
                                                 .quantity = 2,
                                                 .unitPrice = 50,
                                                 .saleUnitFactor = 0,
                                                 .discountPercent = 10,
                                                 .discountAmount = 1,
                                                 .taxPercent = 5}},
                                      .notes = QStringLiteral("note"),
                                      .tenantId = tenant,
                                      .createAccountingEntry = false,
                                      .exchangeRate = 600})
                 .id;
    }
    InvoiceFormController& f = open(id);
    ASSERT_EQ(f.lines()->size(), 1);
    const InvoiceLineItem& l = f.lines()->at(0);
    // Loading a draft leaves the revision at 0, unlike a bulk add, which leaves its product lines
    // at 1.
    EXPECT_EQ(l.revision, 0);
    // The form keeps a single discount amount, so both stored kinds are merged: 10% of 2 × 50 is
    // 10, plus the fixed 1, makes 11.
    EXPECT_DOUBLE_EQ(l.discountAmount, 11.0);
    EXPECT_EQ(l.taxPercent, 5.0);
    EXPECT_EQ(f.currency(), QStringLiteral("USD"));
    EXPECT_EQ(f.rateText(), QStringLiteral("600"));
    EXPECT_EQ(f.coverageText(), QStringLiteral("0"));
    EXPECT_EQ(f.notesText(), QStringLiteral("note"));
    EXPECT_EQ(f.contactId(), customer);
}

TEST_F(InvoiceFormLinesTest, AnOpenedDraftShowsTheSameProductsBeforeAndAfterTheCatalogue) {
    const auto shown = stocked(QStringLiteral("Panadol"), 10);
    const auto inactive = stocked(QStringLiteral("Old syrup"), 5);
    QString id;
    {
        // The draft is created while both products are active and one is switched off afterwards,
        // so the draft keeps a link to a product the catalogue no longer holds.
        AllowDatabaseOnUiThread seeding;
        id = c().read(invoiceServiceProvider)
                 .createSalesInvoice(
                     {.customerId = contact(QStringLiteral("Ali")),
                      .currency = QStringLiteral("SDG"),
                      .invoiceDate = at(2025, 2, 1),
                      .lines = {{.productId = shown->id, .description = QStringLiteral("a"), .unitPrice = 10},
                                {.productId = inactive->id, .description = QStringLiteral("b"), .unitPrice = 5},
                                {.description = QStringLiteral("service"), .unitPrice = 7}},
                      .tenantId = tenant,
                      .createAccountingEntry = false})
                 .id;
        // The catalogue holds only active products; so does what the lines show early.
        db().execute(QStringLiteral("UPDATE products SET is_active = 0 WHERE id = ?"), {inactive->id});
    }
    // The form is built directly here so that the handler below is connected before the test
    // starts waiting for loadFinished.
    form = std::make_unique<InvoiceFormController>(
        c(), InvoiceFormController::Options{id, std::nullopt, QLocale(QLocale::Arabic)});
    // Whether the catalogue is still loading here depends on timing on so
    // small a set; what the lines show must not depend on it.
    QStringList early;
    // The labels are taken inside the handler, at the moment loading is reported. A second
    // loadFinished before the size check would append three more entries and fail it.
    QObject::connect(form.get(), &InvoiceFormController::loadFinished, form.get(), [&] {
        for (int r = 0; r < form->lines()->size(); ++r)
            early << form->productLabel(form->lines()->at(r)) + u'|' + form->unitText(form->lines()->at(r));
    });
    ASSERT_TRUE(waitUntil([&] { return !early.isEmpty(); }));
    EXPECT_TRUE(form->lineProductsReady());
    ASSERT_EQ(early.size(), 3);
    // Only the label and separator are checked here; the unit text after them is covered by the
    // comparison at the end.
    EXPECT_TRUE(early[0].startsWith(InvoiceProductSearch::labelOf(*shown) + u'|')) << early[0].toStdString();
    // The inactive product shows an empty label and "-" for its unit, just like the service line
    // that never had a product.
    EXPECT_EQ(early[1], QStringLiteral("|-"));
    EXPECT_EQ(early[2], QStringLiteral("|-"));

    // Once the catalogue is loaded, settle() comes before the second reading so that updates still
    // under way can reach the lines. Both readings build their strings the same way, so any
    // difference comes from the form.
    ASSERT_TRUE(waitUntil([&] { return form->products().isLoaded(); }));
    settle();
    QStringList later;
    for (int r = 0; r < form->lines()->size(); ++r)
        later << form->productLabel(form->lines()->at(r)) + u'|' + form->unitText(form->lines()->at(r));
    EXPECT_EQ(later, early);
}

} // namespace
} // namespace tamvoria::test
