// The checkout sheet offscreen, over the real sale processor and database:
// the amount due, change and shortfall, the ways of paying, the insurance
// split, the keys that complete (only inside the sheet, once), amounts that
// float noise or a third decimal must not block, the price question, and
// adding an insurer through the contact form.
#include "pos_test_support.h"
#include "scanner_keys.h"

#include "presentation/widgets/common/toggle_switch.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/startup_providers.h"

#include <QPushButton>
#include <QScrollArea>

namespace tamvoria::test {
namespace pos_checkout_tests {

class PosCheckoutTest : public PosScreenTest {
  protected:
    // A cart of one line at `price`.
    void cartOf(double price, double taxRate = 0.0) {
        cart().addProduct(stocked(QStringLiteral("Item"), price, 100, 0, taxRate));
    }
    QPushButton* completeButton() { return part<QPushButton>("completeSaleButton"); }
    int invoices() { return count(QStringLiteral("invoices")); }
    void pharmacy() { setState(c(), businessTypeProvider, BusinessType::pharmacy); }
};

TEST_F(PosCheckoutTest, CashShowsTheChangeOrTheShortfall) {
    cartOf(432.5);
    pos::CheckoutSheet* s = openCheckout();
    ASSERT_NE(s, nullptr);
    auto* field = part<QLineEdit>("amountField");
    EXPECT_EQ(field->text(), QStringLiteral("432.50"));
    EXPECT_EQ(field->selectedText(), QStringLiteral("432.50"));
    EXPECT_EQ(text("amountDueLabel"), QStringLiteral(u"432.50 ج.س"));
    EXPECT_TRUE(completeButton()->isEnabled());
    EXPECT_FALSE(visible("changeBox"));

    const struct {
        const char* typed;
        bool change, shortfall, enabled;
        const char* amount;
        bool unreadable = false;
    } cases[] = {
        {"500", true, false, true, "67.50 ج.س"},   {"400", false, true, false, "32.50 ج.س"},
        {"", false, false, false, nullptr},        {"abc", false, false, false, nullptr, true},
        // Arabic-Indic digits and separators read as the same number.
        {"٥٠٠", true, false, true, "67.50 ج.س"},   {"١٢٣", false, true, false, "309.50 ج.س"},
        {"١٬٠٠٠٫٥", true, false, true, "568.00 ج.س"},
        // No exponent and nothing beyond a trillion: the sheet says the amount
        // cannot be taken, not that it is short.
        {"1e308", false, false, false, nullptr, true},
        {"5e2", false, false, false, nullptr, true},
        {"1000000000001", false, false, false, nullptr, true},
        {"999999999999999999", false, false, false, nullptr, true},
        {"1000000000000", true, false, true, "999,999,999,567.50 ج.س"},
        {"432.5", false, false, true, nullptr},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.typed);
        type("amountField", QString::fromUtf8(k.typed));
        EXPECT_EQ(visible("changeBox"), k.change);
        EXPECT_EQ(visible("shortfallBox"), k.shortfall);
        EXPECT_EQ(visible("amountUnreadable"), k.unreadable);
        if (k.unreadable)
            EXPECT_EQ(text("amountUnreadable"), QStringLiteral("أدخل مبلغاً صحيحاً"));
        EXPECT_EQ(completeButton()->isEnabled(), k.enabled);
        if (k.change) {
            EXPECT_EQ(text("changeAmount"), QString::fromUtf8(k.amount));
        }
        if (k.shortfall) {
            EXPECT_EQ(text("shortfallAmount"), QString::fromUtf8(k.amount));
        }
    }
}

// On a laptop's 720-pixel window (the one the program opens) and on a phone,
// the change due shows as soon as it is typed, whole, without scrolling, and
// the sheet stays inside the window.
TEST_F(PosCheckoutTest, TheChangeDueShowsWithoutScrolling) {
    cartOf(432.5);
    for (const QSize size : {QSize(1280, 720), QSize(400, 640)}) {
        SCOPED_TRACE(size.height());
        openHost(size);
        pos::CheckoutSheet* s = openCheckout();
        ASSERT_NE(s, nullptr);
        type("amountField", QStringLiteral("500")); // the change due follows each key as it is typed
        ASSERT_TRUE(visible("changeBox"));
        auto* scroll = s->findChild<QScrollArea*>(QStringLiteral("sheetScroll"));
        ASSERT_NE(scroll, nullptr);
        QWidget* box = part("changeBox");
        const QRect shown(box->mapTo(scroll->viewport(), QPoint()), box->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(shown))
            << "the box at " << shown.y() << ".." << shown.bottom() << ", the view " << scroll->viewport()->height();
        const QRect area(host->mapToGlobal(QPoint()), host->size());
        EXPECT_TRUE(area.contains(s->geometry()));
        s->reject();
        settle();
    }
}

// A scanner's burst into the amount field (its keys and Enter within a few
// milliseconds) is a code, not cash received: the field keeps what it held,
// the sheet says that the item was not added, and nothing is sold; the same
// field typed at a person's pace pays.
TEST_F(PosCheckoutTest, AScanIntoTheAmountIsNoAmount) {
    cartOf(432.5);
    openCheckout();
    auto* field = part<QLineEdit>("amountField");
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("6001"));
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    EXPECT_EQ(field->text(), QStringLiteral("432.50"));
    EXPECT_EQ(field->selectedText(), QStringLiteral("432.50"));
    ASSERT_TRUE(visible("scanNotAdded"));
    EXPECT_EQ(text("scanNotAdded"), QStringLiteral("لم يُضف الصنف الممسوح أثناء الدفع: 6001"));
    EXPECT_EQ(invoices(), 0);
    ASSERT_NE(sheet(), nullptr);
    saveScreenshot(sheet(), QStringLiteral("checkout_scan_not_added"));

