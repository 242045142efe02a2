// The contact detail screen in the routed window: the controls each role and
// type gets on both layouts, the clipboard text line for line, the delete
// guard over the open totals of every currency, the statement converted at
// each debt's rate with its totals, the printed statement read back from the
// saved file (two Arabic-named contacts in two files), and one tab position
// kept across the two layouts.
#include "core/utils/bidi_text.h"
#include "contacts_fixture.h"
#include "money_look_support.h"

#include "presentation/screens/contacts/contact_detail_actions.h"
#include "presentation/screens/contacts/contact_detail_parts.h"
#include "presentation/screens/contacts/contact_detail_screen.h"

#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>

namespace tamvoria::test {
namespace {

// Opens a stored contact in the routed window at a chosen width and language, then checks its
// controls, clipboard text, deletion and statement, mostly through widgets found by object name.
// detail() looks the screen up afresh, so a null result tells that the screen has closed. From a
// width of 1200 the tests expect the desktop layout, below it the phone's. Data is booked before
// openDetail() unless a test is about a change made behind the open screen, and window.reset()
// with settle() separates one opening from the next.
class ContactDetailTest : public ContactsFixture {
  protected:
    ContactDetailScreen* detail() { return screen<ContactDetailScreen>("contactDetailScreen"); }
    // The contact arrives after the screen, hence the wait for shown(). A failed ASSERT returns
    // from this helper alone; the calling test goes on.
    void openDetail(const Contact& c, int width = 1300, const QLocale& locale = QLocale(QLocale::Arabic)) {
        openAt(QStringLiteral("/contacts"), locale, width);
        push(QStringLiteral("/contacts/") + c.id);
        ASSERT_TRUE(waitUntil([&] { return detail() && detail()->shown().has_value(); }));
    }
    // Visible relative to the detail screen, so the state of the window around it does not count.
    // A widget that does not exist counts as hidden, which lets one check serve both a control
    // that was not built and one that was built and hidden.
    bool shown(const char* name) {
        auto* w = detail()->findChild<QWidget*>(QString::fromLatin1(name));
        return w && w->isVisibleTo(detail());
    }
    QString text(const char* name) {
        auto* l = detail()->findChild<QLabel*>(QString::fromLatin1(name));
        return l ? l->text() : QString();
    }
};

TEST_F(ContactDetailTest, TheRoleGivesTheEditControlsAndTheTypeTheMoneyActions) {
    // Editing hangs on the role, the money buttons on role and type together: a customer is
    // collected from, a vendor paid, an insurer either way, and the cashier has neither edit nor
    // pay. So a cashier keeps collect for "both" and has no action left for "supplier".
    const struct {
        const char* role;
        const char* type;
        bool edit, collect, pay;
    } cases[] = {
        {"owner", "customer", true, true, false},
        {"accountant", "vendor", true, false, true},
        // A cashier takes money from customers; paying a supplier is not the counter's.
        {"cashier", "both", false, true, false},
        {"cashier", "supplier", false, false, false},
        {"owner", "insurer", true, true, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.role) + " " + c.type);
        const Contact contact = addContact(QStringLiteral("Party %1").arg(++n), QString::fromLatin1(c.type));
        actAs(QString::fromLatin1(c.role));
        // One width on each side of the 1200 boundary, since the two layouts name their buttons
        // differently.
        for (const int width : {1300, 800}) {
            SCOPED_TRACE(width);
            openDetail(contact, width);
            const bool desktop = width >= 1200;
            EXPECT_EQ(shown(desktop ? "detailEdit" : "phoneEdit"), c.edit);
            if (desktop) {
                EXPECT_EQ(shown("detailToggle"), c.edit);
                EXPECT_EQ(shown("detailDelete"), c.edit);
                EXPECT_TRUE(shown("detailPrint"));
                EXPECT_TRUE(shown("detailShare"));
            }
            EXPECT_EQ(shown(desktop ? "detailCollect" : "phoneCollect"), c.collect);
            EXPECT_EQ(shown(desktop ? "detailPay" : "phonePay"), c.pay);
            // The next round changes role or width, so the old window goes before another is
            // opened.
            window.reset();
            settle();
        }
    }
}

TEST_F(ContactDetailTest, AViewerReadsButNeitherEditsNorMovesMoney) {
    // Type "both" allows money in both directions, so the missing collect and pay buttons below
    // come from the viewer's role.
    const Contact both = addContact(QStringLiteral("Mona"), QStringLiteral("both"));
    reopenAsViewer();
    openDetail(both);
    for (const char* hidden : {"detailEdit", "detailToggle", "detailDelete", "detailCollect", "detailPay"})
        EXPECT_FALSE(shown(hidden)) << hidden;
    EXPECT_TRUE(shown("detailPrint"));
    EXPECT_TRUE(shown("detailShare"));
}

TEST_F(ContactDetailTest, TheClipboardTextKeepsItsLinesAndDropsTheEmptyOnesAtTheEnd) {
    // The lines come in a fixed order: name, code, phone, mobile, email, address. A value that is
    // missing leaves its line empty, and empty lines after the last value are cut. In the first
    // case phone is missing, so a blank line stands between code and mobile, while email and
    // address leave no trace.
    const struct {
        NewContact fields;
        const char16_t* text;
    } cases[] = {
        {{.mobile = QStringLiteral("0912")}, u"Amna\nكود: CUS0001\n\nجوال: 0912"},
        {{.code = QStringLiteral("X-1"), .phone = QStringLiteral("0911")}, u"Amna\nكود: X-1\nهاتف: 0911"},
        {{.code = QStringLiteral("X-2"), .phone = QStringLiteral("1"), .mobile = QStringLiteral("2"),
          .email = QStringLiteral("a@b.c"), .address = QStringLiteral("Street")},
         u"Amna\nكود: X-2\nهاتف: 1\nجوال: 2\nبريد: a@b.c\nعنوان: Street"},
    };
    for (const auto& c : cases) {
        Contact contact;
        contact.name = QStringLiteral("Amna");
        // The fallback is the code the first stored customer gets, so the first case has the same
        // text as the stored contact on the clipboard further down.
        contact.code = c.fields.code.value_or(QStringLiteral("CUS0001"));
        contact.phone = c.fields.phone;
        contact.mobile = c.fields.mobile;
        contact.email = c.fields.email;
        contact.address = c.fields.address;
        EXPECT_EQ(contactShareText(contact), QString::fromUtf16(c.text));
    }
    Contact bare;
    bare.name = QStringLiteral("Amna");
    bare.mobile = QStringLiteral("0912");
    EXPECT_EQ(contactShareText(bare), QStringLiteral("Amna\n\n\nجوال: 0912")); // empty middle lines stay

    const Contact stored = addContact(QStringLiteral("Amna"), QStringLiteral("customer"), {.mobile = QStringLiteral("0912")});
    openDetail(stored);
    detail()->findChild<QAbstractButton*>(QStringLiteral("detailShare"))->click();
    settle();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Amna\nكود: CUS0001\n\nجوال: 0912"));
    EXPECT_EQ(snackText(), QStringLiteral("تم نسخ المعلومات"));
}

TEST_F(ContactDetailTest, DeletionIsRefusedOverTheOpenTotalsOfEveryCurrency) {
    // A lone 0.0003 is small enough to be ignored and the contact can be deleted. The other
    // contact has 0.0003 receivable in pounds and 0.0003 payable in dollars: added up they make
    // 0.0006 and block the deletion, where netting them would give zero and let it through.
    const Contact almost = addContact(QStringLiteral("Almost"), QStringLiteral("customer"));
    rawDebt(almost.id, 0.0003);
    const Contact twice = addContact(QStringLiteral("Twice"), QStringLiteral("both"));
    rawDebt(twice.id, 0.0003);
    rawDebt(twice.id, 0.0003, QStringLiteral("USD"), QStringLiteral("payable"));

    openDetail(twice);
    detail()->confirmDelete();
    ASSERT_TRUE(waitUntil([&] { return !snackText().isEmpty(); }));
    EXPECT_EQ(snackText(), QStringLiteral("لا يمكن حذف جهة عليها أو لها ديون مفتوحة. سوِّ الديون أولاً، أو عطّلها بدل الحذف."));
    EXPECT_EQ(openDialog("deleteContactDialog"), nullptr);

    window.reset();
    settle();
    openDetail(almost);
    detail()->confirmDelete();
    QWidget* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = openDialog("deleteContactDialog")) != nullptr; }));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("dialogMessage"))->text(),
              QStringLiteral("هل أنت متأكد من حذف \"Almost\"؟"));
    dialog->findChild<QPushButton*>(QStringLiteral("deleteConfirm"))->click();
    // A successful deletion closes the screen, which returns to the list it was pushed over.
    ASSERT_TRUE(waitUntil([&] { return detail() == nullptr; }));
    EXPECT_EQ(window->router().location(), QStringLiteral("/contacts"));
    // Deletion marks the row and keeps it, so it can still be selected by id.
    const auto row = query([&](AppDatabase& db) { return db.contacts().selectOne(QStringLiteral("WHERE id = ?"), {almost.id}); });
    EXPECT_TRUE(row->deletedAt.has_value());
}

