// The contacts list in the routed window: which tab lists which type, at a
// desktop and a phone width; the search (every word, hamza folded) over the
// tab, with the status count taken before it and the counts following
// neither; balances in the company currency; a write elsewhere updating a row
// in place; and no add control for a viewer.
#include "core/utils/bidi_text.h"
#include "contacts_fixture.h"

#include "core/models/role_permissions.h"
#include "presentation/screens/contacts/contacts_screen.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>

namespace tamvoria::test {
namespace {

class ContactsListTest : public ContactsFixture {
  protected:
    void seedEveryType() {
        addContact(QStringLiteral("Amna"), QStringLiteral("customer"), {.phone = QStringLiteral("0911")});
        addContact(QStringLiteral("Bakri"), QStringLiteral("vendor"), {.code = QStringLiteral("V-1")});
        addContact(QStringLiteral("Old Supplier"), QStringLiteral("supplier"));
        addContact(QStringLiteral("Mona"), QStringLiteral("both"), {.email = QStringLiteral("mona@example.com")});
        addContact(QStringLiteral("Nile Insurance"), QStringLiteral("insurer"));
        const Contact idle = addContact(QStringLiteral("Idle"), QStringLiteral("customer"));
        AllowDatabaseOnUiThread seeding;
        providers().read(contactRepositoryProvider).toggleActive(idle.id);
    }
    ContactsScreen* list() { return screen<ContactsScreen>("contactsScreen"); }
    bool loaded() { return list() && list()->statusCountText() != QStringLiteral("..."); }
    QString count(const char* card) {
        auto* frame = list()->findChild<QWidget*>(QString::fromLatin1(card));
        auto* value = frame ? frame->findChild<QLabel*>(QStringLiteral("countValue")) : nullptr;
        return value ? value->text() : QString();
    }
};

TEST_F(ContactsListTest, EachTabListsItsTypesAtADesktopAndAPhoneWidth) {
    seedEveryType();
    const QStringList expected[] = {
        {"Amna", "Bakri", "Mona", "Nile Insurance", "Old Supplier"}, // every type, active only
        {"Amna", "Mona"},                                            // customers and "both"
        {"Bakri", "Mona"},                                           // vendors and "both", not the older "supplier"
    };
    for (const int width : {1300, 800}) {
        SCOPED_TRACE(width);
        openAt(QStringLiteral("/contacts"), QLocale(QLocale::Arabic), width);
        ASSERT_TRUE(waitUntil([&] { return loaded(); }));
        EXPECT_EQ(list()->isDesktopLayout(), width >= 1200);
        for (int tab = 0; tab < 3; ++tab) {
            SCOPED_TRACE(tab);
            auto* bar = screen<QTabBar>(width >= 1200 ? "contactsTabs" : "contactsNarrowTabs");
            bar->setCurrentIndex(tab);
            settle();
            EXPECT_EQ(list()->currentTab(), tab);
            EXPECT_EQ(list()->filterType(), QStringList({"all", "customer", "vendor"})[tab]);
            EXPECT_EQ(namesIn(list()->tableRows(), list()->rows()), expected[tab]);
            EXPECT_EQ(namesIn(list()->tabRows(tab), list()->rows()), expected[tab]);
            EXPECT_EQ(list()->statusCountText(), QString::number(expected[tab].size()) + QStringLiteral(" جهة اتصال"));
        }
        // The counts take in inactive contacts; insurers and "supplier" only in the total.
        EXPECT_EQ(count("countCard_total"), QStringLiteral("6"));
        EXPECT_EQ(count("countCard_customers"), QStringLiteral("3"));
        EXPECT_EQ(count("countCard_suppliers"), QStringLiteral("2"));
        EXPECT_EQ(count("countCard_active"), QStringLiteral("5"));
        window.reset();
        settle();
    }
}

TEST_F(ContactsListTest, TheSearchFiltersEveryTabAndLeavesTheCounts) {
    seedEveryType();
    addContact(QStringLiteral("أحمد الطيب"), QStringLiteral("customer"), {.mobile = QStringLiteral("0999123")});
    openAt(QStringLiteral("/contacts"));
    ASSERT_TRUE(waitUntil([&] { return loaded(); }));
    const struct {
        const char16_t* query;
        QStringList all;
    } cases[] = {
        {u"احمد", {"أحمد الطيب"}},            // hamza on the alef folded away
        {u"الطيب ٩٩٩", {"أحمد الطيب"}},       // two words, one of them the mobile in Arabic digits
        {u"mona example", {"Mona"}},          // words of the e-mail, any order
        {u"V-1", {"Bakri"}},                  // the code
        {u"   ", {"Amna", "Bakri", "Mona", "Nile Insurance", "Old Supplier", "أحمد الطيب"}},
        {u"nobody", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.query).toStdString());
        auto* field = screen<QLineEdit>("contactsSearch");
        field->setText(QString::fromUtf16(c.query));
        settle();
        EXPECT_EQ(namesIn(list()->tableRows(), list()->rows()), c.all);
        EXPECT_EQ(list()->statusCountText(), QStringLiteral("6 جهة اتصال")); // before the search
        EXPECT_EQ(count("countCard_total"), QStringLiteral("7"));
    }
    // Nothing found: the empty state with its add button; the status bar still counts the tab.
    EXPECT_TRUE(screen<QWidget>("contactsEmpty")->isVisible());
    EXPECT_TRUE(screen<QPushButton>("emptyAddContact")->isVisible());
    // The query stays across tabs and filters each.
    screen<QLineEdit>("contactsSearch")->setText(QStringLiteral("mona"));
    list()->selectTab(2);
    settle();
    EXPECT_EQ(list()->query(), QStringLiteral("mona"));
    EXPECT_EQ(namesIn(list()->tableRows(), list()->rows()), QStringList{"Mona"});
    EXPECT_EQ(list()->statusCountText(), QStringLiteral("2 جهة اتصال"));
    EXPECT_EQ(count("countCard_total"), QStringLiteral("7"));

