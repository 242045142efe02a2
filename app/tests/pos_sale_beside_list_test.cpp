// A sale rung up while a long list is still reading: the list reads beside the
// handle's worker, so the sale's posting is not held behind it, and the list
// then reads the sale in. Sales at the counter with the products and invoices
// lists in tabs behind it: the lists read nothing for them until shown.
#include "core/models/paged_list.h"
#include "pos_counter_support.h"
#include "presentation/screens/contacts/contacts_screen.h"
#include "presentation/screens/invoices/invoices_screen.h"
#include "presentation/screens/products/products_screen.h"
#include "presentation/widgets/common/chip_group.h"

#include <future>

namespace tamvoria::test {
namespace pos_sale_beside_list_tests {

struct InvoiceLine {
    qint64 rowid = 0;
    QString number;
};

class PosSaleBesideListTest : public PosTest {
  protected:
    // A read still held is let go before the handle closes.
    void TearDown() override {
        openGate();
        PosTest::TearDown();
    }
    void openGate() {
        if (!gateOpen.exchange(true))
            open.set_value();
    }
    // The company's invoices, newest first; each page waits at `gate` while it is closed.
    // (The handle is taken here: the container is the UI thread's alone.)
    PagedQueries<InvoiceLine> invoices() {
        AppDatabase* handle = &db();
        PagedQueries<InvoiceLine> q;
        q.table = QStringLiteral("invoices");
        q.count = [handle] {
            return int(handle->select(QStringLiteral("SELECT COUNT(*) FROM invoices")).at(0).at(0).toInt());
        };
        q.page = [this, handle](const std::optional<InvoiceLine>&, int, int limit) {
            if (!readStarted.exchange(true))
                started.set_value();
            opened.wait();
            std::vector<InvoiceLine> out;
            for (const auto& r : handle->select(
                     QStringLiteral("SELECT rowid, invoice_number FROM invoices ORDER BY rowid DESC LIMIT ?"),
                     {limit}))
                out.push_back({r.at(0).toInt(), r.at(1).toText()});
            return out;
        };
        q.readRows = [](const std::vector<qint64>&) { return std::vector<InvoiceLine>(); };
        q.rowidOf = [](const InvoiceLine& r) { return r.rowid; };
        return q;
    }

