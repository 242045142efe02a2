// The counter's plain rules as tables: the stock guard (what the cart holds
// of a product in base units, what one more press adds, whether stock allows
// it, how a card reads its stock, when a line's plus stops, the quantity and
// sale-unit dialogs' checks), the grid's metrics, the shift history's
// classification; and the product pictures' rules against a loopback HTTP
// stub: only http(s) is fetched, a slow answer times out, an oversized one is
// cut off, no cookie or credential is sent, a redirect away from the web ends it.
#include "cloud_test_server.h"
#include "presentation/screens/pos/pos_grid_metrics.h"
#include "presentation/screens/pos/product_pictures.h"
#include "presentation/screens/shifts_screen.h"
#include "provider_test_support.h"
#include "providers/pos/pos_stock_guard.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

namespace tamvoria::test {
namespace pos_counter_rules_tests {

// Each product built here has the id p1, whatever its stock, so two calls give separate objects
// that a cart still counts as one product. Without a second argument there is no reorder level,
// and stock is tracked unless the third says otherwise.
std::shared_ptr<const Product> goods(double stock, std::optional<double> reorder = std::nullopt,
                                     bool tracked = true) {
    Product p;
    p.id = QStringLiteral("p1");
    p.name = QStringLiteral("Water");
    p.unitPrice = 2;
    p.stockQuantity = stock;
    p.reorderLevel = reorder;
    p.trackInventory = tracked;
    return std::make_shared<const Product>(p);
}

// Copies the plain product and gives it a default sale unit of 10 base units, so a cart line that
// names no unit of its own still takes 10 from stock per quantity.
std::shared_ptr<const Product> withStrip(double stock) {
    Product p = *goods(stock);
    p.dispensingUnit = QStringLiteral("strip");
    p.dispensingUnitFactor = 10;
    return std::make_shared<const Product>(p);
}

// Builds a cart state straight from its lines, so the rules are tested as pure functions with no
// provider or database behind them.
PosCartState cartOf(std::vector<PosCartItem> lines) {
    PosCartFields f;
    f.items = std::move(lines);
    return PosCartState(std::move(f));
}

// Lines are matched by product id, not by object or by unit: the cart holds two lines of one
// object and a third of another object with the same id, and all three have to be added up.
TEST(CounterStockGuardTest, TheCartCountsBaseUnitsOverEveryLineOfTheProduct) {
    const auto water = goods(30);
    const PosCartState cart = cartOf({PosCartItem(water, 2, QStringLiteral("carton"), std::nullopt, 12),
                                      PosCartItem(water, 3), PosCartItem(goods(9), 1)});
    const pos::InCart in = pos::inCartOf(cart, water->id);
    // The count adds up line quantities as they stand, 2 + 3 + 1, with no unit factor applied.
    EXPECT_DOUBLE_EQ(in.count, 6.0); // both lines of p1 (the third line is p1 too)
    EXPECT_DOUBLE_EQ(in.baseQuantity, 2 * 12 + 3 + 1);
    // The per-product map has to agree with the single-product reading above: 24 from the cartons,
    // 3 and 1 from the loose lines, 28 in all.
    EXPECT_DOUBLE_EQ(pos::inCartByProduct(cart).value(water->id).baseQuantity, 28.0);
    // A default unit of 10 (a strip) counts 10 per line quantity.
    const auto strips = withStrip(100);
    EXPECT_DOUBLE_EQ(pos::inCartOf(cartOf({PosCartItem(strips, 2)}), strips->id).baseQuantity, 20.0);
}

// The step is what one press adds in base units, and it is allowed while what is held plus the
// step stays within the stock. A product that is not tracked passes at any figure.
TEST(CounterStockGuardTest, OneMorePressIsAllowedUpToTheStockExactly) {
    struct Case {
        const char* name;
        std::shared_ptr<const Product> product;
        double inCart;
        std::optional<QString> unit;
        double factor;
        bool allowed;
    };
    // The held amount is in base units already, so 12 held plus a carton is 24 of 30, while 24
    // held plus a carton is 36. The strip row passes no unit and a factor of 1, yet its step is 10
    // from the product's default unit: 20 + 10 is over 25. In doubles 0.1 + 0.1 + 0.1 comes out
    // slightly above 0.3, so a bare comparison of the sum would refuse the last tenth.
    const std::vector<Case> cases = {
        {"reaching the stock exactly", goods(2), 1, std::nullopt, 1, true},
        {"one past the stock", goods(2), 2, std::nullopt, 1, false},
        {"a carton of 12 into 30 with 12 held", goods(30), 12, QStringLiteral("carton"), 12, true},
        {"a carton of 12 into 30 with 24 held", goods(30), 24, QStringLiteral("carton"), 12, false},
        {"the default strip of 10", withStrip(25), 20, std::nullopt, 1, false},
        {"fractions that add up exactly", goods(0.3), 0.1 + 0.1, QStringLiteral("tenth"), 0.1, true},
        {"untracked, whatever the stock", goods(0, std::nullopt, false), 50, std::nullopt, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double step = pos::addStep(*c.product, c.unit, c.factor);
        EXPECT_EQ(pos::stockAllows(*c.product, c.inCart, step), c.allowed);
    }
}

// Two figures are read apart: out of stock follows what remains after the cart, low stock follows
// the stored quantity against the reorder level. Mixing them up would make a card turn low merely
// because a customer is holding most of a well stocked product.
TEST(CounterStockGuardTest, ACardReadsItsStockAgainstTheCart) {
    struct Case {
        const char* name;
        std::shared_ptr<const Product> product;
        double inCart;
        double remaining;
        bool out;
        bool low;
    };
    // With 8 stored, a level of 5 and 6 in the cart, 2 remain and the card is not low; with 3
    // stored and the same level it is low whether 3 or 2 remain. At a stock of 0 the card reads as
    // out and not as low as well.
    const std::vector<Case> cases = {
        {"all of it in the cart", goods(5), 5, 0, true, false},
        {"below its reorder level", goods(3, 5), 0, 3, false, true},
        {"low on the stored stock, not on what remains", goods(3, 5), 1, 2, false, true},
        {"above the reorder level although little remains", goods(8, 5), 6, 2, false, false},
        {"no reorder level: low only at 0", goods(0.5), 0, 0.5, false, false},
        {"nothing in stock", goods(0), 0, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const pos::StockReading r = pos::stockReading(*c.product, c.inCart);
        EXPECT_TRUE(r.tracked);
        EXPECT_DOUBLE_EQ(r.remaining, c.remaining);
        EXPECT_EQ(r.outOfStock, c.out);
        EXPECT_EQ(r.lowStock, c.low);
    }
    // Stock 0 under a reorder level of 5 with 3 in the cart would set off both warnings on a
    // tracked product; tracking switched off silences them all.
    const pos::StockReading service = pos::stockReading(*goods(0, 5, false), 3);
    EXPECT_FALSE(service.tracked || service.outOfStock || service.lowStock);
}

// Three checks with different units: the plus button asks about one more of the line's unit, the
// quantity dialog about a typed figure, and the sale-unit dialog about the present quantity moved
// to another unit.
TEST(CounterStockGuardTest, TheLineDialogsCheckTheirOwnUnits) {
    const auto water = goods(30);
    const PosCartItem cartons(water, 2, QStringLiteral("carton"), std::nullopt, 12);
    const PosCartItem oneCarton(water, 1, QStringLiteral("carton"), std::nullopt, 12);
    EXPECT_TRUE(pos::atStockLimit(cartons)); // 3 x 12 > 30
    // One more carton makes 2 x 12 = 24, which 30 still covers.
    EXPECT_FALSE(pos::atStockLimit(oneCarton));
    // Five held against a stock of 0 is no limit when the product is not tracked.
    EXPECT_FALSE(pos::atStockLimit(PosCartItem(goods(0, std::nullopt, false), 5)));
    // The quantity dialog compares packages with base units (its sale unit factor is 1).
    EXPECT_FALSE(pos::quantityExceedsStock(cartons, 30));
    EXPECT_TRUE(pos::quantityExceedsStock(cartons, 31));
    const PosCartItem strips(withStrip(25), 2);
    EXPECT_TRUE(pos::quantityExceedsStock(strips, 3)); // 3 strips of 10 > 25
    // The sale-unit dialog: the line's quantity in the chosen unit.
    EXPECT_TRUE(pos::saleUnitExceedsStock(PosCartItem(water, 3), {QStringLiteral("box"), 12, 20, false}));
    // The quantity is kept and only the factor changes: 2 boxes take 24 of 30, whereas the 3 above
    // would take 36.
    EXPECT_FALSE(pos::saleUnitExceedsStock(PosCartItem(water, 2), {QStringLiteral("box"), 12, 20, false}));
}

// The width loses 24 of padding first, then the columns are rounded up so that cards shrink rather
// than stretch. The gaps of 12 between columns come off before the rest is shared: at 1000 wide,
// 976 - 60 = 916 over 6 columns gives cards of about 152.7.
TEST(CounterGridMetricsTest, ColumnsAndRowsFollowTheWidthTheLayoutAndTheTextSize) {
    struct Case {
        double width;
        bool desktop;
        double scale;
        int columns;
        double card;
        double aspect;
    };
    // The aspect is width over height, so larger text lowers it and makes the card taller at an
    // unchanged width; the column count does not react to the text size. The mobile layout has its
    // own aspects, 0.82 and 0.74. At a width of 20 the card width stops at 0 instead of going
    // negative, and one column remains so nothing divides by zero.
    const std::vector<Case> cases = {
        {1000, true, 1.0, 6, (976 - 5 * 12) / 6.0, 0.85}, // 976 / 192 = 5.08: six narrower cards
        {960, true, 1.0, 5, (936 - 4 * 12) / 5.0, 0.85},  // 936 / 192 = 4.875
        {400, false, 1.0, 3, (376 - 2 * 12) / 3.0, 0.82},
        {400, false, 1.05, 3, (376 - 2 * 12) / 3.0, 0.74},
        {1000, true, 1.1, 6, (976 - 5 * 12) / 6.0, 0.78},
        {1000, true, 1.2, 6, (976 - 5 * 12) / 6.0, 0.72},
        {1000, true, 1.6, 6, (976 - 5 * 12) / 6.0, 0.72},  // held to 1.3
        {1000, true, 0.85, 6, (976 - 5 * 12) / 6.0, 0.85}, // held to 1.0
        {204, true, 1.0, 1, 180, 0.85},
        {20, true, 1.0, 1, 0, 0.85}, // narrower than the padding: one empty column
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << (c.desktop ? " desktop " : " mobile ") << c.scale);
        const pos::PosGridMetrics m = pos::posGridMetrics(c.width, c.desktop, c.scale);
        EXPECT_EQ(m.columns, c.columns);
        EXPECT_NEAR(m.cardWidth, c.card, 1e-9);
        EXPECT_NEAR(m.cardHeight, c.card / c.aspect, 1e-9);
        // The distance from one row to the next is the card's height plus the gap of 12, which
        // holds even for the empty column, where the height is 0.
        EXPECT_NEAR(m.rowExtent, c.card / c.aspect + 12, 1e-9);
    }
}

// Whether a shift is open is decided before its difference is looked at, and the difference is
// then judged at the precision of the currency's decimals.
TEST(ShiftHistoryTest, ShiftsAreClassifiedFromTheStoredDifference) {
    struct Case {
        const char* name;
        bool closed;
        std::optional<double> difference;
        ShiftOutcome outcome;
        // The default lets most rows leave the decimals out; only the rows about a fils set 3.
        int decimals = 2;
    };
    // The same size of figure can fall either way: at two decimals -0.003 is less than half a cent
    // and counts as balanced, while at three decimals 0.001 is a whole smallest unit and counts as
    // a surplus. A closed shift without a stored difference is balanced, not an error.
    const std::vector<Case> cases = {
        {"open, figures empty", false, std::nullopt, ShiftOutcome::open},
        {"open with a difference stored", false, -4.0, ShiftOutcome::open},
        {"balanced at 0", true, 0.0, ShiftOutcome::balanced},
        {"no difference stored", true, std::nullopt, ShiftOutcome::balanced},
        {"under the tolerance", true, 0.0009, ShiftOutcome::balanced},
        {"a residue under half a cent", true, -0.003, ShiftOutcome::balanced},
        {"a surplus of a cent", true, 0.01, ShiftOutcome::surplus},
        {"a surplus of a fils", true, 0.001, ShiftOutcome::surplus, 3},
        {"a shortage of a fils", true, -0.001, ShiftOutcome::shortage, 3},
        {"a shortage of 2.5", true, -2.5, ShiftOutcome::shortage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CashShift s;
        s.openedAt = QDateTime(QDate(2025, 3, 1), QTime(8, 0));
        // The closing time alone makes the shift closed; an open row leaves it unset even when a
        // difference is stored.
        if (c.closed)
            s.closedAt = s.openedAt.addSecs(3600);
        s.difference = c.difference;
        EXPECT_EQ(classifyShift(s, c.decimals), c.outcome);
    }
}

// ---- pictures ----

QByteArray png(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer writes into the local array and has to be open before the image is saved to it,
    // as saving to a device needs one that can be written.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Each test gets its own fixture and so its own server, which keeps the scripted replies and the
// request counts of one test out of the next.
class ProductPicturesTest : public ::testing::Test {
  protected:
    ScriptedReply picture(QByteArray body) {
        ScriptedReply r;
        r.body = std::move(body);
        r.contentType = "image/png";
        return r;
    }
    QString address(const QString& path) const { return server.baseUrl() + path; }
    // Asking for the picture is what starts the fetch; the wait then ends on whatever state
    // follows loading. A true result therefore means finished, not successful, and the caller
    // still checks the state. False means it was still loading after 8 seconds.
    bool settle(pos::ProductPictures& pictures, const QString& at) {
        pictures.picture(at);
        return waitUntil([&] { return pictures.state(at) != pos::ProductPictures::State::loading; }, 8000);
    }

    CloudTestServer server;
};

TEST_F(ProductPicturesTest, OnlyWebAddressesAreEverFetched) {
    // The scheme is compared without regard to case, and a web scheme alone is not enough: an
    // address with no host is refused too.
    const std::vector<std::pair<QString, bool>> cases = {
        {QStringLiteral("http://shop.example/a.png"), true},
        {QStringLiteral("HTTPS://shop.example/a.png"), true},
        {QStringLiteral("file:///etc/passwd"), false},
        {QStringLiteral("/home/user/a.png"), false},
        {QStringLiteral("data:image/png;base64,iVBORw0KGgo="), false},
        {QStringLiteral("qrc:/assets/logo.png"), false},
        {QStringLiteral("ftp://shop.example/a.png"), false},
        {QStringLiteral("http:///no-host.png"), false},
        {QString(), false},
    };
    for (const auto& [at, fetchable] : cases)
        EXPECT_EQ(pos::ProductPictures::isFetchable(at), fetchable) << at.toStdString();

    // A file the till could read is never opened: the card keeps its icon.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.png"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // A real, decodable picture is written, so a null result below can only come from the refused
    // address and not from a missing or broken file.
    out.write(png(8, 8));
    out.close();
    pos::ProductPictures pictures;
    const QString local = QUrl::fromLocalFile(file).toString();
    EXPECT_EQ(pictures.picture(local), nullptr);
    // Decided as it is asked: a fetch started would read as loading at once.
    EXPECT_EQ(pictures.state(local), pos::ProductPictures::State::notFetchable);
    // Asking a second time must not start anything either.
    EXPECT_EQ(pictures.picture(local), nullptr);
}

TEST_F(ProductPicturesTest, APictureIsFetchedOnceScaledDownAndKept) {
    server.script("GET", QStringLiteral("/big.png"), picture(png(1200, 600)));
    pos::ProductPictures pictures;
    const QString at = address(QStringLiteral("/big.png"));
    ASSERT_TRUE(settle(pictures, at));
    ASSERT_EQ(pictures.state(at), pos::ProductPictures::State::ready);
    const QImage* image = pictures.picture(at);
    ASSERT_NE(image, nullptr);
    // The longer side is brought down to 256 and the proportions are kept: 600 x 256 / 1200 = 128.
    EXPECT_EQ(image->size(), QSize(256, 128));
    // The picture has been asked for twice by now, once in settle and once for the pointer, so a
    // single request shows that the second came from memory.
    EXPECT_EQ(server.requestsTo("GET", QStringLiteral("/big.png")).size(), 1u);
    // Not a picture at all: failed, and not asked again.
    server.script("GET", QStringLiteral("/text.png"), picture("not an image"));
    // The reply is labelled image/png like the others, so it is the body failing to decode that
    // decides.
    const QString text = address(QStringLiteral("/text.png"));
    ASSERT_TRUE(settle(pictures, text));
    EXPECT_EQ(pictures.state(text), pos::ProductPictures::State::failed);
    EXPECT_EQ(pictures.picture(text), nullptr);
    // A failure is remembered like a success: the ask just above sent no second request.
    EXPECT_EQ(server.requestsTo("GET", QStringLiteral("/text.png")).size(), 1u);
}

TEST_F(ProductPicturesTest, ASlowOrOversizedAnswerEndsInTheIcon) {
    ScriptedReply slow = picture(png(10, 10));
    // Five times the 300 ms time-out set below, yet well inside the 8 seconds settle waits, so
    // loading ends through the time-out and not through the test giving up.
    slow.delayMs = 1500;
    server.script("GET", QStringLiteral("/slow.png"), slow);
    // The body starts with a valid small picture and is padded past the limit, so it is refused
    // for its size and not simply for being unreadable.
    server.script("GET", QStringLiteral("/huge.png"),
                  picture(png(10, 10) + QByteArray(pos::ProductPictures::kMaxBytes + 1, '\0')));
    pos::ProductPictures pictures(300); // the time-out shortened for the test
    const QString slowAt = address(QStringLiteral("/slow.png"));
    const QString hugeAt = address(QStringLiteral("/huge.png"));
    ASSERT_TRUE(settle(pictures, slowAt));
    EXPECT_EQ(pictures.state(slowAt), pos::ProductPictures::State::failed);
    ASSERT_TRUE(settle(pictures, hugeAt));
    EXPECT_EQ(pictures.state(hugeAt), pos::ProductPictures::State::failed);
}

TEST_F(ProductPicturesTest, NoCookieOrCredentialIsSentAndRedirectsStayOnTheWeb) {
    ScriptedReply first = picture(png(10, 10));
    // The cookie's path covers the whole host, so a client that kept cookies would send it with
    // the next picture.
    first.extraHeaders = {{"Set-Cookie", "session=abc; Path=/"}};
    server.script("GET", QStringLiteral("/one.png"), first);
    server.script("GET", QStringLiteral("/two.png"), picture(png(10, 10)));
    ScriptedReply away;
    away.status = 302;
    away.extraHeaders = {{"Location", "file:///etc/passwd"}};
    server.script("GET", QStringLiteral("/away.png"), away);
    pos::ProductPictures pictures;
    // This fetch has to finish first, and through the same object as the next, or there would be
    // no stored cookie for the second request to leak.
    ASSERT_TRUE(settle(pictures, address(QStringLiteral("/one.png"))));
    QString withUser = address(QStringLiteral("/two.png"));
    withUser.replace(QStringLiteral("http://"), QStringLiteral("http://owner:secret@"));
    ASSERT_TRUE(settle(pictures, withUser));
    // The credentials are left out of the request rather than making the address unusable. The
    // state is looked up under the address as it was asked, user and password included.
    EXPECT_EQ(pictures.state(withUser), pos::ProductPictures::State::ready);
    const auto second = server.requestsTo("GET", QStringLiteral("/two.png"));
    ASSERT_EQ(second.size(), 1u);
    EXPECT_FALSE(second[0].header("cookie").has_value());
    EXPECT_FALSE(second[0].header("authorization").has_value());
    const QString awayAt = address(QStringLiteral("/away.png"));
    ASSERT_TRUE(settle(pictures, awayAt));
    // The first address is an ordinary web one and passes the check when asked, so the rule has to
    // hold for the redirect's target as well; the fetch ends as failed.
    EXPECT_EQ(pictures.state(awayAt), pos::ProductPictures::State::failed);
}

} // namespace pos_counter_rules_tests
} // namespace tamvoria::test
