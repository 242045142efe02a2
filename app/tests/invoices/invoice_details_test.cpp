// The invoice details over a real company: what an owner and a cashier see,
// posting a draft, the PDF, a correction opening its new draft, a payment
// reversal, a return with each refund, and the three undoing operations
// refused to a cashier with nothing written.
#include "core/utils/app_logger.h"
#include "invoice_screens_fixture.h"
#include "money_look_support.h"
#include "screenshot_support.h"
#include "presentation/screens/invoices/sales_return_dialog.h"

#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QPushButton>

namespace tamvoria::test {
namespace invoice_details_tests {

class InvoiceDetailsTest : public InvoiceScreensTest {
  protected:
    InvoiceDetailsSheet* openInvoice(const Invoice& invoice, int width = 1280) {
        InvoicesScreen* s = openAt(QStringLiteral("/invoices?open=") + invoice.id, width);
        if (!s)
            return nullptr;
        EXPECT_TRUE(waitUntil([&] { return s->openDetailsSheet() != nullptr; }));
        return details(s);
    }
    static bool enabled(QWidget* d, const char* name) {
        auto* b = in<QAbstractButton>(d, name);
        return b && b->isEnabled();
    }
    int count(const QString& sql) {
        AllowDatabaseOnUiThread reading;
        return int(database().select(sql).at(0).at(0).toInt());
    }
};

TEST_F(InvoiceDetailsTest, AnOwnerAndACashierSeeTheirActionsOnAPartlyPaidSale) {
    const Invoice sold = sell(customer(QStringLiteral("Amna")), {100, 50});
    pay(sold, 40);
    for (const AppRole role : {AppRole::owner, AppRole::cashier}) {
        withRole(role);
        InvoiceDetailsSheet* d = openInvoice(sold);
        ASSERT_TRUE(d);
        const bool owner = role == AppRole::owner;
        EXPECT_EQ(plain(in<QLabel>(d, "invoiceDetailsStatus")->text()), QStringLiteral("جزئي"));
        EXPECT_EQ(plain(in<QLabel>(d, "invoiceDetailsTotal")->text()), QStringLiteral("150.00 ج.س"));
        EXPECT_EQ(plain(in<QLabel>(d, "invoiceDetailsRemaining")->text()), QStringLiteral("110.00 ج.س"));
        EXPECT_FALSE(showing(d, "invoiceDetailsDiscount"));
        EXPECT_FALSE(showing(d, "invoiceDetailsDueDate"));
        // The transfer verifier is not a cashier's screen.
        EXPECT_EQ(showing(d, "verifyBankakButton"), owner);
        EXPECT_TRUE(showing(d, "markPaidButton"));
        EXPECT_EQ(showing(d, "salesReturnButton"), owner);
        EXPECT_EQ(showing(d, "correctInvoiceButton"), owner);
        EXPECT_TRUE(showing(d, "shareInvoiceButton"));
        EXPECT_TRUE(showing(d, "invoicePdfButton"));
        ASSERT_TRUE(waitUntil([&] { return in<QWidget>(d, "reversePaymentButton") != nullptr; }));
        EXPECT_EQ(enabled(d, "reversePaymentButton"), owner);
        // The payment button opens the payment dialog, which may be left alone.
        in<QAbstractButton>(d, "recordPaymentButton")->click();
        answer("invoicePaymentDialog", "cancelButton");
        d->closeHost();
        settle();
    }
}

TEST_F(InvoiceDetailsTest, AViewerIsOfferedNoActionThatWrites) {
    // A paired phone or a read-only company: the sheet reads, shares and prints, and changes nothing.
    const Invoice sold = sell(customer(QStringLiteral("Amna")), {100, 50});
    pay(sold, 40);
    const Invoice draft = sell(customer(QStringLiteral("Badr")), {70}, false);
    withRole(AppRole::viewer);
    for (const Invoice& invoice : {sold, draft}) {
        SCOPED_TRACE(invoice.status.toStdString());
        InvoiceDetailsSheet* d = openInvoice(invoice);
        ASSERT_TRUE(d);
        for (const char* name : {"recordPaymentButton", "markPaidButton", "verifyBankakButton", "postDraftButton",
                                 "editDraftButton", "salesReturnButton", "correctInvoiceButton"})
            EXPECT_FALSE(showing(d, name)) << name;
        EXPECT_TRUE(showing(d, "shareInvoiceButton"));
        EXPECT_TRUE(showing(d, "invoicePdfButton"));
        if (invoice.id == sold.id) {
            ASSERT_TRUE(waitUntil([&] { return in<QWidget>(d, "reversePaymentButton") != nullptr; }));
            EXPECT_FALSE(enabled(d, "reversePaymentButton"));
            saveScreenshot(d, QStringLiteral("invoice_details_viewer"));
        }
        d->closeHost();
        settle();
    }
}

// The sheet writes every amount in the one money form of the screens: the
// currency's two decimals and thousands grouped, on the lines as in the totals.
TEST_F(InvoiceDetailsTest, EveryAmountReadsInTheOneMoneyForm) {
    const Invoice sold = sell(customer(QStringLiteral("Amna")), {3643.4, 25.5});
    InvoiceDetailsSheet* d = openInvoice(sold);
    ASSERT_TRUE(d);
    QStringList lines;
    for (QLabel* l : d->findChildren<QLabel*>(QStringLiteral("invoiceDetailsLineAmount")))
        lines << plain(l->text());
    lines.sort();
    EXPECT_EQ(lines, (QStringList{QStringLiteral("25.50"), QStringLiteral("3,643.40")}));
    EXPECT_EQ(plain(in<QLabel>(d, "invoiceDetailsTotal")->text()), QStringLiteral("3,668.90 ج.س"));
    EXPECT_EQ(plain(in<QLabel>(d, "invoiceDetailsRemaining")->text()), QStringLiteral("3,668.90 ج.س"));
}

// The totals carry their currency label to the right of the figure, in
// Arabic too, as every amount on screen reads.
TEST_F(InvoiceDetailsTest, TheTotalsCarryTheirLabelRightOfTheFigure) {
    const Invoice sold = sell(customer(QStringLiteral("Amna")), {100, 50});
    for (const QLocale& locale : {QLocale(QLocale::Arabic), QLocale(QLocale::English)}) {
        InvoicesScreen* s = openAt(QStringLiteral("/invoices?open=") + sold.id, 1280, locale);
        ASSERT_TRUE(s);
        ASSERT_TRUE(waitUntil([&] { return s->openDetailsSheet() != nullptr; }));
        InvoiceDetailsSheet* d = details(s);
        ASSERT_TRUE(d);
        for (const char* name : {"invoiceDetailsSubtotal", "invoiceDetailsTotal", "invoiceDetailsRemaining"}) {
            const QString text = in<QLabel>(d, name)->text();
            // English names the currency by its code.
            EXPECT_EQ(plain(text), locale.language() == QLocale::English ? QStringLiteral("150.00 SDG")
                                                                         : QStringLiteral("150.00 ج.س"))
                << name;
            EXPECT_TRUE(currencyDrawnRightOfFigure(in<QLabel>(d, name), locale.language() == QLocale::English
                                                                            ? QStringLiteral("SDG")
                                                                            : QStringLiteral(u"ج.س")))
                << name;
        }
        d->closeHost();
        settle();
    }
}

// The lines at quantity times price, the discounts once under them, then the
// tax and the total: the figures shown add up, as on the receipt.
TEST_F(InvoiceDetailsTest, TheLinesSubtotalDiscountsTaxAndTotalAddUpAsShown) {
    withRole(AppRole::owner);
    Invoice sold;
    {
        AllowDatabaseOnUiThread seeding;
        const auto lineOf = [](double quantity, double price, double discount) {
            return InvoiceLineInput{.description = QStringLiteral("item"),
                                    .quantity = quantity,
                                    .unitPrice = price,
                                    .discountAmount = discount,
                                    .taxPercent = 5};
        };
        // Sugar 2 x 800; milk 600 less 100; rice 3 x 1,300 with its share of a cart discount.
        sold = invoices().createSalesInvoice({.currency = QStringLiteral("SDG"),
                                              .invoiceDate = clock.now(),
                                              .lines = {lineOf(2, 800, 0), lineOf(1, 600, 100),
                                                        lineOf(3, 1300, 81.15)},
                                              .tenantId = QStringLiteral("t1"),
                                              .allowAnonymousSale = true});
    }
    InvoiceDetailsSheet* d = openInvoice(sold);
    ASSERT_TRUE(d);
    const auto amount = [](const QString& shown) {
        return plain(shown).section(u' ', 0, 0).remove(u',').toDouble();
    };
    std::vector<double> lines;
    for (QLabel* l : d->findChildren<QLabel*>(QStringLiteral("invoiceDetailsLineAmount")))
        lines.push_back(amount(l->text()));
    EXPECT_EQ(lines, (std::vector<double>{1600, 600, 3900}));
    const double subtotal = amount(in<QLabel>(d, "invoiceDetailsSubtotal")->text());
    const double discount = -amount(in<QLabel>(d, "invoiceDetailsDiscount")->text());
    const double tax = amount(in<QLabel>(d, "invoiceDetailsTax")->text());
    const double total = amount(in<QLabel>(d, "invoiceDetailsTotal")->text());
    EXPECT_EQ(subtotal, 6100);
    EXPECT_EQ(discount, 181.15);
    EXPECT_EQ(tax, 295.94); // 5 % of 5,918.85, to the cent
    EXPECT_EQ(total, 6214.79);
    EXPECT_NEAR(subtotal - discount + tax, total, 1e-9);
    EXPECT_EQ(stored(sold.id).totalAmount, total);
}

TEST_F(InvoiceDetailsTest, PostingADraftAsksFirstAndKeepsTheSheetOpen) {
    withRole(AppRole::cashier); // posting is open to every role
    const Invoice draft = sell(customer(QStringLiteral("Amna")), {70}, false);
    InvoiceDetailsSheet* d = openInvoice(draft);
    ASSERT_TRUE(d);
    EXPECT_TRUE(showing(d, "draftNote"));
    EXPECT_FALSE(showing(d, "verifyBankakButton"));
    EXPECT_FALSE(showing(d, "correctInvoiceButton"));
    // "إلغاء" changes nothing.
    in<QAbstractButton>(d, "postDraftButton")->click();
    answer("postDraftDialog", "cancelButton");
    drain();
    EXPECT_EQ(stored(draft.id).status, QStringLiteral("draft"));
    in<QAbstractButton>(d, "postDraftButton")->click();
    answer("postDraftDialog", "confirmButton");
    ASSERT_TRUE(waitUntil([&] { return stored(draft.id).status == QStringLiteral("pending"); }));
    ASSERT_TRUE(waitForText([&] { return snack(); }, QStringLiteral("تم ترحيل الفاتورة")));
    EXPECT_TRUE(d->isShown());
    // Redrawn as posted: the payment actions, without the verifier a cashier may not open.
    ASSERT_TRUE(waitUntil([&] { return showing(d, "recordPaymentButton"); }));
    EXPECT_FALSE(showing(d, "verifyBankakButton"));
}

TEST_F(InvoiceDetailsTest, ThePdfIsOfferedUnderTheInvoiceNumber) {
    withRole(AppRole::owner);
    const Invoice sold = sell(std::nullopt, {25});
    InvoiceDetailsSheet* d = openInvoice(sold);
    ASSERT_TRUE(d);
    QFuture<void> pdf = d->exportPdf();
    ASSERT_TRUE(waitUntil(
        [&] { return shown(QStringLiteral("pdfActionsSheet")) != nullptr || pdf.isFinished(); }, 10000));
    EXPECT_EQ(shown(QStringLiteral("pdfProgressDialog")), nullptr);
    EXPECT_EQ(snack(), QString());
}

TEST_F(InvoiceDetailsTest, ACorrectionOpensTheNewDraftAndAnEmptyReasonIsRefused) {
    withRole(AppRole::accountant);
    const Invoice sold = sell(customer(QStringLiteral("Amna")), {120});
    InvoiceDetailsSheet* d = openInvoice(sold);
    ASSERT_TRUE(d);
    in<QAbstractButton>(d, "correctInvoiceButton")->click();
    answer("correctInvoiceDialog", "confirmButton", QString(""));
    ASSERT_TRUE(waitUntil([&] { return snack().startsWith(QStringLiteral("تعذر تصحيح الفاتورة: ")); }));
    EXPECT_EQ(snack(), QStringLiteral("تعذر تصحيح الفاتورة: الرجاء إدخال سبب التصحيح."));
    EXPECT_EQ(stored(sold.id).status, QStringLiteral("pending"));
    EXPECT_TRUE(d->isShown());

    in<QAbstractButton>(d, "correctInvoiceButton")->click();
    answer("correctInvoiceDialog", "confirmButton", QStringLiteral("wrong price"));
    ASSERT_TRUE(waitUntil([&] { return !visited.isEmpty(); }));
    EXPECT_EQ(stored(sold.id).status, QStringLiteral("cancelled"));
    const QString draftId = visited.front().section(u'/', 2, 2);
    const Invoice draft = stored(draftId);
    EXPECT_EQ(draft.status, QStringLiteral("draft"));
    EXPECT_EQ(visited.front(), QStringLiteral("/invoices/") + draftId + QStringLiteral("/edit"));
    EXPECT_EQ(snack(),
              QStringLiteral("تم إلغاء الفاتورة وإنشاء مسودة تصحيح جديدة برقم ") + draft.invoiceNumber);
}

TEST_F(InvoiceDetailsTest, ACounterSaleIsOfferedACorrectionASaleWithAReturnSaysWhyNot) {
    withRole(AppRole::owner);
    // Paid at the counter without a customer: corrected like any other, the
    // dialog telling that its payment comes back on the draft and that the
    // draft stays a sale without a customer, which its payment settles.
    const Invoice counter = pay(sell(std::nullopt, {80}), 80);
    InvoiceDetailsSheet* d = openInvoice(counter);
    ASSERT_TRUE(d);
    ASSERT_TRUE(waitUntil([&] { return showing(d, "correctInvoiceButton"); }));
    EXPECT_FALSE(showing(d, "correctionRefusedNote"));
    in<QAbstractButton>(d, "correctInvoiceButton")->click();
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("correctInvoiceDialog")) != nullptr; }));
    QWidget* dialog = shown(QStringLiteral("correctInvoiceDialog"));
    QString said;
    for (QLabel* l : dialog->findChildren<QLabel*>())
        said += l->text();
    EXPECT_TRUE(said.contains(QStringLiteral("تُسجَّل الدفعات عليها من جديد"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("تبقى المسودة بيعاً بدون عميل تسددها دفعتها"))) << said.toStdString();
    answer("correctInvoiceDialog", "confirmButton", QStringLiteral("wrong price"));
    ASSERT_TRUE(waitUntil([&] { return !visited.isEmpty(); }));
    EXPECT_EQ(stored(counter.id).status, QStringLiteral("cancelled"));
    // The correction closed the sheet on its way to the new draft.
    settle();
    // Posted from its own sheet without a customer, its payment settles it.
    const Invoice draft = stored(visited.front().section(u'/', 2, 2));
    d = openInvoice(draft);
    ASSERT_TRUE(d);
    in<QAbstractButton>(d, "postDraftButton")->click();
    answer("postDraftDialog", "confirmButton");
    ASSERT_TRUE(waitUntil([&] { return stored(draft.id).status == QStringLiteral("paid"); }));
    EXPECT_TRUE(waitForText([&] { return snack(); }, QStringLiteral("تم ترحيل الفاتورة")));
    EXPECT_EQ(stored(draft.id).contactId, std::nullopt);
    EXPECT_EQ(stored(draft.id).paidAmount, 80.0);
    d->closeHost();
    settle();

    const Invoice sold = sell(customer(QStringLiteral("Amna")), {100, 50});
    {
        AllowDatabaseOnUiThread seeding;
        const auto lines = invoices().getReturnableLines(sold.id);
        invoices().createSalesReturn(sold.id, {{lines.at(0).line.id, 1}}, ReturnRefund::credit,
                                     QStringLiteral("t1"));
    }
    d = openInvoice(sold);
    ASSERT_TRUE(d);
    ASSERT_TRUE(waitUntil([&] { return showing(d, "correctionRefusedNote"); }));
    EXPECT_FALSE(showing(d, "correctInvoiceButton"));
    EXPECT_EQ(in<QLabel>(d, "correctionRefusedNote")->text(),
              QStringLiteral("لا يمكن تصحيح فاتورة لها مرتجعات"));
}

