// The invoice list over a real company: the paged window with its filters,
// search and count, a write elsewhere changing a row in place with the scroll
// kept, more rows read as the view scrolls, the figures, and "open" showing
// the details at both widths.
#include "core/models/paged_list.h"
#include "core/theme/app_fonts.h"
#include "core/widgets/desktop_data_widgets.h"
#include "invoice_screens_fixture.h"
#include "money_look_support.h"
#include "painted_texts.h"
#include "screenshot_support.h"
#include "presentation/widgets/common/bottom_sheet.h"
#include "presentation/widgets/common/card_list_delegate.h"
#include "presentation/widgets/common/swipe_pages.h"
#include "screenshot_support.h"
#include "swipe_test_support.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTableView>

namespace tamvoria::test {
namespace invoices_screen_tests {

class InvoicesScreenTest : public InvoiceScreensTest {
  protected:
    static QStringList numbers(InvoicesScreen* s) {
        QStringList out;
        auto* m = s->list()->model();
        for (int i = 0; i < m->size(); ++i)
            out << m->rowAt(i).invoiceNumber;
        return out;
    }
    bool settled(InvoicesScreen* s) {
        const bool done = waitUntil([&] { return s->list()->isLoaded() && !s->list()->isReading(); });
        settle(); // the screen redraws on the next turn
        return done;
    }
    QString statusCount(InvoicesScreen* s) { return plain(in<QLabel>(s, "invoicesStatusCount")->text()); }
    qint64 numbersInFile() {
        AllowDatabaseOnUiThread reading;
        return database().select(QStringLiteral("SELECT COUNT(*) FROM invoices")).at(0).at(0).toInt();
    }
};

TEST_F(InvoicesScreenTest, FiltersSearchAndTheCountOfEveryInvoice) {
    withRole(AppRole::owner);
    const Contact amna = customer(QStringLiteral("آمنة"));
    const Contact omer = customer(QStringLiteral("Omer"));
    const Contact vendor = customer(QStringLiteral("Vendor"), QStringLiteral("vendor"));
    const Invoice first = sell(amna, {100}, true, at(2025, 2, 1, 9), QStringLiteral("أرز بسمتي"));
    const Invoice second = sell(omer, {250}, true, at(2025, 2, 2, 9));
    const Invoice draft = sell(amna, {40}, false, at(2025, 2, 3, 9));
    {
        AllowDatabaseOnUiThread seeding;
        invoices().createPurchaseInvoice({.supplierId = vendor.id,
                                          .createAccountingEntry = false,
                                          .currency = QStringLiteral("SDG"),
                                          .invoiceDate = at(2025, 2, 4, 9),
                                          .lines = {{.description = QStringLiteral("box"), .unitPrice = 10}},
                                          .tenantId = QStringLiteral("t1")});
    }
    InvoicesScreen* s = openAt();
    ASSERT_TRUE(s);
    EXPECT_EQ(numbers(s).size(), 4);
    EXPECT_EQ(numbers(s).front().left(4), QStringLiteral("BILL")); // newest first
    EXPECT_TRUE(waitUntil([&] { return statusCount(s) == QStringLiteral("4 فاتورة"); }));

    // The sales tab: sales only; with the draft status, the one draft and the filter named in the status bar.
    in<QPushButton>(s, "invoicesTabChip1")->click();
    ASSERT_TRUE(settled(s));
    EXPECT_EQ(numbers(s), (QStringList{draft.invoiceNumber, second.invoiceNumber, first.invoiceNumber}));
    auto* status = in<QComboBox>(s, "invoicesStatusFilter");
    status->setCurrentIndex(status->findData(QStringLiteral("draft")));
    emit status->activated(status->currentIndex());
    ASSERT_TRUE(settled(s));
    EXPECT_EQ(numbers(s), QStringList{draft.invoiceNumber});
    EXPECT_EQ(plain(in<QLabel>(s, "invoicesStatusFilterText")->text()), QStringLiteral("تصفية: مسودة"));
    EXPECT_EQ(statusCount(s), QStringLiteral("4 فاتورة")); // before the filters

    // A search: each word must match one of the fields (Arabic name, notes, the total with two decimals).
    s->setStatusFilter(QStringLiteral("all"));
    const struct {
        const char16_t* query;
        QStringList found;
    } searches[] = {{u"امنة", {draft.invoiceNumber, first.invoiceNumber}},
                    {u"آمنة بسمتي", {first.invoiceNumber}},
                    {u"250.00", {second.invoiceNumber}},
                    {u"nobody", {}}};
    for (const auto& k : searches) {
        s->setSearchText(QString::fromUtf16(k.query), true);
        ASSERT_TRUE(settled(s));
        EXPECT_EQ(numbers(s), k.found) << QString::fromUtf16(k.query).toStdString();
    }
    // Nothing left: the empty state with "إنشاء فاتورة", the count still every invoice.
    EXPECT_TRUE(showing(s, "invoicesEmptyCreateButton"));
    EXPECT_EQ(statusCount(s), QStringLiteral("4 فاتورة"));
    in<QPushButton>(s, "invoicesEmptyCreateButton")->click();
    settle();
    QWidget* choice = shown(QStringLiteral("createInvoiceSheet"));
    ASSERT_TRUE(choice);
    in<QPushButton>(choice, "createPurchaseInvoice")->click();
    settle();
    EXPECT_EQ(visited.value(0), QStringLiteral("/invoices/new?type=purchase"));
}

TEST_F(InvoicesScreenTest, TheCountReadsInTheScreensLanguage) {
    withRole(AppRole::owner);
    const Contact amna = customer(QStringLiteral("Amna"));
    struct Case {
        int invoices;
        QLocale locale;
        QString count;
    };
    for (const Case& c : {Case{1, QLocale(QLocale::English), QStringLiteral("1 invoice")},
                          Case{1, QLocale(QLocale::Arabic), QStringLiteral("1 فاتورة")},
                          Case{2, QLocale(QLocale::English), QStringLiteral("2 invoices")},
                          Case{2, QLocale(QLocale::Arabic), QStringLiteral("2 فاتورة")}}) {
        while (int(numbersInFile()) < c.invoices)
            sell(amna, {100});
        InvoicesScreen* s = openAt(QStringLiteral("/invoices"), 1280, c.locale);
        ASSERT_TRUE(s);
        EXPECT_TRUE(waitUntil([&] { return statusCount(s) == c.count; })) << statusCount(s).toStdString();
    }
}

TEST_F(InvoicesScreenTest, AWriteElsewhereChangesItsRowInPlaceAndMoreRowsComeOnScroll) {
    withRole(AppRole::cashier);
    const Contact amna = customer(QStringLiteral("Amna"));
    std::vector<Invoice> sold;
    for (int i = 0; i < 130; ++i)
        sold.push_back(sell(amna, {10.0 + i}, true, at(2025, 1, 1, 8).addSecs(i * 60)));
    InvoicesScreen* s = openAt();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->list()->model()->size(), 130); // every row, one page of them held
    EXPECT_EQ(s->list()->model()->heldCount(), 60);
    EXPECT_TRUE(waitUntil([&] { return statusCount(s) == QStringLiteral("130 فاتورة"); }));
    QTableView* table = s->findChild<DataTableView*>()->view();
    ASSERT_TRUE(table);
    table->scrollToBottom();
    ASSERT_TRUE(waitUntil([&] { return s->list()->model()->isHeld(129); }));
    ASSERT_TRUE(settled(s));
    table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum() / 2);
    const int scrolled = table->verticalScrollBar()->value();