    // The same with the focus on a payment chip: Enter there pays nothing.
    tap(part<QPushButton>("cashChip"));
    part<QPushButton>("cashChip")->setFocus();
    QTest::keyClicks(part<QPushButton>("cashChip"), QStringLiteral("7001"));
    QTest::keyClick(part<QPushButton>("cashChip"), Qt::Key_Return);
    settle();
    EXPECT_EQ(text("scanNotAdded"), QStringLiteral("لم يُضف الصنف الممسوح أثناء الدفع: 7001"));
    EXPECT_EQ(invoices(), 0);

    // A person's 500 and Enter, a key at a time: the amount received.
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("500"), Qt::NoModifier, 120);
    QTest::qWait(120); // a person's pause before Enter; the sheet's own state is read, no job's
    EXPECT_FALSE(visible("scanNotAdded"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(waitForSaleEnd());
    EXPECT_EQ(invoices(), 1);
}

// A scan into the amount field as a busy machine hands it over: one key late
// inside the code (on the scanner's stamps too, as the scheduler held it), or
// the program stopped in the middle of the code. The run is judged whole:
// never cash, the field keeps what it held, and three such scans in a row
// leave nothing of themselves behind. A person's amount still pays.
TEST_F(PosCheckoutTest, AScanOnABusyMachineIsNoAmountEither) {
    cartOf(12.5);
    openCheckout();
    auto* field = part<QLineEdit>("amountField");
    field->setFocus();
    field->selectAll();
    const struct {
        const char* scene;
        const char* code;
        ScannerTiming timing;
    } scans[] = {
        {"one key 80 ms late", "6009600960096", {.lateAfter = 4}},
        {"the program stopped 150 ms mid-code", "6009600960096", {.stallAfter = 4}},
        {"two late keys and a stop", "6009600960096", {.lateAfter = 9, .stallAfter = 3}},
        {"an 8-digit code whose Enter comes late", "12345670", {.lateAfter = 8}},
        {"an 8-digit code with a key 300 ms late", "12345670", {.lateAfter = 2, .lateMs = 300}},
        {"a short code with one late key", "6001", {.lateAfter = 2}},
    };
    for (const auto& k : scans) {
        SCOPED_TRACE(k.scene);
        for (int again = 0; again < 3; ++again) {
            scanTimed(QString::fromLatin1(k.code), true, k.timing);
            settle();
            EXPECT_EQ(field->text(), QStringLiteral("12.50"));
            EXPECT_EQ(field->selectedText(), QStringLiteral("12.50"));
            ASSERT_NE(sheet(), nullptr) << "the scan's Enter ended the sale";
            EXPECT_EQ(text("scanNotAdded"),
                      QStringLiteral("لم يُضف الصنف الممسوح أثناء الدفع: ") + QString::fromLatin1(k.code));
        }
    }
    EXPECT_EQ(invoices(), 0);

    // A person's 20 and Enter, however quick two of the keys come together.
    QTest::keyClicks(field, QStringLiteral("20"), Qt::NoModifier, 120);
    QTest::qWait(120); // the person's pause before Enter, not a wait for a result
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(waitForSaleEnd());
    EXPECT_EQ(invoices(), 1);
}

// Cash no till takes for a small sale is asked about before the sale: Enter
// answers "change the amount" (the next scan's Enter must never confirm it),
// which goes back to the amount with nothing written; confirmed, it sells.
TEST_F(PosCheckoutTest, CashFarAboveTheAmountDueIsAskedAbout) {
    companyIn(QStringLiteral("KWD"));
    cartOf(1.25);
    openCheckout();
    auto* field = part<QLineEdit>("amountField");
    EXPECT_EQ(field->text(), QStringLiteral("1.250"));
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("12345670"), Qt::NoModifier, 90);
    QTest::qWait(120); // a person's pause before Enter
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([] { return shown(QStringLiteral("largeAmountDialog")) != nullptr; }));
    QWidget* question = shown(QStringLiteral("largeAmountDialog"));
    saveScreenshot(question, QStringLiteral("checkout_large_amount_question"));
    const QString said = question->findChild<QLabel*>(QStringLiteral("dialogMessage"))->text();
    EXPECT_TRUE(said.contains(QStringLiteral("12,345,670.000 د.ك"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("1.250 د.ك"))) << said.toStdString();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == question; }));
    // A key answers the question only once it has stood a moment.
    ASSERT_TRUE(waitUntil([&] { return question->property("settled").toBool(); }, 20000));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([] { return shown(QStringLiteral("largeAmountDialog")) == nullptr; }));
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(invoices(), 0);
    EXPECT_TRUE(waitUntil([&] { return field->hasFocus(); }));
    EXPECT_EQ(field->selectedText(), QStringLiteral("12345670"));

    // A note of the largest kind for it is no question; nor is the exact amount.
    for (const char* paid : {"20", "1.250"}) {
        SCOPED_TRACE(paid);
        if (!sheet())
            openCheckout();
        auto* amount = part<QLineEdit>("amountField");
        amount->setFocus();
        amount->selectAll();
        QTest::keyClicks(amount, QString::fromLatin1(paid), Qt::NoModifier, 90);
        QTest::qWait(120); // a person's pause before Enter
        QTest::keyClick(amount, Qt::Key_Return);
        ASSERT_TRUE(waitForSaleEnd());
        EXPECT_EQ(shown(QStringLiteral("largeAmountDialog")), nullptr);
        if (QWidget* success = shown(QStringLiteral("saleSuccessDialog")))
            tap(success->findChild<QPushButton*>(QStringLiteral("newSaleButton")));
        settle();
        cartOf(1.25);
    }
    EXPECT_EQ(invoices(), 2);

    // Confirmed: the sale takes it as typed.
    openCheckout();
    type("amountField", QStringLiteral("500"));
    tap(completeButton());
    ASSERT_TRUE(waitUntil([] { return shown(QStringLiteral("largeAmountDialog")) != nullptr; }));
    tap(shown(QStringLiteral("largeAmountDialog"))->findChild<QPushButton*>(QStringLiteral("keepAmountButton")));
    ASSERT_TRUE(waitForSaleEnd());
    EXPECT_EQ(invoices(), 3);

    // In English, dark, at a phone's width.
    if (QWidget* success = shown(QStringLiteral("saleSuccessDialog")))
        tap(success->findChild<QPushButton*>(QStringLiteral("newSaleButton")));
    look(false, true);
    openHost({420, 800});
    cartOf(1.25);
    openCheckout();
    type("amountField", QStringLiteral("500"));
    tap(completeButton());
    ASSERT_TRUE(waitUntil([] { return shown(QStringLiteral("largeAmountDialog")) != nullptr; }));
    QWidget* english = shown(QStringLiteral("largeAmountDialog"));
    EXPECT_EQ(english->findChild<QLabel*>(QStringLiteral("dialogMessage"))->text(),
              QStringLiteral("Amount received: \u2066500.000 KWD\u2069\nAmount due: \u20661.250 KWD\u2069\n"
                             "Is the amount received right?"));
    saveScreenshot(english, QStringLiteral("checkout_large_amount_question_en_dark_phone"));
    tap(english->findChild<QPushButton*>(QStringLiteral("changeAmountButton")));
    ASSERT_TRUE(waitUntil([] { return shown(QStringLiteral("largeAmountDialog")) == nullptr; }));
    EXPECT_EQ(invoices(), 3);
}