    std::atomic<bool> readStarted{false};
    std::atomic<bool> gateOpen{false};
    std::promise<void> started;
    std::promise<void> open;
    std::shared_future<void> opened = open.get_future().share();
};

TEST_F(PosSaleBesideListTest, ASaleIsNotHeldBehindAListStillReading) {
    const auto tea = stocked(QStringLiteral("Tea"), 250);
    PagedList<InvoiceLine> list(db(), invoices(), {{QStringLiteral("Number"), [](const InvoiceLine& r, int) {
                                                         return QVariant(r.number);
                                                     }}});
    started.get_future().wait(); // the list's first read now holds its place

    cart().addProduct(tea);
    const PosSaleResult result = sell();
    EXPECT_TRUE(result.success) << result.error.value_or(QString()).toStdString();
    EXPECT_FALSE(list.isLoaded()) << "the list was still reading when the sale was done";

    openGate();
    ASSERT_TRUE(waitUntil([&] { return list.isLoaded() && !list.isReading() && list.model()->size() == 1; }));
    EXPECT_EQ(list.model()->rowAt(0).number, result.invoiceNumber);
}

class CounterBesideListTabsTest : public CounterTest {
  protected:
    template <class Screen> Screen* screenNamed(const char* name) {
        return window->findChild<Screen*>(QString::fromLatin1(name));
    }
    InvoicesScreen* invoices() { return screenNamed<InvoicesScreen>("invoicesScreen"); }
    ProductsScreen* productsList() { return screenNamed<ProductsScreen>("productsScreen"); }
    ContactsScreen* contacts() { return screenNamed<ContactsScreen>("contactsScreen"); }
    // The receivable the contacts list shows for `id`; -1 while it is not listed.
    double shownReceivable(const QString& id) {
        const auto row = contacts() ? contacts()->rows()->rowOf(id) : std::nullopt;
        return row ? contacts()->rows()->rowAt(*row).receivableBalance : -1;
    }
    double shownStock(const QString& productId) {
        for (const Product& p : productsList()->shownProducts())
            if (p.id == productId)
                return p.stockQuantity;
        return -1;
    }
};

// The counter in front, the products, invoices and contacts lists in tabs
// behind it: two sales there (one on credit) read nothing for the lists (they
// still show the day before them), and each list, brought to the front, shows
// both sales.
TEST_F(CounterBesideListTabsTest, ListsBehindTheCounterReadNothingUntilShownThenShowEverySale) {
    const auto tea = stocked(QStringLiteral("Tea"), 10, 50);
    const QString amna = contact(QStringLiteral("Amna"));
    openCounter();
    WorkspaceNotifier& tabs = window->shell().workspace();
    const QString contactsTab = tabs.openTab(QStringLiteral("/contacts"));
    ASSERT_TRUE(waitUntil([&] { return shownReceivable(amna) == 0.0; }));
    const QString productsTab = tabs.openTab(QStringLiteral("/products"));
    ASSERT_TRUE(waitUntil([&] { return productsList() && productsList()->isLoaded(); }));
    const QString invoicesTab = tabs.openTab(QStringLiteral("/invoices"));
    ASSERT_TRUE(waitUntil([&] { return invoices() && invoices()->list() && invoices()->list()->isLoaded(); }));
    tabs.activate(QStringLiteral("main"));
    ASSERT_TRUE(waitUntil([&] { return counter()->isVisible() && !invoices()->isVisible(); }));
    drain();
    ASSERT_EQ(shownStock(tea->id), 50.0);
    ASSERT_EQ(invoices()->list()->totalCount(), 0);

    std::vector<QString> sold;
    for (int i = 0; i < 2; ++i) {
        cart().addProduct(tea);
        if (i == 1) {
            cart().setCustomer(amna, QStringLiteral("Amna"));
            cart().setPaymentMethod(pos_payment::credit);
        }
        const PosSaleResult result = sell();
        ASSERT_TRUE(result.success) << result.error.value_or(QString()).toStdString();
        sold.push_back(result.invoiceNumber.value_or(QString()));
    }
    drain();
    EXPECT_EQ(invoices()->list()->totalCount(), 0) << "the invoices behind the counter were read again";
    EXPECT_EQ(invoices()->list()->model()->size(), 0);
    EXPECT_EQ(shownStock(tea->id), 50.0) << "the products behind the counter were read again";
    EXPECT_EQ(shownReceivable(amna), 0.0) << "the contacts behind the counter were read again";

    tabs.activate(invoicesTab);
    ASSERT_TRUE(waitUntil([&] { return invoices()->list()->model()->size() == 2; }));
    EXPECT_EQ(invoices()->list()->totalCount(), 2);
    EXPECT_EQ(invoices()->list()->model()->rowAt(0).invoiceNumber, sold.back());
    tabs.activate(productsTab);
    EXPECT_TRUE(waitUntil([&] { return shownStock(tea->id) == 48.0; }));
    tabs.activate(contactsTab);
    EXPECT_TRUE(waitUntil([&] { return shownReceivable(amna) == 10.0; }));
}

// A sale changes no category: the counter's chips stay the very buttons they
// were (building twenty of them again took a busy till's turn after each sale),
// and a new category still shows.
TEST_F(CounterBesideListTabsTest, ASaleBuildsNoCategoryChipAgain) {
    const auto tea = stocked(QStringLiteral("Tea"), 10, 50, 0, 0, {.category = QStringLiteral("Drinks")});
    stocked(QStringLiteral("Rice"), 4, 50, 0, 0, {.category = QStringLiteral("Food")});
    openCounter();
    ChipGroup* chips = products()->categoryChips();
    ASSERT_TRUE(waitUntil([&] { return chips->chip(QStringLiteral("Food")) != nullptr; }));
    const QPointer<QPushButton> food = chips->chip(QStringLiteral("Food"));
    const QPointer<QPushButton> drinks = chips->chip(QStringLiteral("Drinks"));

    cart().addProduct(tea);
    ASSERT_TRUE(sell().success);
    drain();
    EXPECT_EQ(chips->chip(QStringLiteral("Food")), food.data());
    EXPECT_EQ(chips->chip(QStringLiteral("Drinks")), drinks.data());
    EXPECT_FALSE(food.isNull());

    stocked(QStringLiteral("Soap"), 2, 50, 0, 0, {.category = QStringLiteral("Home")});
    EXPECT_TRUE(waitUntil([&] { return chips->chip(QStringLiteral("Home")) != nullptr; }));
}

} // namespace pos_sale_beside_list_tests
} // namespace tamvoria::test