    // A payment elsewhere: the row shows its new status, nothing else moves.
    const Invoice& target = sold[100]; // row 29, newest first
    pay(target, 5);
    ASSERT_TRUE(waitUntil([&] {
        const auto row = s->list()->model()->rowOf(s->list()->model()->rowAt(29).rowid);
        return row && s->list()->model()->rowAt(29).status == QStringLiteral("partial");
    }));
    EXPECT_EQ(s->list()->model()->rowAt(29).id, target.id);
    EXPECT_EQ(s->list()->model()->size(), 130);
    EXPECT_EQ(table->verticalScrollBar()->value(), scrolled);

    // A new sale elsewhere: on top, the count one more, the place kept.
    const Invoice newest = sell(amna, {999}, true, at(2025, 3, 1, 8));
    ASSERT_TRUE(waitUntil([&] { return s->list()->model()->rowAt(0).id == newest.id; }));
    ASSERT_TRUE(waitUntil([&] { return statusCount(s) == QStringLiteral("131 فاتورة"); }));
}

// A year of invoices scrolled to its end and back, as a user does with
// Ctrl+End and Ctrl+Home: the rows on screen are the right ones, none left
// blank once read, and the list holds a few pages whatever it scrolled past.
TEST_F(InvoicesScreenTest, AListScrolledToItsEndAndBackShowsItsRowsAndHoldsAFewPages) {
    withRole(AppRole::owner);
    const Invoice first = sell(customer(QStringLiteral("Amna")), {10}, true, at(2025, 6, 1, 8));
    constexpr int kCopies = 700;
    {
        // Copies of the sale, an hour apart before it: a long list without a long test.
        AllowDatabaseOnUiThread seeding;
        QStringList columns, values;
        for (const auto& c : Invoice::schema().columns) {
            columns << c.sqlName;
            if (c.sqlName == u"id")
                values << QStringLiteral("printf('copy-%d', k)");
            else if (c.sqlName == u"invoice_number")
                values << QStringLiteral("printf('OLD-%04d', k)");
            else if (c.sqlName == u"invoice_date")
                values << QStringLiteral("invoice_date - k * 3600");
            else
                values << c.sqlName;
        }
        database().execute(QStringLiteral("WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n "
                                          "WHERE k < %1) INSERT INTO invoices (%2) SELECT %3 FROM n, invoices "
                                          "WHERE invoices.id = ?")
                               .arg(kCopies)
                               .arg(columns.join(u','), values.join(u',')),
                           {first.id});
    }
    InvoicesScreen* s = openAt();
    ASSERT_TRUE(s);
    auto* model = s->list()->model();
    const int total = kCopies + 1;
    EXPECT_EQ(model->size(), total);
    QTableView* table = s->findChild<DataTableView*>()->view();
    // Every row on screen shows its invoice's number.
    const auto numbersShown = [&] {
        settle();
        QStringList out;
        const int top = table->rowAt(0);
        const int bottom = table->rowAt(table->viewport()->height() - 1);
        for (int row = top; row >= 0 && row <= (bottom < 0 ? total - 1 : bottom); ++row)
            out << table->model()->index(row, 0).data().toString();
        return out;
    };
    const auto noneBlank = [&] {
        const QStringList shown = numbersShown();
        return !shown.isEmpty() && !shown.contains(QString());
    };
    table->setFocus();
    QTest::keyClick(table, Qt::Key_End, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil(noneBlank));
    EXPECT_EQ(table->currentIndex().row(), total - 1);
    EXPECT_EQ(numbersShown().constLast(), QStringLiteral("OLD-%1").arg(kCopies, 4, 10, QChar(u'0')));
    EXPECT_LE(model->heldCount(), s->list()->keptRows());
    saveScreenshot(s, QStringLiteral("invoices_list_scrolled_to_end"));

    // The page before, up from there with the keyboard: rows in order, none blank.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(table, Qt::Key_PageUp);
    ASSERT_TRUE(waitUntil(noneBlank));
    const QStringList up = numbersShown();
    for (qsizetype i = 1; i < up.size(); ++i)
        EXPECT_LT(up[i - 1], up[i]);

    QTest::keyClick(table, Qt::Key_Home, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil(noneBlank));
    EXPECT_EQ(table->currentIndex().row(), 0);
    const QStringList top = numbersShown();
    EXPECT_EQ(top.value(0), first.invoiceNumber);
    EXPECT_EQ(top.value(1), QStringLiteral("OLD-0001"));
    EXPECT_LE(model->heldCount(), s->list()->keptRows());
    saveScreenshot(s, QStringLiteral("invoices_list_back_at_top"));
}

