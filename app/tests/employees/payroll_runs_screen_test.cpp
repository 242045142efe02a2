// The payroll runs list: the empty text, cards newest first with their
// status, the new-run dialog's months and years under a fixed clock, a month
// that already has a run refused with the service's text, and the
// end-of-service switch stored for the current company only.
#include "employee_screens_fixture.h"
#include "presentation/screens/employees/payroll_runs_screen.h"
#include "presentation/widgets/common/card_list_delegate.h"

#include <QAction>
#include <QComboBox>
#include <QListView>

namespace tamvoria::test {
namespace payroll_runs_screen_tests {

// The tests press the screen's named buttons and dialog controls as a user would, then check the
// texts and routes that come back and what the database holds afterwards. Answers arrive later
// than the press, so dialog presses are followed by drain() and changes of state by waitUntil()
// before anything is compared. Direct calls to the database and the payroll service stand within
// the life of an AllowDatabaseOnUiThread object, which has to be declared ahead of them in the
// same or an enclosing scope.
class PayrollRunsScreenTest : public EmployeeScreensTest {
  protected:
    // The cards load after the screen is shown, so the loading view has to go before a test reads
    // the list or the empty text. A view that stays fails here, yet the screen is still returned.
    PayrollRunsScreen* open(const QLocale& locale = QLocale(QLocale::Arabic)) {
        auto* s = show<PayrollRunsScreen>(locale, 1280);
        EXPECT_TRUE(waitUntil([&] { return !visible("loadingView"); }));
        return s;
    }
    // The dialog must hold a combo box under this object name; a box without entries gives an
    // empty list.
    QStringList comboTexts(QDialog* dialog, const char* name) {
        auto* box = dialog->findChild<QComboBox*>(QString::fromLatin1(name));
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
    // Reads the model rather than the painted card; a role without a value comes back as an empty
    // string.
    QString card(PayrollRunsScreen* s, int row, int role) {
        return s->list()->model()->index(row, 0).data(role).toString();
    }
};

TEST_F(PayrollRunsScreenTest, ANewRunOfTheChosenMonthOpensAndAMonthWithARunIsRefused) {
    // The fixed date decides what the dialog offers: in May 2026 the years run from two back to
    // one ahead, and May 2026 is preselected.
    clock.set(at(2026, 5, 14, 10));
    hire(QStringLiteral("Ali"), at(2020, 1, 1), 1000);
    PayrollRunsScreen* s = open();
    EXPECT_TRUE(visible("payrollRunsEmptyText"));
    EXPECT_EQ(labelText("payrollRunsEmptyText"), QStringLiteral(u"لا توجد مسيرات رواتب بعد."));

    click("newPayrollRunButton");
    QDialog* dialog = dialogNamed("newPayrollRunDialog");
    EXPECT_EQ(comboTexts(dialog, "newRunYear"), (QStringList{"2024", "2025", "2026", "2027"}));
    EXPECT_EQ(comboTexts(dialog, "newRunMonth").at(0), QStringLiteral(u"يناير"));
    EXPECT_EQ(dialog->findChild<QComboBox*>(QStringLiteral("newRunMonth"))->currentText(),
              QStringLiteral(u"مايو"));
    EXPECT_EQ(dialog->findChild<QComboBox*>(QStringLiteral("newRunYear"))->currentText(),
              QStringLiteral("2026"));
    // Indexes count from zero: 11 is December, and 3 is 2027, the last of the four years listed
    // above.
    dialog->findChild<QComboBox*>(QStringLiteral("newRunMonth"))->setCurrentIndex(11);
    dialog->findChild<QComboBox*>(QStringLiteral("newRunYear"))->setCurrentIndex(3);
    press(dialog, "createButton");
    drain();
    // Stops here if nothing was pushed, since pushed[0] is read below.
    ASSERT_EQ(pushed.size(), 1) << "a future month can be run too";
    // Lives to the end of the test, so it also serves the count after the cancelled dialog.
    AllowDatabaseOnUiThread reading;
    const auto runs = database().payrollRuns().select(QString());
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].runNumber, QStringLiteral("PAY-2027-12"));
    // The route carries the run's id, not the readable run number.
    EXPECT_EQ(pushed[0], QStringLiteral("/payroll/") + runs[0].id);