TEST_F(PosCheckoutTest, QuickAmountsAndWaysOfPaying) {
    cartOf(432.5);
    openCheckout();
    QStringList quick;
    for (auto* b : sheet()->findChildren<QPushButton*>(QStringLiteral("quickAmountButton")))
        if (b->isVisibleTo(sheet()))
            quick << b->text();
    EXPECT_EQ(quick, (QStringList{"433.00", "435.00", "440.00"}));
    EXPECT_EQ(part<QPushButton>("exactAmountButton")->text(), QStringLiteral("بالضبط"));
    tap(sheet()->findChildren<QPushButton*>(QStringLiteral("quickAmountButton")).value(2));
    settle();
    EXPECT_EQ(part<QLineEdit>("amountField")->text(), QStringLiteral("440.00"));
    EXPECT_EQ(text("changeAmount"), QStringLiteral("7.50 ج.س"));

    const struct {
        const char* chip;
        QString method;
        const char* field;
        bool cashShown;
    } ways[] = {
        {"creditChip", pos_payment::credit, "0.00", false},
        {"cashChip", pos_payment::cash, "432.50", true},
        {"cardChip", pos_payment::card, "432.50", false},
        {"bankakChip", pos_payment::bankak, "432.50", false},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.chip);
        tap(part<QPushButton>(w.chip));
        settle();
        EXPECT_EQ(sheet()->paymentMethod(), w.method);
        EXPECT_EQ(part<QLineEdit>("amountField")->text(), QString::fromLatin1(w.field));
        EXPECT_EQ(visible("cashSection"), w.cashShown);
        EXPECT_TRUE(completeButton()->isEnabled());
        EXPECT_TRUE(part<QPushButton>(w.chip)->isChecked());
        // The amount due stays the grand total, and the choice is in the cart at once.
        EXPECT_EQ(text("amountDueLabel"), QStringLiteral(u"432.50 ج.س"));
        EXPECT_EQ(cart().state().paymentMethod(), w.method);
    }
    // Closed without a sale: the lines and the chosen way of paying stay.
    sheet()->reject();
    settle();
    EXPECT_EQ(cart().state().items().size(), 1u);
    EXPECT_EQ(cart().state().paymentMethod(), pos_payment::bankak);
    EXPECT_EQ(invoices(), 0);
}

