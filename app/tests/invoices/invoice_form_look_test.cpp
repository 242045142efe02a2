// Pictures of the invoice form for a person to look at, in Arabic and in
// English: a desktop sale with three lines, insurance and the price question,
// the narrow layout, and the locked page; nothing cut off in any of them.
#include "invoices/invoice_screen_test_support.h"

#include "providers/business_profile_provider.h"

namespace tamvoria::test {
namespace {

// Opens the invoice screen, fills in the same sale each time and saves a picture at each stage,
// with checks on layout, dialog and error labels along the way. seed() has to run first, because
// fillSale() takes its products, customer and insurer from the fields it sets, and openAt() has to
// come before fillSale(), which works on the open form. Each language gets a newly built screen
// over the same database, so neither pass may save an invoice.
class InvoiceFormLookTest : public InvoiceScreenTest {
  protected:
    void pharmacy() { setState(c(), businessTypeProvider, BusinessType::pharmacy); }
    // A sale with three lines, a customer and an insurer.
    void fillSale() {
        InvoiceFormController& f = formOf();
        f.onContactChanged(customer);
        // A new form already has its first row, so only the second and third rows need
        // addBlankLine().
        f.chooseProduct(0, f.products().productById(amoxil->id));
        f.editQuantity(0, QStringLiteral("2"));
        // The row is sold by the strip of 10, so 20 a strip is 2 a tablet, under the minimum of 4
        // that seed() sets.
        f.editUnitPrice(0, QStringLiteral("20"));
        f.addBlankLine();
        f.chooseProduct(1, f.products().productById(syrup->id));
        // 1050 is under the syrup's minimum of 1100 even before the discount, yet above its cost
        // of 700.
        f.editUnitPrice(1, QStringLiteral("1050"));
        f.editDiscount(1, QStringLiteral("5"));
        f.addBlankLine();
        // This row has a description and no product, so there is no cost or minimum to hold its
        // price against.
        f.editDescription(2, QStringLiteral("كشف طبي"));
        f.editUnitPrice(2, QStringLiteral("150"));
        f.editTax(2, QStringLiteral("10"));
        if (const Contact* i = f.insurers().find(insurerId))
            f.applyInsurerSelection(*i);
        f.setClaimReferenceText(QStringLiteral("CLM-2025-118"));
        settle();
    }
    void seed() {
        NewProduct strips;
        strips.nameAr = QStringLiteral("أموكسيسيلين ٥٠٠ ملغ");
        strips.code = QStringLiteral("PRD0007");
        strips.genericName = QStringLiteral("Amoxicillin");
        strips.dispensingUnit = QStringLiteral("شريط");
        // A strip has its own price of 45, which is not ten tablets at 5; minSalePrice below is
        // for one tablet.
        strips.dispensingUnitFactor = 10;
        strips.dispensingUnitPrice = 45;
        strips.minSalePrice = 4;
        amoxil = stocked(QStringLiteral("Amoxicillin 500mg"), 5, 200, 3, 0, strips);
        NewProduct syrupExtra;
        syrupExtra.nameAr = QStringLiteral("شراب كحة للأطفال");
        syrupExtra.code = QStringLiteral("PRD0012");
        syrupExtra.barcode = QStringLiteral("6251001200");
        syrupExtra.minSalePrice = 1100;
        syrup = stocked(QStringLiteral("Kids cough syrup"), 1200, 40, 700, 0, syrupExtra);
        customer = contact(QStringLiteral("Sara Osman"));
        {
            // The repository is called directly on this thread, and the permission for that ends
            // with the block.
            AllowDatabaseOnUiThread seeding;
            c().read(contactRepositoryProvider)
                .updateContact(customer, {.nameAr = QStringLiteral("سارة عثمان"),
                                          .phone = QStringLiteral("0912345678")});
        }
        insurerId = PosTest::insurer(QStringLiteral("Shiekan Insurance"), 80);
    }

    // Null until seed() has run; fillSale() dereferences both without a check.
    std::shared_ptr<const Product> amoxil, syrup;
    QString customer, insurerId;