    // The phone layout's search dialog starts empty while the query still filters; "مسح" clears it.
    window->resize(800, 900);
    settle();
    auto* dialog = list()->openSearchDialog();
    settle();
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("searchDialogField"));
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(namesIn(list()->tabRows(2), list()->rows()), QStringList{"Mona"});
    field->setText(QStringLiteral("bakri"));
    EXPECT_EQ(namesIn(list()->tabRows(2), list()->rows()), QStringList{"Bakri"});
    dialog->findChild<QPushButton*>(QStringLiteral("searchClear"))->click();
    settle();
    EXPECT_TRUE(list()->query().isEmpty());
    EXPECT_EQ(namesIn(list()->tabRows(2), list()->rows()), (QStringList{"Bakri", "Mona"}));
}

TEST_F(ContactsListTest, BalancesShowInTheCompanyCurrencyAndFollowAWriteInPlace) {
    addRate(QStringLiteral("USD"), 600);
    const Contact amna = addContact(QStringLiteral("Amna"), QStringLiteral("both"));
    addContact(QStringLiteral("Zaki"), QStringLiteral("customer"));
    addDebt(amna.id, 100, QStringLiteral("receivable"), QStringLiteral("USD"));
    addDebt(amna.id, 1000, QStringLiteral("receivable"));
    addDebt(amna.id, 500, QStringLiteral("payable"));
    openAt(QStringLiteral("/contacts"));
    ASSERT_TRUE(waitUntil([&] { return loaded(); }));
    auto* table = list()->findChild<QWidget*>(QStringLiteral("contactsTable"));
    ASSERT_NE(table, nullptr);
    const auto cell = [&](int row, int column) {
        auto* view = table->findChild<QAbstractItemView*>();
        return view->model()->index(row, column).data().toString();
    };
    EXPECT_EQ(cell(0, 4), ltrIsolated(QStringLiteral("61,000.00 ج.س"))); // 100 USD at 600 and 1,000 SDG, not 1,100
    EXPECT_EQ(cell(0, 5), ltrIsolated(QStringLiteral("500.00 ج.س")));
    EXPECT_EQ(cell(1, 4), QStringLiteral("-"));
    EXPECT_EQ(cell(1, 0), QStringLiteral("CUS0001"));

    // A debt recorded elsewhere (on the worker, as the counter does) changes Amna's row only.
    QSignalSpy resets(list()->rows(), &QAbstractItemModel::modelReset);
    auto& debts = providers().read(debtServiceProvider);
    providers()
        .read(databaseProvider)
        .run([&] {
            return debts.createManualDebt({.terms = {.tenantId = QStringLiteral("t1"),
                                                     .contactId = amna.id,
                                                     .debtType = QStringLiteral("receivable"),
                                                     .amount = 250,
                                                     .currency = QStringLiteral("SDG"),
                                                     .debtDate = clock.now()}});
        })
        .waitForFinished();
    ASSERT_TRUE(waitUntil([&] { return cell(0, 4) == ltrIsolated(QStringLiteral("61,250.00 ج.س")); }));
    EXPECT_EQ(resets.count(), 0);
}

// The list's Ctrl+N works as soon as the list shows: reached from the side
// menu (whose buttons take no focus) and again back from the form, with the
// focus left on no field of the page.
TEST_F(ContactsListTest, CtrlNOpensTheFormAsSoonAsTheListShows) {
    seedEveryType();
    openAt(QStringLiteral("/"));
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
    const auto ctrlN = [&] { pressInActiveWindow(Qt::Key_N, Qt::ControlModifier); };
    window->router().go(QStringLiteral("/contacts"));
    settle();
    ctrlN();
    EXPECT_EQ(window->router().location(), QStringLiteral("/contacts/new"));

    window->router().pop();
    settle();
    ASSERT_EQ(window->router().location(), QStringLiteral("/contacts"));
    ctrlN();
    EXPECT_EQ(window->router().location(), QStringLiteral("/contacts/new"));

    // At a phone's width too, where the list has no toolbar to name the key.
    window->router().pop();
    window->resize(420, 800);
    settle();
    ASSERT_EQ(window->router().location(), QStringLiteral("/contacts"));
    window->router().go(QStringLiteral("/"));
    settle();
    window->router().go(QStringLiteral("/contacts"));
    settle();
    ctrlN();
    EXPECT_EQ(window->router().location(), QStringLiteral("/contacts/new")) << "at 420 pixels";
}

TEST_F(ContactsListTest, AViewerSeesNoAddControl) {
    addContact(QStringLiteral("Amna"), QStringLiteral("customer"));
    reopenAsViewer();
    openAt(QStringLiteral("/contacts"));
    ASSERT_TRUE(waitUntil([&] { return loaded(); }));
    EXPECT_FALSE(screen<QWidget>("toolbarAddContact")->isVisible());
    window->resize(800, 900);
    settle();
    EXPECT_FALSE(screen<QWidget>("contactsFab")->isVisible());
}

} // namespace
} // namespace tamvoria::test