TEST_F(PosCheckoutTest, InsuranceSplitsWhatIsCollectedNow) {
    pharmacy();
    insurer(QStringLiteral("Shiekan"), 80);
    cartOf(1000);
    openCheckout();
    EXPECT_TRUE(visible("insuranceSection"));
    EXPECT_FALSE(visible("insuranceDetails"));
    tap(part<ToggleSwitch>("insuranceSwitch"));
    settle();
    ASSERT_TRUE(visible("insuranceDetails"));
    ASSERT_TRUE(waitUntil([] { return part<QPushButton>("insurerTile") != nullptr; }));
    settle();
    tap(part<QPushButton>("insurerTile"));
    settle();
    EXPECT_EQ(part<QLineEdit>("coverageField")->text(), QStringLiteral("80"));
    EXPECT_EQ(part<QLineEdit>("amountField")->text(), QStringLiteral("200"));
    EXPECT_EQ(text("amountDueLabel"), QStringLiteral("1,000.00 ج.س"));
    EXPECT_EQ(text("coverageAmountLabel"), QStringLiteral("800.00 ج.س"));
    EXPECT_EQ(text("patientCopayLabel"), QStringLiteral("200.00 ج.س"));
    EXPECT_NE(part<QLabel>("insurerCheck"), nullptr);

    // Tapping the chosen insurer again lets it go; the coverage stays typed.
    tap(part<QPushButton>("insurerTile"));
    settle();
    EXPECT_EQ(part<QLineEdit>("amountField")->text(), QStringLiteral("1000"));
    EXPECT_EQ(part<QLineEdit>("coverageField")->text(), QStringLiteral("80"));
    EXPECT_EQ(part<QLabel>("insurerCheck"), nullptr);

    tap(part<QPushButton>("insurerTile"));
    settle();
    for (const auto& [typed, amount] : {std::pair{"150", "0"}, {"abc", "1000"}, {"25", "750"}}) {
        type("coverageField", QString::fromLatin1(typed));
        EXPECT_EQ(part<QLineEdit>("amountField")->text(), QString::fromLatin1(amount)) << typed;
    }
    type("claimReferenceField", QStringLiteral("CL-1"));
    tap(part<ToggleSwitch>("insuranceSwitch"));
    settle();
    EXPECT_EQ(part<QLineEdit>("coverageField")->text(), QStringLiteral("0"));
    EXPECT_TRUE(part<QLineEdit>("claimReferenceField")->text().isEmpty());
    EXPECT_EQ(part<QLineEdit>("amountField")->text(), QStringLiteral("1000"));
    // Still offered: the pharmacy's profile asks for it.
    EXPECT_TRUE(visible("insuranceSection"));
    EXPECT_FALSE(visible("insuranceDetails"));
}

