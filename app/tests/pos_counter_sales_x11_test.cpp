// A day at the counter on a real X11 display, with nothing but a keyboard and
// a USB scanner (xdotool): sales scanned back to back, the success dialog's
// keys, and at a phone's width a shift and a customer by keyboard alone. The
// wide window, the phone-wide one and a pane of a split window each have
// their own layout of the counter; the keys are the same in all three.
#include "pos_counter_x11_support.h"

#include "core/router/app_router.h"
#include "presentation/widgets/common/form_field.h"

namespace tamvoria::test {
namespace pos_counter_sales_x11_tests {

class CounterSalesX11Test : public CounterOnX11 {
  protected:
    void SetUp() override {
        CounterOnX11::SetUp();
        tea = stocked(QStringLiteral("Tea"), 10, 50, 0, 0, {.barcode = QStringLiteral("6001")});
        sugar = stocked(QStringLiteral("Sugar"), 4, 50, 0, 0, {.barcode = QStringLiteral("7001")});
    }

    // The counter in front, the X server's keyboard on its window.
    void openIn(Place place) {
        openCounterIn(place);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(keysToTheWindow());
    }

    // F12 opens the payment of the cart and F12 there ends the sale; the
    // success dialog takes the keys once the invoice is in the file.
    void payCashByKeys(int invoicesAfter) {
        ASSERT_TRUE(key(QStringLiteral("F12")));
        ASSERT_TRUE(inFront("checkoutSheet"));
        ASSERT_TRUE(key(QStringLiteral("F12")));
        ASSERT_TRUE(waitUntil([&] { return count(QStringLiteral("invoices")) == invoicesAfter; }, 10000));
        ASSERT_TRUE(inFront("saleSuccessDialog"));
    }

    // Lines of each invoice in the company file, oldest first.
    std::vector<int> linesPerInvoice() {
        AllowDatabaseOnUiThread checking;
        std::vector<int> lines;
        for (const auto& row : db().select(
                 QStringLiteral("SELECT (SELECT COUNT(*) FROM invoice_lines l WHERE l.invoice_id = i.id)"
                                " FROM invoices i ORDER BY i.rowid")))
            lines.push_back(int(row.at(0).toInt()));
        return lines;
    }

    std::shared_ptr<const Product> tea, sugar;
};

// The next customer's scan arrives while the success dialog of the last sale
// still shows: it starts the new sale with that item, and nothing of it
// prints, shares or leaves the counter.
TEST_F(CounterSalesX11Test, TwoCashSalesScannedBackToBackAreTwoInvoicesOfOneLine) {
    SKIP_UNLESS_ON_X11();
    for (const Place place : everyPlace) {
        SCOPED_TRACE(nameOf(place));
        const int before = count(QStringLiteral("invoices"));
        openIn(place);
        ASSERT_TRUE(waitUntil([&] { return scanner()->hasFocus(); })) << "the first scan would go nowhere";
        ASSERT_TRUE(typed(QStringLiteral("6001\n")));
        ASSERT_TRUE(waitUntil([&] { return quantityOf(tea->id + u'|') == 1.0; }));
        payCashByKeys(before + 1);

        ASSERT_TRUE(typed(QStringLiteral("7001\n")));
        ASSERT_TRUE(waitUntil([&] { return quantityOf(sugar->id + u'|') == 1.0; })) << "the scan was lost";
        EXPECT_EQ(shown(QStringLiteral("saleSuccessDialog")), nullptr);
        ASSERT_TRUE(backAtTheCounter());
        EXPECT_EQ(cartState().items().size(), 1u);
        payCashByKeys(before + 2);

        // Escape closes the dialog into a new sale.
        ASSERT_TRUE(key(QStringLiteral("Escape")));
        ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("saleSuccessDialog")) == nullptr; }));
        ASSERT_TRUE(backAtTheCounter());
        EXPECT_TRUE(cartState().isEmpty());
        EXPECT_EQ(window->router().location(), QStringLiteral("/pos"));
        EXPECT_EQ(shown(QStringLiteral("pdfActionsSheet")), nullptr);
        EXPECT_TRUE(pdfPlatform.printCalls.empty());
        window.reset();
        settle();
    }
    EXPECT_EQ(linesPerInvoice(), std::vector<int>(6, 1));
}

// A process per core that keeps it busy while it lives, as an antivirus scan
// or an update keeps a shop's machine.
class BusyCores {
  public:
    BusyCores() {
        for (int i = 0; i < QThread::idealThreadCount(); ++i) {
            auto process = std::make_unique<QProcess>();
            process->start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
            _processes.push_back(std::move(process));
        }
    }
    ~BusyCores() {
        for (auto& p : _processes) {
            p->kill();
            p->waitForFinished(3000);
        }
    }