TEST_F(ContactDetailTest, ADeletionTheRepositoryRefusesIsShownAndChangesNothing) {
    // A debt booked elsewhere while the confirmation stood open.
    const Contact amna = addContact(QStringLiteral("Amna"), QStringLiteral("customer"));
    openDetail(amna);
    detail()->confirmDelete();
    QWidget* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = openDialog("deleteContactDialog")) != nullptr; }));
    // Must fall between opening the confirmation and pressing it: booked earlier, the debt would
    // make the screen's own guard refuse before the dialog opened. Here the check in the
    // repository is what stops the deletion.
    addDebt(amna.id, 250);
    dialog->findChild<QPushButton*>(QStringLiteral("deleteConfirm"))->click();
    ASSERT_TRUE(waitUntil([&] { return !snackText().isEmpty(); }));
    EXPECT_TRUE(snackText().startsWith(QStringLiteral("خطأ: "))) << snackText().toStdString();
    EXPECT_NE(detail(), nullptr); // still shown
    const auto row = query([&](AppDatabase& db) { return db.contacts().selectOne(QStringLiteral("WHERE id = ?"), {amna.id}); });
    EXPECT_FALSE(row->deletedAt.has_value());
}

TEST_F(ContactDetailTest, TheStatementConvertsEachDebtAndPrintsToItsOwnFile) {
    addRate(QStringLiteral("USD"), 600);
    const Contact amna = addContact(QStringLiteral("آمنة"), QStringLiteral("customer"), {.phone = QStringLiteral("0912")});
    // Three movements in date order: 1000 two days ago, 20 dollars one day ago, then the payment
    // of 300. That order is what makes entries()[1] the dollar debt.
    const Debt opening = addDebt(amna.id, 1000, QStringLiteral("receivable"), QStringLiteral("SDG"), clock.now().addDays(-2),
                                 QStringLiteral("رصيد افتتاحي"));
    addDebt(amna.id, 20, QStringLiteral("receivable"), QStringLiteral("USD"), clock.now().addDays(-1));
    {
        // The permission lasts as long as this object, so the braces end it right after the
        // payment.
        AllowDatabaseOnUiThread paying;
        providers().read(debtServiceProvider)
            .recordManualPayment({.tenantId = QStringLiteral("t1"), .debtId = opening.id, .amount = 300,
                                  .paymentMethod = QStringLiteral("cash")});
    }
    // A second customer with an Arabic name; the codes CUS0001 and CUS0002 are what tell the two
    // file names apart.
    const Contact other = addContact(QStringLiteral("بكري"), QStringLiteral("customer"));
    addDebt(other.id, 50);

    openDetail(amna);
    ContactStatementTab* tab = detail()->statementTab();
    ASSERT_TRUE(waitUntil([&] { return tab->isLoaded(); }));
    ASSERT_EQ(tab->entries().size(), 3u);
    EXPECT_EQ(tab->entries()[1].debit, 12000); // 20 USD at the debt's 600
    // Debit 1000 + 12,000 = 13,000, credit 300, balance 12,700.
    EXPECT_EQ(tab->findChild<QLabel*>(QStringLiteral("footerDebit"))->text(), onScreen(QStringLiteral("13,000.00")));
    EXPECT_EQ(tab->findChild<QLabel*>(QStringLiteral("footerCredit"))->text(), onScreen(QStringLiteral("300.00")));
    EXPECT_EQ(tab->findChild<QLabel*>(QStringLiteral("footerBalance"))->text(), onScreen(QStringLiteral("12,700.00")));
    // Each amount stands under its own heading: a heading keeps to the edge
    // where its column's amounts stand, not to the one beside the next column.
    // The totals stand under their columns, at the same edge.
    auto* view = tab->findChild<QTableView*>();
    const QAbstractItemModel* rows = view->model();
    for (int column = 0; column < rows->columnCount(); ++column) {
        // The mask leaves out the vertical part, so a heading and a cell may differ there. Row 0
        // stands for its whole column.
        const auto edge = [](const QVariant& v) {
            return v.value<Qt::Alignment>() & Qt::AlignHorizontal_Mask;
        };
        EXPECT_EQ(edge(rows->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole)),
                  edge(rows->data(rows->index(0, column), Qt::TextAlignmentRole)))
            << column;
    }
    QHeaderView* header = view->horizontalHeader();
    for (const auto& [name, column] :
         {std::pair{"footerDebit", 2}, std::pair{"footerCredit", 3}, std::pair{"footerBalance", 4}}) {
        auto* total = tab->findChild<QLabel*>(QString::fromLatin1(name));
        // The section's position is in viewport coordinates; mapped to the tab it can be compared
        // with the label, which is mapped the same way. One pixel of difference is allowed.
        const int sectionLeft =
            header->viewport()->mapTo(tab, QPoint(header->sectionViewportPosition(column), 0)).x();
        EXPECT_NEAR(total->mapTo(tab, QPoint(0, 0)).x(), sectionLeft, 1) << name;
        EXPECT_EQ(total->width(), header->sectionSize(column)) << name;
        EXPECT_TRUE(total->alignment() &
                    (QApplication::layoutDirection() == Qt::RightToLeft ? Qt::AlignLeft : Qt::AlignRight))
            << name;
    }
    // The net on the screen counts the dollar debt at the same rate as the statement, so it equals
    // the closing balance.
    EXPECT_EQ(text("netValue"), ltrIsolated(QStringLiteral("12,700.00 ج.س")));

    detail()->printStatement();
    const QString first = saveOfferedPdf();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(first.endsWith(QStringLiteral("_CUS0001.pdf"))) << first.toStdString();
    const PdfReadBack pdf(readFile(first));
    EXPECT_TRUE(pdf.hasText(QStringLiteral("كشف حساب جهة اتصال")));
    EXPECT_TRUE(pdf.hasText(QStringLiteral("آمنة")));
    EXPECT_TRUE(pdf.hasText(QStringLiteral("0912")));
    EXPECT_TRUE(pdf.hasText(QStringLiteral("رصيد افتتاحي")));
    EXPECT_TRUE(pdf.hasText(QStringLiteral("12,000")) || pdf.hasText(QStringLiteral("12000"))) << pdf.text().toStdString();

    window.reset();
    settle();
    openDetail(other);
    // No wait for the statement tab: printing makes its own read of the data.
    detail()->printStatement();
    const QString second = saveOfferedPdf();
    EXPECT_TRUE(second.endsWith(QStringLiteral("_CUS0002.pdf"))) << second.toStdString();
    EXPECT_NE(first, second);
    EXPECT_TRUE(QFile::exists(first)); // the first statement is still there
}