TEST_F(InvoicesScreenTest, FiguresLeaveOutDraftsAndCancelledAndReadInTheCompanysCurrency) {
    withRole(AppRole::owner);
    const Contact amna = customer(QStringLiteral("Amna"));
    const Invoice paid = sell(amna, {300});
    pay(paid, 100);
    sell(amna, {80}, false); // a draft: no sale yet
    InvoicesScreen* s = openAt();
    ASSERT_TRUE(s);
    ASSERT_TRUE(waitUntil([&] { return showing(s, "figureSales"); }));
    EXPECT_EQ(plain(in<QLabel>(s, "figureSalesValue")->text()), QStringLiteral("300.00 ج.س"));
    EXPECT_EQ(plain(in<QLabel>(s, "figureUnpaidValue")->text()), QStringLiteral("200.00 ج.س"));
    EXPECT_EQ(plain(in<QLabel>(s, "figurePurchasesValue")->text()), QStringLiteral("0.00 ج.س"));
}

// The same list in its two layouts writes an invoice's figures alike, in the
// interface language's money format: the wide table's amount and paid cells,
// the narrow card's amount and paid note.
TEST_F(InvoicesScreenTest, TheTableAndTheCardsWriteTheFiguresAlike) {
    withRole(AppRole::owner);
    const Invoice sold = sell(customer(QStringLiteral("Amna")), {1234.5});
    pay(sold, 200);
    const struct {
        QLocale locale;
        const char* amount;
        const char* paid;
    } cases[] = {{QLocale(QLocale::Arabic), "1,234.50 ج.س", "200.00 ج.س"},
                 {QLocale(QLocale::English), "1,234.50 SDG", "200.00 SDG"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        InvoicesScreen* wide = openAt(QStringLiteral("/invoices"), 1280, c.locale);
        ASSERT_TRUE(wide && wide->isDesktop());
        QAbstractItemModel* table = wide->findChild<DataTableView*>()->view()->model();
        ASSERT_EQ(table->rowCount(), 1);
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column)
            cells << plain(table->index(0, column).data().toString());
        EXPECT_TRUE(cells.contains(QString::fromUtf8(c.amount))) << cells.join(u'|').toStdString();
        EXPECT_TRUE(cells.contains(QString::fromUtf8(c.paid))) << cells.join(u'|').toStdString();

        InvoicesScreen* narrow = openAt(QStringLiteral("/invoices"), 420, c.locale);
        ASSERT_TRUE(narrow && !narrow->isDesktop());
        auto* cards = narrow->findChild<QListView*>(QStringLiteral("invoicesCards0"));
        ASSERT_TRUE(cards);
        ASSERT_EQ(cards->model()->rowCount(), 1);
        const QModelIndex card = cards->model()->index(0, 0);
        EXPECT_EQ(plain(card.data(card_roles::trailing).toString()), QString::fromUtf8(c.amount));
        EXPECT_TRUE(plain(card.data(card_roles::trailingNote).toString()).endsWith(QString::fromUtf8(c.paid)))
            << card.data(card_roles::trailingNote).toString().toStdString();
    }
}