// At phone width the details rise as a sheet over the list: Escape closes
// it, and so does a press on the list behind it, which opens nothing there.
TEST_F(InvoiceDetailsTest, AtPhoneWidthTheSheetClosesWithEscapeOrAPressOutside) {
    withRole(AppRole::owner);
    const Invoice sold = sell(customer(QStringLiteral("Amna")), {60});
    for (const bool escape : {true, false}) {
        InvoicesScreen* s = openAt(QStringLiteral("/invoices"), 420);
        ASSERT_TRUE(s);
        ASSERT_FALSE(s->isDesktop());
        s->openDetails(sold.id, false); // as a tap on its card
        settle();
        QWidget* sheet = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (sheet = shown(QStringLiteral("invoiceDetailsHost"))) != nullptr; }));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        const QStringList visitedBefore = visited;
        if (escape) {
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus && focus->window() == sheet ? focus : sheet, Qt::Key_Escape);
        } else {
            QTest::mouseClick(host.get(), Qt::LeftButton, {}, QPoint(host->width() / 2, 40));
        }
        settle();
        EXPECT_EQ(shown(QStringLiteral("invoiceDetailsHost")), nullptr) << (escape ? "escape" : "press outside");
        EXPECT_EQ(visited, visitedBefore);
    }
}

// On the desktop the details, and the return and payment dialogs opened from
// them, are centred dialogs: a press outside closes the one in front, the
// press going to the window system's window as a user's does.
TEST_F(InvoiceDetailsTest, OnTheDesktopAPressOutsideClosesTheDialogInFront) {
    withRole(AppRole::owner);
    const Invoice sold = sell(customer(QStringLiteral("Amna")), {60});
    InvoiceDetailsSheet* d = openInvoice(sold, 1280);
    ASSERT_TRUE(d);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d->host()));
    const auto pressOutside = [&] {
        QTest::mouseClick(host->windowHandle(), Qt::LeftButton, {}, QPoint(12, 12));
        settle();
    };
    for (const auto& [button, dialog] : {std::pair{"salesReturnButton", "salesReturnDialog"},
                                         std::pair{"recordPaymentButton", "invoicePaymentDialog"}}) {
        in<QAbstractButton>(d, button)->click();
        QWidget* shownDialog = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (shownDialog = shown(QString::fromLatin1(dialog))) != nullptr; }))
            << dialog;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shownDialog));
        pressOutside();
        EXPECT_EQ(shown(QString::fromLatin1(dialog)), nullptr) << dialog;
        EXPECT_NE(shown(QStringLiteral("invoiceDetailsHost")), nullptr) << "the details went with " << dialog;
    }
    pressOutside();
    EXPECT_EQ(shown(QStringLiteral("invoiceDetailsHost")), nullptr);
}

