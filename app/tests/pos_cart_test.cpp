// The counter's cart without a database: a line's defaults and prices by
// level, the cart's figures and the spread of its discount, and the
// operations of the notifier, as tables of cases.
#include "app_test_support.h"
#include "providers/pos/pos_cart_notifier.h"
#include "providers/pos/pos_sale_notes.h"

namespace tamvoria::test {
namespace pos_cart_tests {

// Checks the counter's cart from the figures of a fixed state up to the operations that change it.
// Small builders make products, lines and carts; PosCartState then derives totals, discount
// shares, insurance, change, price warnings and invoice lines, and buildSaleNotes turns a state
// into text. The later tests drive a PosCartNotifier, whose operations replace or alter its state,
// and read the result back through that state. Lines are found by a key of product id and barcode
// unit. Expected amounts are worked out by hand, so a change in rounding or in the order of
// discounts and tax shows up here.
std::shared_ptr<const Product> goods(const QString& id, double price, double taxRate = 0.0,
                                     std::optional<double> wholesale = std::nullopt) {
    auto p = std::make_shared<Product>();
    p->id = id;
    p->name = id;
    p->productType = QStringLiteral("product");
    p->unit = QStringLiteral("piece");
    p->unitPrice = price;
    p->taxRate = taxRate;
    p->wholesalePrice = wholesale;
    return p;
}

// A medicine sold by the tablet, the strip of 10 (default) and the box of 30.
std::shared_ptr<const Product> medicine(std::optional<double> wholesale = std::nullopt) {
    // Products are shared as const, so a variant starts from a copy and is changed before it is
    // shared.
    auto p = std::make_shared<Product>(*goods(QStringLiteral("med"), 2.0, 0.0, wholesale));
    p->unit = QStringLiteral("tablet");
    p->dispensingUnit = QStringLiteral("strip");
    p->dispensingUnitFactor = 10;
    p->packUnit = QStringLiteral("box");
    p->packUnitFactor = 30;
    // Less than 30 tablets at 2.0, which would be 60, so a test can tell the box's own price from
    // a multiplied one.
    p->packUnitPrice = 55;
    return p;
}

// A line without barcode unit or barcode price, at factor 1. The discount is stored as given, even
// above the line's value, because it does not pass through the notifier.
PosCartItem line(const std::shared_ptr<const Product>& p, double quantity, double discount = 0.0) {
    return PosCartItem(p, quantity, std::nullopt, std::nullopt, 1.0, {.discount = discount});
}

PosCartState cartOf(std::vector<PosCartItem> items, double cartDiscount = 0.0) {
    return PosCartState(PosCartFields{.items = std::move(items), .globalDiscount = cartDiscount});
}

// The taxed case shows the order of steps: 100 less the line discount of 10 is 90, less the cart
// discount of 9.5 is 80.5, and 15 % of that is 12.075, rounded to 12.08. The total is then 80.5 +
// 12.08 = 92.58. Taxing before the cart discount would give 13.50 instead.
TEST(PosCartFigures, TotalsOfTypicalCarts) {
    const auto ten = goods(QStringLiteral("a"), 10);
    const auto taxed = goods(QStringLiteral("t"), 100, 15);
    const struct {
        const char* name;
        PosCartState cart;
        double subtotal, itemDiscounts, cartDiscount, tax, grandTotal;
        std::vector<double> shares;
        int itemCount;
    } cases[] = {
        {"empty", cartOf({}), 0, 0, 0, 0, 0, {}, 0},
        {"three tens share a discount of 10",
         cartOf({line(ten, 1), line(goods("b", 10), 1), line(goods("c", 10), 1)}, 10),
         30,
         0,
         10,
         0,
         20,
         {3.333, 3.333, 3.334},
         3},
        {"a cart discount above the lines counts as the lines",
         cartOf({line(goods("x", 20), 1), line(goods("y", 30), 1)}, 80),
         50,
         0,
         50,
         0,
         0,
         {20, 30},
         2},
        {"a line discount above the line counts as the line",
         cartOf({line(ten, 2, 30)}),
         20,
         20,
         0,
         0,
         0,
         {0},
         2},
        {"tax after both discounts, to the cent as the invoice keeps it",
         cartOf({line(taxed, 1, 10)}, 9.5),
         100,
         10,
         9.5,
         12.08,
         92.58,
         {9.5},
         1},
        {"fractions count whole units only",
         cartOf({line(ten, 2.5), line(goods("h", 4), 0.5)}),
         27,
         0,
         0,
         0,
         27,
         {0, 0},
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(c.cart.subtotal(), c.subtotal);
        EXPECT_DOUBLE_EQ(c.cart.itemDiscounts(), c.itemDiscounts);
        EXPECT_DOUBLE_EQ(c.cart.globalDiscountAmount(), c.cartDiscount);
        EXPECT_NEAR(c.cart.totalTax(), c.tax, 1e-12);
        EXPECT_NEAR(c.cart.grandTotal(), c.grandTotal, 1e-12);
        // The vectors are compared with ==, without tolerance, so each share must be exactly the
        // double nearest to its thousandth. For three tens and a discount of 10 the last line
        // takes the remainder, 10 - 2 x 3.333 = 3.334.
        EXPECT_EQ(c.cart.allocatedCartDiscounts(), c.shares);
        // Each quantity is cut to whole units before adding: 2.5 and 0.5 count as 2 + 0, not as 3.
        EXPECT_EQ(c.cart.itemCount(), c.itemCount);
    }
}

// The stored 30 and the effective 20, which is 2 x 10, are separate values. Invoice lines must
// carry the effective one, or the line would go below zero.
TEST(PosCartFigures, TheStoredLineDiscountStaysWhileTheFiguresCapIt) {
    const PosCartState cart = cartOf({line(goods("a", 10), 2, 30)});
    EXPECT_DOUBLE_EQ(cart.items()[0].discount(), 30);
    EXPECT_DOUBLE_EQ(cart.items()[0].discountAmount(), 20);
    EXPECT_DOUBLE_EQ(cart.toInvoiceLines()[0].discountAmount, 20);
}

// In the first case each line of 1.00 would get 0.005 / 3.01, rounded to 0.002. Three of them make
// 0.006, more than the discount, so the first line gives back 0.001 and the last stays at 0.
TEST(PosCartFigures, TheDiscountSpreadNeverGivesALineANegativeShare) {
    const struct {
        std::vector<double> lines;
        double discount;
        std::vector<double> shares;
    } cases[] = {
        // The plain spread would give the last line -0.001.
        {{1.00, 1.00, 1.00, 0.01}, 0.005, {0.001, 0.002, 0.002, 0.0}},
        {{10, 10, 10}, 10, {3.333, 3.333, 3.334}},
        {{5}, 2.0004, {2.0}},
        {{}, 5, {}},
        {{10, 20}, 0, {0, 0}},
    };
    for (const auto& c : cases) {
        double net = 0.0;
        for (double l : c.lines)
            net += l;
        // The net is passed in and not worked out by the function, so it must be the sum of the
        // same lines. For no lines it is 0, and the result must be empty.
        const auto shares = spreadCartDiscount(c.lines, c.discount, net);
        ASSERT_EQ(shares.size(), c.shares.size());
        double sum = 0.0;
        for (size_t i = 0; i < shares.size(); ++i) {
            EXPECT_NEAR(shares[i], c.shares[i], 1e-12) << i;
            EXPECT_GE(shares[i], 0.0);
            EXPECT_LE(shares[i], c.lines[i]);
            sum += shares[i];
        }
        // The shares add up to the discount rounded to thousandths, so 2.0004 is spread as 2.0. A
        // discount of 0 leaves nothing to compare.
        if (!shares.empty() && c.discount > 0) {
            EXPECT_NEAR(sum, std::round(c.discount * 1000) / 1000, 1e-9);
        }
    }
}

// Coverage counts when there is an insurer and a percentage above 0; either one alone leaves the
// customer the full 1000. The payment method does not touch the split: on credit the copay is
// still 200, but nothing is collected now.
TEST(PosCartFigures, InsuranceAndPaymentDecideWhatIsCollectedNow) {
    const auto thousand = goods(QStringLiteral("p"), 1000);
    const struct {
        const char* name;
        std::optional<QString> insurer;
        double coverage;
        QString method;
        double coverageAmount, copay, now;
    } cases[] = {
        {"no insurance", std::nullopt, 0, pos_payment::cash, 0, 1000, 1000},
        {"80 %", QStringLiteral("ins"), 80, pos_payment::cash, 800, 200, 200},
        {"100 %", QStringLiteral("ins"), 100, pos_payment::card, 1000, 0, 0},
        {"an insurer without coverage", QStringLiteral("ins"), 0, pos_payment::cash, 0, 1000, 1000},
        {"coverage without an insurer", std::nullopt, 50, pos_payment::cash, 0, 1000, 1000},
        {"cleared insurance", QString(), 0, pos_payment::cash, 0, 1000, 1000},
        {"credit collects nothing", QStringLiteral("ins"), 80, pos_payment::credit, 800, 200, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PosCartState cart(PosCartFields{.items = {line(thousand, 1)},
                                              .insurerContactId = c.insurer,
                                              .insuranceCoveragePercent = c.coverage,
                                              .paymentMethod = c.method});
        EXPECT_DOUBLE_EQ(cart.insuranceCoverageAmount(), c.coverageAmount);
        EXPECT_DOUBLE_EQ(cart.patientCopayAmount(), c.copay);
        EXPECT_DOUBLE_EQ(cart.immediatePaymentAmount(), c.now);
    }
}

TEST(PosCartFigures, ChangeIsCountedAgainstTheDueAtTheCurrencysPrecision) {
    const struct {
        double price;
        double received;
        int decimals;
        double change;
        bool covers;
    } cases[] = {
        {432.5, 500, 2, 67.5, true},
        {432.5, 400, 2, 0, false},
        {11.52691, 11.53, 2, 0, true}, // the prefilled amount leaves nothing to hand back
        {0.1 + 0.2, 0.3, 2, 0, true},
        {10.124, 10.124, 3, 0, true},
        {10.124, 10.12, 3, 0, false},
        {10.124, 10.2, 3, 0.076, true},
        // Due to the cent as the invoice keeps it, halves away from zero, and
        // prefilled as due: 0.015 is 0.02, 1840.745 is 1840.75.
        {0.015, 0.02, 2, 0, true},
        {0.015, 0.01, 2, 0, false},
        {1840.745, 1840.75, 2, 0, true},
        {1840.745, 1840.74, 2, 0, false},
    };
    for (const auto& c : cases) {
        const PosCartState cart(PosCartFields{.items = {line(goods("p", c.price), 1)},
                                              .amountReceived = c.received,
                                              .currencyDecimals = c.decimals});
        // Change never goes negative: 400 against 432.5 gives 0. A result of 0 therefore does not
        // say that the sale is paid, which is what coversAmountDue answers.
        EXPECT_NEAR(cart.change(c.decimals), c.change, 1e-9) << c.price << " " << c.received;
        // The raw amount due goes in unrounded from the test's side, and the comparison must hold
        // at the given decimals. With 0.1 + 0.2 the sum lies a hair above 0.3 in binary, yet 0.3
        // covers it.
        EXPECT_EQ(coversAmountDue(c.received, cart.immediatePaymentAmount(), c.decimals), c.covers)
            << c.price << " " << c.received;
    }
    // An empty cart hands back whatever was received.
    EXPECT_DOUBLE_EQ(PosCartState(PosCartFields{.amountReceived = 20}).change(2), 20);
}

TEST(PosCartLines, PricesByLevelAndUnit) {
    const auto soap = goods(QStringLiteral("soap"), 5, 0, 4);
    // The barcode factor multiplies the price of the piece: 12 x 5 = 60 at retail and 12 x 4 = 48
    // at wholesale. The sale unit stays the piece with factor 1, because the box is a barcode unit
    // and not a sale unit.
    const PosCartItem box(soap, 1, QStringLiteral("Box"), std::nullopt, 12);
    EXPECT_EQ(box.saleUnit(), QStringLiteral("piece"));
    EXPECT_DOUBLE_EQ(box.saleUnitFactor(), 1);
    EXPECT_DOUBLE_EQ(box.unitPrice(), 60);
    EXPECT_DOUBLE_EQ(box.priceForLevel(QStringLiteral("wholesale")), 48);
    EXPECT_EQ(box.key(), QStringLiteral("soap|Box"));
    // A price given with the barcode takes the place of the multiplied one, so the box costs 55
    // and not 60.
    const PosCartItem pricedBox(soap, 1, QStringLiteral("Box"), 55.0, 12);
    EXPECT_DOUBLE_EQ(pricedBox.unitPrice(), 55);
    EXPECT_DOUBLE_EQ(pricedBox.priceForLevel(QStringLiteral("retail")), 55);

    // The default sale unit is the strip; without a wholesale price a wholesale
    // customer pays the retail price of the line's own sale unit.
    const PosCartItem strip(medicine(), 1);
    EXPECT_EQ(strip.saleUnit(), QStringLiteral("strip"));
    EXPECT_DOUBLE_EQ(strip.unitPrice(), 20);
    EXPECT_DOUBLE_EQ(strip.priceForLevel(QStringLiteral("wholesale")), 20);
    // The box has a price of its own, so retail is 55 and not 30 x 2 = 60.
    const PosCartItem boxed = strip.copyWith({.saleUnit = QStringLiteral("box"), .saleUnitFactor = 30.0});
    EXPECT_DOUBLE_EQ(boxed.priceForLevel(QStringLiteral("retail")), 55);
    // The wholesale price is per tablet and is multiplied by the strip's factor: 1.5 x 10 = 15.
    EXPECT_DOUBLE_EQ(PosCartItem(medicine(1.5), 1).priceForLevel(QStringLiteral("wholesale")), 15);
    // The separator stays in the key even without a barcode unit, so code that builds a key by
    // hand must append it.
    EXPECT_EQ(PosCartItem(soap, 1).key(), QStringLiteral("soap|"));
}

TEST(PosCartLines, InvoiceLinesCarryBothDiscountsAndTheBarcodeUnit) {
    const auto soap = goods(QStringLiteral("Soap"), 5, 10);
    const PosCartState cart = cartOf(
        {PosCartItem(soap, 2, QStringLiteral("Box"), std::nullopt, 12, {.discount = 4}), line(soap, 1)}, 5);
    const auto lines = cart.toInvoiceLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].description, QStringLiteral("Soap (Box)"));
    EXPECT_EQ(lines[0].unitName, QStringLiteral("Box"));
    EXPECT_DOUBLE_EQ(lines[0].unitFactor, 12);
    // The quantity stays in boxes and the factor of 12 travels beside it. Multiplying here as well
    // would count the pieces twice.
    EXPECT_DOUBLE_EQ(lines[0].quantity, 2);
    EXPECT_DOUBLE_EQ(lines[0].unitPrice, 60);
    // 116 of 121 after line discounts: 5 x 116 / 121 = 4.793.
    EXPECT_DOUBLE_EQ(lines[0].discountAmount, 4 + 4.793);
    EXPECT_DOUBLE_EQ(lines[0].taxPercent, 10);
    EXPECT_EQ(lines[1].description, QStringLiteral("Soap"));
    EXPECT_FALSE(lines[1].unitName.has_value());
    // The last line takes what is left of the cart discount, 5 - 4.793 = 0.207, so the invoice
    // lines together carry exactly 5.
    EXPECT_DOUBLE_EQ(lines[1].discountAmount, 0.207);
    EXPECT_FALSE(lines[1].inventoryQuantity.has_value());
    EXPECT_FALSE(lines[1].accountId.has_value());
}

// At full price both lines pass, 10 against a cost of 8 and 10 against a minimum of 9. The
// warnings look at the price after the line's share of the cart discount, and they come in the
// order of the lines.
TEST(PosCartLines, PriceWarningsFollowTheNetOfBothDiscounts) {
    auto cheap = std::make_shared<Product>(*goods(QStringLiteral("c"), 10));
    cheap->costPrice = 8;
    auto floorPriced = std::make_shared<Product>(*goods(QStringLiteral("f"), 10));
    floorPriced->minSalePrice = 9;
    const PosCartState fine = cartOf({line(cheap, 1), line(floorPriced, 1)});
    EXPECT_TRUE(fine.priceWarnings().empty());
    // A cart discount of 5 takes both lines 2.5 down: below cost, below the minimum.
    const auto warnings = cartOf({line(cheap, 1), line(floorPriced, 1)}, 5).priceWarnings();
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0].kind, PriceWarningKind::belowCost);
    EXPECT_DOUBLE_EQ(warnings[0].netUnitPrice, 7.5);
    EXPECT_EQ(warnings[1].kind, PriceWarningKind::belowMinimum);
    EXPECT_DOUBLE_EQ(warnings[1].limitPrice, 9);
}