// Every figure of the list draws its currency label to the right of the
// figure, in Arabic too: the table's amount and paid cells, the figures over
// the table, a card's total and its paid note.
TEST_F(InvoicesScreenTest, EveryFigureDrawsItsLabelRightOfIt) {
    withRole(AppRole::owner);
    const Invoice sold = sell(customer(QStringLiteral("Amna")), {1330.25});
    pay(sold, 200);
    for (const MoneyLook& look : moneyLooks()) {
        SCOPED_TRACE(look.suffix.toStdString());
        InvoicesScreen* s = openAt(QStringLiteral("/invoices"), look.width, look.locale);
        ASSERT_TRUE(s);
        const QString& symbol = look.symbol;
        if (s->isDesktop()) {
            ASSERT_TRUE(waitUntil([&] { return showing(s, "figureSales"); }));
            for (const char* figure : {"figureSalesValue", "figureUnpaidValue", "figurePurchasesValue"})
                EXPECT_TRUE(currencyDrawnRightOfFigure(in<QLabel>(s, figure), symbol)) << figure;
            QTableView* table = s->findChild<DataTableView*>()->view();
            ASSERT_EQ(table->model()->rowCount(), 1);
            const auto cells = moneyCells(table, 0, symbol);
            EXPECT_EQ(cells.size(), 2u) << "the amount and the part paid";
            for (const QModelIndex& cell : cells)
                EXPECT_TRUE(currencyDrawnRightOfFigure(table, cell, symbol)) << cell.data().toString().toStdString();
        } else {
            auto* cards = in<QListView>(s, "invoicesCards0");
            ASSERT_TRUE(cards);
            ASSERT_EQ(cards->model()->rowCount(), 1);
            const QModelIndex card = cards->model()->index(0, 0);
            QFont bold = AppFonts::font(TextStyle::titleSmall);
            bold.setBold(true);
            EXPECT_TRUE(currencyDrawnRightOfFigure(card.data(card_roles::trailing).toString(), symbol, bold,
                                                   cards->layoutDirection()));
            EXPECT_TRUE(currencyDrawnRightOfFigure(card.data(card_roles::trailingNote).toString(), symbol,
                                                   AppFonts::font(TextStyle::labelSmall), cards->layoutDirection()));
        }
        saveScreenshot(host->grab().toImage(), QStringLiteral("invoices_money_") + look.suffix);
    }
}

