// Screenshots of the contact and debt screens for a person to look at, in
// Arabic and English, light and dark, at a desktop and a phone width, over a
// small shop with customers, suppliers, an insurer and debts in two
// currencies; each scene also checks that no label is cut off.
#include "contacts_fixture.h"

namespace tamvoria::test {
namespace {

class ContactsScreenshots : public ContactsFixture {
  protected:
    void seedShop() {
        addRate(QStringLiteral("USD"), 600);
        const Contact amna = addContact(QStringLiteral("آمنة عثمان"), QStringLiteral("customer"),
                                        {.nameAr = QStringLiteral("آمنة"), .phone = QStringLiteral("0912345678")});
        const Contact bakri = addContact(QStringLiteral("مخازن البكري"), QStringLiteral("vendor"),
                                         {.mobile = QStringLiteral("0923456789")});
        const Contact mona = addContact(QStringLiteral("Mona Trading"), QStringLiteral("both"),
                                        {.email = QStringLiteral("mona@example.com")});
        addContact(QStringLiteral("شركة النيل للتأمين"), QStringLiteral("insurer"));
        addContact(QStringLiteral("مورد قديم"), QStringLiteral("supplier"));
        addDebt(amna.id, 1500, QStringLiteral("receivable"), QStringLiteral("SDG"), clock.now().addDays(-20),
                QStringLiteral("رصيد افتتاحي"));
        addDebt(amna.id, 40, QStringLiteral("receivable"), QStringLiteral("USD"), clock.now().addDays(-5));
        addDebt(bakri.id, 7250.5, QStringLiteral("payable"), QStringLiteral("SDG"), clock.now().addDays(-3));
        addDebt(mona.id, 300, QStringLiteral("receivable"));
        addDebt(mona.id, 500, QStringLiteral("payable"));
    }
    void scene(const QString& location, const QString& name, const char* ready) {
        for (const auto& [locale, lang] : {std::pair{QLocale(QLocale::Arabic), "ar"}, std::pair{QLocale(QLocale::English), "en"}})
            for (const auto& [theme, look] : {std::pair{AppThemePreference::light, "light"}, std::pair{AppThemePreference::dark, "dark"}})
                for (const int width : {1300, 420}) {
                    const QString scene = QStringLiteral("%1_%2_%3_%4").arg(name, QString::fromLatin1(lang), QString::fromLatin1(look),
                                                                             width >= 1200 ? QStringLiteral("desktop") : QStringLiteral("phone"));
                    SCOPED_TRACE(scene.toStdString());
                    openAt(location, locale, width, theme);
                    ASSERT_TRUE(waitUntil([&] { return screen<QWidget>(ready) && screen<QWidget>(ready)->isVisible(); }));
                    QTest::qWait(50);
                    settle();
                    shoot(scene);
                    window.reset();
                    settle();
                }
    }
};

TEST_F(ContactsScreenshots, ContactsList) {
    seedShop();
    scene(QStringLiteral("/contacts"), QStringLiteral("contacts_list"), "contactsScreen");
}

} // namespace
} // namespace tamvoria::test
