// Screenshots of the product screens for a person to look at (Arabic and
// English, light and dark, desktop and phone widths), with the check that no
// label is cut off.
#include "product_screens_test_support.h"

#include "presentation/widgets/inventory/bulk_edit_products_dialog.h"
#include "repositories/product_repository.h"

#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>

namespace tamvoria::test {
namespace product_screenshot_tests {

using ProductScreenshots = ProductScreensTest;

TEST_F(ProductScreenshots, TheProductFormOfAPharmacyAndASupermarket) {
    const struct {
        BusinessType type;
        QLocale locale;
        AppThemePreference theme;
        int width;
        const char* scene;
    } scenes[] = {
        {BusinessType::pharmacy, QLocale(QLocale::Arabic), AppThemePreference::light, 1280, "product_form_pharmacy_ar"},
        {BusinessType::pharmacy, QLocale(QLocale::English), AppThemePreference::dark, 1280, "product_form_pharmacy_en_dark"},
        {BusinessType::supermarket, QLocale(QLocale::Arabic), AppThemePreference::dark, 1280,
         "product_form_supermarket_ar_dark"},
        {BusinessType::supermarket, QLocale(QLocale::English), AppThemePreference::light, 1280,
         "product_form_supermarket_en"},
        {BusinessType::supermarket, QLocale(QLocale::Arabic), AppThemePreference::light, 420,
         "product_form_supermarket_ar_phone"},
    };
    for (const auto& s : scenes) {
        SCOPED_TRACE(s.scene);
        setState(c(), businessTypeProvider, s.type);
        open(s.locale, s.theme);
        ASSERT_TRUE(waitForView(GuardView::routed));
        window->resize(s.width, 900);
        window->router().go(QStringLiteral("/products"));
        window->router().push(QStringLiteral("/products/new"));
        settle();
        auto* form = qobject_cast<ProductFormScreen*>(page());
        ASSERT_TRUE(form);
        ASSERT_TRUE(waitUntil([&] { return form->isLoaded(); }));
        type(QStringLiteral("productName"), QStringLiteral("Panadol Extra"));
        type(QStringLiteral("productNameAr"), QStringLiteral("بنادول إكسترا"));
        type(QStringLiteral("salePrice"), QStringLiteral("2.5"));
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
        emit value->textEdited(value->text());
        d->setSectionTicked(BulkEditProductsDialog::Section::category, true);
        d->setSectionTicked(BulkEditProductsDialog::Section::status, true);
        settle();
        ASSERT_TRUE(waitUntil([&] { return d->findChild<QListWidget*>()->count() > 0; }));
        settle();
        const QString dir = QStringLiteral(QUORVANE_SCREENSHOT_DIR);
        EXPECT_TRUE(d->grab().toImage().save(dir + u'/' + QString::fromLatin1(scene) + QStringLiteral(".png")));
        d->reject();
        window.reset();
        settle();
        database().execute(QStringLiteral("DELETE FROM products"), {}, {QStringLiteral("products")});
    }
}

} // namespace product_screenshot_tests
} // namespace tamvoria::test
