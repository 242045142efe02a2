// Every centred dialog a screen opens behaves as one: it is not modal to Qt
// while shown (the window behind must see the press to close it), a press on
// the window behind closes it without reaching that window, it comes back to
// the front when the window behind is activated, and while its write is on
// the database worker a press outside leaves it open, in front.
#include "../accounts/books_screen_fixture.h"
#include "core/platform/share_platform.h"
#include "core/services/spreadsheet_import_service.h"
#include "core/services/spreadsheet_import_targets.h"
#include "core/widgets/desktop_usb_scanner_dialog.h"
#include "presentation/widgets/expense/expense_dialog.h"
#include "presentation/widgets/import/spreadsheet_import_preview_dialog.h"
#include "presentation/widgets/inventory/bulk_edit_products_dialog.h"
#include "presentation/widgets/inventory/stock_movement_dialog.h"
#include "presentation/widgets/search/global_search_dialog.h"
#include "stocked_product.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSemaphore>

#include <functional>

namespace tamvoria::test {
namespace press_outside_tests {

// Helpers for driving the shell window and the dialogs over it by way of real key, mouse and
// button events. Their ASSERT checks return from the helper alone, so a missing widget is recorded
// as a failure while the calling test carries on.
class PressOutsideTest : public BooksScreenFixture {
  protected:
    void go(const QString& location) {
        window->router().go(location);
        waitForReads();
    }
    // The press goes to the native window handle, not to a chosen widget, so Qt delivers it as it
    // would a person's click and finds the target itself. The point (12,12) lies in the window's
    // top corner, which a centred dialog leaves free.
    void pressOutside() {
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, QPoint(12, 12));
        settle();
    }
    // `name` may belong to the line edit itself or to a widget that wraps one; in the second case
    // the text goes to a line edit found inside it.
    void typeInto(QWidget* under, const char* name, const QString& text) {
        QWidget* holder = under->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(holder, nullptr) << name;
        auto* line = qobject_cast<QLineEdit*>(holder);
        if (!line)
            line = holder->findChild<QLineEdit*>();
        ASSERT_NE(line, nullptr) << name;
        line->setFocus();
        // At a person's pace: a scanner's run into an amount is no amount.
        QTest::keyClicks(line, text, Qt::NoModifier, 40);
    }
    void click(QWidget* under, const char* name) {
        auto* b = under->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        b->click();
        settle();
    }

};

TEST_F(PressOutsideTest, EveryDialogClosesOnAPressOutsideUnlessAWriteHoldsIt) {
    seedChart();
    const Product product = stockedProduct(books(), QStringLiteral(u"أرز"));
    open(QLocale(QLocale::Arabic));
    ASSERT_TRUE(waitForView(GuardView::routed));
    // At this size a centred dialog would have to be at least 1256 wide and 776 high to cover the
    // point (12,12) that pressOutside() uses.
    window->resize(1280, 800);
    settle();

    struct Case {
        const char* dialog;
        QString location;
        // Receives the page current at that moment, read again for each round.
        std::function<void(QWidget* page)> open;
        // Starts the dialog's write; none for a dialog that writes nothing.
        std::function<void(QDialog* dialog)> write = {};
    };
    // The lambdas hold `product` and the fixture by reference, which works because they run only
    // inside this test body.
    const std::vector<Case> cases = {
        {"stockMovementDialog", QStringLiteral("/products/") + product.id,
         [&](QWidget*) { showStockMovementDialog(window.get(), books(), QLocale(), product, "in"); },
         [&](QDialog* d) {
             typeInto(d, "stockQuantityField", QStringLiteral("5"));
             static_cast<StockMovementDialog*>(d)->confirm();
         }},
        {"bulkEditProductsDialog", QStringLiteral("/products"),
         [&](QWidget*) {
             static_cast<void>(showBulkEditProductsDialog(window.get(), books(), QLocale(), {product}));
         },
         [&](QDialog* d) {
             click(d, "bulkTickShelf");
             typeInto(d, "bulkShelf", QStringLiteral("A-3"));
             static_cast<BulkEditProductsDialog*>(d)->apply();
             settle();
             // Applying does not write yet: it asks in a second dialog, and the write starts from
             // that one's button. This has to be answered before the outside press, or the press
             // would meet the question and not a running write.
             QDialog* confirm = dialogNamed("bulkEditConfirmDialog");
             ASSERT_NE(confirm, nullptr);
             click(confirm, "bulkEditConfirmApply");
         }},
        {"expenseDialog", QStringLiteral("/accounts"),
         [&](QWidget* page) { static_cast<void>(showExpenseDialog(page, books())); },
         [&](QDialog* d) {
             typeInto(d, "expenseAmount", QStringLiteral("150"));
             QTest::keyClick(d->findChild<QLineEdit*>(QStringLiteral("expenseAmount")), Qt::Key_Return);
         }},
        {"addRateDialog", QStringLiteral("/exchange-rates"), [&](QWidget*) { click(window.get(), "recordRateFab"); },
         [&](QDialog* d) {
             typeInto(d, "rateField", QStringLiteral("600"));
             click(d, "rateSave");
         }},
        {"productBulkEntryDialog", QStringLiteral("/products/new"),
         [&](QWidget*) { click(window.get(), "toolbarBulkEntry"); }},
        {"spreadsheetImportPreviewDialog", QStringLiteral("/contacts"),
         [&](QWidget*) {
             SpreadsheetImportPreview preview{.path = QStringLiteral("contacts.csv"),
                                              .rowCount = 1,
                                              .recognizedColumns = {QStringLiteral("name")},
                                              .missingColumns = {},
                                              .columnLabels = {},
                                              .sampleRows = {}};
             auto* d = new SpreadsheetImportPreviewDialog(window.get(), SpreadsheetImportTarget::contacts(), preview);
             // The dialog has no other owner to delete it on closing, so it deletes itself; the
             // QPointer in the loop below then reads null.
             d->setAttribute(Qt::WA_DeleteOnClose);
             d->open();
         }},
        {"usbScannerDialog", QStringLiteral("/products"),
         [&](QWidget*) {
             static_cast<void>(showDesktopUsbScannerDialog(window.get(), QStringLiteral("scan"), QStringLiteral("scan")));
         }},
        {"globalSearchDialog", QStringLiteral("/"),
         [&](QWidget*) { showGlobalSearch(window.get(), books(), {}); }},
        {"shareTextDialog", QStringLiteral("/"),
         [&](QWidget*) {
             // shareText() is handed no window, so the shell is made the active one before the
             // call.
             window->activateWindow();
             QtSharePlatform().shareText(QStringLiteral("text"), std::nullopt);
         }},
    };

    for (const Case& k : cases) {
        SCOPED_TRACE(k.dialog);
        go(k.location);
        // Once as it opens, then again with its write held on the worker.
        for (const bool writing : {false, true}) {
            // A case without `write` holds an empty function, which tests false, so it runs the
            // first round only.
            if (writing && !k.write)
                continue;
            k.open(window->router().currentPage());
            settle();
            // A dialog may be destroyed as it closes. QPointer turns null then, which lets the
            // later checks ask `dialog &&` without touching freed memory.
            QPointer<QDialog> dialog = dialogNamed(k.dialog);
            ASSERT_TRUE(dialog);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
            EXPECT_EQ(dialog->windowModality(), Qt::NonModal);
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

            window->activateWindow();
            EXPECT_TRUE(waitUntil([&] { return QApplication::activeWindow() == dialog; }))
                << "the window behind kept the front";

            std::shared_ptr<QSemaphore> gate;
            if (writing) {
                // The semaphore starts at zero, so the job blocks the database worker in acquire()
                // until the release below. It is queued before the write starts, which keeps the
                // write waiting behind it. The job holds its own shared copy, so the semaphore
                // outlives this scope if the test returns early.
                gate = std::make_shared<QSemaphore>();
                books().read(databaseProvider).run([gate] { gate->acquire(); });
                k.write(dialog);
                settle();
            }
            pressOutside(); // the press is handled, and the dialog closed or kept, as it is delivered
            // One comparison covers both rounds: in the first, a hidden or deleted dialog gives
            // false, equal to `writing` false; in the second, it must still be visible, giving
            // true.
            EXPECT_EQ(dialog && dialog->isVisible(), writing);
            if (gate) {
                // Checked while the worker is still blocked, since once the gate is released the
                // write can finish and close the dialog.
                EXPECT_TRUE(waitUntil([&] { return QApplication::activeWindow() == dialog; }))
                    << "a held dialog lost the front";
                gate->release();
                // The write ends and closes the dialog as it always does.
                EXPECT_TRUE(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
            }
            // Reached with a visible dialog only when an expectation above failed; closing it
            // keeps it from standing in front during the next round or case.
            if (dialog && dialog->isVisible())
                dialog->reject();
            settle();
        }
    }
}

} // namespace press_outside_tests
} // namespace tamvoria::test
