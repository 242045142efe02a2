// Screenshots of the stock screens for a person to look at: the product
// detail (desktop with both tabs, and phone), the stock dialog, the count
// sheet, the warehouse detail and the expiry report, in Arabic and English;
// then the screens in the dark theme and at phone width.
#include "presentation/screens/stock/product_detail_screen.h"
#include "presentation/widgets/inventory/stock_movement_dialog.h"
#include "repositories/stock_count_repository.h"
#include "stock_test_support.h"

#include <QTabWidget>

namespace tamvoria::test {
namespace stock_screenshot_tests {

// Fills a company with goods, a warehouse and a draft count, then opens the stock screens and
// saves a picture of each. The checks cover only that a screen opens and that the dialog's image
// is written; how it looks is left to the viewer. shootAt() does the work for one picture: it
// opens the location, waits for the data, runs an optional step, takes the shot and closes the
// window. Scene names end in _ar or _en, so the pictures of the two languages do not share a name.
class StockScreenshots : public StockScreensTest {
  protected:
    void seed() {
        const QDateTime now = clock.now();
        // Has both a Latin and an Arabic name, as the other goods and the warehouse do, so each
        // language has a name to show.
        rice = good(QStringLiteral("Basmati rice 5kg"), 12.5, 40,
                    {.barcode = QStringLiteral("6251234567890"),
                     .category = QStringLiteral("غذائيات"),
                     .code = QStringLiteral("RICE-5"),
                     .nameAr = QStringLiteral("أرز بسمتي ٥ كجم"),
                     .shelfLocation = QStringLiteral("A-3"),
                     .batchNumber = QStringLiteral("B-2291"),
                     .expiryDate = now.addDays(20)});
        // Brings the stock from 40 to 37 and gives the stock card an outgoing movement beside the
        // opening one.
        withdraw(rice, 3);
        good(QStringLiteral("Fresh milk"), 1.2, 10,
             {.nameAr = QStringLiteral("حليب طازج"), .expiryDate = now.addDays(-2)});
        // With the rice 20 days ahead and the milk 2 days past, this product at 70 days gives the
        // expiry report three different distances from today.
        good(QStringLiteral("Olive oil"), 7, 6,
             {.nameAr = QStringLiteral("زيت زيتون"), .expiryDate = now.addDays(70)});
        warehouse = inventory().createWarehouse({.address = QStringLiteral("السوق العربي، الخرطوم"),
                                                 .code = QStringLiteral("MAIN"),
                                                 .isDefault = true,
                                                 .name = QStringLiteral("Main store"),
                                                 .nameAr = QStringLiteral("المخزن الرئيسي"),
                                                 .phone = QStringLiteral("0912345678"),
                                                 .tenantId = QStringLiteral("t1")});
        // Created after the goods and the withdrawal, so they are already in the company when the
        // count is made. Only its id is kept, for the route.
        const StockCount draft =
            c().read(stockCountRepositoryProvider).createCount({.tenantId = QStringLiteral("t1")});
        countId = draft.id;
    }
    void shootAt(const QString& location, const QLocale& locale, int width, const QString& scene,
                 const std::function<void(QWidget*)>& before = {},
                 AppThemePreference theme = AppThemePreference::light) {
        QWidget* screen = openAt(location, BusinessType::general, locale, width, theme);
        // A failed assertion leaves this function only, so the scenes after it are still shot. It
        // also needs the function to return void.
        ASSERT_TRUE(screen) << scene.toStdString();
        // The step may look for widgets that depend on loaded data, so the first reads must be
        // over before it runs.
        waitForReads();
        if (before)
            before(screen);
        waitForReads(); // what the tab or the dialog opened reads
        shoot(scene);
        // Each shot gets a new window, so a selected tab, a dialog or a theme does not carry over
        // into the next picture.
        window.reset();
        settle();
    }

