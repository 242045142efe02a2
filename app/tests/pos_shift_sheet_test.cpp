// The cash shift sheet on the real shift service, and the shift history:
// starting (as the owner without a profile, refused while a shift is open,
// still possible after a failed load, never without a company), the counted
// amounts as a table (commas, a text that does not parse, the live line and
// the question on the unrounded difference while the service rounds), the
// recount answer, the closing summary ended by Enter; and the history's 100
// newest shifts, their classification and its following of a close made in
// the sheet.
#include "core/config/currencies.h"
#include "decimal_utils/rounding.h"
#include "pos_counter_support.h"
#include "scanner_keys.h"
#include "presentation/screens/shifts_screen.h"
#include "presentation/widgets/pos/shift_sheet.h"
#include "providers/people_providers.h"
#include "services/shift_service.h"
#include "tables/transactions.h"

#include <QListView>

namespace tamvoria::test {
namespace pos_shift_sheet_tests {

class ShiftSheetTest : public PosTest {
  protected:
    void SetUp() override {
        PosTest::SetUp();
        make();
        companyIn(QStringLiteral("SDG"));
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != host.get() && w->isVisible())
                w->close();
        settle();
        host.reset();
        settle();
        PosTest::TearDown();
    }
    ShiftService& shifts() { return c().read(shiftServiceProvider); }

    ShiftSheet* openSheet() {
        if (!host) {
            host = std::make_unique<QWidget>();
            host->resize(900, 800);
            host->show();
        }
        UiThreadDatabaseCheck strict(UiThreadDatabaseCheck::Scope::everything);
        closed = showShiftSheet(c(), host.get(), QLocale(QLocale::Arabic));
        settle();
        auto* sheet = qobject_cast<ShiftSheet*>(shown(QStringLiteral("shiftSheet")));
        EXPECT_NE(sheet, nullptr);
        if (sheet)
            waitUntil([&] { return sheet->view() != ShiftSheet::View::loading; }, 3000);
        settle();
        return sheet;
    }
    static QWidget* shown(const QString& name) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == name && w->isVisible())
                return w;
        return nullptr;
    }
    static QString text(ShiftSheet* sheet, const char* name) {
        auto* l = sheet->findChild<QLabel*>(QString::fromLatin1(name));
        return l ? l->text().remove(QChar(0x2066)).remove(QChar(0x2069)) : QString();
    }
    static void press(QWidget* in, const char* button) {
        auto* b = in->findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // A cash sale of `amount`, so the till expects it.
    void cashSale(double amount) {
        cart().clearCart();
        cart().addProduct(stocked(QStringLiteral("Goods %1").arg(++_goods), amount, 10));
        ASSERT_TRUE(sell().success);
    }
    double expected() {
        AllowDatabaseOnUiThread reading;
        return shifts().summary(*shifts().openShift(tenant)).expectedBalance;
    }
    void startShift() {
        AllowDatabaseOnUiThread seeding;
        shifts().startShift({.tenantId = tenant, .profileName = QStringLiteral("Huda")});
    }

    std::unique_ptr<QWidget> host;
    QFuture<void> closed;
    int _goods = 0;
};

TEST_F(ShiftSheetTest, TheOwnerStartsAShiftWhenNoneIsOpen) {
    cashSale(40);
    ShiftSheet* sheet = openSheet();
    ASSERT_EQ(sheet->view(), ShiftSheet::View::start);
    EXPECT_EQ(text(sheet, "cashNowValue"), QStringLiteral("40.00 ج.س"));
    // The keys are on the start button: Enter starts the shift.
    auto* start = sheet->findChild<QPushButton*>(QStringLiteral("startShiftButton"));
    ASSERT_TRUE(waitUntil([&] { return start->hasFocus(); })) << "no button has the keys";
    auto open = c().listen(openShiftProvider, [](const auto&) {});
    QTest::keyClick(start, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return closed.isFinished(); }));
    settle();
    EXPECT_EQ(SnackBar::current(host.get())->text(), QStringLiteral("بدأت الوردية ✓"));
    AllowDatabaseOnUiThread reading;
    const auto started = shifts().openShift(tenant);
    ASSERT_TRUE(started.has_value());
    EXPECT_EQ(started->profileName, QStringLiteral("المالك"));
    EXPECT_FALSE(started->profileId.has_value());
    EXPECT_DOUBLE_EQ(started->openingBalance, 40.0);
    ASSERT_TRUE(waitUntil([&] {
        const auto& v = c().read(openShiftProvider);
        return v.hasValue() && v.value().has_value();
    }));
}

