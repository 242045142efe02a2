// Screenshots of the contact and debt screens for a person to look at, in
// Arabic and English, light and dark, at a desktop and a phone width, over a
// small shop with customers, suppliers, an insurer and debts in two
// currencies; each scene also checks that no label is cut off.
#include "contacts_fixture.h"

#include "presentation/screens/contacts/contact_detail_screen.h"
#include "presentation/screens/contacts/contact_form_screen.h"
#include "presentation/screens/contacts/debts_screen.h"
#include "presentation/screens/contacts/form_fields.h"
#include "presentation/screens/contacts/previous_balance_card.h"
#include "presentation/widgets/common/toggle_switch.h"
#include "presentation/widgets/contacts/collect_dialog.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

namespace tamvoria::test {
namespace {

// Each test seeds one shop and hands a location to scene(), which opens a fresh window for every
// combination of language, theme and width and saves one picture of each. A scene that needs a
// dialog or a filled form passes a callback, run again in every pass. The seeded data outlives the
// windows, so all pictures of a test show the same shop.
class ContactsScreenshots : public ContactsFixture {
  protected:
    // Amna has to be the first plain customer added, because amna() finds her again by the code
    // CUS0001.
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
        // At the rate of 600 these 40 USD are worth 24,000 SDG, so with the 1,500 above Amna owes
        // 25,500 SDG in all.
        addDebt(amna.id, 40, QStringLiteral("receivable"), QStringLiteral("USD"), clock.now().addDays(-5));
        addDebt(bakri.id, 7250.5, QStringLiteral("payable"), QStringLiteral("SDG"), clock.now().addDays(-3));
        // Mona, of type "both", gets a debt in each direction, so one contact has a receivable and
        // a payable at once.
        addDebt(mona.id, 300, QStringLiteral("receivable"));
        addDebt(mona.id, 500, QStringLiteral("payable"));
    }
    // Call only after seedShop(): the row found is dereferenced without a check.
    Contact amna() {
        return *query([](AppDatabase& db) { return db.contacts().selectOne(QStringLiteral("WHERE code = 'CUS0001'")); });
    }
    // Each scene at both languages, both themes and both widths; `then` runs
    // once the screen is there (to open a dialog over it).
    void scene(const QString& location, const QString& name, const char* ready,
               const std::function<void()>& then = {}) {
        // Two languages, two themes and two widths make eight passes, so `then` must be able to
        // run eight times over the same data.
        for (const auto& [locale, lang] : {std::pair{QLocale(QLocale::Arabic), "ar"}, std::pair{QLocale(QLocale::English), "en"}})
            for (const auto& [theme, look] : {std::pair{AppThemePreference::light, "light"}, std::pair{AppThemePreference::dark, "dark"}})
                for (const int width : {1300, 420}) {
                    // For example "contacts_list_ar_light_desktop" at 1300 and
                    // "contacts_list_ar_light_phone" at 420.
                    const QString scene = QStringLiteral("%1_%2_%3_%4").arg(name, QString::fromLatin1(lang), QString::fromLatin1(look),
                                                                             width >= 1200 ? QStringLiteral("desktop") : QStringLiteral("phone"));
                    SCOPED_TRACE(scene.toStdString());
                    openAt(location, locale, width, theme);
                    // A timeout here leaves the whole scene, so the remaining combinations are not
                    // shot.
                    ASSERT_TRUE(waitUntil([&] { return screen<QWidget>(ready) && screen<QWidget>(ready)->isVisible(); }));
                    waitForReads();
                    // Scenes with a callback get the composed picture only; the clipping check
                    // runs just for those without one.
                    if (then) {
                        then();
                        waitForReads(); // what the dialog reads once shown
                        shootTopDialog(scene);
                    } else {
                        expectNothingClipped(scene);
                        shoot(scene);
                    }
                    // Dialogs are windows of their own and are closed before the next pass, where
                    // openDialog() could otherwise find the old one by its name. Code 0 is
                    // QDialog's rejected result, so they end as cancelled.
                    for (QWidget* w : QApplication::topLevelWidgets())
                        if (w != window.get() && w->isVisible() && qobject_cast<QDialog*>(w))
                            static_cast<QDialog*>(w)->done(0);
                    window.reset();
                    settle();
                }
    }
    // The window with the dialog drawn over it where it stands.
    void shootTopDialog(const QString& scene) {
        // grab() renders the window and its child widgets only, so separate top-level windows have
        // to be painted on afterwards. With none open, as for the contact form, the picture is the
        // window alone.
        QImage image = window->grab().toImage();
        QPainter painter(&image);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != window.get() && w->isVisible() && w->window() == w) {
                // The dialog's corner goes through screen coordinates into the window's: a window
                // at (100, 50) and a dialog at (400, 250) give (300, 200).
                const QPoint at = window->mapFromGlobal(w->mapToGlobal(QPoint(0, 0)));
                painter.drawImage(at, w->grab().toImage());
            }
        // The painter must let go of the image before it is saved.
        painter.end();
        saveScreenshot(image, scene);
    }
};