TEST(PosSaleNotes, OneLinePerFact) {
    const auto p = goods(QStringLiteral("p"), 437.5);
    // The change follows the discounted total: 437.5 - 5 = 432.5, and 500 - 432.5 = 67.50.
    const PosCartState cash(PosCartFields{.items = {line(p, 1)}, .globalDiscount = 5, .amountReceived = 500});
    EXPECT_EQ(buildSaleNotes(cash, 2),
              QStringLiteral("بيع من نقطة البيع\nطريقة الدفع: نقداً\nالمبلغ المستلم: 500.00\n"
                             "الباقي: 67.50\nخصم على الفاتورة: 5.0\n"));
    const PosCartState insured(PosCartFields{.items = {line(goods("q", 1000), 1)},
                                             .insurerContactId = QStringLiteral("ins-1"),
                                             .insuranceCoveragePercent = 80,
                                             .claimReference = QStringLiteral("CL-9"),
                                             .paymentMethod = pos_payment::bankak,
                                             .amountReceived = 200});
    // The payment is not cash, so the 200 received gets no line although it is set. Without an
    // insurer name the contact id is written in its place.
    EXPECT_EQ(buildSaleNotes(insured, 2),
              QStringLiteral("بيع من نقطة البيع\nطريقة الدفع: بنكك\nتأمين: ins-1\nنسبة التغطية: 80.00%\n"
                             "مبلغ التغطية: 800.00\nمساهمة المريض: 200.00\nمرجع المطالبة: CL-9\n"));
    // Exact cash and an unknown method: no change line, the code as the label.
    const PosCartState exact(
        PosCartFields{.items = {line(goods("r", 11.52691), 1)}, .amountReceived = 11.53});
    EXPECT_EQ(buildSaleNotes(exact, 2),
              QStringLiteral("بيع من نقطة البيع\nطريقة الدفع: نقداً\nالمبلغ المستلم: 11.53\n"));
    // A method without a label of its own is shown by its code, so the notes do not lose it.
    EXPECT_EQ(posPaymentMethodLabel(QStringLiteral("mobile")), QStringLiteral("mobile"));
}