// At a phone's width a card names its invoice by the whole number, beside
// its tags and a large total with the part paid: the tags and the paid note
// give way, never the number or the total.
TEST_F(InvoicesScreenTest, AtAPhonesWidthACardReadsItsWholeNumber) {
    withRole(AppRole::owner);
    const Contact insurer = customer(QStringLiteral("Shiekan Insurance"), QStringLiteral("insurer"));
    Invoice insured;
    {
        AllowDatabaseOnUiThread seeding;
        insured = invoices().createSalesInvoice(
            {.customerId = customer(QStringLiteral(u"آمنة عبد الرحمن محمد")).id,
             .currency = QStringLiteral("SDG"),
             .insurance = InsuranceSaleInput{insurer.id, 80, QStringLiteral("CLM-1")},
             .invoiceDate = at(2025, 2, 2, 9),
             .lines = {{.description = QStringLiteral("syrup"), .quantity = 1, .unitPrice = 1234567.5}},
             .tenantId = QStringLiteral("t1")});
        // The patient pays part of the share that is theirs.
        const auto targets = invoices().getInvoiceReceivableTargets(insured.id);
        ASSERT_FALSE(targets.empty());
        invoices().recordPayment(insured.id, QStringLiteral("cash"), QStringLiteral("t1"), 1000.25,
                                 {.targetDebtId = targets.front().debtId});
    }
    for (const QLocale& locale : {QLocale(QLocale::Arabic), QLocale(QLocale::English)}) {
        SCOPED_TRACE(locale.name().toStdString());
        InvoicesScreen* s = openAt(QStringLiteral("/invoices"), 420, locale);
        ASSERT_TRUE(s && !s->isDesktop());
        auto* cards = in<QListView>(s, "invoicesCards0");
        ASSERT_TRUE(cards);
        ASSERT_EQ(cards->model()->rowCount(), 1);
        const QModelIndex card = cards->model()->index(0, 0);
        const auto tags = card.data(card_roles::tags).value<QList<Pill>>();
        ASSERT_EQ(tags.size(), 2); // the status and the insurer's tag
        ASSERT_FALSE(card.data(card_roles::trailingNote).toString().isEmpty());
        const PaintedTexts painted(cards->viewport());
        EXPECT_TRUE(painted.contains(insured.invoiceNumber)) << painted.texts().join(u'|').toStdString();
        for (const Pill& tag : tags)
            EXPECT_TRUE(painted.contains(tag.text)) << tag.text.toStdString();
        EXPECT_TRUE(painted.texts().join(QString()).contains(QStringLiteral("1,234,567.50")))
            << painted.texts().join(u'|').toStdString();
        saveScreenshot(host->grab().toImage(),
                       QStringLiteral("invoices_card_whole_number_420_") + locale.name());
    }
}

