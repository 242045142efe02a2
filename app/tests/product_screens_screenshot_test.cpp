// Screenshots of the product screens for a person to look at (Arabic and
// English, light and dark, desktop and phone widths), with the check that no
// label is cut off.
#include "product_screens_test_support.h"

#include "presentation/screens/products/products_screen.h"
#include "presentation/widgets/inventory/bulk_edit_products_dialog.h"
#include "repositories/product_repository.h"
#include "services/stock_service.h"

#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>

namespace tamvoria::test {
namespace product_screenshot_tests {

using ProductScreenshots = ProductScreensTest;

// Drives the routed product screens through several languages, themes and widths and saves
// pictures of them. Each pass opens its own window, waits until routing and loading are done,
// brings the screen into the wanted state, takes the picture and destroys the window. The
// container behind c() and its database are used across the passes, so products created in one are
// still there in the next unless deleted. A picture taken before settle() could show a layout that
// is still changing.
TEST_F(ProductScreenshots, TheProductFormOfAPharmacyAndASupermarket) {
    const struct {
        BusinessType type;
        QLocale locale;
        AppThemePreference theme;
        int width;
        const char* scene;
    } scenes[] = {
        {BusinessType::pharmacy, QLocale(QLocale::Arabic), AppThemePreference::light, 1280,
         "product_form_pharmacy_ar"},
        {BusinessType::pharmacy, QLocale(QLocale::English), AppThemePreference::dark, 1280,
         "product_form_pharmacy_en_dark"},
        {BusinessType::supermarket, QLocale(QLocale::Arabic), AppThemePreference::dark, 1280,
         "product_form_supermarket_ar_dark"},
        {BusinessType::supermarket, QLocale(QLocale::English), AppThemePreference::light, 1280,
         "product_form_supermarket_en"},
        {BusinessType::supermarket, QLocale(QLocale::Arabic), AppThemePreference::light, 420,
         "product_form_supermarket_ar_phone"},
        {BusinessType::supermarket, QLocale(QLocale::English), AppThemePreference::dark, 1440,
         "product_form_supermarket_en_dark_1440"},
    };
    for (const auto& s : scenes) {
        SCOPED_TRACE(s.scene);
        setState(c(), businessTypeProvider, s.type);
        open(s.locale, s.theme);
        ASSERT_TRUE(waitForView(GuardView::routed));
        window->resize(s.width, 900);
        window->router().go(QStringLiteral("/products"));
        // The form is pushed over the list, so page() returns the form while the list stays
        // beneath it.
        window->router().push(QStringLiteral("/products/new"));
        settle();
        auto* form = qobject_cast<ProductFormScreen*>(page());
        ASSERT_TRUE(form);
        // A new form has something to load as well, the company currency, so typing starts only
        // after that.
        ASSERT_TRUE(waitUntil([&] { return form->isLoaded(); }));
        type(QStringLiteral("productName"), QStringLiteral("Panadol Extra"));
        type(QStringLiteral("productNameAr"), QStringLiteral("بنادول إكسترا"));
        type(QStringLiteral("salePrice"), QStringLiteral("2.5"));
        // Only the supermarket scenes add a packaging row, so their pictures show the form with a
        // carton of 12 filled in.
        if (s.type == BusinessType::supermarket) {
            click(QStringLiteral("addUnitButton"));
            type(QStringLiteral("unitName0"), QStringLiteral("كرتون"));
            type(QStringLiteral("unitFactor0"), QStringLiteral("12"));
        }
        settle();
        shoot(QString::fromLatin1(s.scene));
        // The lower half of the form too.
        auto* scroll = named<QScrollArea>(QStringLiteral("productFormScroll"));
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2);
        settle();
        shoot(QString::fromLatin1(s.scene) + QStringLiteral("_lower"));
        expectNothingClipped(QString::fromLatin1(s.scene));
        // A cost it cannot read refuses the save: the field comes back into
        // view, marked.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        // One above 1,000,000,000,000 and made of digits only, so it is the size of the number
        // that is refused, not a stray character.
        type(QStringLiteral("costPrice"), QStringLiteral("1000000000001"));
        form->save();
        settle();
        // isVisible() stays true for a widget scrolled out of the viewport, so this proves only
        // that the note is showing; the scroll back to the field is judged from the picture.
        EXPECT_TRUE(named<QLabel>(QStringLiteral("costPriceNote"))->isVisible());
        shoot(QString::fromLatin1(s.scene) + QStringLiteral("_refused"));
        expectNothingClipped(QString::fromLatin1(s.scene) + QStringLiteral("_refused"));
        window.reset();
        settle();
    }
}

TEST_F(ProductScreenshots, TheProductsListWideAndNarrow) {
    const struct {
        QLocale locale;
        AppThemePreference theme;
        int width;
        const char* scene;
    } scenes[] = {
        {QLocale(QLocale::Arabic), AppThemePreference::light, 1400, "products_list_ar"},
        {QLocale(QLocale::English), AppThemePreference::dark, 1400, "products_list_en_dark"},
        {QLocale(QLocale::Arabic), AppThemePreference::dark, 420, "products_list_ar_phone_dark"},
        {QLocale(QLocale::English), AppThemePreference::light, 420, "products_list_en_phone"},
    };
    // The catalogue is written once, before any window opens, so the four scenes show the same
    // rows.
    auto& products = c().read(productRepositoryProvider);
    auto& stock = c().read(stockServiceProvider);
    // The rows differ on purpose: Amoxicillin has 4 in stock against a reorder level of 5, Vitamin
    // C has none and no level, and the service has no stock at all. expiresInDays counts from the
    // test clock: -2 has already passed, 0 means no expiry date.
    const struct {
        const char* name;
        const char* nameAr;
        const char* type;
        const char* shelf;
        double price;
        double quantity;
        std::optional<double> reorder;
        int expiresInDays;
    } catalogue[] = {
        {"Panadol Extra", "بنادول إكسترا", "product", "رف 3", 2.5, 40, 10, 20},
        {"Amoxicillin 500", "أموكسيسيلين ٥٠٠", "product", "", 7.25, 4, 5, 200},
        {"Vitamin C", "", "product", "A-2", 12, 0, std::nullopt, -2},
        {"Blood pressure check", "قياس الضغط", "service", "", 5, 0, std::nullopt, 0},
        {"Cough syrup", "شراب الكحة", "product", "", 18.5, 12, 3, 60},
    };
    for (const auto& k : catalogue) {
        // Designated initialisers must follow the order in which NewProduct declares its members,
        // so a new one has to go in its proper place. trackInventory comes out false for the
        // service.
        NewProduct p{.category = QStringLiteral("أدوية"),
                     .name = QString::fromUtf8(k.name),
                     .productType = QString::fromLatin1(k.type),
                     .reorderLevel = k.reorder,
                     .shelfLocation = QString::fromUtf8(k.shelf),
                     .tenantId = QStringLiteral("t1"),
                     .trackInventory = QString::fromLatin1(k.type) == QStringLiteral("product"),
                     .costPrice = k.price / 2,
                     .unitPrice = k.price};
        // An empty string leaves nameAr unset instead of storing an empty name, so the list also
        // shows a product without an Arabic name.
        if (*k.nameAr)
            p.nameAr = QString::fromUtf8(k.nameAr);
        if (k.expiresInDays)
            p.expiryDate = clock.now().addDays(k.expiresInDays);
        // int() drops the fraction: 2.5 gives B2026-002 and 18.5 gives B2026-0018. The five prices
        // have different whole parts, so the batch numbers differ too.
        p.batchNumber = QStringLiteral("B2026-00%1").arg(int(k.price));
        const Product made = products.createProduct(p);
        // Opening stock is booked on the product that createProduct() returned, at the same
        // half-price cost the product carries. Rows with quantity 0 get no stock entry.
        if (k.quantity > 0)
            stock.recordOpeningStock(made, k.quantity, k.price / 2);
    }
    for (const auto& sc : scenes) {
        SCOPED_TRACE(sc.scene);
        setState(c(), businessTypeProvider, BusinessType::pharmacy);
        open(sc.locale, sc.theme);
        ASSERT_TRUE(waitForView(GuardView::routed));
        window->resize(sc.width, 860);
        window->router().go(QStringLiteral("/products"));
        settle();
        auto* list = qobject_cast<ProductsScreen*>(page());
        ASSERT_TRUE(list);
        ASSERT_TRUE(waitUntil([&] { return list->isLoaded(); }));
        // At 1400 this waits for the stock value figure, so the picture is not taken without it.
        // Below 1200 the second condition is true at once, so the 420 scenes do not wait for a
        // figure they may not show.
        ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("figureStockValue")) || sc.width < 1200; }));
        settle();
        shoot(QString::fromLatin1(sc.scene));
        expectNothingClipped(QString::fromLatin1(sc.scene));
        window.reset();
        settle();
    }
}

