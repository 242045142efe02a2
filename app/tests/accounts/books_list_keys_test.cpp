// The keys the books lists' wide toolbar names (Ctrl+N for a new one, F5 to
// read the list again), on the journal and on the chart of accounts, in both
// layouts, as soon as the list shows.
#include "books_screen_fixture.h"

#include "presentation/screens/accounts/accounts_screen.h"
#include "presentation/screens/accounts/transactions_screen.h"
#include "providers/ledger_providers.h"

namespace tamvoria::test {
namespace {

using BooksListKeys = BooksScreenFixture;

// Reached from the side menu (whose buttons take no focus) and back from the
// form, with the focus left on no field.
TEST_F(BooksListKeys, CtrlNAndF5WorkAsSoonAsEachListShowsInBothLayouts) {
    seedChart();
    const struct {
        const char* name;
        QString location;
        const char* screenName;
        QString newLocation;
        // Counts the reads of the list the screen shows.
        std::function<ProviderSubscription(ProviderContainer&, int&)> countReads;
        std::function<bool(QWidget*)> desktop;
    } lists[] = {
        {"journal", QStringLiteral("/transactions"), "transactionsScreen", QStringLiteral("/transactions/new"),
         [](ProviderContainer& c, int& reads) {
             return c.listen(transactionsProvider, [&reads](const auto&) { ++reads; });
         },
         [](QWidget* s) { return static_cast<TransactionsScreen*>(s)->isDesktopLayout(); }},
        {"accounts", QStringLiteral("/accounts"), "accountsScreen", QStringLiteral("/accounts/new"),
         [](ProviderContainer& c, int& reads) {
             return c.listen(accountsProvider, [&reads](const auto&) { ++reads; });
         },
         [](QWidget* s) { return static_cast<AccountsScreen*>(s)->isDesktopLayout(); }},
    };
    const struct {
        const char* name;
        QSize size;
        bool desktop;
    } layouts[] = {{"wide", QSize(1280, 800), true}, {"narrow", QSize(420, 800), false}};
    for (const auto& list : lists)
        for (const auto& layout : layouts) {
            SCOPED_TRACE(std::string(list.name) + " " + layout.name);
            openAt(list.location, list.screenName, QLocale(QLocale::Arabic), AppThemePreference::light,
                   layout.size);
            window->router().go(QStringLiteral("/"));
            settle();
            if (QWidget* focus = QApplication::focusWidget())
                focus->clearFocus();
            window->router().go(list.location);
            ASSERT_TRUE(waitUntil([&] { return current(list.screenName) != nullptr; }));
            settle();
            ASSERT_EQ(list.desktop(current(list.screenName)), layout.desktop);
            pressInActiveWindow(Qt::Key_N, Qt::ControlModifier);
            EXPECT_EQ(window->router().location(), list.newLocation);

            window->router().pop();
            settle();
            ASSERT_EQ(window->router().location(), list.location);
            int reads = 0;
            const auto heard = list.countReads(books(), reads);
            pressInActiveWindow(Qt::Key_F5);
            EXPECT_TRUE(waitUntil([&] { return reads > 0; })) << "F5 read the list again";
            pressInActiveWindow(Qt::Key_N, Qt::ControlModifier);
            EXPECT_EQ(window->router().location(), list.newLocation);
        }
}

} // namespace
} // namespace tamvoria::test