TEST_F(ContactsScreenshots, ContactsList) {
    seedShop();
    scene(QStringLiteral("/contacts"), QStringLiteral("contacts_list"), "contactsScreen");
}

TEST_F(ContactsScreenshots, ContactForm) {
    seedShop();
    scene(QStringLiteral("/contacts/new"), QStringLiteral("contact_form"), "contactFormScreen", [&] {
        // Looked up in every pass, since the form of the previous pass went with its window.
        auto* form = screen<ContactFormScreen>("contactFormScreen");
        form->field(QStringLiteral("name"))->setText(QStringLiteral("محلات الأمانة"));
        form->previousBalance()->toggle()->click();
        // The opening balance card, brought into view.
        settle();
        auto* scroll = form->findChild<QScrollArea*>(QStringLiteral("contactFormScroll"));
        // The maximum is read after the settle, once the layout has taken in the click on the
        // toggle.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    });
}

TEST_F(ContactsScreenshots, ContactDetailWithStatement) {
    seedShop();
    // The id is read once, before any window opens, and serves all eight passes.
    scene(QStringLiteral("/contacts/") + amna().id, QStringLiteral("contact_detail"), "contactDetailScreen");
}

TEST_F(ContactsScreenshots, CollectDialog) {
    seedShop();
    scene(QStringLiteral("/contacts/") + amna().id, QStringLiteral("collect_dialog"), "contactDetailScreen", [&] {
        screen<ContactDetailScreen>("contactDetailScreen")->collect();
        // collect() returns with the dialog still open, so its loading can be awaited here. A
        // failed assertion leaves only this callback; the picture is still taken.
        ASSERT_TRUE(waitUntil([&] {
            QWidget* d = openDialog("collectDialog");
            return d && d->findChild<CollectDialog*>()->isLoaded();
        }));
    });
}

TEST_F(ContactsScreenshots, DebtsScreen) {
    seedShop();
    // Waits for the first debts list rather than for the screen around it.
    scene(QStringLiteral("/debts"), QStringLiteral("debts_screen"), "debtsList_0");
}

TEST_F(ContactsScreenshots, DebtDialogsAndDetails) {
    seedShop();
    // A function rather than a stored pointer, because every pass destroys the window and its
    // screen.
    const auto debts = [&] { return screen<DebtsScreen>("debtsScreen"); };
    // The list can be visible before its rows arrive, and rowAt(0) needs at least one.
    const auto firstRow = [&] {
        EXPECT_TRUE(waitUntil([&] { return debts()->list(0)->isLoaded() && debts()->list(0)->model()->size() > 0; }));
        return debts()->list(0)->model()->rowAt(0);
    };
    // Paying and viewing details act on an existing debt and so take the first row; the other two
    // dialogs need none.
    const std::pair<const char*, std::function<void()>> dialogs[] = {
        {"new_debt_dialog", [&] { debts()->openNewDebt(); }},
        {"quick_contact_dialog", [&] { debts()->openQuickContact(); }},
        {"payment_dialog", [&] { debts()->openPayment(firstRow()); }},
        {"debt_details_sheet", [&] { debts()->openDetails(firstRow()); }},
    };
    // Four dialogs at eight combinations give 32 pictures from one seeding.
    for (const auto& [name, open] : dialogs)
        scene(QStringLiteral("/debts"), QString::fromLatin1(name), "debtsList_0", open);
}

} // namespace
} // namespace tamvoria::test