TEST_F(InvoicesScreenTest, OpenShowsTheDetailsAtBothWidthsAndTypeChoosesTheTab) {
    withRole(AppRole::owner);
    const Invoice sold = sell(customer(QStringLiteral("Amna")), {50});
    for (const int width : {1280, 420}) {
        InvoicesScreen* s = openAt(QStringLiteral("/invoices?type=sale&open=") + sold.id, width);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->isDesktop(), width >= 1200);
        EXPECT_EQ(s->filter().kind, InvoiceListKind::sales);
        ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("invoiceDetailsHost")) != nullptr; }));
        InvoiceDetailsSheet* d = details(s);
        ASSERT_TRUE(d);
        EXPECT_EQ(plain(in<QLabel>(d, "invoiceDetailsNumber")->text()), sold.invoiceNumber);
        // As a row tapped in the layout shown opens it: the sheet the narrow list uses.
        EXPECT_EQ(qobject_cast<BottomSheet*>(d->host()) != nullptr, width < 1200) << width;
        d->closeHost();
        settle();
    }
    InvoicesScreen* s = openAt(QStringLiteral("/invoices?type=purchases&open=nowhere"), 1280);
    EXPECT_EQ(s->filter().kind, InvoiceListKind::purchases);
    ASSERT_TRUE(waitUntil([&] { return s->openDetailsSheet() != nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return showing(s->openDetailsSheet(), "invoiceDetailsMissing"); }));
}

// Only a role that may open a new invoice is offered one, in the toolbar, the
// empty list and the narrow layout's button; the others would bounce back.
TEST_F(InvoicesScreenTest, ANewInvoiceIsOfferedOnlyToARoleThatMayMakeOne) {
    for (const auto& [role, offered] : {std::pair{AppRole::owner, true}, std::pair{AppRole::cashier, true},
                                        std::pair{AppRole::accountant, true}, std::pair{AppRole::viewer, false}}) {
        withRole(role);
        for (const int width : {1280, 420}) {
            InvoicesScreen* s = openAt(QStringLiteral("/invoices"), width);
            ASSERT_TRUE(s);
            const bool desktop = width >= 1200;
            for (const char* name : desktop ? std::vector<const char*>{"newInvoiceButton", "invoicesEmptyCreateButton"}
                                            : std::vector<const char*>{"invoicesAddFab"})
                EXPECT_EQ(showing(s, name), offered) << int(role) << " " << width << " " << name;
        }
    }
}

// A cashier makes sales: the choice of a new invoice holds no purchase (its
// address is refused to the cashier by the route rules).
TEST_F(InvoicesScreenTest, ACashierIsOfferedTheSaleAndNeverThePurchase) {
    for (const auto& [role, buys] :
         {std::pair{AppRole::cashier, false}, std::pair{AppRole::accountant, true}}) {
        withRole(role);
        InvoicesScreen* s = openAt();
        ASSERT_TRUE(s);
        in<QPushButton>(s, "invoicesEmptyCreateButton")->click();
        settle();
        QWidget* choice = shown(QStringLiteral("createInvoiceSheet"));
        ASSERT_TRUE(choice);
        EXPECT_NE(choice->findChild<QPushButton*>(QStringLiteral("createSalesInvoice")), nullptr);
        EXPECT_EQ(choice->findChild<QPushButton*>(QStringLiteral("createPurchaseInvoice")) != nullptr, buys)
            << int(role);
        choice->close();
        settle();
    }
}

TEST_F(InvoicesScreenTest, TheNarrowLayoutKeepsTheStatusFilterAndShowsInsuranceOnlyWhenOn) {
    withRole(AppRole::owner);
    const Contact amna = customer(QStringLiteral("Amna"));
    sell(amna, {50});
    sell(amna, {60}, false);
    InvoicesScreen* s = openAt(QStringLiteral("/invoices"), 1280);
    s->setStatusFilter(QStringLiteral("draft"));
    s->setSearchText(QStringLiteral("nobody"), true);
    ASSERT_TRUE(settled(s));
    EXPECT_EQ(s->list()->model()->size(), 0);
    host->resize(420, 820);
    settle();
    ASSERT_FALSE(s->isDesktop());
    ASSERT_TRUE(settled(s));
    // No search on the narrow layout; the status chosen on the wide one still applies.
    EXPECT_EQ(s->list()->model()->size(), 1);
    EXPECT_TRUE(showing(s, "invoicesCards0"));
    // A general shop has no claims screen: the insurance filter shows only while on.
    EXPECT_FALSE(showing(s, "invoicesNarrowInsuranceChip"));
    s->setInsuranceOnly(true);
    ASSERT_TRUE(settled(s));
    EXPECT_TRUE(showing(s, "invoicesNarrowInsuranceChip"));
    EXPECT_TRUE(showing(s, "invoicesNarrowEmptyText0"));
}