TEST_F(ProductScreenshots, TheBulkEditDialog) {
    for (const auto& [locale, theme, scene] :
         {std::tuple{QLocale(QLocale::Arabic), AppThemePreference::light, "bulk_edit_ar"},
          std::tuple{QLocale(QLocale::English), AppThemePreference::dark, "bulk_edit_en_dark"}}) {
        SCOPED_TRACE(scene);
        open(locale, theme);
        ASSERT_TRUE(waitForView(GuardView::routed));
        std::vector<Product> products;
        // Rice has no Arabic name, so the dialog is pictured with a mix of products with and
        // without one.
        for (const auto& [name, nameAr] : {std::pair{"Tea", "شاي أخضر"}, std::pair{"Rice", ""},
                                           std::pair{"Sugar", "سكر"}, std::pair{"Oil", "زيت"}}) {
            NewProduct p{.category = QStringLiteral("مشروبات"),
                         .name = QString::fromLatin1(name),
                         .tenantId = QStringLiteral("t1"),
                         .unitPrice = 12.34};
            if (*nameAr)
                p.nameAr = QString::fromUtf8(nameAr);
            products.push_back(c().read(productRepositoryProvider).createProduct(p));
        }
        showBulkEditProductsDialog(window.get(), c(), locale, products);
        settle();
        auto* d = window->findChild<BulkEditProductsDialog*>();
        ASSERT_TRUE(d);
        d->setSectionTicked(BulkEditProductsDialog::Section::price, true);
        auto* value = d->findChild<QLineEdit*>(QStringLiteral("bulkPriceValue"));
        value->setText(QStringLiteral("10"));
        // QLineEdit::setText() does not emit textEdited, so the signal is sent by hand; otherwise
        // code listening for a user's edit would not hear of the 10.
        emit value->textEdited(value->text());
        d->setSectionTicked(BulkEditProductsDialog::Section::category, true);
        d->setSectionTicked(BulkEditProductsDialog::Section::status, true);
        settle();
        // Waits until the list has at least one row, so that the picture does not show it empty.
        ASSERT_TRUE(waitUntil([&] { return d->findChild<QListWidget*>()->count() > 0; }));
        settle();
        const QString dir = QStringLiteral(QUORVANE_SCREENSHOT_DIR);
        // QImage::save() reports failure only by returning false, for instance when the folder
        // does not exist, so the result is checked. The first pass writes bulk_edit_ar.png.
        EXPECT_TRUE(
            d->grab().toImage().save(dir + u'/' + QString::fromLatin1(scene) + QStringLiteral(".png")));
        // The dialog is closed without being accepted. It was found among the window's children,
        // so d must not be used once the window is reset.
        d->reject();
        window.reset();
        settle();
        // Both passes use the same database: without this the second would add Tea, Rice, Sugar
        // and Oil again beside the first four.
        database().execute(QStringLiteral("DELETE FROM products"), {}, {QStringLiteral("products")});
    }
}

} // namespace product_screenshot_tests
} // namespace tamvoria::test
