// The product detail in both layouts for each role: editors edit and delete,
// every role but the viewer moves stock, and the viewer's refused action
// writes nothing even when it is called directly.
#include "presentation/screens/stock/product_detail_screen.h"
#include "stock_test_support.h"

namespace tamvoria::test {
namespace product_detail_tests {

class ProductDetailTest : public StockScreensTest {
  protected:
    ProductDetailScreen* openDetail(const Product& p, AppRole role, int width) {
        make({datePickerProvider.overrideWithValue(static_cast<DatePicker*>(&datePicker)),
              activeRoleProvider.overrideWithValue(role)});
        auto* screen = qobject_cast<ProductDetailScreen*>(openAt(
            QStringLiteral("/products/") + p.id, BusinessType::general, QLocale(QLocale::Arabic), width));
        EXPECT_TRUE(screen);
        if (screen)
            EXPECT_TRUE(waitUntil([&] {
                return screen->page() == ProductDetailScreen::Page::desktop ||
                       screen->page() == ProductDetailScreen::Page::phone;
            }));
        settle();
        return screen;
    }
};

TEST_F(ProductDetailTest, EachRoleSeesItsOwnActionsInBothLayouts) {
    const Product rice = good(QStringLiteral("Rice"), 2.0, 3);
    const struct {
        AppRole role;
        bool edits;
        bool movesStock;
    } roles[] = {{AppRole::owner, true, true},
                 {AppRole::accountant, true, true},
                 {AppRole::cashier, false, true},
                 {AppRole::viewer, false, false}};
    for (const auto& r : roles) {
        for (const int width : {1280, 420}) {
            const bool desktop = width >= 1200;
            auto* screen = openDetail(rice, r.role, width);
            ASSERT_TRUE(screen);
            EXPECT_EQ(screen->page(),
                      desktop ? ProductDetailScreen::Page::desktop : ProductDetailScreen::Page::phone)
                << width;
            const QString edit =
                desktop ? QStringLiteral("detailEditButton") : QStringLiteral("phoneEditButton");
            const QString in =
                desktop ? QStringLiteral("detailStockInButton") : QStringLiteral("phoneStockIn");
            EXPECT_EQ(shown(edit), r.edits) << int(r.role) << " " << width;
            EXPECT_EQ(shown(in), r.movesStock) << int(r.role) << " " << width;
            if (!r.edits) {
                // Called directly, the action refuses itself.
                screen->toggleActive();
                settle();
                EXPECT_TRUE(products().getProduct(rice.id)->isActive);
            }
            window.reset();
            settle();
        }
    }
}

} // namespace product_detail_tests
} // namespace tamvoria::test