TEST_F(PosCheckoutTest, AnInsuredSaleIsWrittenWithItsSplit) {
    pharmacy();
    const QString shiekan = insurer(QStringLiteral("Shiekan"), 80);
    const QString patient = contact(QStringLiteral("Patient"));
    cartOf(1000);
    cart().setCustomer(patient, QStringLiteral("Patient"));
    openCheckout();
    tap(part<ToggleSwitch>("insuranceSwitch"));
    ASSERT_TRUE(waitUntil([] { return part<QPushButton>("insurerTile") != nullptr; }));
    settle();
    tap(part<QPushButton>("insurerTile"));
    type("claimReferenceField", QStringLiteral("  CL-9 "));
    tap(completeButton());
    ASSERT_TRUE(waitForSaleEnd());
    ASSERT_NE(shown(QStringLiteral("saleSuccessDialog")), nullptr);
    const Invoice sold = lastInvoice();
    EXPECT_EQ(sold.insurerContactId, shiekan);
    EXPECT_EQ(sold.claimReference, QStringLiteral("CL-9"));
    EXPECT_DOUBLE_EQ(sold.paidAmount, 200);
    EXPECT_TRUE(sold.notes->contains(QStringLiteral("تأمين: Shiekan\n")));
}

TEST_F(PosCheckoutTest, KeysCompleteOnlyInsideTheSheetAndOnlyOnce) {
    cartOf(50);
    openCheckout();
    // F12 in the window behind the sheet is not the sheet's.
    QTest::keyClick(host.get(), Qt::Key_F12);
    settle();
    EXPECT_NE(sheet(), nullptr);
    EXPECT_EQ(invoices(), 0);
    // Enter elsewhere in the sheet does nothing.
    tap(part<QPushButton>("cashChip"));
    QTest::keyClick(part<QPushButton>("cashChip"), Qt::Key_Return);
    settle();
    EXPECT_EQ(invoices(), 0);

    auto* field = part<QLineEdit>("amountField");
    QTest::keyClick(field, Qt::Key_F12);
    QTest::keyClick(field, Qt::Key_F12); // the second press falls while the first sale runs
    QTest::keyClick(field, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(waitForSaleEnd());
    EXPECT_EQ(invoices(), 1);

    // Ctrl+Enter from another field, and Enter in the amount field.
    for (const auto& [fieldName, mods] : {std::pair{"amountField", Qt::KeyboardModifiers(Qt::NoModifier)},
                                          {"amountField", Qt::ControlModifier}}) {
        if (QWidget* success = shown(QStringLiteral("saleSuccessDialog")))
            tap(success->findChild<QPushButton*>(QStringLiteral("newSaleButton")));
        settle();
        cartOf(50);
        openCheckout();
        QTest::keyClick(part<QLineEdit>(fieldName), Qt::Key_Enter, mods);
        ASSERT_TRUE(waitForSaleEnd());
    }
    EXPECT_EQ(invoices(), 3);
}

TEST_F(PosCheckoutTest, PrefilledAmountsAlwaysComplete) {
    const struct {
        const char* name;
        QString currency;
        std::vector<double> prices;
        double taxRate;
        QString method;
        const char* field;
    } cases[] = {
        {"0.1 + 0.2 cash", QStringLiteral("SDG"), {0.1, 0.2}, 0, pos_payment::cash, "0.30"},
        {"0.1 + 0.2 card", QStringLiteral("SDG"), {0.1, 0.2}, 0, pos_payment::card, "0.30"},
        {"0.1 + 0.2 bank app", QStringLiteral("SDG"), {0.1, 0.2}, 0, pos_payment::bankak, "0.30"},
        {"a tax with a third decimal", QStringLiteral("SDG"), {10.05}, 15, pos_payment::cash, "11.56"},
        {"three decimals", QStringLiteral("KWD"), {10.125}, 0, pos_payment::cash, "10.125"},
        {"a half cent goes up, as the invoice keeps it",
         QStringLiteral("SDG"),
         {1840.745},
         0,
         pos_payment::cash,
         "1840.75"},
    };
    int sold = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        companyIn(k.currency);
        cart().clearCart();
        for (double price : k.prices)
            cart().addProduct(stocked(QStringLiteral("P%1").arg(price), price, 10, 0, k.taxRate));
        cart().setPaymentMethod(k.method);
        ASSERT_TRUE(waitUntil([&] {
            const auto& v = c().read(companyCurrencyProvider);
            return v.hasValue() && v.value() == k.currency && !v.isLoading();
        }));
        openCheckout();
        EXPECT_EQ(part<QLineEdit>("amountField")->text(), QString::fromLatin1(k.field));
        ASSERT_TRUE(completeButton()->isEnabled());
        tap(completeButton());
        ASSERT_TRUE(waitForSaleEnd());
        EXPECT_EQ(invoices(), ++sold);
        const Invoice inv = lastInvoice();
        EXPECT_EQ(inv.status, QStringLiteral("paid"));
        EXPECT_FALSE(inv.notes->contains(QStringLiteral("الباقي")));
        tap(shown(QStringLiteral("saleSuccessDialog"))
                ->findChild<QPushButton*>(QStringLiteral("newSaleButton")));
        settle();
    }
}

