// The employee detail over the real services: the data rows, the gratuity
// due by length of service as a table, a new advance recovered by the next
// run, the settlement refused on a blank or unreadable amount and then paid
// once (also after a reactivation), the life cycle through the menu, and the
// advance cards' marks.
#include "employee_screens_fixture.h"
#include "money_look_support.h"
#include "presentation/screens/employees/employee_detail_screen.h"
#include "presentation/widgets/common/chip_group.h"
#include "presentation/widgets/common/form_field.h"
#include "tables/employee_advances.h"

#include <QAction>

namespace tamvoria::test {
namespace employee_detail_tests {

// Drives the employee detail through its buttons, menu action and dialogs, and checks both the
// texts it shows and what the services stored. A test hires an employee and seeds advances or an
// end date first, then opens the screen, acts on it and drains pending work before it reads
// anything. Seeding and rereading touch the database from the test's own thread, which is why they
// stand in a scope with AllowDatabaseOnUiThread. Dates and lengths of service hang on the
// fixture's clock, and the date picker's answers are queued before the action that asks for one.
class EmployeeDetailTest : public EmployeeScreensTest {
  protected:
    EmployeeDetailScreen* open(const QString& id, const QLocale& locale = QLocale(QLocale::Arabic),
                               int width = 1280) {
        // The data arrives after the screen is shown, so open returns once the loading view is
        // gone; labels read earlier would not hold the employee yet.
        auto* s = show<EmployeeDetailScreen>(locale, width, id);
        EXPECT_TRUE(waitUntil([&] { return !visible("loadingView"); }));
        settle();
        return s;
    }
    // Fetches the stored record anew, because the Employee returned by hire is a copy from before
    // the change. The result is dereferenced unchecked, so the id must exist.
    Employee reread(const QString& id) {
        AllowDatabaseOnUiThread reading;
        return *employees().getEmployee(id);
    }
    // One action both ends the service and reactivates, depending on the employee's status. When
    // it is about to end the service, the date must already be queued in the picker.
    void menu() {
        auto* action = find<QAction>("employeeStatusAction");
        ASSERT_NE(action, nullptr);
        action->trigger();
        settle();
    }
    // Keeps the order in which the labels are found, which the tests compare with newest first.
    QStringList advanceSubtitles() {
        QStringList out;
        for (QLabel* l : screen->findChildren<QLabel*>(QStringLiteral("advanceSubtitle")))
            out << plain(l->text());
        return out;
    }
};

// Every amount of the detail reads as the counter's total does: the figure
// with its label to its right, ج.س in Arabic and SDG in English, whole at a
// desktop's and at a phone's width.
TEST_F(EmployeeDetailTest, EveryAmountReadsInTheMoneyFormOfTheLanguage) {
    // Salary, allowances and the open advance make sure that each amount named below has a label
    // to find.
    const Employee e = hire(QStringLiteral(u"عمر خالد"), at(2022, 1, 15), 120000, 15000);
    {
        AllowDatabaseOnUiThread seeding;
        payroll().giveAdvance(e, {.amount = 30000, .monthlyInstallment = 10000});
    }
    for (const MoneyLook& look : moneyLooks()) {
        SCOPED_TRACE(look.suffix.toStdString());
        open(e.id, look.locale, look.width);
        const QString& symbol = look.symbol;
        // Built once for each look, as the symbol changes with the language.
        const QRegularExpression figure = endsInMoney(symbol);
        for (const char* name :
             {"info_basicSalary", "info_allowances", "info_eosDue", "advancesHeading", "advanceAmountText"}) {
            auto* label = find<QLabel>(name);
            ASSERT_NE(label, nullptr) << name;
            EXPECT_TRUE(figure.match(plain(label->text())).hasMatch()) << label->text().toStdString();
            EXPECT_TRUE(currencyDrawnRightOfFigure(label, symbol)) << name;
            // A label is cut off in one of two ways: a wrapping one when it is too low for its
            // text at the present width, a single-line one when it is narrower than its text
            // needs.
            if (label->wordWrap())
                EXPECT_GE(label->height(), label->heightForWidth(label->width())) << name;
            else
                EXPECT_GE(label->width(), label->sizeHint().width()) << name;
        }
        saveScreenshot(screen.get(), QStringLiteral("employee_money_") + look.suffix);
    }
}

TEST_F(EmployeeDetailTest, TheRowsShowADashForMissingTextsAndThePaymentMethod) {
    // Job title, department, civil id and phone are not given, so their rows must show a dash; the
    // allowances of 250.5 show that amounts are filled up to two decimals.
    const Employee e = hire(QStringLiteral(u"علي"), at(2024, 3, 1), 1000, 250.5, QStringLiteral("bank"));
    EmployeeDetailScreen* s = open(e.id);
    EXPECT_EQ(labelText("appBarTitle"), QStringLiteral(u"علي"));
    const std::pair<const char*, const char16_t*> rows[] = {
        {"info_code", u"EMP-0001"},
        {"info_jobTitle", u"-"},
        {"info_department", u"-"},
        {"info_civilId", u"-"},
        {"info_phone", u"-"},
        {"info_hireDate", u"2024/03/01"},
        {"info_basicSalary", u"1,000.00 ج.س"},
        {"info_allowances", u"250.50 ج.س"},
        {"info_paymentMethod", u"تحويل بنكي"},
    };
    for (const auto& [name, value] : rows)
        EXPECT_EQ(labelText(name), QString::fromUtf16(value)) << name;
    // An active employee has no end date, so the row is hidden rather than shown with a dash.
    EXPECT_FALSE(visible("info_terminationDate"));
    EXPECT_EQ(labelText("advancesHeading"), QStringLiteral(u"السلف — الرصيد المتبقي: 0.00 ج.س"));
    EXPECT_EQ(labelText("noAdvancesText"), QStringLiteral(u"لا توجد سلف"));
    EXPECT_TRUE(visible("newAdvanceButton"));
    EXPECT_FALSE(visible("settleEndOfServiceButton"));
    EXPECT_EQ(find<QAction>("employeeStatusAction")->text(), QStringLiteral(u"إنهاء الخدمة"));
    click("editEmployeeButton");
    // The edit button is judged by the route it asks for; the form itself is not opened.
    EXPECT_EQ(pushed, QStringList{QStringLiteral("/employees/") + e.id + QStringLiteral("/edit")});
    (void)s;
}

TEST_F(EmployeeDetailTest, TheGratuityDueGrowsWithTheYearsOfService) {
    // 1095 days are 3 years of 365, and 3 x 15/26 of 1000 is 1730.769. 364 days count in part:
    // 364/365 x 576.923 = 575.342. After 12 years the first five bring 15/26 of a month each and
    // the other seven a full month, 9.884615 months in all. 30 years would come to 27.88 months
    // and stop at 18.
    const struct {
        int days;
        double salary;
        double due;
        const char* shown;
    } cases[] = {
        {1095, 1000, 1730.769, "1,730.77 ج.س"}, // 3 years x 15/26
        {364, 1000, 575.342, "575.34 ج.س"},
        {4380, 1000, 9884.615, "9,884.61 ج.س"}, // 5 x 15/26 + 7; the double lies just under .615
        {10950, 1000, 18000, "18,000.00 ج.س"},  // capped at 18 months
        {1095, 0, 0, "0.00 ج.س"},
    };
    for (const auto& c : cases) {
        // Hired by counting back from the clock, so that the length of service is exact in days
        // whatever the date.
        const Employee e = hire(QStringLiteral("E"), clock.now().addDays(-c.days), c.salary);
        EmployeeDetailScreen* s = open(e.id);
        // The entitlement carries three decimals while the row shows two, so the value and its
        // text are checked separately.
        EXPECT_DOUBLE_EQ(s->entitlement(), c.due) << c.days;
        EXPECT_EQ(labelText("info_eosDue"), QString::fromUtf8(c.shown)) << c.days;
    }
}

TEST_F(EmployeeDetailTest, ANewAdvanceIsPostedAndTheNextRunRecoversItsInstalment) {
    const Employee e = hire(QStringLiteral("Ali"), at(2020, 1, 1), 1000);
    open(e.id);
    click("newAdvanceButton");
    QDialog* dialog = dialogNamed("newAdvanceDialog");
    // Paid with nothing typed: the refusal comes as a message, and the dialog is opened again for
    // the next part.
    press(dialog, "payAdvanceButton");
    drain();
    EXPECT_EQ(message(), QStringLiteral(u"خطأ: مبلغ السلفة يجب أن يكون أكبر من صفر")) << "an empty amount";

    click("newAdvanceButton");
    dialog = dialogNamed("newAdvanceDialog");
    // The grouping comma is part of the test: the stored amount further down must be 1000.
    type(dialog, "advanceAmount", QStringLiteral("1,000"));
    type(dialog, "advanceInstallment", QStringLiteral("abc"));
    press(dialog, "payAdvanceButton");
    // ASSERT, since the steps below go on typing into this same dialog.
    ASSERT_TRUE(dialog->isVisible()) << "an instalment that is no number is asked again";
    EXPECT_EQ(dialog->findChild<FormField*>(QStringLiteral("advanceInstallmentField"))->errorText(),
              QStringLiteral(u"رقم غير صالح"));
    type(dialog, "advanceInstallment", QStringLiteral("250"));
    dialog->findChild<ChipGroup*>(QStringLiteral("paymentMethodChoice"))
        ->setSelectedKey(QStringLiteral("bank"));
    press(dialog, "payAdvanceButton");
    drain();
    // The card appears only after the advance has been posted and the screen has read its data
    // again.
    ASSERT_TRUE(waitUntil(
        [&] { return !screen->findChildren<QLabel*>(QStringLiteral("advanceSubtitle")).isEmpty(); }));
    EXPECT_EQ(advanceSubtitles(),
              QStringList{QStringLiteral(u"2025/03/01 · المسترد: 0.00 ج.س · القسط: 250.00 ج.س")});
    EXPECT_EQ(labelText("advancesHeading"), QStringLiteral(u"السلف — الرصيد المتبقي: 1,000.00 ج.س"));
    EXPECT_TRUE(find<QWidget>("advancePendingIcon"));
    {
        AllowDatabaseOnUiThread reading;
        const auto advance = employees().getAdvances(e.id).at(0);
        EXPECT_EQ(advance.amount, 1000.0) << "read with the shared decimal reader";
        // Paid by bank, the advance debits 1250 and credits 1110 with the full 1000.
        EXPECT_EQ(linesOf(*advance.transactionId),
                  (EntryLines{{QStringLiteral("1250"), 1000, 0}, {QStringLiteral("1110"), 0, 1000}}));
        // The next run deducts the instalment.
        const PayrollRun run = payroll().createRun(QStringLiteral("t1"), 3, 2025);
        // The run takes the instalment of 250 and not the whole 1000 that is outstanding.
        EXPECT_EQ(payroll().getRun(run.id)->lines.at(0).line.advanceDeduction, 250.0);
        // Only the approval is followed by a changed balance on the screen, which updates without
        // being opened again: 1000 - 250 = 750.
        payroll().approveRun(run.id);
    }
    ASSERT_TRUE(waitUntil([&] {
        return labelText("advancesHeading") == QStringLiteral(u"السلف — الرصيد المتبقي: 750.00 ج.س");
    }));
    EXPECT_EQ(advanceSubtitles(),
              QStringList{QStringLiteral(u"2025/03/01 · المسترد: 250.00 ج.س · القسط: 250.00 ج.س")});
}

TEST_F(EmployeeDetailTest, TheSettlementIsAskedAgainOnABlankOrUnreadableAmountAndPaidOnce) {
    // Three years of 365 days at 1000, which gives the 1730.769 suggested in the dialog below.
    const Employee e = hire(QStringLiteral("Ali"), clock.now().addDays(-1095), 1000);
    {
        AllowDatabaseOnUiThread seeding;
        payroll().giveAdvance(e, {.amount = 300});
    }
    EmployeeDetailScreen* s = open(e.id);
    picker.dateAnswers.push_back(clock.now().date());
    menu();
    ASSERT_EQ(picker.dateRequests.size(), 1u);
    // The calendar runs from the hire day to one year after today, so an end date may lie ahead
    // but not before the employment.
    EXPECT_EQ(picker.dateRequests[0].first, e.hireDate.date());
    EXPECT_EQ(picker.dateRequests[0].last, QDate(2026, 3, 1));
    drain();
    ASSERT_TRUE(waitUntil([&] { return visible("settleEndOfServiceButton"); }));
    EXPECT_EQ(reread(e.id).status, QStringLiteral("terminated"));
    EXPECT_EQ(labelText("info_terminationDate"), QStringLiteral("2025/03/01"));
    EXPECT_FALSE(visible("newAdvanceButton"));
    EXPECT_EQ(find<QAction>("employeeStatusAction")->text(), QStringLiteral(u"إعادة التفعيل"));

    click("settleEndOfServiceButton");
    QDialog* dialog = dialogNamed("endOfServiceDialog");
    auto* amount = dialog->findChild<QLineEdit*>(QStringLiteral("settlementAmount"));
    // The field is filled with three decimals and no grouping, unlike the label's "1,730.77", so
    // the whole entitlement can be paid as it stands.
    EXPECT_EQ(amount->text(), QStringLiteral("1730.769"));
    EXPECT_EQ(plain(dialog->findChild<QLabel*>(QStringLiteral("settlementAdvances"))->text()),
              QStringLiteral(u"تُخصم السلف المتبقية: 300.00 ج.س"));
    auto* field = dialog->findChild<FormField*>(QStringLiteral("settlementAmountField"));
    // Nothing typed and blanks alone count as missing, other text as an invalid number. After
    // each, the dialog must stay open and the record unpaid, so a cleared field is not taken for
    // zero.
    for (const auto& [typed, refusal] :
         {std::pair{QString(), QStringLiteral(u"مطلوب")},
          std::pair{QStringLiteral("  "), QStringLiteral(u"مطلوب")},
          std::pair{QStringLiteral("1.7.3x"), QStringLiteral(u"رقم غير صالح")}}) {
        amount->setText(typed);
        press(dialog, "paySettlementButton");
        drain();
        ASSERT_TRUE(dialog->isVisible()) << typed.toStdString();
        EXPECT_EQ(field->errorText(), refusal) << typed.toStdString();
        EXPECT_FALSE(reread(e.id).eosPaidAt.has_value());
    }
    // The amount may differ from the suggested one, and it is the typed amount that is posted.
    amount->setText(QStringLiteral("1500"));
    press(dialog, "paySettlementButton");
    drain();
    const Employee paid = reread(e.id);
    EXPECT_EQ(paid.eosPaidAmount, 1500.0);
    // The entry balances at 1500: the open advance of 300 is cleared against 1250 and the
    // remaining 1200 is paid out from 1100.
    EXPECT_EQ(linesOf(*paid.eosTransactionId), (EntryLines{{QStringLiteral("5210"), 1500, 0},
                                                           {QStringLiteral("1250"), 0, 300},
                                                           {QStringLiteral("1100"), 0, 1200}}));
    ASSERT_TRUE(waitUntil([&] { return visible("info_eosPaid"); }));
    EXPECT_EQ(labelText("info_eosPaid"), QStringLiteral(u"1,500.00 ج.س — 2025/03/01"));
    // Once paid, the amount due gives way to the paid row, and the button for settling goes with
    // it.
    EXPECT_FALSE(visible("info_eosDue"));
    EXPECT_FALSE(visible("settleEndOfServiceButton"));

    // Reactivated and ended again: the paid gratuity is never offered again.
    menu();
    drain();
    ASSERT_TRUE(waitUntil([&] { return visible("newAdvanceButton"); }));
    EXPECT_FALSE(visible("info_terminationDate")) << "the end date is cleared at once";
    EXPECT_TRUE(visible("info_eosPaid"));
    // The first answer was used up when the service was ended before, so the second end needs its
    // own.
    picker.dateAnswers.push_back(clock.now().date());
    menu();
    drain();
    // Waits on the stored status, because this time no settle button appears that could tell that
    // the change is done.
    ASSERT_TRUE(waitUntil([&] { return reread(e.id).status == QStringLiteral("terminated"); }));
    settle();
    EXPECT_FALSE(visible("settleEndOfServiceButton"));
    EXPECT_FALSE(visible("newAdvanceButton"));
    (void)s;
}

TEST_F(EmployeeDetailTest, AZeroSettlementTypedOnPurposeIsPaidAndTheCapShowsThreeDecimals) {
    // 30 years at 1000, beyond the cap, so the suggested amount is 18 x 1000.
    const Employee e = hire(QStringLiteral("Ali"), clock.now().addDays(-10950), 1000);
    {
        AllowDatabaseOnUiThread seeding;
        // Ended through the service directly, so the screen opens with the settle button already
        // there.
        employees().terminate(e.id, clock.now());
    }
    open(e.id);
    click("settleEndOfServiceButton");
    QDialog* dialog = dialogNamed("endOfServiceDialog");
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("settlementAmount"))->text(),
              QStringLiteral("18000.000"));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("settlementAdvances")), nullptr)
        << "no advances to keep";
    type(dialog, "settlementAmount", QStringLiteral("0"));
    press(dialog, "paySettlementButton");
    drain();
    // Zero is stored as a paid amount, which keeps it apart from a settlement that was left blank.
    EXPECT_EQ(reread(e.id).eosPaidAmount, 0.0);
}