    Product rice;
    Warehouse warehouse;
    QString countId;
};

TEST_F(StockScreenshots, TheStockScreensInBothLanguages) {
    seed();
    for (const QLocale& locale : {QLocale(QLocale::Arabic), QLocale(QLocale::English)}) {
        const QString lang =
            locale.language() == QLocale::English ? QStringLiteral("_en") : QStringLiteral("_ar");
        shootAt(QStringLiteral("/products/") + rice.id, locale, 1280,
                QStringLiteral("stock_product_detail") + lang);
        shootAt(QStringLiteral("/products/") + rice.id, locale, 1280,
                QStringLiteral("stock_product_card") + lang, [](QWidget* screen) {
                    // If there are no tabs the step does nothing, and the picture is still taken
                    // of the page as it opened.
                    if (auto* tabs = screen->findChild<QTabWidget*>())
                        tabs->setCurrentIndex(1);
                });
        shootAt(QStringLiteral("/products/") + rice.id, locale, 420,
                QStringLiteral("stock_product_phone") + lang);
        shootAt(QStringLiteral("/products/") + rice.id, locale, 1280, QStringLiteral("stock_dialog") + lang,
                [&](QWidget*) {
                    // The dialog is a window of its own: it is shot apart.
                    QWidget* dialog =
                        showStockMovementDialog(window.get(), c(), locale, rice, QStringLiteral("out"));
                    // The dialog is grabbed inside this step, before shootAt() waits again, so it
                    // needs a wait of its own or the picture could show it half filled.
                    waitForReads();
                    // The directory comes from a macro that holds a string literal, joined to the
                    // file name when compiling, and the language is added at run time.
                    const QString file = QStringLiteral(QUORVANE_SCREENSHOT_DIR "/stock_dialog_alone") +
                                         lang + QStringLiteral(".png");
                    // grab() draws the dialog alone. shootAt() then takes its usual picture under
                    // the name stock_dialog, so this scene leaves two files for each language.
                    EXPECT_TRUE(dialog->grab().toImage().save(file));
                });
        shootAt(QStringLiteral("/stock-counts/") + countId, locale, 1280,
                QStringLiteral("stock_count_sheet") + lang);
        shootAt(QStringLiteral("/warehouses/") + warehouse.id, locale, 1280,
                QStringLiteral("stock_warehouse_detail") + lang);
        shootAt(QStringLiteral("/expiry-report"), locale, 1280, QStringLiteral("stock_expiry_report") + lang);
        shootAt(QStringLiteral("/expiry-report"), locale, 420,
                QStringLiteral("stock_expiry_report_phone") + lang);
    }
}

TEST_F(StockScreenshots, TheStockScreensDarkAndAtPhoneWidth) {
    seed();
    const QString detail = QStringLiteral("/products/") + rice.id;
    const QString count = QStringLiteral("/stock-counts/") + countId;
    const QString store = QStringLiteral("/warehouses/") + warehouse.id;
    // The stock card is the second tab, which has to be selected before its page can be seen in a
    // picture.
    const auto cardTab = [](QWidget* screen) {
        if (auto* tabs = screen->findChild<QTabWidget*>())
            tabs->setCurrentIndex(1);
    };
    const auto dark = AppThemePreference::dark;
    const auto light = AppThemePreference::light;
    // The names differ from those of the first test, by _dark, _phone or both, so that one test
    // does not overwrite the pictures of the other. A new scene needs a name that neither test
    // uses.
    const struct {
        QString location;
        int width;
        AppThemePreference theme;
        const char* scene;
        std::function<void(QWidget*)> before;
    } scenes[] = {
        {detail, 1280, dark, "stock_product_detail_dark", {}},
        {detail, 1280, dark, "stock_product_card_dark", cardTab},
        {detail, 420, dark, "stock_product_phone_dark", {}},
        {count, 1280, dark, "stock_count_sheet_dark", {}},
        {count, 420, light, "stock_count_sheet_phone", {}},
        {QStringLiteral("/stock-counts"), 420, light, "stock_counts_phone", {}},
        {QStringLiteral("/warehouses"), 1280, dark, "stock_warehouses_dark", {}},
        {QStringLiteral("/warehouses"), 420, light, "stock_warehouses_phone", {}},
        {store, 1280, dark, "stock_warehouse_detail_dark", {}},
        {store, 420, light, "stock_warehouse_detail_phone", {}},
        {store + QStringLiteral("/edit"), 420, light, "stock_warehouse_form_phone", {}},
        {QStringLiteral("/expiry-report"), 1280, dark, "stock_expiry_report_dark", {}},
        {QStringLiteral("/expiry-report"), 420, dark, "stock_expiry_report_phone_dark", {}},
    };
    for (const QLocale& locale : {QLocale(QLocale::Arabic), QLocale(QLocale::English)}) {
        const QString lang =
            locale.language() == QLocale::English ? QStringLiteral("_en") : QStringLiteral("_ar");
        // The 13 scenes in two languages make 26 pictures, named like stock_counts_phone_ar. The
        // theme is the last argument of shootAt(), so the step is passed even when it is empty.
        for (const auto& s : scenes)
            shootAt(s.location, locale, s.width, QString::fromLatin1(s.scene) + lang, s.before, s.theme);
    }
}

} // namespace stock_screenshot_tests
} // namespace tamvoria::test