    // The list has to stand in place of the empty text before the dialog is opened a second time.
    ASSERT_TRUE(waitUntil([&] { return s->list()->isVisible(); }));
    click("newPayrollRunButton");
    // Each click opens a dialog of its own, so the pointer is looked up again.
    dialog = dialogNamed("newPayrollRunDialog");
    dialog->findChild<QComboBox*>(QStringLiteral("newRunMonth"))->setCurrentIndex(11);
    dialog->findChild<QComboBox*>(QStringLiteral("newRunYear"))->setCurrentIndex(3);
    press(dialog, "createButton");
    drain();
    EXPECT_EQ(message(), QStringLiteral(u"يوجد مسير رواتب لهذا الشهر بالفعل"));
    EXPECT_EQ(SnackBar::current(s)->tone(), MessageTone::info) << "default colours";
    EXPECT_EQ(pushed.size(), 1) << "stays on the list";

    click("newPayrollRunButton");
    press(dialogNamed("newPayrollRunDialog"), "cancelButton");
    drain();
    // Still the one run: neither the refused month nor the cancelled dialog left a row.
    EXPECT_EQ(database().payrollRuns().select(QString()).size(), 1u);
}

TEST_F(PayrollRunsScreenTest, CardsNewestFirstWithTheirStatusAndMonthsInEnglish) {
    hire(QStringLiteral("Ali"), at(2020, 1, 1), 1000);
    QString marchId;
    {
        AllowDatabaseOnUiThread seeding;
        // Runs are created from the latest month to the earliest, so ordering by latest creation
        // would put December 2024 on top; the expected order goes by the run's month.
        marchId = payroll().createRun(QStringLiteral("t1"), 3, 2025).id;
        payroll().approveRun(marchId);
        const QString january = payroll().createRun(QStringLiteral("t1"), 1, 2025).id;
        // January is approved and then paid, March stops at approved and December stays a draft,
        // which gives one card for each status.
        payroll().approveRun(january);
        payroll().payRun(january);
        payroll().createRun(QStringLiteral("t1"), 12, 2024);
    }
    PayrollRunsScreen* s = open(QLocale(QLocale::English));
    ASSERT_EQ(s->list()->model()->rowCount(), 3);
    const struct {
        const char16_t* period;
        const char* number;
        const char* chip;
    } expected[] = {{u"March 2025", "PAY-2025-03", "Approved"},
                    {u"January 2025", "PAY-2025-01", "Paid"},
                    {u"December 2024", "PAY-2024-12", "Draft"}};
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(card(s, row, card_roles::title), QString::fromUtf16(expected[row].period)) << row;
        EXPECT_EQ(card(s, row, card_roles::subtitle), QString::fromLatin1(expected[row].number)) << row;
        EXPECT_EQ(card(s, row, card_roles::chip), QString::fromLatin1(expected[row].chip)) << row;
    }
    EXPECT_EQ(s->list()->model()->index(0, 0).data(card_roles::chipColor).value<QColor>(),
              QColor(0x21, 0x96, 0xF3));

    // Emitting the view's signal takes the place of a mouse click; row 0 is March, so its id must
    // be in the route.
    s->list()->clicked(s->list()->model()->index(0, 0));
    EXPECT_EQ(pushed, QStringList{QStringLiteral("/payroll/") + marchId});
}

TEST_F(PayrollRunsScreenTest, TheEndOfServiceSwitchIsStoredForTheCurrentCompanyOnly) {
    PayrollRunsScreen* s = open();
    QAction* eos = s->eosAction();
    // The state is loaded later than the screen, hence the wait; with no stored value the switch
    // counts as on.
    ASSERT_TRUE(waitUntil([&] { return eos->isChecked(); })) << "on while not set";
    eos->trigger();
    ASSERT_TRUE(waitUntil([&] { return !eos->isChecked(); }));
    AllowDatabaseOnUiThread reading;
    EXPECT_EQ(database().getSetting(PayrollService::eosSettingKey(QStringLiteral("t1"))),
              QStringLiteral("0"));
    EXPECT_EQ(PayrollService::eosSettingKey(QStringLiteral("t1")), QStringLiteral("payroll_eos_kuwait_t1"));
    // The key ends in the company's id, so switching t1 must leave t2 without any value, not with
    // a default.
    EXPECT_FALSE(database().getSetting(PayrollService::eosSettingKey(QStringLiteral("t2"))).has_value());
    eos->trigger();
    ASSERT_TRUE(waitUntil([&] { return eos->isChecked(); }));
    // Switching back on stores "1" rather than removing the setting.
    EXPECT_EQ(database().getSetting(PayrollService::eosSettingKey(QStringLiteral("t1"))),
              QStringLiteral("1"));
}

} // namespace payroll_runs_screen_tests
} // namespace tamvoria::test