TEST_F(ShiftSheetTest, AStartRefusedOrALoadThatFailedKeepsTheSheetUsable) {
    // The cash shifts cannot be read: the start view, a balance of 0 and the error.
    {
        AllowDatabaseOnUiThread seeding;
        db().execute(QStringLiteral("ALTER TABLE cash_shifts RENAME TO cash_shifts_away"));
    }
    ShiftSheet* sheet = openSheet();
    ASSERT_EQ(sheet->view(), ShiftSheet::View::start);
    EXPECT_EQ(text(sheet, "cashNowValue"), QStringLiteral("0.00 ج.س"));
    ASSERT_TRUE(sheet->error().has_value());
    {
        AllowDatabaseOnUiThread seeding;
        db().execute(QStringLiteral("ALTER TABLE cash_shifts_away RENAME TO cash_shifts"));
    }
    // Meanwhile someone else started a shift: the service's refusal, shown as it is.
    startShift();
    press(sheet, "startShiftButton");
    ASSERT_TRUE(waitUntil([&] {
        return !sheet->isBusy() && sheet->error() == QStringLiteral("توجد وردية مفتوحة. أغلقها أولاً.");
    }));
    EXPECT_TRUE(sheet->findChild<QPushButton*>(QStringLiteral("startShiftButton"))->isEnabled());
    sheet->close();
    settle();
}

TEST_F(ShiftSheetTest, WithoutACompanyTheSheetKeepsLoading) {
    container.reset();
    make({userTenantIdProvider.overrideWithValue(std::optional<QString>())});
    ShiftSheet* sheet = openSheet();
    drain(); // every read asked has answered, and it still loads
    EXPECT_EQ(sheet->view(), ShiftSheet::View::loading);
    sheet->startShift();
    settle();
    EXPECT_FALSE(sheet->isBusy());
    sheet->close();
    settle();
}

