// What the product form and the products list offer a new shop: units by
// their names (never their codes) for every business type, the default
// warehouse of a shop made by the setup wizard listed and chosen, one title
// and one save at every width, and the list's search finding a product by a
// unit's own barcode.
#include "product_screens_test_support.h"

#include "core/business/business_profile.h"
#include "core/business/unit_codes.h"
#include "presentation/screens/products/products_screen.h"
#include "repositories/product_repository.h"

#include <QRegularExpression>
#include <QToolButton>

namespace tamvoria::test {
namespace product_form_choices_tests {

using ProductFormChoicesTest = ProductScreensTest;

// The codes of all six business types are collected first, then each profile is asked about the
// whole collection, so a type must also name units that are not among its own presets. A code
// shared by several types is simply asked about more than once.
TEST(UnitLabelTest, EveryKnownUnitIsShownByItsNameForEveryBusinessType) {
    // Added by hand because a type's presets need not contain "piece", yet each profile has to
    // name it.
    QStringList codes{QStringLiteral("piece")};
    for (const BusinessType type : {BusinessType::general, BusinessType::pharmacy, BusinessType::supermarket,
                                    BusinessType::restaurant, BusinessType::clothing, BusinessType::autoParts})
        for (const UnitPreset& preset : businessProfileFor(type).unitPresets)
            codes << preset.code;
    for (const BusinessType type : {BusinessType::general, BusinessType::pharmacy, BusinessType::supermarket,
                                    BusinessType::restaurant, BusinessType::clothing, BusinessType::autoParts}) {
        const BusinessProfile& profile = businessProfileFor(type);
        for (const QString& code : codes) {
            const QString label = profile.unitLabel(code);
            EXPECT_NE(label, code) << int(type) << " shows the code " << code.toStdString();
            // An empty label also differs from the code, so the check above would let a blank name
            // through.
            EXPECT_FALSE(label.isEmpty());
        }
        // The business type's own name wins over the shared one.
        for (const UnitPreset& preset : profile.unitPresets)
            EXPECT_EQ(profile.unitLabel(preset.code), preset.label);
    }
    EXPECT_EQ(businessProfileFor(BusinessType::pharmacy).unitLabel(QStringLiteral("piece")),
              QStringLiteral("حبة"));
    // A unit nobody knows is shown as it was stored.
    EXPECT_EQ(businessProfileFor(BusinessType::general).unitLabel(QStringLiteral("crate-7")),
              QStringLiteral("crate-7"));
}

TEST_F(ProductFormChoicesTest, APharmacyProductNamesItsUnitsInItsTexts) {
    for (const bool arabic : {true, false}) {
        SCOPED_TRACE(arabic ? "ar" : "en");
        ProductFormScreen* form = openForm(QStringLiteral("/products/new"), BusinessType::pharmacy,
                                           arabic ? QLocale(QLocale::Arabic) : QLocale(QLocale::English));
        ASSERT_NE(form, nullptr);
        QStringList texts;
        // isVisibleTo leaves out a label that is hidden itself or through a parent inside the
        // form, so only texts this business type leaves showing are read.
        for (QLabel* label : form->findChildren<QLabel*>())
            if (label->isVisibleTo(form))
                texts << label->text();
        // The entries of a closed combo box are not labels, so they are read from the box itself.
        // Hidden boxes are included here.
        for (QComboBox* box : form->findChildren<QComboBox*>())
            for (int i = 0; i < box->count(); ++i)
                texts << box->itemText(i);
        // The pattern is case-sensitive and matches whole words: the stored code "piece" fails the
        // test, while the English name "Piece" passes.
        for (const QString& text : texts)
            EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("\\bpiece\\b"))))
                << text.toStdString();
        window.reset();
        settle();
    }
}

TEST_F(ProductFormChoicesTest, TheFormShowsOneTitleAndOneSaveAtEveryWidth) {
    // The guard lives only inside the lambda, so its permission covers the creation of the product
    // and has ended before a screen is opened.
    const Product rice = [&] {
        AllowDatabaseOnUiThread seeding;
        return c().read(productRepositoryProvider)
            .createProduct(NewProduct{.name = QStringLiteral("Rice 1kg"), .tenantId = QStringLiteral("t1"),
                                      .unitPrice = 2.5});
    }();
    // Titles and save buttons a person sees in the window around the form.
    const auto expectOneTitleAndOneSave = [&](const QString& title) {
        waitForReads(); // the form laid out again for the width, its lists in
        int titles = 0, saves = 0;
        // The whole window is searched, not just the form, so a second title or save button drawn
        // around the form is counted too.
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!w->isVisible())
                continue;
            const QString name = w->objectName();
            // Compared by its beginning, because the callers pass only the first word of the
            // title.
            if (auto* label = qobject_cast<QLabel*>(w); label && label->text().startsWith(title))
                ++titles;
            // The signs of a save button are joined in one condition, so a button that matches
            // several of them still counts once. The Arabic text and tooltip can match because the
            // screens below open in the Arabic locale.
            if (auto* button = qobject_cast<QAbstractButton*>(w);
                button && (name.contains(QStringLiteral("save"), Qt::CaseInsensitive) ||
                           button->text() == QStringLiteral("حفظ") ||
                           button->toolTip() == QStringLiteral("حفظ")))
                ++saves;
        }
        EXPECT_EQ(titles, 1);
        EXPECT_EQ(saves, 1);
    };
    for (const int width : {1440, 1280, 900, 420}) {
        // A new item from the list, and an item edited from its detail page.
        for (const QString& route : {QStringLiteral("/products/new"), QStringLiteral("/products/") + rice.id}) {
            SCOPED_TRACE(route.toStdString() + " at " + std::to_string(width));
            const bool edit = route != QStringLiteral("/products/new");
            QWidget* shown = openAt(route, BusinessType::general, QLocale(QLocale::Arabic), width);
            ASSERT_NE(shown, nullptr);
            // The edit form is pushed over the detail page instead of being opened directly, so
            // the detail page lies beneath it and must not add a title or a save button of its
            // own.
            if (edit) {
                window->router().push(QStringLiteral("/products/") + rice.id + QStringLiteral("/edit"));
                settle();
            }
            // Asked for after the push: in an edit, the widget openAt returned is the page from
            // before it.
            auto* form = qobject_cast<ProductFormScreen*>(page());
            ASSERT_NE(form, nullptr);
            ASSERT_TRUE(waitUntil([&] { return form->isLoaded(); }));
            const QString title = edit ? QStringLiteral("تعديل") : QStringLiteral("إضافة ");
            expectOneTitleAndOneSave(title);
            // The window made narrow or wide under the form: still one of each.
            window->resize(width < 1200 ? 1440 : 420, 860);
            // Widths 1440 and 1280 shrink to 420, while 900 and 420 grow to 1440. Each round thus
            // crosses the 1200 mark with the form open, and a bar left over from the former layout
            // would be counted.
            expectOneTitleAndOneSave(title);
            if (!edit)
                shoot(QStringLiteral("product_form_title_%1").arg(width));
            window.reset();
            settle();
        }
    }
}