  private:
    std::vector<std::unique_ptr<QProcess>> _processes;
};

// With the payment sheet open on a busy machine, a scan whose keys come with
// a short pause inside the code is no cash: its Enter ends no sale, the
// amount stays, and the sheet says the item was not added; F12 then pays
// what was due. In the wide window and at a phone's width.
TEST_F(CounterSalesX11Test, AScanWithAPauseInsideOnTheOpenPaymentIsNoCash) {
    SKIP_UNLESS_ON_X11();
    for (const Place place : {Place::wide, Place::phone}) {
        SCOPED_TRACE(nameOf(place));
        const int before = count(QStringLiteral("invoices"));
        openIn(place);
        ASSERT_TRUE(waitUntil([&] { return scanner()->hasFocus(); }));
        ASSERT_TRUE(typed(QStringLiteral("6001\n")));
        ASSERT_TRUE(waitUntil([&] { return quantityOf(tea->id + u'|') == 1.0; }));
        ASSERT_TRUE(key(QStringLiteral("F12")));
        ASSERT_TRUE(inFront("checkoutSheet"));
        auto* amount = shown(QStringLiteral("checkoutSheet"))->findChild<QLineEdit*>(QStringLiteral("amountField"));
        ASSERT_TRUE(waitUntil([&] { return amount->hasFocus(); }));
        {
            const BusyCores busy;
            // One xdotool run types the whole code, the pause inside it too:
            // two runs would start as far apart as the busy machine lets the
            // second one start, and a pause longer than a scanner's would make
            // the halves two runs. No sleep between the keys of a half: each
            // would be a turn a busy machine may hand back late, and a few
            // late keys more make a person's typing of the code. Keys by name:
            // xdotool types a newline as Linefeed, not the Return a scanner sends.
            ASSERT_TRUE(xdotool({"key", "--delay", "0", "1", "2", "3", "4", "sleep", "0.08",
                                 "key", "--delay", "0", "5", "6", "7", "0", "Return"}));
            ASSERT_TRUE(waitUntil([&] {
                QWidget* said = shown(QStringLiteral("checkoutSheet"))
                                    ? shown(QStringLiteral("checkoutSheet"))->findChild<QWidget*>(
                                          QStringLiteral("scanNotAdded"))
                                    : nullptr;
                return said && said->isVisible();
            })) << "the code was taken for cash: " << amount->text().toStdString();
        }
        EXPECT_EQ(amount->text(), QStringLiteral("10.00"));
        EXPECT_EQ(shown(QStringLiteral("largeAmountDialog")), nullptr);
        EXPECT_EQ(count(QStringLiteral("invoices")), before);
        // F12 on the open sheet pays what was due.
        ASSERT_TRUE(key(QStringLiteral("F12")));
        ASSERT_TRUE(waitUntil([&] { return count(QStringLiteral("invoices")) == before + 1; }, 10000));
        ASSERT_TRUE(inFront("saleSuccessDialog"));
        EXPECT_TRUE(lastInvoice().notes.value_or(QString()).contains(QStringLiteral("10.00")));
        ASSERT_TRUE(key(QStringLiteral("Escape")));
        ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("saleSuccessDialog")) == nullptr; }));
        window.reset();
        settle();
    }
}