TEST_F(ShiftSheetTest, TheCountedAmountDecidesTheQuestionWhileTheServiceRounds) {
    struct Case {
        const char* name;
        std::function<QString(double expected)> typed;
        bool amountError;        // nothing reaches the service
        const char* live;        // the live line, or null
        const char* question;    // the confirmation's title, or null (closes at once)
        const char* resultLabel; // closed view
        const char* resultValue;
    };
    const auto plus = [](double delta) {
        return [delta](double e) { return QString::number(e + delta, 'f', 4); };
    };
    const std::vector<Case> cases = {
        {"a comma in the thousands",
         [](double e) { return QStringLiteral("1,") + QString::number(e - 1000 + 250.5, 'f', 2); }, false,
         "زيادة: 250.50 ج.س", "توجد زيادة في الصندوق", "زيادة", "250.50 ج.س"},
        {"two points", [](double) { return QStringLiteral("12.5.3"); }, true, nullptr, nullptr, nullptr,
         nullptr},
        {"nothing typed", [](double) { return QString(); }, true, nullptr, nullptr, nullptr, nullptr},
        {"0.5 short", plus(-0.5), false, "عجز: 0.50 ج.س", "يوجد عجز في الصندوق", "عجز", "0.50 ج.س"},
        {"0.0002 over", plus(0.0002), false, nullptr, nullptr, "الفرق", "—"},
        {"0.004 over: under half a cent, no difference", plus(0.004), false, nullptr, nullptr, "الفرق", "—"},
        {"0.006 over: a cent", plus(0.006), false, "زيادة: 0.01 ج.س", "توجد زيادة في الصندوق", "زيادة",
         "0.01 ج.س"},
        {"exactly as expected", plus(0.0), false, nullptr, nullptr, "الفرق", "—"},
        {"Arabic-Indic digits with their point and thousands mark",
         [](double e) {
             QString typed = QString::number(e - 1000 - 0.5, 'f', 2).replace(u'.', QChar(0x066B));
             for (QChar& ch : typed)
                 if (ch.isDigit())
                     ch = QChar(0x0660 + ch.digitValue());
             return QStringLiteral("١\u066C") + typed.rightJustified(6, QChar(0x0660));
         },
         false, "عجز: 0.50 ج.س", "يوجد عجز في الصندوق", "عجز", "0.50 ج.س"},
    };
    cashSale(1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startShift();
        cashSale(37.25);
        const double e = expected();
        ShiftSheet* sheet = openSheet();
        ASSERT_EQ(sheet->view(), ShiftSheet::View::close);
        EXPECT_EQ(text(sheet, "expectedValue"),
                  formatMoney(QStringLiteral("SDG"), e) + QStringLiteral(" ج.س"));
        auto* field = sheet->findChild<QLineEdit*>(QStringLiteral("countedField"));
        // Inserted as a keyboard types, so the field's own filter sees it.
        field->insert(c.typed(e));
        EXPECT_EQ(field->text(), c.typed(e));
        settle();
        auto* live = sheet->findChild<QLabel*>(QStringLiteral("liveDifference"));
        EXPECT_EQ(live->isVisibleTo(sheet), c.live != nullptr);
        if (c.live)
            EXPECT_EQ(text(sheet, "liveDifference"), QString::fromUtf8(c.live));
        press(sheet, "closeShiftButton");
        settle();
        if (c.amountError) {
            EXPECT_EQ(sheet->error(), QStringLiteral("أدخل المبلغ الموجود في الصندوق"));
            EXPECT_EQ(sheet->view(), ShiftSheet::View::close);
            AllowDatabaseOnUiThread reading;
            EXPECT_TRUE(shifts().openShift(tenant).has_value());
            sheet->close();
            settle();
            AllowDatabaseOnUiThread closing;
            shifts().closeShift({.shiftId = shifts().openShift(tenant)->id, .countedBalance = e});
            continue;
        }
        if (c.question) {
            QWidget* dialog = shown(QStringLiteral("shiftDifferenceDialog"));
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("dialogTitle"))->text(),
                      QString::fromUtf8(c.question));
            press(dialog, "confirmCloseButton");
        } else {
            EXPECT_EQ(shown(QStringLiteral("shiftDifferenceDialog")), nullptr);
        }
        ASSERT_TRUE(waitUntil([&] { return sheet->view() == ShiftSheet::View::closed; }));
        settle();
        EXPECT_EQ(text(sheet, "closedResultLabel"), QString::fromUtf8(c.resultLabel));
        EXPECT_EQ(text(sheet, "closedResultValue"), QString::fromUtf8(c.resultValue));
        sheet->close();
        settle();
    }
    // What the service booked: a difference of a cent at least, or none at all.
    AllowDatabaseOnUiThread reading;
    const auto history = shifts().history(tenant);
    const auto cent = std::find_if(history.begin(), history.end(),
                                   [](const CashShift& s) { return s.difference == 0.01; });
    ASSERT_NE(cent, history.end());
    ASSERT_TRUE(cent->transactionId.has_value());
    const auto entry = db().transactions().selectOne(QStringLiteral("WHERE id = ?"), {*cent->transactionId});
    EXPECT_EQ(entry->reference, QStringLiteral("SHIFT"));
    for (const CashShift& s : history) {
        const double d = std::abs(s.difference.value_or(0.0));
        EXPECT_TRUE(d == 0.0 || d >= 0.01) << d;
        EXPECT_EQ(s.transactionId.has_value(), d > 0.0);
    }
}