TEST_F(ProductFormChoicesTest, TheListsSearchFindsAProductByAUnitsOwnBarcode) {
    const QString tenant = QStringLiteral("t1");
    auto& products = c().read(productRepositoryProvider);
    Product water = products.createProduct(NewProduct{.barcode = QStringLiteral("7001"),
                                                      .name = QStringLiteral("Water 1.5L"),
                                                      .tenantId = tenant,
                                                      .unitPrice = 2.5});
    // 7001 belongs to the product itself and 7012 to its carton of 12, so the two searches below
    // find the same product through codes kept in different places.
    products.saveUnitsAndBarcodes(water, {{.barcode = QStringLiteral("7012"), .unitName = QStringLiteral("carton")}},
                                  {{.unitName = QStringLiteral("carton"), .factor = 12}});
    auto* list = qobject_cast<ProductsScreen*>(openAt(QStringLiteral("/products")));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitUntil([&] { return list->isLoaded(); }));
    // Created after the seeding and the opening of the page, so it covers the searches below and
    // not the setup.
    UiThreadDatabaseCheck strict(UiThreadDatabaseCheck::Scope::everything);
    for (const QString& code : {QStringLiteral("7012"), QStringLiteral("7001")}) {
        SCOPED_TRACE(code.toStdString());
        auto* search = named<QLineEdit>(QStringLiteral("productsSearchField"));
        ASSERT_NE(search, nullptr);
        // Without this the second code would be typed behind the first, as 70127001.
        search->clear();
        QTest::keyClicks(search, code);
        ASSERT_TRUE(waitUntil([&] { return list->shownProducts().size() == 1u; }));
        EXPECT_EQ(list->shownProducts().front().id, water.id);
    }
    // A code nobody holds finds nothing.
    auto* search = named<QLineEdit>(QStringLiteral("productsSearchField"));
    search->clear();
    // 7099 shares its first two digits with both stored codes, so only the complete code rules the
    // product out.
    QTest::keyClicks(search, QStringLiteral("7099"));
    waitForReads(); // the lookup of the code among the packs' barcodes has answered
    EXPECT_TRUE(list->shownProducts().empty());
}

TEST_F(ProductFormChoicesTest, ANewShopsProductFormListsItsDefaultWarehouseChosen) {
    freshDevice();
    // Set before the window opens, so the test has only a shop name to fill in on its way through
    // the wizard.
    setState(c(), businessTypeProvider, BusinessType::supermarket);
    open();
    ASSERT_EQ(window->guard().view(), GuardView::setup);
    find<QLineEdit>("shopNameField")->setText(QStringLiteral("سوبرماركت النيل"));
    // Two presses of the same button carry the wizard to its end; the guard then has to leave the
    // setup view before a route can be opened.
    QTest::mouseClick(find<QPushButton>("setupNextButton"), Qt::LeftButton);
    QTest::mouseClick(find<QPushButton>("setupNextButton"), Qt::LeftButton);
    ASSERT_TRUE(waitForView(GuardView::routed));
    window->resize(1280, 860);
    window->router().go(QStringLiteral("/products"));
    window->router().push(QStringLiteral("/products/new"));
    settle();
    auto* box = named<QComboBox>(QStringLiteral("warehouseDropdown"));
    ASSERT_NE(box, nullptr);
    // The entries may arrive after the form has opened, so the selection is judged only once there
    // is one.
    ASSERT_TRUE(waitUntil([&] { return box->count() > 0; })) << "no warehouse is offered";
    EXPECT_EQ(box->count(), 1);
    EXPECT_EQ(box->currentIndex(), 0);
    EXPECT_EQ(box->currentText(), QStringLiteral("المستودع الرئيسي"));
    auto* form = qobject_cast<ProductFormScreen*>(window->router().currentPage());
    ASSERT_NE(form, nullptr);
    // The selected line alone does not show what a save would use, so the form's own values must
    // carry the same id. A missing id becomes an empty string here and fails against the id held
    // by the entry.
    EXPECT_EQ(form->values().warehouseId.value_or(QString()), box->currentData().toString());
}

} // namespace product_form_choices_tests
} // namespace tamvoria::test