// The cash handed over and back is written once, at the currency's decimals:
// a dinar's fils are kept, a pound's two decimals as always.
TEST(PosSaleNotes, CashAtTheCurrencysDecimals) {
    struct Case {
        double price, received;
        int decimals;
        const char* notes;
    };
    const Case cases[] = {
        {12.5, 12.505, 3, "المبلغ المستلم: 12.505\nالباقي: 0.005\n"},
        {0.15, 0.155, 3, "المبلغ المستلم: 0.155\nالباقي: 0.005\n"},
        {1.125, 2, 3, "المبلغ المستلم: 2.000\nالباقي: 0.875\n"},
        {1.125, 1.125, 3, "المبلغ المستلم: 1.125\n"},
        {12.5, 12.75, 2, "المبلغ المستلم: 12.75\nالباقي: 0.25\n"},
    };
    for (const Case& c : cases) {
        const PosCartState cash(PosCartFields{.items = {line(goods(QStringLiteral("p"), c.price), 1)},
                                              .amountReceived = c.received,
                                              .currencyDecimals = c.decimals});
        // The first two lines are the same for each case, so the table holds what follows them.
        // Comparing the whole text also proves that exact cash adds no change line.
        EXPECT_EQ(buildSaleNotes(cash, c.decimals),
                  QStringLiteral("بيع من نقطة البيع\nطريقة الدفع: نقداً\n") + QString::fromUtf8(c.notes))
            << c.received << " on " << c.price;
    }
    // A dinar's cart discount keeps its fils beside the cash; a pound's reads as it always has.
    const PosCartState discounted(PosCartFields{.items = {line(goods("d", 2), 1)},
                                                .globalDiscount = 1.5,
                                                .paymentMethod = pos_payment::card,
                                                .currencyDecimals = 3});
    // The decimals passed to buildSaleNotes decide the format, not those in the state: the same
    // cart with currencyDecimals 3 gives 1.500 here and 1.5 in the next check.
    EXPECT_TRUE(buildSaleNotes(discounted, 3).endsWith(QStringLiteral("خصم على الفاتورة: 1.500\n")))
        << buildSaleNotes(discounted, 3).toStdString();
    EXPECT_TRUE(buildSaleNotes(discounted, 2).endsWith(QStringLiteral("خصم على الفاتورة: 1.5\n")))
        << buildSaleNotes(discounted, 2).toStdString();
    // The insurer's share of a dinar sale keeps its fils too.
    const PosCartState insured(PosCartFields{.items = {line(goods("q", 1.125), 1)},
                                             .insurerContactId = QStringLiteral("ins-1"),
                                             .insuranceCoveragePercent = 50,
                                             .paymentMethod = pos_payment::card,
                                             .currencyDecimals = 3});
    const QString notes = buildSaleNotes(insured, 3);
    // Half of 1.125 is 0.5625. The insurer's share rounds up to 0.563 and the patient pays the
    // remainder, 0.562. Rounding both up would make 1.126, more than the sale.
    EXPECT_TRUE(notes.contains(QStringLiteral("مبلغ التغطية: 0.563\nمساهمة المريض: 0.562\n")))
        << notes.toStdString();
}