// The words the program writes for a row are a contact's account's own: its
// opening balance is not the stock card's opening stock. What a person typed
// stays as typed.
TEST_F(ContactDetailTest, TheStatementsOwnRowWordsFollowTheLanguage) {
    const Contact amna = addContact(QStringLiteral("آمنة"), QStringLiteral("customer"));
    // Five rows, oldest first. The first and third carry the opening-balance words in Arabic and
    // in English, and both must come out in the language of the screen; the second has no
    // description and gets the program's word for a debt; the fourth was typed by a person and
    // stays; the last is the payment.
    const Debt opening = addDebt(amna.id, 1000, QStringLiteral("receivable"), QStringLiteral("SDG"),
                                 clock.now().addDays(-4), QStringLiteral("رصيد افتتاحي"));
    addDebt(amna.id, 200, QStringLiteral("receivable"), QStringLiteral("SDG"), clock.now().addDays(-3));
    // Saved from the contact form in English.
    addDebt(amna.id, 300, QStringLiteral("receivable"), QStringLiteral("SDG"), clock.now().addDays(-2),
            QStringLiteral("Opening balance"));
    addDebt(amna.id, 40, QStringLiteral("receivable"), QStringLiteral("SDG"), clock.now().addDays(-1),
            QStringLiteral("أكياس أرز"));
    {
        AllowDatabaseOnUiThread paying;
        providers().read(debtServiceProvider)
            .recordManualPayment({.tenantId = QStringLiteral("t1"), .debtId = opening.id, .amount = 100,
                                  .paymentMethod = QStringLiteral("cash")});
    }
    const struct {
        QLocale locale;
        QStringList rows;
    } cases[] = {
        {QLocale(QLocale::Arabic),
         {QStringLiteral("رصيد افتتاحي"), QStringLiteral("دين"), QStringLiteral("رصيد افتتاحي"),
          QStringLiteral("أكياس أرز"), QStringLiteral("سداد")}},
        {QLocale(QLocale::English),
         {QStringLiteral("Opening balance"), QStringLiteral("Debt"), QStringLiteral("Opening balance"),
          QStringLiteral("أكياس أرز"), QStringLiteral("Payment")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        openDetail(amna, 1300, c.locale);
        ContactStatementTab* tab = detail()->statementTab();
        ASSERT_TRUE(waitUntil([&] { return tab->isLoaded(); }));
        const QAbstractItemModel* rows = tab->findChild<QTableView*>()->model();
        QStringList shown;
        // Column 1 holds the words. The characters U+2066 to U+2069 are invisible direction
        // isolates and would make equal-looking strings unequal, so they are removed before
        // comparing.
        for (int row = 0; row < rows->rowCount(); ++row)
            shown << rows->index(row, 1).data().toString().remove(QRegularExpression(QStringLiteral("[\\x{2066}-\\x{2069}]")));
        EXPECT_EQ(shown, c.rows);
        window.reset();
        settle();
    }
}

TEST_F(ContactDetailTest, AStatementThatCannotBeMadeSaysSoInTheScreensLanguage) {
    const Contact amna = addContact(QStringLiteral("Amna"), QStringLiteral("customer"));
    openDetail(amna, 1300, QLocale(QLocale::English));
    // Gone behind the screen's back (no change told), so the read for the statement finds nothing.
    query([&](AppDatabase& db) { return db.execute(QStringLiteral("DELETE FROM contacts WHERE id = ?"), {amna.id}); });
    detail()->printStatement();
    ASSERT_TRUE(waitUntil([&] { return !snackText().isEmpty(); }));
    EXPECT_TRUE(snackText().startsWith(QStringLiteral("Could not prepare the statement: "))) << snackText().toStdString();
    EXPECT_EQ(openDialog("statementWaitDialog"), nullptr) << "the progress card closed";
}

TEST_F(ContactDetailTest, OneTabPositionServesBothLayouts) {
    const Contact amna = addContact(QStringLiteral("Amna"), QStringLiteral("customer"), {.notes = QStringLiteral("VIP")});
    addDebt(amna.id, 500);
    addDebt(amna.id, 200, QStringLiteral("payable"));
    openDetail(amna, 800);
    EXPECT_FALSE(detail()->isDesktopLayout());
    EXPECT_EQ(detail()->tabPosition(), 0); // the phone's info tab
    // 500 receivable less 200 payable leaves 300 that the contact owes.
    EXPECT_EQ(text("netValue"), ltrIsolated(QStringLiteral("300.00 ج.س")));
    EXPECT_EQ(text("netSide"), QStringLiteral("عليه (مدين)"));
    window->resize(1300, 820);
    settle();
    EXPECT_TRUE(detail()->isDesktopLayout());
    // What is kept is the number, not the page: 0 is the info tab on the phone and the statement
    // on the desktop, 1 is the debts tab on the desktop and the statement on the phone.
    EXPECT_EQ(detail()->tabPosition(), 0);
    EXPECT_TRUE(detail()->statementTab()->isVisible()); // the desktop's statement tab
    // The same side in the desktop's shorter wording; a text left over from the phone layout would
    // fail here.
    EXPECT_EQ(text("netSide"), QStringLiteral("(عليه)"));
    detail()->findChild<QTabBar*>(QStringLiteral("detailTabs"))->setCurrentIndex(1);
    settle();
    EXPECT_TRUE(detail()->findChild<QWidget*>(QStringLiteral("debtsTabPlaceholder"))->isVisible());
    window->resize(800, 900);
    settle();
    EXPECT_EQ(detail()->tabPosition(), 1);
    EXPECT_TRUE(detail()->statementTab()->isVisible()); // the phone's statement tab
}

} // namespace
} // namespace tamvoria::test
