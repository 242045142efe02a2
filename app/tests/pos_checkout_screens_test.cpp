// Pictures of the checkout for a person to look at, written as PNG files
// under the build folder: the sheet paying cash with change, the sheet with
// the insurance split, the success dialog, in Arabic and English, at a
// desktop and a phone width (and the cash sheet in the dark theme), and the
// printed receipt rendered from its PDF. Every picture also checks that no
// label of the sheet is cut off.
#include "pos_test_support.h"

#include "presentation/widgets/common/toggle_switch.h"

#include <QPainter>
#include <QPushButton>

namespace tamvoria::test {
namespace pos_checkout_screens_tests {

// Walks the checkout once per entry of kLooks and leaves pictures behind, with a few checks on the
// way. Each pass calls begin() first, which stores the look, sets language and theme and opens a
// window of that size; the sheet or dialog is then driven to the wanted state, checked for cut
// text and shot over that window. scene() reads the stored look, so a name asked for before
// begin() would carry no look. The cart outlives the passes, so each test decides whether to
// clear, keep or sell what is in it.
class PosCheckoutScreensTest : public PosScreenTest {
  protected:
    // The prices add up to 432.5, so 500 in cash leaves 67.50 change and 400 falls 32.50 short.
    void groceries() {
        cart().addProduct(stocked(QStringLiteral("شاي الغزالين ٢٥٠ جم"), 182.5));
        cart().addProduct(stocked(QStringLiteral("سكر كنانة ١ كجم"), 150));
        cart().addProduct(stocked(QStringLiteral("Nido Milk Powder 400g"), 100));
    }
    void shootWith(QWidget* over, const QString& scene) { shootOver(host.get(), over, scene); }
    struct Look {
        bool arabic;
        QSize size;
        const char* name;
    };
    static constexpr Look kLooks[] = {
        {true, {1280, 800}, "ar_desktop"},
        {false, {1280, 800}, "en_desktop"},
        {true, {400, 820}, "ar_phone"},
        {false, {400, 820}, "en_phone"},
    };
    void begin(const Look& look, bool dark = false) {
        look_ = look;
        // The parameter hides the inherited look(), so the call needs this->.
        this->look(look.arabic, dark);
        openHost(look.size);
    }
    // The cash scene in the first look gives pos_checkout_cash_ar_desktop, with _dark at the end
    // for the dark theme.
    QString scene(const char* what, bool dark = false) const {
        return QStringLiteral("pos_%1_%2%3")
            .arg(QLatin1String(what), QLatin1String(look_.name), dark ? QStringLiteral("_dark") : QString());
    }
    Look look_{};
};

TEST_F(PosCheckoutScreensTest, CashWithChange) {
    for (const Look& l : kLooks) {
        begin(l);
        // Rejecting the sheet keeps the cart lines. Without this the second pass would owe 865,
        // and 500 would show a shortfall instead of the change box.
        cart().clearCart();
        groceries();
        openCheckout();
        type("amountField", QStringLiteral("500"));
        ASSERT_TRUE(visible("changeBox"));
        // The amount typed carries the language's currency label, as every figure of the sheet does.
        const QString label = l.arabic ? QStringLiteral(u"ج.س") : QStringLiteral("SDG");
        EXPECT_EQ(text("amountCurrency"), label);
        EXPECT_TRUE(text("amountDueLabel").endsWith(u' ' + label)) << text("amountDueLabel").toStdString();
        expectWhole(sheet(), scene("checkout_cash"));
        shootWith(sheet(), scene("checkout_cash"));
        sheet()->reject();
        settle();
    }
    // The cart still holds the groceries of the last pass, so 400 pictures the shortfall.
    begin(kLooks[0], true);
    openCheckout();
    type("amountField", QStringLiteral("400"));
    shootWith(sheet(), scene("checkout_cash", true));
}

TEST_F(PosCheckoutScreensTest, InsuranceSplit) {
    // The sheet offers the insurance section for this business type.
    setState(c(), businessTypeProvider, BusinessType::pharmacy);
    insurer(QStringLiteral("شيكان للتأمين"), 80);
    insurer(QStringLiteral("Blue Nile Health Cover"), 70);
    // Added once for all looks, since each pass ends in a reject that sells nothing. At 80 percent
    // cover, 800 goes to the insurer and 200 is collected now.
    cart().addProduct(stocked(QStringLiteral("أموكسيسيلين ٥٠٠ ملغ"), 1000));
    for (const Look& l : kLooks) {
        begin(l);
        openCheckout();
        tap(part<ToggleSwitch>("insuranceSwitch"));
        ASSERT_TRUE(waitUntil([] { return part<QPushButton>("insurerTile") != nullptr; }));
        settle();
        // Two insurers are offered, so the tile is picked by its accessible name and not by
        // position. A second tap on a chosen tile would let it go again.
        for (QPushButton* tile : sheet()->findChildren<QPushButton*>(QStringLiteral("insurerTile")))
            if (tile->isVisibleTo(sheet()) && tile->accessibleName() == QStringLiteral("شيكان للتأمين"))
                tap(tile);
        type("claimReferenceField", QStringLiteral("APR-2025-118"));
        sheet()->setHeightShare(0.9);
        settle();
        expectWhole(sheet(), scene("checkout_insurance"));
        shootWith(sheet(), scene("checkout_insurance"));
        sheet()->reject();
        settle();
    }
}

TEST_F(PosCheckoutScreensTest, SuccessDialogAndReceipt) {
    QByteArray printed;
    for (const Look& l : kLooks) {
        begin(l);
        // No clearing here: each pass completes its sale, and the next one counts on starting from
        // an empty cart.
        groceries();
        cart().setCustomer(std::nullopt, QStringLiteral("عميل عادي"));
        openCheckout();
        type("amountField", QStringLiteral("500"));
        tap(part<QPushButton>("completeSaleButton"));
        ASSERT_TRUE(waitForSaleEnd());
        QWidget* success = shown(QStringLiteral("saleSuccessDialog"));
        ASSERT_NE(success, nullptr);
        expectWhole(success, scene("success"));
        shootWith(success, scene("success"));
        // The receipt is printed only in the first pass, so it comes from the Arabic desktop look;
        // later passes leave the dialog through the new sale button.
        if (printed.isEmpty()) {
            tap(success->findChild<QPushButton*>(QStringLiteral("printReceiptButton")));
            ASSERT_TRUE(waitUntil([] { return shown(QStringLiteral("pdfActionsSheet")) != nullptr; }));
            tap(shown(QStringLiteral("pdfActionsSheet"))
                    ->findChild<QPushButton*>(QStringLiteral("printPdfButton")));
            ASSERT_TRUE(waitUntil([&] { return !pdfPlatform.printCalls.empty(); }));
            printed = pdfPlatform.printCalls[0].pdf;
        } else {
            tap(success->findChild<QPushButton*>(QStringLiteral("newSaleButton")));
        }
        settle();
    }
    const PdfReadBack receipt(printed);
    EXPECT_TRUE(receipt.hasText(QStringLiteral("شاي الغزالين")));
    receipt.renderPng(QStringLiteral(QUORVANE_SCREENSHOT_DIR), QStringLiteral("pos_receipt"), 150);
}

} // namespace pos_checkout_screens_tests
} // namespace tamvoria::test