// ---- operations -----------------------------------------------------------------

class PosCartOperations : public ::testing::Test {
  protected:
    // The fixture is built anew for each test, so each one starts with an empty cart and the
    // default customer and payment settings.
    PosCartNotifier cart;
    const PosCartState& state() const { return cart.state(); }
    // Looks the line up again at each call, so a check sees the cart after the last operation. An
    // index past the end throws instead of reading stray memory.
    const PosCartItem& at(size_t i) const { return state().items().at(i); }
};

TEST_F(PosCartOperations, AddingMergesByKey) {
    const auto soap = goods(QStringLiteral("soap"), 5);
    cart.addProduct(soap);
    cart.addProduct(soap);
    cart.addProduct(soap, QStringLiteral("Box"), std::nullopt, 12);
    cart.addProduct(soap, QStringLiteral("Box"), std::nullopt, 12);
    cart.addProduct(goods(QStringLiteral("tea"), 3));
    // Five additions make three lines: soap by the piece, soap by the box, and tea. The same
    // product under another barcode unit has another key and does not merge.
    ASSERT_EQ(state().items().size(), 3u);
    EXPECT_DOUBLE_EQ(at(0).quantity(), 2);
    EXPECT_DOUBLE_EQ(at(1).quantity(), 2); // two boxes, not 24
    EXPECT_DOUBLE_EQ(at(1).unitPrice(), 60);
    EXPECT_EQ(at(2).product().id, QStringLiteral("tea"));
    // A merge leaves the price, the discount and the place of the line alone.
    cart.updateItemPrice(at(0).key(), 4);
    cart.updateItemDiscount(at(0).key(), 1);
    cart.addProduct(soap);
    // The quantity goes from 2 to 3 while the typed price of 4 and the discount of 1 stay, so
    // scanning an item again does not undo what was entered by hand.
    EXPECT_DOUBLE_EQ(at(0).quantity(), 3);
    EXPECT_DOUBLE_EQ(at(0).unitPrice(), 4);
    EXPECT_DOUBLE_EQ(at(0).discount(), 1);
}

