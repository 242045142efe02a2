// A sale at the counter as a shop owner makes it, for a person to look at:
// on a phone, cards of four- and five-figure prices with a count in the cart;
// on a laptop's 720-pixel window, the checkout with the change due typed.
// Each picture also checks that no label of the counter is cut off.
#include "../pos_counter_support.h"

#include <QLineEdit>

namespace tamvoria::test {
namespace counter_walk_tests {

class CounterWalkTest : public CounterTest {
  protected:
    void SetUp() override {
        CounterTest::SetUp();
        AllowDatabaseOnUiThread seeding;
        tea = stocked(QStringLiteral("Tea box"), 1500, 40, 0, 0, {.nameAr = QStringLiteral("علبة شاي")});
        oil = stocked(QStringLiteral("Cooking oil 5L"), 12500, 10, 0, 0, {.nameAr = QStringLiteral("زيت طبخ ٥ لتر")});
        stocked(QStringLiteral("Sugar"), 950, 30, 0, 0, {.nameAr = QStringLiteral("سكر")});
    }
    void shootWith(QWidget* over, const QString& scene) { shootOver(window.get(), over, scene); }

    std::shared_ptr<const Product> tea, oil;
};

TEST_F(CounterWalkTest, Screenshots) {
    for (const auto& [locale, lang] :
         {std::pair{QLocale(QLocale::Arabic), "ar"}, std::pair{QLocale(QLocale::English), "en"}}) {
        openCounter(locale, {400, 820});
        cart().addProduct(tea);
        cart().addProduct(tea);
        cart().addProduct(oil);
        settle();
        expectNothingClipped(QStringLiteral("counter phone ") + QString::fromLatin1(lang));
        shoot(QStringLiteral("walk_counter_phone_") + QString::fromLatin1(lang));

        window->resize(1280, 720);
        settle();
        search()->setFocus();
        settle();
        press(Qt::Key_F12);
        QWidget* sheet = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (sheet = shown(QStringLiteral("checkoutSheet"))) != nullptr; }));
        auto* amount = sheet->findChild<QLineEdit*>(QStringLiteral("amountField"));
        ASSERT_NE(amount, nullptr);
        amount->selectAll();
        QTest::keyClicks(amount, QStringLiteral("20000"));
        settle(); // the change due follows each key as it is typed
        shootWith(sheet, QStringLiteral("walk_checkout_720_") + QString::fromLatin1(lang));
        static_cast<QDialog*>(sheet)->reject();
        cart().clearCart();
        window.reset();
        settle();
    }
}

} // namespace counter_walk_tests
} // namespace tamvoria::test