TEST_F(PosCheckoutTest, AnInsuredShareWithAThirdDecimalCompletes) {
    companyIn(QStringLiteral("KWD"));
    pharmacy();
    insurer(QStringLiteral("Gulf Cover"), 80);
    const QString patient = contact(QStringLiteral("Patient"));
    cartOf(50.62);
    cart().setCustomer(patient, QStringLiteral("Patient"));
    ASSERT_TRUE(waitUntil([&] {
        return c().read(companyCurrencyProvider).valueOrNull() &&
               *c().read(companyCurrencyProvider).valueOrNull() == QStringLiteral("KWD");
    }));
    openCheckout();
    tap(part<ToggleSwitch>("insuranceSwitch"));
    ASSERT_TRUE(waitUntil([] { return part<QPushButton>("insurerTile") != nullptr; }));
    settle();
    tap(part<QPushButton>("insurerTile"));
    settle();
    EXPECT_EQ(part<QLineEdit>("amountField")->text(), QStringLiteral("10.124"));
    // The split shows in the company's currency.
    EXPECT_EQ(text("patientCopayLabel"), QStringLiteral(u"10.124 د.ك"));
    ASSERT_TRUE(completeButton()->isEnabled());
    tap(completeButton());
    ASSERT_TRUE(waitForSaleEnd());
    const Invoice inv = lastInvoice();
    EXPECT_NEAR(inv.paidAmount, 10.124, 1e-9);
    EXPECT_EQ(inv.currency, QStringLiteral("KWD"));
}