TEST_F(InvoiceDetailsTest, ReversingTheOnlyPaymentBringsTheInvoiceBackToPending) {
    withRole(AppRole::owner);
    const Invoice sold = sell(customer(QStringLiteral("Amna")), {60});
    pay(sold, 60);
    InvoiceDetailsSheet* d = openInvoice(sold);
    ASSERT_TRUE(d);
    ASSERT_TRUE(waitUntil([&] { return enabled(d, "reversePaymentButton"); }));
    in<QAbstractButton>(d, "reversePaymentButton")->click();
    answer("reversePaymentDialog", "confirmButton", QStringLiteral("returned cheque"));
    ASSERT_TRUE(waitUntil([&] { return stored(sold.id).status == QStringLiteral("pending"); }));
    EXPECT_EQ(stored(sold.id).paidAmount, 0);
    ASSERT_TRUE(waitUntil([&] { return snack() == QStringLiteral("تم عكس الدفعة بنجاح"); }));
    EXPECT_EQ(shown(QStringLiteral("invoiceDetailsHost")), nullptr);
}

TEST_F(InvoiceDetailsTest, AReturnWithEachRefund) {
    withRole(AppRole::owner);
    const Contact amna = customer(QStringLiteral("Amna"));
    struct Case {
        const char* segment;
        double paid;
        const char16_t* message;
    };
    const Case cases[] = {{"refundCash", 100, u". أعد للعميل "},
                          {"refundBank", 100, u". أعد للعميل "},
                          {"refundCredit", 0, u" من دين العميل"}};
    for (const Case& k : cases) {
        const Invoice sold = sell(amna, {100});
        if (k.paid > 0)
            pay(sold, k.paid);
        InvoiceDetailsSheet* d = openInvoice(sold);
        ASSERT_TRUE(d);
        in<QAbstractButton>(d, "salesReturnButton")->click();
        QWidget* dialog = nullptr;
        ASSERT_TRUE(
            waitUntil([&] { return (dialog = shown(QStringLiteral("salesReturnDialog"))) != nullptr; }));
        ASSERT_TRUE(waitUntil([&] { return in<QAbstractButton>(dialog, "returnAll") != nullptr; }));
        in<QAbstractButton>(dialog, "returnAll")->click();
        in<QAbstractButton>(dialog, k.segment)->click();
        auto* confirm = in<QAbstractButton>(dialog, "salesReturnConfirm");
        ASSERT_TRUE(confirm->isEnabled());
        confirm->click();
        EXPECT_FALSE(confirm->isEnabled()); // busy: one dialog sends one return
        ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("salesReturnDialog")) == nullptr; }))
            << k.segment;
        EXPECT_TRUE(snack().contains(QString::fromUtf16(k.message))) << snack().toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM invoices WHERE return_of_invoice_id = '") +
                        sold.id + u'\''),
                  1);
        d->closeHost();
        settle();
    }
}