TEST_F(PosCartOperations, QuantitiesAndDiscounts) {
    const auto a = goods(QStringLiteral("a"), 10);
    const auto b = goods(QStringLiteral("b"), 15);
    cart.addProduct(a);
    cart.addProduct(b);
    // The keys are copied out before the steps run, because lines are removed on the way and an
    // index would then point to another line.
    const QString ka = at(0).key();
    const QString kb = at(1).key();
    // The steps share one cart and build on each other, so their order matters. At quantity 3 a
    // discount of 50 is cut to 3 x 10 = 30 when it is stored, and -5 becomes 0. Decrementing 0.5
    // drops below zero and removes the line, which makes b the first one. Updating an unknown key
    // is ignored.
    const struct {
        std::function<void()> op;
        size_t lines;
        double quantityOfFirst, discountOfFirst;
    } steps[] = {
        {[&] { cart.updateQuantity(ka, 3); }, 2, 3, 0},
        {[&] { cart.updateItemDiscount(ka, 50); }, 2, 3, 30},
        {[&] { cart.updateItemDiscount(ka, -5); }, 2, 3, 0},
        {[&] { cart.incrementQuantity(ka); }, 2, 4, 0},
        {[&] { cart.updateQuantity(ka, 0.5); }, 2, 0.5, 0},
        {[&] { cart.decrementQuantity(ka); }, 1, 1, 0}, // the line of 0.5 is gone
        {[&] { cart.updateQuantity(QStringLiteral("ghost|"), 9); }, 1, 1, 0},
        {[&] { cart.updateQuantity(kb, 0); }, 0, 0, 0},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        steps[i].op();
        ASSERT_EQ(state().items().size(), steps[i].lines) << i;
        // The last step empties the cart, and reading its first line would throw.
        if (!state().isEmpty()) {
            EXPECT_DOUBLE_EQ(at(0).quantity(), steps[i].quantityOfFirst) << i;
            EXPECT_DOUBLE_EQ(at(0).discount(), steps[i].discountOfFirst) << i;
        }
    }
    cart.addProduct(a);
    const PosCartState before = state();
    // Unlike updateQuantity, which ignores an unknown key, these two throw. The cart must be the
    // same afterwards.
    for (auto op : {&PosCartNotifier::incrementQuantity, &PosCartNotifier::decrementQuantity}) {
        try {
            (cart.*op)(QStringLiteral("ghost|"));
            ADD_FAILURE() << "an unknown key was accepted";
        } catch (const AppException& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Product not found in cart"));
        }
    }
    EXPECT_DOUBLE_EQ(state().items().at(0).quantity(), before.items().at(0).quantity());
}