TEST_F(InvoicesScreenTest, TheNarrowPagesSwipeWithTheTabsEachWithItsKindAndStatusTags) {
    withRole(AppRole::owner);
    const Contact amna = customer(QStringLiteral("Amna"));
    const Contact insurer = customer(QStringLiteral("Shiekan"), QStringLiteral("insurer"));
    const Contact vendor = customer(QStringLiteral("Vendor"), QStringLiteral("vendor"));
    const Invoice part = sell(amna, {50}, true, at(2025, 2, 1, 9));
    pay(part, 20);
    Invoice insured;
    {
        AllowDatabaseOnUiThread seeding;
        insured = invoices().createSalesInvoice(
            {.customerId = amna.id,
             .currency = QStringLiteral("SDG"),
             .insurance = InsuranceSaleInput{insurer.id, 80, QStringLiteral("CLM-1")},
             .invoiceDate = at(2025, 2, 2, 9),
             .lines = {{.description = QStringLiteral("syrup"), .quantity = 1, .unitPrice = 100}},
             .tenantId = QStringLiteral("t1")});
        invoices().createPurchaseInvoice({.supplierId = vendor.id,
                                          .createAccountingEntry = false,
                                          .currency = QStringLiteral("SDG"),
                                          .invoiceDate = at(2025, 2, 3, 9),
                                          .lines = {{.description = QStringLiteral("box"), .unitPrice = 10}},
                                          .tenantId = QStringLiteral("t1")});
    }
    InvoicesScreen* s = openAt(QStringLiteral("/invoices?type=sales"), 420);
    ASSERT_TRUE(s);
    ASSERT_FALSE(s->isDesktop());
    auto* pages = in<SwipePages>(s, "invoicesPages");
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->currentIndex(), 1);
    // Each page reads its own kind.
    for (const auto& [page, rows] : {std::pair{0, 3}, {1, 2}, {2, 1}})
        EXPECT_TRUE(waitUntil([&, page = page, rows = rows] {
            return s->pageList(page)->model()->size() == rows;
        })) << page;
    // The cards carry the status as a tag ("جزئي" for a partly paid sale), and "تأمين" on an insured one.
    const auto tags = [&](const Invoice& invoice) {
        auto* m = s->pageList(1)->model();
        QStringList out;
        for (int row = 0; row < m->size(); ++row)
            if (m->rowAt(row).id == invoice.id)
                for (const Pill& p : m->index(row, 0).data(card_roles::tags).value<QList<Pill>>())
                    out << p.text;
        return out;
    };
    EXPECT_EQ(tags(part), QStringList{QStringLiteral("جزئي")});
    EXPECT_EQ(tags(insured), (QStringList{QStringLiteral("معلقة"), QStringLiteral("تأمين")}));

    // In Arabic the next page lies to the left: a drag to the right brings the purchases.
    auto* cards = in<QListView>(s, "invoicesCards1");
    dragBy(cards->viewport(), {300, 0});
    ASSERT_TRUE(waitUntil([&] { return !pages->isMoving(); }));
    EXPECT_EQ(s->filter().kind, InvoiceListKind::purchases);
    EXPECT_EQ(in<QTabBar>(s, "invoicesNarrowTabs")->currentIndex(), 2);
    EXPECT_TRUE(showing(s, "invoicesCards2"));
    EXPECT_FALSE(showing(s, "invoicesCards1"));
    // The tabs move the pages.
    in<QTabBar>(s, "invoicesNarrowTabs")->setCurrentIndex(0);
    ASSERT_TRUE(waitUntil([&] { return !pages->isMoving(); }));
    EXPECT_EQ(pages->currentIndex(), 0);

    // Across 1200 px the tab stays: the table shows all kinds, and back on the narrow layout the first page.
    host->resize(1200, 820);
    settle();
    ASSERT_TRUE(s->isDesktop());
    ASSERT_TRUE(settled(s));
    EXPECT_EQ(s->list()->model()->size(), 3);
    EXPECT_TRUE(in<QPushButton>(s, "invoicesTabChip0")->isChecked());
    host->resize(1199, 820);
    settle();
    ASSERT_FALSE(s->isDesktop());
    ASSERT_TRUE(settled(s));
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_EQ(s->list()->model()->size(), 3);
}

} // namespace invoices_screen_tests
} // namespace tamvoria::test