// Escape on the success dialog is a new sale: no receipt, and the next scan
// reaches the counter; Ctrl+P, shown on the print button, offers the receipt,
// whose actions a scan closes without running any.
TEST_F(CounterSalesX11Test, TheSuccessDialogClosesOnEscapeAndPrintsOnItsOwnKey) {
    SKIP_UNLESS_ON_X11();
    openIn(Place::wide);
    ASSERT_TRUE(waitUntil([&] { return scanner()->hasFocus(); }));
    ASSERT_TRUE(typed(QStringLiteral("6001\n")));
    ASSERT_TRUE(waitUntil([&] { return quantityOf(tea->id + u'|') == 1.0; }));
    payCashByKeys(1);
    auto* print = shown(QStringLiteral("saleSuccessDialog"))
                      ->findChild<QPushButton*>(QStringLiteral("printReceiptButton"));
    ASSERT_NE(print, nullptr);
    EXPECT_TRUE(print->text().contains(QStringLiteral("(Ctrl+P)"))) << print->text().toStdString();
    ASSERT_TRUE(key(QStringLiteral("Escape")));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("saleSuccessDialog")) == nullptr; }));
    ASSERT_TRUE(backAtTheCounter());
    EXPECT_EQ(shown(QStringLiteral("pdfActionsSheet")), nullptr);
    ASSERT_TRUE(typed(QStringLiteral("7001\n")));
    ASSERT_TRUE(waitUntil([&] { return quantityOf(sugar->id + u'|') == 1.0; }));

    payCashByKeys(2);
    ASSERT_TRUE(key(QStringLiteral("ctrl+p")));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("pdfActionsSheet")) != nullptr; }, 10000));
    ASSERT_TRUE(inFront("pdfActionsSheet"));
    // The next customer's scan while the receipt's actions show: none of
    // them runs, the item is the new sale's.
    ASSERT_TRUE(typed(QStringLiteral("6001\n")));
    ASSERT_TRUE(waitUntil([&] { return quantityOf(tea->id + u'|') == 1.0; })) << "the scan was lost";
    EXPECT_EQ(shown(QStringLiteral("pdfActionsSheet")), nullptr);
    ASSERT_TRUE(backAtTheCounter());
    EXPECT_TRUE(pdfPlatform.printCalls.empty());
    EXPECT_TRUE(pdfPlatform.shareCalls.empty());
    EXPECT_EQ(shown(QStringLiteral("pdfPreviewPage")), nullptr);
}

// At a phone's width, by Tab and Enter alone: the shift is started from the
// app bar, the customer chosen in the cart sheet (the list has the keys and
// the arrows move in it), the sale paid by F12 from the sheet, and the shift
// closed, its summary ended by Enter.
TEST_F(CounterSalesX11Test, ThePhoneCounterOpensAShiftAndChoosesACustomerByKeyboard) {
    SKIP_UNLESS_ON_X11();
    contact(QStringLiteral("Amna"));
    const QString badr = contact(QStringLiteral("Badr"));
    openIn(Place::phone);
    ASSERT_TRUE(waitUntil([&] { return scanner()->hasFocus(); }));

    ASSERT_TRUE(tabTo("shiftButtonMobile"));
    ASSERT_TRUE(key(QStringLiteral("Return")));
    ASSERT_TRUE(inFront("shiftSheet"));
    ASSERT_TRUE(tabTo("startShiftButton"));
    ASSERT_TRUE(key(QStringLiteral("Return")));
    ASSERT_TRUE(waitUntil([&] { return openShifts() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("shiftSheet")) == nullptr; }));
    ASSERT_TRUE(backAtTheCounter());

    ASSERT_TRUE(typed(QStringLiteral("6001\n")));
    ASSERT_TRUE(waitUntil([&] { return quantityOf(tea->id + u'|') == 1.0; }));
    ASSERT_TRUE(tabTo("cartCountButton"));
    ASSERT_TRUE(key(QStringLiteral("Return")));
    ASSERT_TRUE(inFront("cartSheet"));
    ASSERT_TRUE(tabTo("customerRow"));
    ASSERT_TRUE(key(QStringLiteral("Return")));
    ASSERT_TRUE(inFront("customerSheet"));
    ASSERT_TRUE(keysOn("customerList"));
    ASSERT_TRUE(key(QStringLiteral("Down")));
    ASSERT_TRUE(key(QStringLiteral("Down")));
    ASSERT_TRUE(key(QStringLiteral("Return")));
    ASSERT_TRUE(waitUntil([&] { return cartState().customerId() == std::optional<QString>(badr); }));
    ASSERT_TRUE(inFront("cartSheet"));

    ASSERT_TRUE(key(QStringLiteral("F12")));
    ASSERT_TRUE(inFront("checkoutSheet"));
    ASSERT_TRUE(key(QStringLiteral("F12")));
    ASSERT_TRUE(waitUntil([&] { return count(QStringLiteral("invoices")) == 1; }, 10000));
    EXPECT_EQ(lastInvoice().contactId, std::optional<QString>(badr));
    ASSERT_TRUE(inFront("saleSuccessDialog"));
    ASSERT_TRUE(key(QStringLiteral("Return"))); // the default: a new sale
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("saleSuccessDialog")) == nullptr; }));
    ASSERT_TRUE(backAtTheCounter());
    EXPECT_EQ(shown(QStringLiteral("pdfActionsSheet")), nullptr);

    ASSERT_TRUE(tabTo("shiftButtonMobile"));
    ASSERT_TRUE(key(QStringLiteral("Return")));
    ASSERT_TRUE(inFront("shiftSheet"));
    ASSERT_TRUE(keysOn("countedField"));
    ASSERT_TRUE(typed(QStringLiteral("10")));
    ASSERT_TRUE(tabTo("closeShiftButton"));
    ASSERT_TRUE(key(QStringLiteral("Return")));
    ASSERT_TRUE(waitUntil([&] { return openShifts() == 0; }));
    ASSERT_TRUE(keysOn("shiftDoneButton"));
    ASSERT_TRUE(key(QStringLiteral("Return")));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("shiftSheet")) == nullptr; }));
    ASSERT_TRUE(backAtTheCounter());
}