TEST_F(PosCartOperations, CustomersRepriceAllButTypedPrices) {
    cart.addProduct(goods(QStringLiteral("a"), 10, 0, 8));
    cart.addProduct(goods(QStringLiteral("b"), 20, 0, 15));
    cart.addProduct(goods(QStringLiteral("c"), 30)); // no wholesale price
    // 18 lies between the retail price of 20 and the wholesale price of 15, so a repricing at
    // either level would show.
    cart.updateItemPrice(at(1).key(), 18);
    cart.setCustomer(QStringLiteral("cust-1"), QStringLiteral("Trader"), QStringLiteral("wholesale"));
    EXPECT_DOUBLE_EQ(at(0).unitPrice(), 8);
    EXPECT_DOUBLE_EQ(at(1).unitPrice(), 18);
    EXPECT_DOUBLE_EQ(at(2).unitPrice(), 30);
    // New lines follow the level in force.
    cart.addProduct(goods(QStringLiteral("d"), 40, 0, 35));
    EXPECT_DOUBLE_EQ(at(3).unitPrice(), 35);

    // No price level is passed, so it falls back to retail and the first line returns from 8 to
    // 10. The typed 18 stays through this change too.
    cart.setCustomer(std::nullopt, QStringLiteral("عميل عادي"));
    EXPECT_FALSE(state().customerId().has_value());
    EXPECT_EQ(state().customerName(), QStringLiteral("عميل عادي"));
    EXPECT_EQ(state().priceLevel(), QStringLiteral("retail"));
    EXPECT_DOUBLE_EQ(at(0).unitPrice(), 10);
    EXPECT_DOUBLE_EQ(at(1).unitPrice(), 18);

    cart.setCustomer(QStringLiteral("cust-1"), QStringLiteral("Trader"), QStringLiteral("wholesale"));
    // Clears the name as well, where setCustomer without an id keeps the name it is given. The
    // fourth line, added at the wholesale price of 35, now goes to its retail price of 40.
    cart.clearCustomer();
    EXPECT_FALSE(state().customerId().has_value());
    EXPECT_FALSE(state().customerName().has_value());
    EXPECT_DOUBLE_EQ(at(3).unitPrice(), 40);
    EXPECT_DOUBLE_EQ(at(1).unitPrice(), 18);
}