// A day of cash sales with tax, line discounts and a cart discount spread over
// lines, closed by typing exactly the expected figure the sheet shows: no
// question, no difference, no over/short entry. Each sale's invoice holds the
// total the counter showed, to the cent.
TEST_F(ShiftSheetTest, ClosedOnTheFigureShownAfterTaxedAndDiscountedSalesNothingIsBooked) {
    cashSale(1000);
    startShift();
    struct Line {
        double price, quantity, taxRate, discount;
    };
    const struct {
        const char* what;
        std::vector<Line> lines;
        double cartDiscount;
        std::optional<double> total; // worked out by hand where it is the point
    } sales[] = {
        {"5 % on 2,377.05", {{2377.05, 1, 5, 0}}, 0, 2495.90},
        {"15 % after a line discount", {{1233.35, 1, 15, 33.33}}, 0, 1380.02},
        {"5 % after a cart discount", {{999.99, 1, 5, 0}}, 100.01, 944.98},
        {"a cart discount spread over two rates", {{17.35, 3, 5, 0}, {9.99, 1, 15, 0}}, 10, std::nullopt},
        {"a weighed line", {{12.5, 0.333, 15, 0}}, 0, std::nullopt},
    };
    for (const auto& sale : sales) {
        SCOPED_TRACE(sale.what);
        cart().clearCart();
        for (const Line& l : sale.lines) {
            const auto product = stocked(QStringLiteral("Goods %1").arg(++_goods), l.price, 100, 0, l.taxRate);
            cart().addProduct(product);
            const QString key = cart().state().items().back().key();
            cart().updateQuantity(key, l.quantity);
            if (l.discount > 0)
                cart().updateItemDiscount(key, l.discount);
        }
        cart().setGlobalDiscount(sale.cartDiscount);
        const double shown = cart().state().grandTotal();
        if (sale.total)
            EXPECT_DOUBLE_EQ(shown, *sale.total);
        EXPECT_EQ(shown, roundTo(shown, 2));
        const PosSaleResult result = sell();
        ASSERT_TRUE(result.success) << result.error.value_or(QString()).toStdString();
        const Invoice stored = invoice(*result.invoiceId);
        EXPECT_EQ(stored.totalAmount, shown);
        EXPECT_EQ(stored.paidAmount, shown);
        EXPECT_EQ(stored.status, QStringLiteral("paid"));
    }

    ShiftSheet* sheet = openSheet();
    ASSERT_EQ(sheet->view(), ShiftSheet::View::close);
    const QString figure = text(sheet, "expectedValue").section(u' ', 0, 0);
    auto* field = sheet->findChild<QLineEdit*>(QStringLiteral("countedField"));
    // A person's keys: typed at a machine's pace, a figure of 8 characters is a scanner's run.
    typeAsAPerson(field, figure);
    EXPECT_EQ(field->text(), figure);
    EXPECT_FALSE(sheet->findChild<QLabel*>(QStringLiteral("liveDifference"))->isVisibleTo(sheet));
    press(sheet, "closeShiftButton");
    settle();
    EXPECT_EQ(shown(QStringLiteral("shiftDifferenceDialog")), nullptr);
    ASSERT_TRUE(waitUntil([&] { return sheet->view() == ShiftSheet::View::closed; }));
    settle();
    EXPECT_EQ(text(sheet, "closedResultLabel"), QStringLiteral("الفرق"));
    EXPECT_EQ(text(sheet, "closedResultValue"), QStringLiteral("—"));
    sheet->close();
    settle();

    AllowDatabaseOnUiThread reading;
    const CashShift closed = shifts().history(tenant).front();
    EXPECT_EQ(closed.difference, 0.0);
    EXPECT_FALSE(closed.transactionId.has_value());
    EXPECT_EQ(classifyShift(closed, 2), ShiftOutcome::balanced);
    EXPECT_EQ(db().select(QStringLiteral("SELECT COUNT(*) FROM transaction_lines l JOIN accounts a "
                                         "ON a.id = l.account_id WHERE a.code = '5160'"))
                  .at(0)
                  .at(0)
                  .toInt(),
              0);
}