// The return dialog shows its whole content on a 1440 × 900 screen (every
// line, the refund choice, the total and both buttons, nothing to scroll)
// and stays inside the window at 420 pixels, where what does not fit scrolls.
TEST_F(InvoiceDetailsTest, TheReturnDialogShowsItsWholeContentAndFitsItsWindow) {
    withRole(AppRole::owner);
    // Owed, so the three refunds show; lines enough to be taller than a
    // scroll area asks to be on its own.
    const Invoice sold = sell(customer(QStringLiteral("Amna")), {100, 50, 25, 10, 5, 2, 1});
    const struct {
        int width, height;
        bool whole;
    } sizes[] = {{1440, 900, true}, {420, 800, false}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.width);
        InvoiceDetailsSheet* d = openInvoice(sold, size.width);
        ASSERT_TRUE(d);
        host->window()->resize(size.width, size.height);
        settle();
        in<QAbstractButton>(d, "salesReturnButton")->click();
        QWidget* dialog = nullptr;
        ASSERT_TRUE(
            waitUntil([&] { return (dialog = shown(QStringLiteral("salesReturnDialog"))) != nullptr; }));
        ASSERT_TRUE(waitUntil([&] { return dialog->findChildren<QWidget*>(QStringLiteral("returnAll")).size() == 7; }));
        drain(); // the rest of what the dialog reads, and its layout after it
        saveScreenshot(dialog, QStringLiteral("sales_return_dialog_%1").arg(size.width));
        const QRect window(host->window()->mapToGlobal(QPoint(0, 0)), host->window()->size());
        EXPECT_TRUE(window.contains(dialog->frameGeometry()))
            << dialog->frameGeometry().width() << "x" << dialog->frameGeometry().height();
        auto* scroll = dialog->findChild<QScrollArea*>();
        ASSERT_TRUE(scroll);
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0) << "nothing cut at the side";
        if (size.whole) {
            EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
            for (const char* name :
                 {"refundChoice", "salesReturnTotal", "salesReturnConfirm", "salesReturnCancel"}) {
                auto* w = in<QWidget>(dialog, name);
                ASSERT_TRUE(w) << name;
                const QRect at(w->mapTo(dialog, QPoint(0, 0)), w->size());
                EXPECT_TRUE(w->isVisible() && dialog->rect().contains(at)) << name;
                if (scroll->widget()->isAncestorOf(w))
                    EXPECT_TRUE(QRect(QPoint(0, 0), scroll->viewport()->size())
                                    .contains(QRect(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size())))
                        << name;
            }
        }
        static_cast<QDialog*>(dialog)->reject();
        d->closeHost();
        settle();
    }
}

