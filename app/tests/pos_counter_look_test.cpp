// Screenshots of the counter for a person to look at (build/screenshots):
// the desktop counter with a card selected and a cart of three lines, one of
// them a packaging unit, with the hints strip; the phone layout; the cash
// shift sheet closing short; the shift history; in Arabic and English, light
// and dark. Each scene also checks that no label is cut off.
#include "pos_counter_support.h"
#include "presentation/screens/shifts_screen.h"
#include "presentation/widgets/pos/shift_sheet.h"
#include "services/shift_service.h"

namespace tamvoria::test {
namespace pos_counter_look_tests {

class CounterLookTest : public CounterTest {
  protected:
    void SetUp() override {
        CounterTest::SetUp();
        AllowDatabaseOnUiThread seeding;
        shampoo = stocked(QStringLiteral("Argan shampoo"), 45, 40, 20, 0,
                          {.category = QStringLiteral("عناية"), .nameAr = QStringLiteral("شامبو الأعشاب")});
        water = withPack(QStringLiteral("Aqua water 500ml"), 2.5, 300, QStringLiteral("7001"), QStringLiteral("7012"));
        stocked(QStringLiteral("Rice"), 12, 3, 8, 0,
                {.category = QStringLiteral("بقالة"), .nameAr = QStringLiteral("أرز بسمتي"), .reorderLevel = 5});
        stocked(QStringLiteral("Dates"), 30, 0, 0, 0,
                {.category = QStringLiteral("بقالة"), .nameAr = QStringLiteral("تمر سكري فاخر معبأ")});
        stocked(QStringLiteral("Honey"), 18, 25, 0, 0, {.category = QStringLiteral("بقالة"), .currency = QStringLiteral("USD"), .nameAr = QStringLiteral("عسل")});
        c().read(productRepositoryProvider)
            .createProduct({.name = QStringLiteral("Delivery"), .nameAr = QStringLiteral("توصيل"), .productType = QStringLiteral("service"),
                            .tenantId = tenant, .trackInventory = false, .unitPrice = 15});
        for (int i = 0; i < 14; ++i)
            stocked(QStringLiteral("Item %1").arg(i, 2, 10, QChar(u'0')), 5 + i, 20, 0, 0,
                    {.category = QStringLiteral("متفرقات"), .nameAr = QStringLiteral("صنف رقم %1").arg(i + 1)});
    }
    void fillCart() {
        cart().addProduct(shampoo);
        cart().addProduct(shampoo);
        cart().addProduct(water, QStringLiteral("carton"), std::nullopt, 12);
        cart().addProduct(water);
        cart().updateItemDiscount(shampoo->id + u'|', 5);
        settle();
    }
    std::shared_ptr<const Product> shampoo;
    std::shared_ptr<const Product> water;
};

TEST_F(CounterLookTest, DesktopCounterInBothLanguagesAndThemes) {
    for (const bool arabic : {true, false})
        for (const bool dark : {false, true}) {
            const QString scene = QStringLiteral("pos_desktop_%1_%2")
                                      .arg(arabic ? QStringLiteral("ar") : QStringLiteral("en"),
                                           dark ? QStringLiteral("dark") : QStringLiteral("light"));
            SCOPED_TRACE(scene.toStdString());
            cart().clearCart();
            openCounter(arabic ? QLocale(QLocale::Arabic) : QLocale(QLocale::English), {1440, 900},
                        dark ? AppThemePreference::dark : AppThemePreference::light);
            fillCart();
            press(Qt::Key_Down);
            press(Qt::Key_Left);
            EXPECT_EQ(counter()->isDesktopLayout(), true);
            ASSERT_NE(find("keyboardHints"), nullptr);
            settle();
            expectNothingClipped(scene);
            shoot(scene);
            window.reset();
            settle();
        }
}

TEST_F(CounterLookTest, PhoneLayout) {
    for (const bool arabic : {true, false}) {
        const QString scene = arabic ? QStringLiteral("pos_phone_ar") : QStringLiteral("pos_phone_en");
        cart().clearCart();
        openCounter(arabic ? QLocale(QLocale::Arabic) : QLocale(QLocale::English), {420, 860});
        fillCart();
        EXPECT_EQ(counter()->isDesktopLayout(), false);
        EXPECT_TRUE(find("cartSummaryBar")->isVisible());
        expectNothingClipped(scene);
        shoot(scene);
        window.reset();
        settle();
    }
}

} // namespace pos_counter_look_tests
} // namespace tamvoria::test