TEST_F(PosCartOperations, ASaleUnitChangeLeavesBarcodeUnitLinesAlone) {
    const auto med = medicine();
    cart.addProduct(med);
    cart.addProduct(med, QStringLiteral("carton"), 500.0, 12);
    cart.updateItemDiscount(at(0).key(), 3);
    // The change is addressed by product id and not by line key, so it meets both lines of the
    // medicine and has to skip the one with a barcode unit. That line keeps its own price of 500.
    cart.updateSaleUnit(med->id, ProductSaleUnitOption{QStringLiteral("box"), 30, 55, false});
    EXPECT_EQ(at(0).saleUnit(), QStringLiteral("box"));
    EXPECT_DOUBLE_EQ(at(0).saleUnitFactor(), 30);
    EXPECT_DOUBLE_EQ(at(0).unitPrice(), 55);
    EXPECT_DOUBLE_EQ(at(0).discount(), 3);
    EXPECT_EQ(at(1).saleUnit(), QStringLiteral("tablet"));
    EXPECT_DOUBLE_EQ(at(1).saleUnitFactor(), 1);
    EXPECT_DOUBLE_EQ(at(1).unitPrice(), 500);
    // One carton of 12 tablets, with a sale unit factor of 1. If the box factor of 30 were applied
    // here as well, the stock quantity would be far too high.
    EXPECT_DOUBLE_EQ(at(1).baseQuantity(), 12);
}