TEST_F(PosCheckoutTest, PricesBelowCostAreConfirmedFirst) {
    cart().addProduct(stocked(QStringLiteral("Loss leader"), 40, 10, 50));
    openCheckout();
    tap(completeButton());
    settle();
    QWidget* question = shown(QStringLiteral("priceWarningDialog"));
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->findChild<QLabel*>(QStringLiteral("priceWarningLine"))->text(),
              QStringLiteral("• Loss leader: 40.00 — أقل من التكلفة (50.00)"));
    tap(question->findChild<QPushButton*>(QStringLiteral("reviewPricesButton")));
    settle();
    // Back on the sheet with nothing written, not even the payment data.
    EXPECT_NE(sheet(), nullptr);
    EXPECT_TRUE(completeButton()->isEnabled());
    EXPECT_DOUBLE_EQ(cart().state().amountReceived(), 0);
    EXPECT_EQ(invoices(), 0);

    tap(completeButton());
    settle();
    tap(shown(QStringLiteral("priceWarningDialog"))
            ->findChild<QPushButton*>(QStringLiteral("continuePricesButton")));
    ASSERT_TRUE(waitForSaleEnd());
    EXPECT_EQ(invoices(), 1);
}

TEST_F(PosCheckoutTest, AFailedSaleClosesTheSheetAndKeepsTheCart) {
    cartOf(75);
    openCheckout();
    tap(part<QPushButton>("creditChip"));
    tap(completeButton());
    ASSERT_TRUE(waitForSaleEnd());
    SnackBar* bar = SnackBar::current(host.get());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->text(), QStringLiteral("يجب اختيار عميل للبيع الآجل"));
    EXPECT_EQ(bar->tone(), MessageTone::error);
    EXPECT_EQ(bar->durationMs(), 3000);
    EXPECT_EQ(shown(QStringLiteral("saleSuccessDialog")), nullptr);
    EXPECT_EQ(cart().state().items().size(), 1u);
    EXPECT_FALSE(cart().state().isProcessing());
    EXPECT_EQ(invoices(), 0);
}

TEST_F(PosCheckoutTest, AnInsurerAddedFromTheSheetIsChosen) {
    pharmacy();
    cartOf(500);
    openCheckout();
    tap(part<ToggleSwitch>("insuranceSwitch"));
    ASSERT_TRUE(waitUntil([] { return part<QPushButton>("addInsurerButton") != nullptr; }));
    EXPECT_NE(part<QLabel>("noInsurersLabel"), nullptr);

    // Left without saving: the sheet comes back as it was.
    newInsurer.reset();
    tap(part<QPushButton>("addInsurerButton"));
    ASSERT_TRUE(waitUntil([] { return sheet() != nullptr; }));
    settle();
    EXPECT_EQ(router->location(), QStringLiteral("/pos"));
    EXPECT_EQ(part<QLineEdit>("amountField")->text(), QStringLiteral("500"));

    newInsurer = std::pair{QStringLiteral("Blue Nile Care"), std::optional<double>(60)};
    tap(part<QPushButton>("addInsurerButton"));
    ASSERT_TRUE(
        waitUntil([] { return sheet() && sheet()->findChild<QLabel*>(QStringLiteral("insurerCheck")); }));
    settle();
    EXPECT_EQ(part<QLineEdit>("coverageField")->text(), QStringLiteral("60"));
    EXPECT_EQ(part<QLineEdit>("amountField")->text(), QStringLiteral("200"));
    EXPECT_EQ(part<QLabel>("insurerName")->text(), QStringLiteral("Blue Nile Care"));
    ASSERT_NE(SnackBar::current(sheet()), nullptr);
    EXPECT_EQ(SnackBar::current(sheet())->text(), QStringLiteral("تمت إضافة شركة التأمين"));
}

} // namespace pos_checkout_tests
} // namespace tamvoria::test