    // The keys on the second line's delete control, as Tab leaves them.
    void shootDeleteStop(const QString& scene) {
        auto* table = part<QTableView>("linesTable");
        // A fatal assertion here leaves only this helper, and the calling test goes on.
        ASSERT_NE(table, nullptr);
        table->setFocus(Qt::TabFocusReason);
        // Index 1 is the syrup row, so fillSale() must have run on the open form.
        table->setCurrentIndex(table->model()->index(1, InvoiceLinesModel::deleteColumn));
        settle();
        shoot(scene);
    }
};

TEST_F(InvoiceFormLookTest, DesktopSaleNarrowLayoutAndLockedPageInBothLanguages) {
    seed();
    pharmacy();
    const QString posted = draftSale(customer);
    // The status is written straight into the column, so this invoice looks posted without going
    // through the form's save.
    setInvoiceColumn(posted, QStringLiteral("status"), QStringLiteral("pending"));
    for (const bool arabic : {true, false}) {
        const QString lang = arabic ? QStringLiteral("ar") : QStringLiteral("en");
        look(arabic);
        openAt(QStringLiteral("/invoices/new?type=sales"), {1360, 1640});
        fillSale();
        // A layout that is not known yet counts as a failure here, and likewise in the opposite
        // check after the resize.
        ASSERT_TRUE(screen()->isDesktopLayout().value_or(false));
        expectWhole(host.get(), QStringLiteral("desktop ") + lang, {QStringLiteral("appBarTitle")});
        shoot(QStringLiteral("invoice_form_desktop_") + lang);
        // Taken after the plain picture, since it moves the focus and the current cell.
        shootDeleteStop(QStringLiteral("invoice_form_delete_stop_") + lang);

        // The price question over the form.
        tap(part<QPushButton>("savePostButton"));
        QDialog* question = dialogNamed("priceWarningDialog");
        ASSERT_NE(question, nullptr);
        // Two of the three rows are asked about: the strips at 2 a tablet and the syrup at 1050.
        // The free-text row is not.
        EXPECT_EQ(question->findChildren<QLabel*>(QStringLiteral("priceWarningLine")).size(), 2);
        question->grab().toImage().save(QStringLiteral(QUORVANE_SCREENSHOT_DIR) +
                                        QStringLiteral("/invoice_price_dialog_") + lang +
                                        QStringLiteral(".png"));
        // Going back to the prices leaves the sale unsaved, so the next language starts from the
        // same single invoice.
        pressButton(question, "reviewPricesButton");
        EXPECT_EQ(count(QStringLiteral("invoices")), 1); // the posted one only

        // The same screen is resized and not reopened, so the narrow layout has to show the sale
        // already typed.
        host->resize(420, 2000);
        settle();
        ASSERT_FALSE(screen()->isDesktopLayout().value_or(true));
        // The desktop layout kept behind does not hold the phone width open.
        EXPECT_LE(host->minimumSizeHint().width(), 420) << lang.toStdString();
        expectWhole(host.get(), QStringLiteral("narrow ") + lang, {QStringLiteral("appBarTitle")});
        shoot(QStringLiteral("invoice_form_narrow_") + lang);

        openAt(QStringLiteral("/invoices/") + posted, {1280, 600});
        ASSERT_NE(part<QWidget>("invoiceLockedPage"), nullptr);
        shoot(QStringLiteral("invoice_form_locked_") + lang);
        // The old screen is gone and its pending work done before the next pass changes the
        // language and builds another.
        everythingChecked.reset();
        host.reset();
        settle();
    }
    look(true, true);
    openAt(QStringLiteral("/invoices/new?type=sales"), {1360, 1640});
    fillSale();
    shoot(QStringLiteral("invoice_form_desktop_ar_dark"));
    shootDeleteStop(QStringLiteral("invoice_form_delete_stop_ar_dark"));
}

// A price or discount the form cannot read is marked under its own field, in
// the table and on the narrow layout's cards, and the save stops there.
TEST_F(InvoiceFormLookTest, AnAmountThatReadsAsNoneIsMarkedUnderItsField) {
    seed();
    for (const bool arabic : {true, false}) {
        const QString lang = arabic ? QStringLiteral("ar") : QStringLiteral("en");
        look(arabic);
        openAt(QStringLiteral("/invoices/new?type=sales"), {1360, 1200});
        fillSale();
        InvoiceFormController& f = formOf();
        // Trailing letters make the first text unreadable. The second is a valid floating-point
        // number that the form still refuses as an amount. They sit on different rows, so each
        // kind of error label is expected once.
        f.editUnitPrice(0, QStringLiteral("20x"));
        f.editDiscount(1, QStringLiteral("1e308"));
        settle();
        tap(part<QPushButton>("savePostButton"));
        settle();
        // No invoice is seeded in this test, so zero means that the press saved nothing at all.
        EXPECT_EQ(count(QStringLiteral("invoices")), 0);
        shoot(QStringLiteral("invoice_form_unreadable_desktop_") + lang);

        host->resize(420, 2000);
        settle();
        ASSERT_FALSE(screen()->isDesktopLayout().value_or(true));
        const auto shown = [&](const char* name) {
            int visible = 0;
            // The search also returns hidden labels of the same name, so only those that would
            // show inside the host are counted.
            for (QLabel* label : host->findChildren<QLabel*>(QString::fromLatin1(name)))
                if (label->isVisibleTo(host.get())) {
                    ++visible;
                    // The Arabic text is also the key under which the English one is looked up.
                    EXPECT_EQ(label->text(), arabic ? QStringLiteral("أدخل مبلغاً صحيحاً")
                                                    : AppText::of(QLocale(QLocale::English),
                                                                  QStringLiteral("أدخل مبلغاً صحيحاً")));
                }
            return visible;
        };
        EXPECT_EQ(shown("unitPriceError"), 1) << lang.toStdString();
        EXPECT_EQ(shown("discountError"), 1) << lang.toStdString();
        expectWhole(host.get(), QStringLiteral("narrow ") + lang, {QStringLiteral("appBarTitle")});
        shoot(QStringLiteral("invoice_form_unreadable_narrow_") + lang);
        everythingChecked.reset();
        host.reset();
        settle();
    }
}

} // namespace
} // namespace tamvoria::test
