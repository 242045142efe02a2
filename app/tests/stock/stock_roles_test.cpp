// Stock in and out for each role, over every way in: the products list's own
// buttons in each row with its toolbar, the product detail's buttons in both
// layouts, and the stock dialog itself, which refuses at the write whoever
// opened it. A role that may only look at products moves nothing.
#include "core/widgets/desktop_data_widgets.h"
#include "presentation/screens/products/products_screen.h"
#include "presentation/screens/stock/product_detail_parts.h"
#include "presentation/screens/stock/product_detail_screen.h"
#include "presentation/widgets/inventory/stock_movement_dialog.h"
#include "stock_test_support.h"

#include <QTableView>

namespace tamvoria::test {
namespace stock_roles_tests {

// Tries stock movements as four roles and checks both what the screens offer and what their
// actions do when called directly. This table holds the expected answers, and each test loops over
// it, calling asRole() before it opens a screen so that the screen is built for that role. The
// company's data carries over from one role to the next, so a product made before the loop serves
// them all. Each test ends on the movement count, which shows whether a refused or cancelled
// action wrote something.
const struct {
    AppRole role;
    bool movesStock;
    bool opensCounts; // the stock counts, the warehouses and the accounts
} kRoles[] = {{AppRole::owner, true, true},
              {AppRole::accountant, true, true},
              {AppRole::cashier, false, false},
              {AppRole::viewer, false, false}};

// Compared in full with the snack bar's text, so a change to the app's Arabic wording has to be
// made here too.
const QString kRefused = QStringLiteral("لا تملك صلاحية هذا الإجراء");

class StockRolesTest : public StockScreensTest {
  protected:
    // The old window goes first, and its pending events are run, so that no screen built for the
    // previous role is still there when make() puts the new role in place.
    void asRole(AppRole role) {
        window.reset();
        settle();
        make({datePickerProvider.overrideWithValue(static_cast<DatePicker*>(&datePicker)),
              activeRoleProvider.overrideWithValue(role)});
    }
    // The opening stock is a movement too, so a product made by good() with stock starts at 1 and
    // not at 0.
    int movements(const Product& p) { return int(inventory().getMovements(p.id).size()); }
    // Gives null when no dialog is open, which the tests read as the sign that the action was
    // refused.
    StockMovementDialog* openDialog() const { return window->findChild<StockMovementDialog*>(); }
    // Does nothing to the screen when no dialog is open, so the tests can call it for a refused
    // role as well.
    void closeDialog() {
        if (StockMovementDialog* dialog = openDialog())
            dialog->reject();
        settle();
    }
};

TEST_F(StockRolesTest, TheListsRowButtonsAndToolbarFollowTheRole) {
    const Product rice = good(QStringLiteral("Rice"), 2.0, 5);
    for (const auto& r : kRoles) {
        asRole(r.role);
        auto* screen = qobject_cast<ProductsScreen*>(openAt(QStringLiteral("/products")));
        ASSERT_TRUE(screen);
        // The row's buttons can only be looked for once the products are in the table.
        ASSERT_TRUE(waitUntil([&] { return screen->isLoaded(); }));
        settle();
        auto* table = screen->findChild<DataTableView*>();
        ASSERT_TRUE(table);
        // Looks through all columns of the first row for the button at index 1, so the test does
        // not depend on where the actions column stands. An empty rectangle means there is no such
        // button in that cell, and the optional stays unset if no column has one.
        std::optional<QRect> outButton;
        for (int column = 0; column < table->view()->model()->columnCount(); ++column)
            if (const QRect rect = table->cellButtonRect(0, column, 1); !rect.isEmpty())
                outButton = rect;
        EXPECT_EQ(outButton.has_value(), r.movesStock) << int(r.role);
        EXPECT_EQ(shown(QStringLiteral("stockCountsButton")), r.opensCounts) << int(r.role);
        EXPECT_EQ(shown(QStringLiteral("warehousesButton")), r.opensCounts) << int(r.role);
        if (outButton) {
            // The button is known only by its rectangle in the table, so the click goes to the
            // viewport at the centre of that rectangle. The dialog it opens must be an outgoing
            // one, which confirms that index 1 is stock out.
            QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, {}, outButton->center());
            settle();
            ASSERT_TRUE(openDialog()) << int(r.role);
            EXPECT_FALSE(openDialog()->isIncoming());
            closeDialog();
        } else {
            // Called as the button would, the action refuses itself.
            screen->openStockDialog(rice, QStringLiteral("out"));
            settle();
            EXPECT_FALSE(openDialog()) << int(r.role);
            EXPECT_EQ(snackText(), kRefused);
        }
        // The narrow list's bar offers the counts only to the roles that may open them.
        window->resize(420, 860);
        settle();
        EXPECT_EQ(shown(QStringLiteral("narrowStockCounts")), r.opensCounts) << int(r.role);
    }
    EXPECT_EQ(movements(rice), 1); // the opening stock alone
}

TEST_F(StockRolesTest, TheDetailsButtonsFollowTheRoleInBothLayouts) {
    Product rice = good(QStringLiteral("Rice"), 2.0, 5);
    // The product needs a linked account for the detail screen to have an account link to test.
    // The id is looked up by code within the company, and exactly one row must match before it is
    // read.
    const auto account = database().select(
        QStringLiteral("SELECT id FROM accounts WHERE code = '1400' AND tenant_id = 't1'"));
    ASSERT_EQ(account.size(), 1u);
    products().updateProduct(rice.id, {.revenueAccountId = account.at(0).at(0).toText()});
    for (const auto& r : kRoles) {
        for (const int width : {1280, 420}) {
            asRole(r.role);
            auto* screen = qobject_cast<ProductDetailScreen*>(
                openAt(QStringLiteral("/products/") + rice.id, BusinessType::general, QLocale(QLocale::Arabic),
                       width));
            ASSERT_TRUE(screen);
            ASSERT_TRUE(waitUntil([&] { return screen->page() != ProductDetailScreen::Page::loading; }));
            settle();
            // Of the two widths, 1280 takes the desktop names and 420 the phone names, since each
            // layout has stock buttons of its own.
            const bool desktop = width >= 1200;
            for (const char* name : desktop ? std::vector<const char*>{"detailStockInButton", "detailStockOutButton"}
                                            : std::vector<const char*>{"phoneStockIn", "phoneStockOut"})
                EXPECT_EQ(shown(QString::fromLatin1(name)), r.movesStock) << int(r.role) << " " << name;
            if (desktop) {
                // The linked account opens only for a role that may see the accounts.
                auto* link = named<AccountLinkRow>(QStringLiteral("revenueAccountLink"));
                ASSERT_TRUE(link);
                // The row's text can arrive after the page has left its loading state, so the link
                // is judged only once it shows something.
                ASSERT_TRUE(waitUntil([&] { return !link->shownText().isEmpty(); }));
                EXPECT_EQ(link->isLink(), r.opensCounts) << int(r.role);
            }
            // Called for every role, even where the buttons are hidden, because the action must
            // refuse by itself and not rely on a missing button.
            screen->openStockDialog(QStringLiteral("out"));
            settle();
            EXPECT_EQ(openDialog() != nullptr, r.movesStock) << int(r.role) << " " << width;
            if (!r.movesStock)
                EXPECT_EQ(snackText(), kRefused);
            closeDialog();
        }
    }
    EXPECT_EQ(movements(rice), 1);
}

TEST_F(StockRolesTest, TheDialogRefusesAtTheWriteWhoeverOpenedIt) {
    const Product rice = good(QStringLiteral("Rice"), 2.0, 5);
    // Starts at 1 for the opening stock and goes up by one for each role that may record.
    int expected = movements(rice);
    for (const auto& r : kRoles) {
        asRole(r.role);
        openAt(QStringLiteral("/products"));
        EXPECT_EQ(showStockMovementDialog(window.get(), c(), QLocale(QLocale::Arabic), rice,
                                          QStringLiteral("in")) != nullptr,
                  r.movesStock)
            << int(r.role);
        closeDialog();
        // Opened past the screens' checks, as a role changed under an open dialog would leave it.
        QPointer<StockMovementDialog> dialog =
            new StockMovementDialog(c(), QLocale(QLocale::Arabic), rice, QStringLiteral("in"), window.get());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
        settle();
        type(QStringLiteral("stockQuantityField"), QStringLiteral("2"), dialog);
        dialog->confirm();
        if (r.movesStock) {
            ASSERT_TRUE(waitUntil([&] { return !dialog; })) << int(r.role);
            ++expected;
        } else {
            // A refusal leaves the dialog open and no longer recording, with the message shown, so
            // it has to be closed here before the next role.
            settle();
            ASSERT_TRUE(dialog) << int(r.role);
            EXPECT_FALSE(dialog->isRecording());
            EXPECT_EQ(snackText(), kRefused);
            dialog->reject();
            settle();
        }
        EXPECT_EQ(movements(rice), expected) << int(r.role);
    }
    // The owner and the accountant each bring in 2, so 5 becomes 9, and the movements go from 1 to
    // 3. The cashier and the viewer add nothing.
    EXPECT_DOUBLE_EQ(products().getProduct(rice.id)->stockQuantity, 5.0 + 2 * 2);
}

} // namespace stock_roles_tests
} // namespace tamvoria::test