// Closed by the keyboard: the summary that follows ends on Enter, whatever
// the close button that led to it left behind.
TEST_F(ShiftSheetTest, TheClosingSummaryEndsOnEnter) {
    startShift();
    cashSale(20);
    const double e = expected();
    ShiftSheet* sheet = openSheet();
    auto* field = sheet->findChild<QLineEdit*>(QStringLiteral("countedField"));
    ASSERT_EQ(sheet->focusWidget(), field);
    QTest::keyClicks(field, QString::number(e, 'f', 2));
    auto* close = sheet->findChild<QPushButton*>(QStringLiteral("closeShiftButton"));
    close->setFocus();
    QTest::keyClick(close, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return sheet->view() == ShiftSheet::View::closed; }));
    settle();
    ASSERT_NE(sheet->focusWidget(), nullptr);
    EXPECT_EQ(sheet->focusWidget()->objectName(), QStringLiteral("shiftDoneButton"));
    QTest::keyClick(sheet->focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return closed.isFinished(); }));
}

TEST_F(ShiftSheetTest, ARecountLeavesTheSheetAsItWas) {
    startShift();
    cashSale(20);
    ShiftSheet* sheet = openSheet();
    auto* field = sheet->findChild<QLineEdit*>(QStringLiteral("countedField"));
    // Only digits, "." and "," can be typed.
    QTest::keyClicks(field, QStringLiteral("1a5-,0"));
    EXPECT_EQ(field->text(), QStringLiteral("15,0"));
    press(sheet, "closeShiftButton");
    settle();
    QWidget* dialog = shown(QStringLiteral("shiftDifferenceDialog"));
    ASSERT_NE(dialog, nullptr);
    press(dialog, "recountButton");
    settle();
    EXPECT_EQ(sheet->view(), ShiftSheet::View::close);
    EXPECT_FALSE(sheet->isBusy());
    EXPECT_EQ(field->text(), QStringLiteral("15,0"));
    AllowDatabaseOnUiThread reading;
    EXPECT_TRUE(shifts().openShift(tenant).has_value());
}

// The Enter that sends a count that differs opens the question and goes no
// further (the sheet behind would give it to the question's default button),
// nor do its repeats while it is held; "أعد العد" gives the count back.
TEST_F(ShiftSheetTest, TheEnterThatSendsTheCountNeverAnswersTheQuestion) {
    startShift();
    cashSale(20);
    ShiftSheet* sheet = openSheet();
    auto* field = sheet->findChild<QLineEdit*>(QStringLiteral("countedField"));
    ASSERT_EQ(sheet->focusWidget(), field);
    QTest::keyClicks(field, QStringLiteral("3"));
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    QWidget* question = shown(QStringLiteral("shiftDifferenceDialog"));
    ASSERT_NE(question, nullptr) << "closed without a question";
    for (QWidget* to : {static_cast<QWidget*>(field), QApplication::focusWidget(), question}) {
        if (!to)
            continue;
        QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(u'\r'), true);
        QApplication::sendEvent(to, &held);
    }
    settle();
    EXPECT_EQ(shown(QStringLiteral("shiftDifferenceDialog")), question);
    EXPECT_EQ(sheet->view(), ShiftSheet::View::close);
    {
        AllowDatabaseOnUiThread reading;
        EXPECT_TRUE(shifts().openShift(tenant).has_value());
    }
    press(question, "recountButton");
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("shiftDifferenceDialog")) == nullptr; }));
    settle();
    EXPECT_EQ(sheet->focusWidget(), field);
    EXPECT_EQ(field->selectedText(), QStringLiteral("3"));
    AllowDatabaseOnUiThread reading;
    EXPECT_TRUE(shifts().openShift(tenant).has_value());
}