TEST_F(PosCartOperations, PaymentInsuranceAndResets) {
    cart.addProduct(goods(QStringLiteral("a"), 10));
    cart.setGlobalDiscount(-3);
    EXPECT_DOUBLE_EQ(state().globalDiscount(), 0);
    cart.setGlobalDiscount(2);
    // A coverage of 150 is cut to 100, so the insurer cannot be charged more than the sale.
    cart.setInsurance(QStringLiteral("REF"), QStringLiteral("ins"), std::nullopt, 150);
    EXPECT_DOUBLE_EQ(state().insuranceCoveragePercent(), 100);
    EXPECT_FALSE(state().insurerName().has_value());
    EXPECT_TRUE(state().insuranceCounts());
    cart.clearInsurance();
    EXPECT_EQ(state().insurerContactId(), QString());
    EXPECT_EQ(state().claimReference(), QString());
    EXPECT_FALSE(state().insuranceCounts());

    cart.setCustomer(QStringLiteral("c"), QStringLiteral("C"), QStringLiteral("wholesale"));
    cart.setPaymentMethod(pos_payment::card);
    cart.setAmountReceived(50);
    // A new sale keeps the payment method but drops the lines, customer, price level, discount and
    // amount received. clearCart further down also puts the method back to cash.
    cart.resetForNewSale();
    EXPECT_TRUE(state().isEmpty());
    EXPECT_EQ(state().paymentMethod(), pos_payment::card);
    EXPECT_FALSE(state().customerId().has_value());
    EXPECT_EQ(state().priceLevel(), QStringLiteral("retail"));
    EXPECT_DOUBLE_EQ(state().amountReceived(), 0);
    EXPECT_DOUBLE_EQ(state().globalDiscount(), 0);

    cart.addProduct(goods(QStringLiteral("a"), 10));
    cart.clearCart();
    EXPECT_TRUE(state().isEmpty());
    EXPECT_EQ(state().paymentMethod(), pos_payment::cash);
}

TEST_F(PosCartOperations, EveryOperationPublishesOnce) {
    int published = 0;
    // The handler runs directly within the emitting call, so the count is complete when each
    // operation returns.
    QObject::connect(&cart, &PosCartNotifier::changed, [&] { ++published; });
    cart.addProduct(goods(QStringLiteral("a"), 10));
    cart.setCustomer(QStringLiteral("c"), QStringLiteral("C"));
    // Quantity 0 removes the line, and setCustomer above changes customer and prices together.
    // Each still publishes once, so listeners do not see a half-changed cart.
    cart.updateQuantity(at(0).key(), 0);
    EXPECT_EQ(published, 3);
}

} // namespace pos_cart_tests
} // namespace tamvoria::test
