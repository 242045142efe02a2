// The invoice form's money on real products and rates: which lines a
// currency change converts and how they round, which lines a customer change
// reprices, the price of a product for the level and currency, the low-price
// warnings asked before posting, and the totals.
#include "invoices/invoice_form_test_support.h"

namespace tamvoria::test {
namespace {

// Types prices, rates and products into the form's controller and reads the lines and totals back,
// without a screen. A rate is the amount of company currency for one unit of the foreign one, so
// leaving the company's currency divides: 1500 at 600 becomes 2.50. The helpers wait for the form
// to finish before a test looks at the lines, and rates have to be stored before the currency
// change that should find them. The expected figures are exact, so they check the rounding to each
// currency's decimals as well as the conversion.
class InvoiceFormPricingTest : public InvoiceFormTest {
  protected:
    void changeCurrency(const QString& code) {
        // The change finishes later, through a future. Without the wait, the checks that follow
        // could read prices that have not been converted yet.
        QFuture<void> done = form->onCurrencyChanged(code);
        EXPECT_TRUE(waitUntil([&] { return done.isFinished(); }));
        settle();
    }
    // A free-text line at that price and discount.
    void priced(int row, const char* price, const char* discount = "") {
        // Adds rows until the wanted one exists, so a test may name any row, and a row that is
        // already there is simply overwritten.
        while (form->lines()->size() <= row)
            form->addBlankLine();
        form->editDescription(row, QStringLiteral("line"));
        form->editUnitPrice(row, QString::fromUtf8(price));
        form->editDiscount(row, QString::fromUtf8(discount));
    }
    // A dinar shop's purchase of Milk 4 x 0.800 and Water 0.100, with the
    // dollar's rate stored when above 0.
    InvoiceFormController& dinarPurchase(double storedDollarRate) {
        // Zero means that no rate is stored at all, which is not the same as storing a rate of
        // zero.
        if (storedDollarRate > 0)
            storeRate(QStringLiteral("USD"), storedDollarRate, QStringLiteral("KWD"));
        InvoiceFormController& f = open(std::nullopt, QStringLiteral("purchase"));
        // The prices below are meant as dinars, so the form must have taken up the company's
        // currency first. The caller sets that currency with companyIn() before calling this.
        EXPECT_TRUE(waitUntil([&] { return f.currency() == QStringLiteral("KWD"); }));
        priced(0, "0.800");
        f.editQuantity(0, QStringLiteral("4"));
        priced(1, "0.100");
        return f;
    }
    // Price and discount are compared as exact doubles, so a converted figure must already be
    // rounded to its currency's decimals.
    std::pair<double, double> line(int row) {
        return {form->lines()->at(row).unitPrice, form->lines()->at(row).discountAmount};
    }
};

TEST_F(InvoiceFormPricingTest, ACurrencyChangeConvertsEveryPricedLineAtTheNewDecimals) {
    storeRate(QStringLiteral("USD"), 600);
    storeRate(QStringLiteral("KWD"), 1500);
    InvoiceFormController& f = open();
    priced(0, "1500", "60");
    priced(1, "0", "5");   // no price: its discount stays
    priced(2, "1000", ""); // typed prices move too
    // Kept to show that one currency change raises the line's revision by exactly one, although
    // both its price and its discount move.
    const int revision = f.lines()->at(0).revision;

    changeCurrency(QStringLiteral("USD"));
    EXPECT_EQ(f.rateText(), QStringLiteral("600"));
    // 1500 / 600 is 2.5 and the discount moves with it, 60 / 600 being 0.1.
    EXPECT_EQ(line(0), std::make_pair(2.5, 0.1));
    EXPECT_EQ(line(1), std::make_pair(0.0, 5.0));
    // 1000 / 600 is 1.666..., which becomes 1.67 at the dollar's two decimals.
    EXPECT_EQ(line(2), std::make_pair(1.67, 0.0));
    EXPECT_EQ(f.lines()->at(0).revision, revision + 1);
    EXPECT_EQ(f.lines()->fieldText(f.lines()->at(0), QStringLiteral("unitPrice")), QStringLiteral("2.50"));

    changeCurrency(QStringLiteral("SDG"));
    // The company's own currency needs no rate, so the field is emptied.
    EXPECT_EQ(f.rateText(), QString());
    EXPECT_EQ(line(0), std::make_pair(1500.0, 60.0));

    EXPECT_EQ(line(2), std::make_pair(1000.0, 0.0)); // as typed, not 1.67 back at 600
    f.editUnitPrice(2, QStringLiteral("1000"));
    changeCurrency(QStringLiteral("KWD"));
    // 1000 / 1500 is 0.6666..., kept to three decimals because the dinar has three.
    EXPECT_EQ(line(2), std::make_pair(0.667, 0.0));
    EXPECT_EQ(f.lines()->fieldText(f.lines()->at(2), QStringLiteral("unitPrice")), QStringLiteral("0.667"));
    // Each foreign currency used here had a stored rate, so the missing-rate notice never came up.
    EXPECT_TRUE(messages.empty());
}

TEST_F(InvoiceFormPricingTest, WithoutAStoredRateNothingMovesUntilARateIsTyped) {
    InvoiceFormController& f = open();
    priced(0, "1500", "60");
    changeCurrency(QStringLiteral("EUR"));
    // The currency changes even though no rate is known; only the amounts wait.
    EXPECT_EQ(f.currency(), QStringLiteral("EUR"));
    EXPECT_EQ(f.rateText(), QString());
    EXPECT_EQ(f.rate(), 0.0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("لا يوجد سعر صرف محفوظ لهذه العملة، أدخله في الحقل"));
    EXPECT_EQ(line(0), std::make_pair(1500.0, 60.0));
    // Typing the rate is enough to convert the waiting line, without choosing the currency again:
    // 1500 / 650 gives 2.31 and 60 / 650 gives 0.09.
    f.setRateText(QStringLiteral("650"));
    EXPECT_EQ(f.rate(), 650.0);
    EXPECT_EQ(line(0), std::make_pair(2.31, 0.09));
}

TEST_F(InvoiceFormPricingTest, ARateTypedInTheFormConvertsTheLinesAsAStoredOneDoes) {
    // A dinar shop's purchase, Milk 4 x 0.800 and Water 0.100, in dollars at
    // 0.307: 2.61 and 0.33 whether the rate was stored or typed, and typed in
    // steps or mended it converts from the dinar prices each time.
    companyIn(QStringLiteral("KWD"));
    struct Case {
        const char* name;
        double storedRate; // 0: none stored
        std::vector<const char*> typed;
    };
    // The last case shows why the dinar price must be the starting point. The stored 0.5 first
    // makes 0.800 into 1.60, and dividing that by 0.307 would give 5.21 where 2.61 is right.
    for (const Case& c : {Case{"typed at once", 0.0, {"0.307"}},
                          Case{"typed in steps and mended", 0.0, {"0", "0.", "0.3", "0.30", "0.3070", "0.307"}},
                          Case{"a stored rate", 0.307, {}},
                          Case{"a stored rate mended", 0.5, {"0.307"}}}) {
        SCOPED_TRACE(c.name);
        InvoiceFormController& f = dinarPurchase(c.storedRate);

        changeCurrency(QStringLiteral("USD"));
        // Each text stands for the field after another keystroke, so passing values such as "0"
        // and "0." must leave no trace in the final prices.
        for (const char* typed : c.typed)
            f.setRateText(QString::fromUtf8(typed));
        EXPECT_EQ(f.rate(), 0.307);
        EXPECT_EQ(line(0), std::make_pair(2.61, 0.0));
        EXPECT_EQ(line(1), std::make_pair(0.33, 0.0));
        EXPECT_EQ(f.lines()->fieldText(f.lines()->at(0), QStringLiteral("unitPrice")), QStringLiteral("2.61"));
        // The subtotal is built from the rounded unit prices: 4 x 2.61 + 0.33 = 10.77. Converting
        // the dinar subtotal of 3.300 directly would give about 10.75.
        EXPECT_DOUBLE_EQ(f.subtotal(), 10.77);

        changeCurrency(QStringLiteral("KWD"));
        EXPECT_EQ(line(0), std::make_pair(0.8, 0.0));
        // The form goes before the rates are deleted, and the deletion keeps one case's stored
        // rate from being found by the next.
        form.reset();
        settle();
        AllowDatabaseOnUiThread clearing;
        db().execute(QStringLiteral("DELETE FROM exchange_rates"), {});
    }
}

TEST_F(InvoiceFormPricingTest, WhileTheRateIsMissingATypedPriceStaysAndAProductWaitsForTheRate) {
    const auto rice = stocked(QStringLiteral("Rice"), 1000, 100, 700);
    InvoiceFormController& f = open();
    priced(0, "1500");
    // No dollar rate has been stored, so from here the form is in dollars without a rate.
    changeCurrency(QStringLiteral("USD"));
    f.editUnitPrice(0, QStringLiteral("3")); // a dollar price, typed
    f.addBlankLine();
    putProduct(1, rice);
    EXPECT_EQ(line(1), std::make_pair(1000.0, 0.0)); // nothing to convert by yet

    f.setRateText(QStringLiteral("600"));
    // The 3 was typed after the change to dollars, so it is a dollar amount already and the rate
    // must not divide it.
    EXPECT_EQ(line(0), std::make_pair(3.0, 0.0));
    // The product brought its price in the company's currency, so this line does convert: 1000 /
    // 600 is 1.67.
    EXPECT_EQ(line(1), std::make_pair(1.67, 0.0));
}

TEST_F(InvoiceFormPricingTest, AwayAndBackGivesThePricesAsTypedWhateverTheRateWas) {
    // A dinar shop's purchase: 0.800 x 4 and 0.100, a subtotal of 3.300.
    companyIn(QStringLiteral("KWD"));
    struct Case {
        const char* name;
        double storedRate; // 0: none stored, the rate typed by hand
        std::pair<double, double> milkInUsd, waterInUsd;
    };
    // The typed case first: the stored rate stays stored.
    for (const Case& c : {Case{"a typed rate", 0.0, {0.8, 0.0}, {0.1, 0.0}},
                          Case{"a stored rate", 3.257, {0.25, 0.0}, {0.03, 0.0}}}) {
        SCOPED_TRACE(c.name);
        InvoiceFormController& f = dinarPurchase(c.storedRate);
        EXPECT_DOUBLE_EQ(f.subtotal(), 3.3);

        changeCurrency(QStringLiteral("USD"));
        // Without a rate the figures stand as they were. At 3.257, 0.800 becomes 0.25 and 0.100
        // becomes 0.03.
        EXPECT_EQ(line(0), c.milkInUsd);
        EXPECT_EQ(line(1), c.waterInUsd);
        if (c.storedRate == 0)
            f.setRateText(QStringLiteral("0.307"));

        changeCurrency(QStringLiteral("KWD"));
        // Multiplying the rounded 0.25 by 3.257 would give 0.814, so the form has to go back to
        // the price as typed.
        EXPECT_EQ(line(0), std::make_pair(0.8, 0.0));
        EXPECT_EQ(line(1), std::make_pair(0.1, 0.0));
        EXPECT_DOUBLE_EQ(f.subtotal(), 3.3);

        // A price typed in dollars is what a later change converts from.
        changeCurrency(QStringLiteral("USD"));
        f.editUnitPrice(1, QStringLiteral("0.04"));
        changeCurrency(QStringLiteral("KWD"));
        changeCurrency(QStringLiteral("USD"));
        // The dollar price is now the typed one, so it comes back as exactly 0.04 after a turn
        // through dinars.
        EXPECT_EQ(line(1), std::make_pair(0.04, 0.0));
        form.reset();
        settle();
    }
}

TEST_F(InvoiceFormPricingTest, ProductPricesFollowTheTypeTheLevelAndTheCurrency) {
    NewProduct wholesale;
    // Rice has three prices that are easy to tell apart: 1000 retail, 800 wholesale and a cost of
    // 700.
    wholesale.wholesalePrice = 800;
    const auto bulk = stocked(QStringLiteral("Rice"), 1000, 100, 700, 0, wholesale);
    NewProduct strips;
    strips.wholesalePrice = 8;
    strips.dispensingUnit = QStringLiteral("شريط");
    strips.dispensingUnitFactor = 10;
    strips.dispensingUnitPrice = 120;
    const auto amoxil = stocked(QStringLiteral("Amoxil"), 15, 100, 6, 0, strips);
    const QString retail = contact(QStringLiteral("Walk-in"));
    const QString trader = contact(QStringLiteral("Trader"));
    {
        AllowDatabaseOnUiThread seeding;
        // Only the trader gets the wholesale level; the other contact keeps the default.
        c().read(contactRepositoryProvider)
            .updateContact(trader, {.priceLevel = QStringLiteral("wholesale")});
    }
    storeRate(QStringLiteral("USD"), 600);

    InvoiceFormController& f = open();
    putProduct(0, bulk);
    f.addBlankLine();
    putProduct(1, bulk);
    f.editUnitPrice(1, QStringLiteral("950")); // typed: kept
    f.addBlankLine();
    putProduct(2, amoxil);
    EXPECT_EQ(f.lines()->at(2).saleUnit, QStringLiteral("شريط"));
    // A product with a dispensing unit goes in by the strip at the strip's own price, not at ten
    // times 15.
    EXPECT_EQ(f.lines()->at(2).unitPrice, 120.0);

    f.onContactChanged(trader);
    settle();
    EXPECT_EQ(f.lines()->at(0).unitPrice, 800.0);
    EXPECT_EQ(f.lines()->at(1).unitPrice, 950.0);
    EXPECT_EQ(f.lines()->at(2).unitPrice, 120.0); // the strip keeps its own price
    // Removing the customer brings the retail price back, so a wholesale price does not outlast
    // the customer who earned it.
    f.onContactChanged(std::nullopt);
    EXPECT_EQ(f.lines()->at(0).unitPrice, 1000.0);
    f.onContactChanged(retail);
    EXPECT_EQ(f.lines()->at(0).unitPrice, 1000.0);

    // Choosing the base unit sets its factor and price and clears the typed mark.
    f.editUnitPrice(2, QStringLiteral("99"));
    f.chooseSaleUnit(2, QStringLiteral("piece"));
    EXPECT_EQ(f.lines()->at(2).saleUnitFactor, 1.0);
    // 15 and not the wholesale 8, since the customer chosen last is the retail one.
    EXPECT_EQ(f.lines()->at(2).unitPrice, 15.0);
    EXPECT_FALSE(f.lines()->at(2).manualPrice);

    changeCurrency(QStringLiteral("USD"));
    f.addBlankLine();
    putProduct(3, bulk);
    // A product added while the form is in dollars is converted as it goes in: 1000 / 600 is 1.67.
    EXPECT_EQ(f.lines()->at(3).unitPrice, 1.67);
    // Back in the company's currency a product's line has the product's price,
    // not its dollar figure converted back (1,002 at 600).
    changeCurrency(QStringLiteral("SDG"));
    EXPECT_EQ(f.lines()->at(3).unitPrice, 1000.0);

    InvoiceFormController& purchase = open(std::nullopt, QStringLiteral("purchase"));
    putProduct(0, bulk);
    // A purchase starts from the cost, and the trader's wholesale level does not change it.
    EXPECT_EQ(purchase.lines()->at(0).unitPrice, 700.0);
    purchase.onContactChanged(trader);
    EXPECT_EQ(purchase.lines()->at(0).unitPrice, 700.0);
}

TEST_F(InvoiceFormPricingTest, LowPricesAreAskedAboutBeforePostingASale) {
    NewProduct strips;
    strips.nameAr = QStringLiteral("أموكسيل");
    strips.dispensingUnit = QStringLiteral("شريط");
    strips.dispensingUnitFactor = 10;
    strips.dispensingUnitPrice = 50;
    const auto amoxil = stocked(QStringLiteral("Amoxil"), 7, 100, 6, 0, strips);
    const auto tabs = stocked(QStringLiteral("Tabs"), 7, 100, 6);
    NewProduct service;
    // The service has a cost of 20 and a minimum of 10, so a price of 9 is under both, and only
    // the minimum may be reported.
    service.productType = QStringLiteral("service");
    service.trackInventory = false;
    service.minSalePrice = 10;
    const auto visit = stocked(QStringLiteral("Visit"), 12, 0, 20, 0, service);
    const QString customer = contact(QStringLiteral("Ali"));

    struct Case {
        const char* what;
        std::shared_ptr<const Product> product;
        const char* quantity;
        const char* price;
        // Empty when no question is expected. The net price beside it is for one base unit, so a
        // strip at 50 counts as 5.
        std::optional<PriceWarningKind> warned;
        double netUnit;
    };
    // The two prices around 5.999 fix the tolerance from both sides: 0.0004 under the cost of 6
    // passes, while 0.0006 under is asked about.
    const std::vector<Case> cases = {
        {"two strips at 50: 5 a tablet, below the cost of 6", amoxil, "2", "50", PriceWarningKind::belowCost,
         5.0},
        {"5.9996 is within the tolerance", tabs, "1", "5.9996", std::nullopt, 0},
        {"5.9994 is not", tabs, "1", "5.9994", PriceWarningKind::belowCost, 5.9994},
        {"a service is never below cost, but below its minimum", visit, "1", "9",
         PriceWarningKind::belowMinimum, 9},
        {"quantity 0 warns of nothing", tabs, "0", "1", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        askedWarnings.clear();
        InvoiceFormController& f = open();
        f.onContactChanged(customer);
        putProduct(0, c.product);
        f.editQuantity(0, QString::fromUtf8(c.quantity));
        f.editUnitPrice(0, QString::fromUtf8(c.price));
        // The answer has to be ready before save(), which asks for it on the way. A refusal keeps
        // the warned sale from being posted.
        priceAnswers = {false};
        save();
        if (!c.warned) {
            EXPECT_TRUE(askedWarnings.empty());
            continue;
        }
        ASSERT_EQ(askedWarnings.size(), 1u);
        // The outer list has one entry for each question and the inner one an entry for each
        // warned line.
        ASSERT_EQ(askedWarnings[0].size(), 1u);
        EXPECT_EQ(askedWarnings[0][0].kind, *c.warned);
        EXPECT_NEAR(askedWarnings[0][0].netUnitPrice, c.netUnit, 1e-9);
    }
    // A draft is never asked about.
    askedWarnings.clear();
    InvoiceFormController& draft = open();
    draft.onContactChanged(customer);
    putProduct(0, tabs);
    // 1 is far below the cost of 6, so posting this line would bring up the question.
    draft.editUnitPrice(0, QStringLiteral("1"));
    save(true);
    EXPECT_TRUE(askedWarnings.empty());
}

TEST_F(InvoiceFormPricingTest, TotalsSumEveryLineUnrounded) {
    InvoiceFormController& f = open();
    f.editQuantity(0, QStringLiteral("3"));
    f.editUnitPrice(0, QStringLiteral("10"));
    f.editDiscount(0, QStringLiteral("5"));
    f.editTax(0, QStringLiteral("15"));
    EXPECT_DOUBLE_EQ(f.subtotal(), 30.0);
    EXPECT_DOUBLE_EQ(f.totalDiscount(), 5.0);
    // Tax is taken after the discount: (30 - 5) x 15 / 100 = 3.75, which makes the total 28.75.
    EXPECT_DOUBLE_EQ(f.totalTax(), 3.75);
    EXPECT_DOUBLE_EQ(f.total(), 28.75);
    f.setCoverageText(QStringLiteral("150"));
    // 150 percent counts as 100, so the insurer's part is the whole total and nothing is left for
    // the patient.
    EXPECT_DOUBLE_EQ(f.coverageAmount(), 28.75);
    EXPECT_DOUBLE_EQ(f.patientShare(), 0.0);
    f.editDiscount(0, QStringLiteral("40"));
    // A discount of 40 on 30 takes the total below zero. The total itself is not held at zero, but
    // the insurer's and the patient's parts are.
    EXPECT_LT(f.total(), 0.0);
    EXPECT_DOUBLE_EQ(f.coverageAmount(), 0.0);
    EXPECT_DOUBLE_EQ(f.patientShare(), 0.0);
}

TEST_F(InvoiceFormPricingTest, TaxIsTheTaxableAmountTimesThePercentOverAHundred) {
    // 2 x 12.5 less 1 at 10 %: 24 x 10 / 100 is 2.4 exactly, where 24 x 0.1
    // is 2.4000000000000004 (one step off, which a near-equality would forgive).
    InvoiceFormController& f = open();
    f.editQuantity(0, QStringLiteral("2"));
    f.editUnitPrice(0, QStringLiteral("12.5"));
    f.editDiscount(0, QStringLiteral("1"));
    f.editTax(0, QStringLiteral("10"));
    EXPECT_EQ(f.totalTax(), 2.4);
    // The total comes out of a further addition, so near-equality is enough here: 24 + 2.4.
    EXPECT_DOUBLE_EQ(f.total(), 26.4);
}

} // namespace
} // namespace tamvoria::test