// In a Kuwaiti shop every figure of every view is in dinars at three
// decimals from the first one shown, though each write before it (a sale,
// the close itself) makes the company currency be read again: a difference
// of 0.004 is one the sheet sees and asks about, as the service books it.
TEST_F(ShiftSheetTest, EveryViewSpeaksTheCompanysCurrencyFromItsFirstFigure) {
    companyIn(QStringLiteral("KWD"));
    const QString kd = QStringLiteral(" د.ك");
    cashSale(40);
    ShiftSheet* sheet = openSheet();
    ASSERT_EQ(sheet->view(), ShiftSheet::View::start);
    EXPECT_EQ(text(sheet, "cashNowValue"), QStringLiteral("40.000") + kd);
    sheet->close();
    settle();

    clock.set(at(2025, 3, 1, 10));
    startShift();
    cashSale(1.25);
    sheet = openSheet();
    ASSERT_EQ(sheet->view(), ShiftSheet::View::close);
    EXPECT_EQ(text(sheet, "openingValue"), QStringLiteral("40.000") + kd);
    EXPECT_EQ(text(sheet, "cashInValue"), QStringLiteral("+ 1.250") + kd);
    EXPECT_EQ(text(sheet, "expectedValue"), QStringLiteral("41.250") + kd);
    EXPECT_EQ(text(sheet, "countedSuffix"), kd.trimmed());
    QTest::keyClicks(sheet->findChild<QLineEdit*>(QStringLiteral("countedField")), QStringLiteral("41.254"));
    settle();
    EXPECT_EQ(text(sheet, "liveDifference"), QStringLiteral("زيادة: 0.004") + kd);
    press(sheet, "closeShiftButton");
    settle();
    QWidget* question = shown(QStringLiteral("shiftDifferenceDialog"));
    ASSERT_NE(question, nullptr) << "a difference of 0.004 closed without a question";
    EXPECT_TRUE(question->findChild<QLabel*>(QStringLiteral("dialogMessage"))->text().contains(QStringLiteral("0.004") + kd));
    press(question, "confirmCloseButton");
    ASSERT_TRUE(waitUntil([&] { return sheet->view() == ShiftSheet::View::closed; }));
    settle();
    EXPECT_EQ(text(sheet, "closedExpectedValue"), QStringLiteral("41.250") + kd);
    EXPECT_EQ(text(sheet, "closedCountedValue"), QStringLiteral("41.254") + kd);
    EXPECT_EQ(text(sheet, "closedResultLabel"), QStringLiteral("زيادة"));
    EXPECT_EQ(text(sheet, "closedResultValue"), QStringLiteral("0.004") + kd);
}

TEST_F(ShiftSheetTest, TheHistoryShowsTheNewestHundredClassifiedAndFollowsAClose) {
    {
        AllowDatabaseOnUiThread seeding;
        for (int i = 0; i < 103; ++i) {
            CashShift s;
            s.id = QStringLiteral("s%1").arg(i, 3, 10, QChar(u'0'));
            s.tenantId = tenant;
            s.profileName = QStringLiteral("Cashier");
            s.openedAt = at(2025, 1, 1, 8).addDays(i);
            s.closedAt = s.openedAt.addSecs(8 * 3600);
            s.expectedBalance = 100;
            s.countedBalance = 100 + (i % 3 == 0 ? 0 : (i % 3 == 1 ? 2.5 : -2.5));
            s.difference = *s.countedBalance - 100;
            db().cashShifts().insert(s);
        }
    }
    clock.set(at(2025, 6, 1, 8)); // after the last of them
    startShift();
    UiThreadDatabaseCheck strict(UiThreadDatabaseCheck::Scope::everything);
    ShiftsScreen screen(c(), QLocale(QLocale::Arabic));
    screen.resize(700, 900);
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return screen.shownState() == QStringLiteral("list"); }));
    const auto* rows = screen.list()->model();
    ASSERT_EQ(rows->rowCount(), 100);
    const auto shiftAt = [&](int row) {
        return static_cast<const KeyedListModel<CashShift, QString>*>(rows)->rowAt(row);
    };
    EXPECT_EQ(classifyShift(shiftAt(0), 2), ShiftOutcome::open); // the newest, just started
    EXPECT_EQ(shiftAt(1).id, QStringLiteral("s102"));
    EXPECT_EQ(shiftAt(99).id, QStringLiteral("s004")); // s000 .. s003 are older than the 100
    // Closing the open shift in the sheet shows in the list without leaving it.
    cashSale(10);
    {
        AllowDatabaseOnUiThread closing;
        shifts().closeShift({.shiftId = shifts().openShift(tenant)->id, .countedBalance = expected() - 2.5});
    }
    ASSERT_TRUE(waitUntil([&] { return classifyShift(shiftAt(0), 2) == ShiftOutcome::shortage; }));
    EXPECT_EQ(rows->rowCount(), 100);
}

} // namespace pos_shift_sheet_tests
} // namespace tamvoria::test