// The return is chosen from the keyboard: once the lines come the focus is on
// the first of them and Tab reads the lines before the buttons under them; a
// line's button pressed by Space keeps the focus though the lines are made
// again.
TEST_F(InvoiceDetailsTest, TheReturnDialogIsWalkedFromItsLinesToItsButtons) {
    const Invoice sold = sell(customer(QStringLiteral("Amna")), {100, 50});
    pay(sold, 150);
    InvoiceDetailsSheet* d = openInvoice(sold);
    ASSERT_TRUE(d);
    in<QAbstractButton>(d, "salesReturnButton")->click();
    QWidget* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = shown(QStringLiteral("salesReturnDialog"))) != nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return in<QAbstractButton>(dialog, "returnAll") != nullptr; }));
    QApplication::setActiveWindow(dialog);
    settle();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus);
    EXPECT_TRUE(focus->objectName().startsWith(QStringLiteral("return"))) << focus->objectName().toStdString();
    QStringList walk{focus->objectName()};
    for (int i = 0; i < 12 && !walk.contains(QStringLiteral("salesReturnCancel")); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        settle();
        ASSERT_TRUE(QApplication::focusWidget());
        walk << QApplication::focusWidget()->objectName();
    }
    const qsizetype cancel = walk.indexOf(QStringLiteral("salesReturnCancel"));
    ASSERT_GE(cancel, 0) << walk.join(u' ').toStdString();
    // Both lines' controls and the refund come before the buttons.
    EXPECT_EQ(walk.count(QStringLiteral("returnAll")), 2) << walk.join(u' ').toStdString();
    EXPECT_LT(walk.indexOf(QStringLiteral("refundCash")), cancel) << walk.join(u' ').toStdString();
    EXPECT_GE(walk.indexOf(QStringLiteral("refundCash")), 0) << walk.join(u' ').toStdString();

    // The second line's "all".
    QWidget* all = dialog->findChildren<QWidget*>(QStringLiteral("returnAll")).at(1);
    all->setFocus(Qt::TabFocusReason);
    const QString line = all->parentWidget()->objectName();
    QTest::keyClick(all, Qt::Key_Space);
    settle();
    focus = QApplication::focusWidget();
    ASSERT_TRUE(focus);
    EXPECT_EQ(focus->objectName(), QStringLiteral("returnAll"));
    EXPECT_EQ(focus->parentWidget()->objectName(), line);
    EXPECT_EQ(plain(in<QLabel>(focus->parentWidget(), "returnQuantity")->text()), QStringLiteral("1"));
}