// A scanner set to end its codes with Tab sells from the search field and
// from the scanner's own: the code reaches the cart once, and the Tab moves
// the focus nowhere, so the next code is read there too.
TEST_F(CounterSalesX11Test, AScanEndedByTabSellsWhereTheKeysAre) {
    SKIP_UNLESS_ON_X11();
    const auto rice = stocked(QStringLiteral("Rice"), 3, 50, 0, 0, {.barcode = QStringLiteral("6281000000017")});
    openIn(Place::wide);
    ASSERT_TRUE(waitUntil([&] { return scanner()->hasFocus(); }));
    ASSERT_TRUE(key(QStringLiteral("F2")));
    double sold = 0;
    for (const char* at : {"posSearchField", "posSearchField", "scannerField"}) {
        SCOPED_TRACE(at);
        if (QByteArray(at) == "scannerField")
            ASSERT_TRUE(key(QStringLiteral("Escape")));
        ASSERT_TRUE(keysOn(at));
        ASSERT_TRUE(typed(QStringLiteral("6281000000017\t")));
        ++sold;
        EXPECT_TRUE(waitUntil([&] { return quantityOf(rice->id + u'|') == sold; })) << "not sold";
        ASSERT_TRUE(xEventsDelivered());
        drain();
        EXPECT_EQ(quantityOf(rice->id + u'|'), sold);
        EXPECT_TRUE(keysOn(at)) << "the Tab moved the focus";
    }
}

// A digit key held down in the drawer's expense amount and let go, then
// Return: the X server's repeats are no scanner's code, so the field keeps
// every digit it shows, and Return refuses a figure beyond what the books
// hold by name; nothing is booked.
TEST_F(CounterSalesX11Test, AHeldDigitInTheDrawersExpenseIsRefusedAsShown) {
    SKIP_UNLESS_ON_X11();
    openIn(Place::wide);
    QAbstractButton* expense = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (auto* each : counter()->findChildren<QAbstractButton*>(QStringLiteral("expenseButton")))
            if (each->isVisible())
                expense = each;
        return expense != nullptr;
    }));
    expense->click();
    ASSERT_TRUE(inFront("expenseDialog"));
    ASSERT_TRUE(keysOn("expenseAmount"));
    QPointer<QLineEdit> field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(xdotool({QStringLiteral("keydown"), QStringLiteral("5")}));
    QTest::qWait(1200); // the key held down, not a wait for a result
    ASSERT_TRUE(xdotool({QStringLiteral("keyup"), QStringLiteral("5")}));
    ASSERT_TRUE(xEventsDelivered());
    const QString held = field->text();
    if (held.size() < 2)
        GTEST_SKIP() << "this X server repeats no held key";
    EXPECT_EQ(held, QString(held.size(), u'5'));
    QTest::qWait(int(ScanBurst::kLateMs) + 100); // the person looks before pressing Return
    ASSERT_TRUE(key(QStringLiteral("Return")));
    ASSERT_TRUE(xEventsDelivered());
    drain();
    if (held.size() > 12) {
        QWidget* dialog = shown(QStringLiteral("expenseDialog"));
        auto* form = dialog ? dialog->findChild<FormField*>(QStringLiteral("expenseAmountField")) : nullptr;
        ASSERT_NE(form, nullptr) << "the dialog closed";
        EXPECT_EQ(form->errorText(), QStringLiteral("رقم غير صالح"));
        EXPECT_EQ(field->text(), held) << "the held digits were taken for a code";
        EXPECT_EQ(count(QStringLiteral("transactions WHERE reference = 'EXP'")), 0);
    } else {
        EXPECT_EQ(count(QStringLiteral("transaction_lines l JOIN transactions t ON t.id = l.transaction_id "
                                       "WHERE t.reference = 'EXP' AND l.debit = ") + held),
                  1);
    }
}

} // namespace pos_counter_sales_x11_tests
} // namespace tamvoria::test