TEST_F(EmployeeDetailTest, CancellingTheEndOfServiceDateKeepsTheEmployeeActive) {
    // Hired next month: the calendar opens on the hire day, the first it offers.
    const Employee e = hire(QStringLiteral("Ali"), at(2025, 4, 1), 1000);
    open(e.id);
    menu(); // the picker answers nothing
    drain();
    ASSERT_EQ(picker.dateRequests.size(), 1u);
    EXPECT_EQ(picker.dateRequests[0].initial, QDate(2025, 4, 1));
    // Without a date the change is dropped as a whole, and the stored status stays as it was.
    EXPECT_EQ(reread(e.id).status, QStringLiteral("active"));
}

TEST_F(EmployeeDetailTest, AdvanceCardsMarkWhatIsRecoveredNewestFirst) {
    const Employee e = hire(QStringLiteral("Ali"), at(2020, 1, 1), 1000);
    {
        AllowDatabaseOnUiThread seeding;
        // The clock is moved so that the two advances get different dates, and set to 1 March
        // again before the screen opens.
        clock.set(at(2025, 1, 10));
        const auto a = payroll().giveAdvance(e, {.amount = 300});
        clock.set(at(2025, 2, 10));
        const auto b = payroll().giveAdvance(e, {.amount = 300, .monthlyInstallment = 100});
        clock.set(at(2025, 3, 1, 9));
        // Written straight to the table, past the payroll, to reach amounts next to the limit: 300
        // - 299.9996 leaves 0.0004 and counts as recovered, while the other advance, 0.01 short,
        // is still pending.
        database().employeeAdvances().update(
            EmployeeAdvancesCompanion().set(&EmployeeAdvance::recoveredAmount, 299.9996),
            QStringLiteral("id = ?"), {a.id});
        database().employeeAdvances().update(
            EmployeeAdvancesCompanion().set(&EmployeeAdvance::recoveredAmount, 299.99),
            QStringLiteral("id = ?"), {b.id});
    }
    open(e.id);
    EXPECT_EQ(advanceSubtitles(),
              (QStringList{QStringLiteral(u"2025/02/10 · المسترد: 299.99 ج.س · القسط: 100.00 ج.س"),
                           QStringLiteral(u"2025/01/10 · المسترد: 300.00 ج.س")}));
    const auto recovered = screen->findChildren<QLabel*>(QStringLiteral("advanceRecoveredIcon"));
    const auto pending = screen->findChildren<QLabel*>(QStringLiteral("advancePendingIcon"));
    ASSERT_EQ(recovered.size(), 1);
    ASSERT_EQ(pending.size(), 1);
    // Both positions are mapped to the screen, because a widget's own y is relative to its parent
    // and would not compare across cards.
    EXPECT_GT(recovered[0]->mapTo(screen.get(), QPoint()).y(), pending[0]->mapTo(screen.get(), QPoint()).y())
        << "the older, recovered advance below the newer one";
}

TEST_F(EmployeeDetailTest, AnUnknownEmployeeShowsNotFound) {
    // No employee is hired here, so the lookup finds nothing; the loading view must still go away,
    // since open waits for that.
    open(QStringLiteral("nobody"));
    EXPECT_EQ(labelText("employeeNotFound"), QStringLiteral(u"الموظف غير موجود"));
    EXPECT_TRUE(visible("employeeNotFound"));
}

} // namespace employee_detail_tests
} // namespace tamvoria::test