TEST_F(InvoiceDetailsTest, ACashierCannotCorrectReverseOrReturnEvenByCallingTheOperations) {
    const Invoice sold = sell(customer(QStringLiteral("Amna")), {90});
    pay(sold, 30);
    withRole(AppRole::cashier);
    InvoiceDetailsSheet* d = openInvoice(sold);
    ASSERT_TRUE(d);
    std::vector<DebtPayment> payments;
    {
        AllowDatabaseOnUiThread reading;
        payments = invoices().getInvoicePayments(sold.id);
    }
    ASSERT_EQ(payments.size(), 1u);
    const int entries = count(QStringLiteral("SELECT COUNT(*) FROM transactions"));
    const bool logged = AppLogger::setEnabled(true);
    QFuture<void> correcting = d->correctInvoice();
    QFuture<void> reversing = d->reversePayment(payments.front());
    QFuture<void> returning = d->salesReturn();
    settle();
    AppLogger::setEnabled(logged);
    EXPECT_TRUE(correcting.isFinished());
    EXPECT_TRUE(reversing.isFinished());
    EXPECT_TRUE(returning.isFinished());
    EXPECT_EQ(shown(QStringLiteral("correctInvoiceDialog")), nullptr);
    EXPECT_EQ(shown(QStringLiteral("salesReturnDialog")), nullptr);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM transactions")), entries);
    EXPECT_EQ(stored(sold.id).status, QStringLiteral("partial"));
}

} // namespace invoice_details_tests
} // namespace tamvoria::test
