// The payroll run sheet over the real payroll service: cells committed into
// the stored line one amount at a time, approval and payment posted, the
// status guarding cells and buttons, refusals shown in red, the deletion of a
// draft, the payment asked once with its date, a run without lines, and the payslips and
// the workbook read back from the files delivered.
#include "core/services/pdf_service/pdf_actions_sheet.h"
#include "core/services/xlsx_sheet_reader.h"
#include "core/theme/app_fonts.h"
#include "date_format/date_pattern.h"
#include "employee_screens_fixture.h"
#include "money_look_support.h"
#include "presentation/screens/employees/payroll_run_detail_screen.h"
#include "presentation/screens/employees/payroll_sheet_delegate.h"
#include "presentation/screens/employees/payroll_sheet_model.h"
#include "presentation/widgets/common/commit_number_field.h"
#include "presentation/widgets/snack_bar.h"
#include "screenshot_support.h"
#include "tables/tenants.h"

#include <QDirIterator>
#include <QHeaderView>
#include <QSemaphore>
#include <QTableView>

namespace tamvoria::test {
namespace payroll_run_sheet_tests {

// Drives the real payroll run screen through its widgets and checks both what it shows and what
// the service has stored. A test seeds employees and a run through the fixture, opens the screen
// with open(), types into cells or clicks buttons, calls drain() to let the queued work finish,
// and then compares the stored run with the cells, labels and dialogs. Each direct payroll() call
// sits in the scope of an AllowDatabaseOnUiThread object, because it reaches the database from the
// test's own thread. The run must exist before open(), as the screen loads it by id. The fixture's
// picker, pdfPlatform, clock and closed counter stand in for the surroundings and are where tests
// queue answers or read effects.
class PayrollRunSheetTest : public EmployeeScreensTest {
  protected:
    PayrollRun createRun(int month, int year) {
        AllowDatabaseOnUiThread seeding;
        return payroll().createRun(QStringLiteral("t1"), month, year);
    }
    // Reads the run afresh from the service at each call, so a test compares with what was written
    // and not with the screen's copy. The result is dereferenced unchecked: the run must exist,
    // which is why the deletion test calls getRun itself.
    PayrollRunView stored(const QString& runId) {
        AllowDatabaseOnUiThread reading;
        return *payroll().getRun(runId);
    }
    // Returns once the screen has a run to show, since cells and buttons mean nothing before the
    // load ends. A timeout is recorded by EXPECT_TRUE but the pointer still comes back, so later
    // checks in the test go on running.
    PayrollRunDetailScreen* open(const QString& runId, const QLocale& locale = QLocale(QLocale::Arabic),
                                 int width = 1280) {
        auto* s = show<PayrollRunDetailScreen>(locale, width, runId);
        EXPECT_TRUE(waitUntil([&] { return s->shownRun().has_value(); }));
        settle();
        return s;
    }
    // Types into the cell of `row` and `column` and leaves it with Enter.
    void typeCell(PayrollRunDetailScreen* s, int row, int column, const QString& text) {
        QTableView* sheet = s->sheet();
        const QModelIndex cell = sheet->model()->index(row, column);
        // Making the cell current is what brings its editor up; no double click or key press is
        // sent. The events are processed first so that openEditor() finds it visible.
        sheet->setFocus();
        sheet->setCurrentIndex(cell);
        QApplication::processEvents();
        CommitNumberField* field = openEditor(sheet);
        // A failed ASSERT leaves this helper only. The calling test carries on, so its following
        // checks may fail as a consequence of this one.
        ASSERT_NE(field, nullptr) << "no editor opened on the cell";
        field->setFocus();
        // Clears the old figure so the inserted text replaces it. With an empty `text` the box is
        // left empty, which is how a test commits 0.
        field->clear();
        field->insert(text);
        QTest::keyClick(field, Qt::Key_Return);
        QApplication::processEvents(); // the cell's editor closes after Enter
    }
    // The cell editor shown now (one closed a moment ago may not be gone yet).
    static CommitNumberField* openEditor(QTableView* sheet) {
        for (auto* f : sheet->findChildren<CommitNumberField*>(QStringLiteral("payrollAmountEditor")))
            if (f->isVisible())
                return f;
        return nullptr;
    }
    // An empty result stands for a zero amount on a draft. The text goes through plain() first, so
    // expected strings can be written as ordinary literals.
    QString cellText(PayrollRunDetailScreen* s, int row, int column) {
        return plain(s->sheet()->model()->index(row, column).data().toString());
    }
};

TEST_F(PayrollRunSheetTest, CellsGoIntoTheStoredLineAndTwoQuickEditsOfOneLineBothStay) {
    hire(QStringLiteral(u"علي"), at(2020, 1, 1), 1000, 200);
    const PayrollRun run = createRun(3, 2025);
    const QString lineId = stored(run.id).lines.at(0).line.id;
    {
        // The notes are set before the screen opens, so the later check shows that writing an
        // amount from a cell leaves the line's other fields as they were.
        AllowDatabaseOnUiThread seeding;
        payroll().updateLine(lineId, {.notes = QStringLiteral(u"ملاحظة الشهر")});
    }
    PayrollRunDetailScreen* s = open(run.id);
    ASSERT_EQ(s->sheet()->model()->rowCount(), 1);
    EXPECT_EQ(cellText(s, 0, PayrollSheetModel::overtime), QString()) << "a draft shows 0 as an empty box";

    // Two edits of one line, the second made while the first still waits for the worker.
    QSemaphore gate;
    // The job occupies the database worker until the gate is released, so both edits below are
    // made before either is written. It captures the semaphore by reference, so it must be
    // released and waited for before the test's scope ends.
    QFuture<void> held = database().run([&gate] { gate.acquire(); });
    typeCell(s, 0, PayrollSheetModel::overtime, QStringLiteral("1,500"));
    // Typed before the first edit has reached the store. If a cell wrote back a whole line from
    // the figures it was loaded with, this write would set overtime to 0 again.
    typeCell(s, 0, PayrollSheetModel::absence, QStringLiteral("٢٥"));
    // Checked while the gate is still shut, when the pending writes cannot have finished. After
    // the release the same check would depend on timing.
    EXPECT_TRUE(s->isBusy());
    EXPECT_TRUE(find<QWidget>("payrollBusyBar")->isVisible());
    gate.release();
    held.waitForFinished();
    drain();
    ASSERT_TRUE(waitUntil([&] { return !s->isBusy(); }));
    const PayrollLine line = stored(run.id).lines.at(0).line;
    EXPECT_EQ(line.overtime, 1500.0) << "commas dropped";
    EXPECT_EQ(line.absenceDeduction, 25.0) << "Arabic-Indic digits read";
    EXPECT_EQ(line.notes, QStringLiteral(u"ملاحظة الشهر")) << "the notes stay";
    // Gross is 1000 + 200 + 1500 - 25 = 2,675. The absence lowers gross itself, and with no
    // advance net is the same figure. The cell is waited for because the screen refreshes after
    // the store has changed.
    ASSERT_TRUE(waitUntil(
        [&] { return cellText(s, 0, PayrollSheetModel::gross) == QStringLiteral(u"2,675.00 ج.س"); }));
    EXPECT_EQ(cellText(s, 0, PayrollSheetModel::net), QStringLiteral(u"2,675.00 ج.س"));
    EXPECT_EQ(labelText("payrollTotalGross"), QStringLiteral(u"الإجمالي: 2,675.00 ج.س"));

    // Tab goes from one typed amount to the next, over the fixed figures.
    s->sheet()->setCurrentIndex(s->sheet()->model()->index(0, PayrollSheetModel::advance));
    QApplication::processEvents();
    CommitNumberField* editor = openEditor(s->sheet());
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_Backtab);
    QApplication::processEvents();
    EXPECT_EQ(s->sheet()->currentIndex().column(), PayrollSheetModel::otherDeductions);
    // Asks for a fixed column directly, as a click there would. The current cell must end up
    // somewhere else, so no editor can open on basic pay or allowances.
    s->sheet()->setCurrentIndex(s->sheet()->model()->index(0, PayrollSheetModel::allowances));
    EXPECT_NE(s->sheet()->currentIndex().column(), PayrollSheetModel::allowances)
        << "no input in the fixed pay";

    // The same value again calls nothing; an emptied box stores 0.
    const int jobsBefore = int(stored(run.id).lines.size());
    // The box holds 1,500 already, so typing 1500 differs in form but not in value. Busy is
    // checked straight after Enter, without drain(), because a queued write would show at that
    // moment.
    typeCell(s, 0, PayrollSheetModel::overtime, QStringLiteral("1500"));
    EXPECT_FALSE(s->isBusy()) << "nothing to write";
    // Takes the absence from 25 back to 0 by leaving the box empty, so empty input counts as an
    // amount and not as an edit given up.
    typeCell(s, 0, PayrollSheetModel::absence, QString());
    drain();
    EXPECT_EQ(stored(run.id).lines.at(0).line.absenceDeduction, 0.0);
    EXPECT_EQ(jobsBefore, 1);
}

// The sheet stores each amount as its box is left, and a page going away
// (hidden as a navigation, a tab's close or a new language removes it) leaves
// it: an amount typed and not yet left is stored, not dropped, so leaving the
// sheet has nothing to ask about.
TEST_F(PayrollRunSheetTest, AnAmountTypedAndNotLeftIsStoredAsTheSheetGoes) {
    hire(QStringLiteral(u"علي"), at(2020, 1, 1), 1000, 200);
    const PayrollRun run = createRun(3, 2025);
    PayrollRunDetailScreen* s = open(run.id);
    QTableView* sheet = s->sheet();
    sheet->setFocus();
    sheet->setCurrentIndex(sheet->model()->index(0, PayrollSheetModel::overtime));
    QApplication::processEvents();
    CommitNumberField* field = openEditor(sheet);
    ASSERT_NE(field, nullptr);
    field->setFocus();
    // No Enter and no change of cell follows, so the 75 exists in the open editor alone when the
    // screen is hidden.
    field->insert(QStringLiteral("75"));
    // Hiding is the sole trigger for the write here. The screen object stays alive afterwards,
    // which lets the test go on asking it whether it is busy.
    s->hide();
    drain();
    ASSERT_TRUE(waitUntil([&] { return !s->isBusy(); }));
    EXPECT_EQ(stored(run.id).lines.at(0).line.overtime, 75.0);
}

// The sheet's fixed figures and its totals read in the one money form of the
// language, the label drawn to the right of its figure; every figure whole in
// its column, in both languages at 1440 and 420 pixels.
TEST_F(PayrollRunSheetTest, TheSheetAndItsTotalsReadInTheMoneyFormOfTheLanguage) {
    // The large salary makes wide figures: Omar's gross is 1,265,000 and his net 1,255,000 after
    // an instalment of 10,000. Short amounts would fit nearly any column and prove little about
    // cutting.
    const Employee omar = hire(QStringLiteral(u"عمر"), at(2022, 1, 15), 1250000, 15000);
    hire(QStringLiteral("Basma"), at(2023, 3, 1), 150000, 20000, QStringLiteral("bank"));
    {
        AllowDatabaseOnUiThread seeding;
        payroll().giveAdvance(omar, {.amount = 30000, .monthlyInstallment = 10000});
    }
    const PayrollRun run = createRun(3, 2025);
    // Bold is used for measuring where the currency falls in the cells, as glyph widths differ
    // between weights.
    QFont bold = AppFonts::font(TextStyle::bodyMedium);
    bold.setBold(true);
    // A new screen is opened for each look, so the columns are laid out afresh for that language
    // and width. The trace names the look in a failure message.
    for (const MoneyLook& look : moneyLooks()) {
        SCOPED_TRACE(look.suffix.toStdString());
        PayrollRunDetailScreen* s = open(run.id, look.locale, look.width);
        const QString& symbol = look.symbol;
        const QRegularExpression figure = endsInMoney(symbol);
        for (int row = 0; row < 2; ++row) {
            for (const int column : {PayrollSheetModel::basic, PayrollSheetModel::allowances,
                                     PayrollSheetModel::gross, PayrollSheetModel::net}) {
                const QString shown = s->sheet()->model()->index(row, column).data().toString();
                // The added ^ ties the match to the start, so the cell must hold the money figure
                // and nothing before it. The totals below use the pattern without it, because a
                // caption precedes their amount.
                EXPECT_TRUE(QRegularExpression(u'^' + figure.pattern()).match(plain(shown)).hasMatch())
                    << shown.toStdString();
                EXPECT_TRUE(currencyDrawnRightOfFigure(shown, symbol, bold, s->sheet()->layoutDirection()))
                    << shown.toStdString();
                // Compares the column with the width the delegate itself asks for, so text cut
                // with an ellipsis is caught even though the model's string is complete.
                EXPECT_GE(s->sheet()->horizontalHeader()->sectionSize(column),
                          PayrollSheetDelegate::wholeWidth(shown))
                    << "cut: " << shown.toStdString();
            }
        }
        for (const char* total : {"payrollTotalGross", "payrollTotalAdvances", "payrollTotalNet"}) {
            auto* label = find<QLabel>(total);
            ASSERT_NE(label, nullptr) << total;
            EXPECT_TRUE(figure.match(plain(label->text())).hasMatch()) << label->text().toStdString();
            EXPECT_TRUE(currencyDrawnRightOfFigure(label, symbol)) << total;
            EXPECT_GE(label->width(), label->sizeHint().width()) << total;
        }
        saveScreenshot(screen.get(), QStringLiteral("payroll_money_") + look.suffix);
    }
}

TEST_F(PayrollRunSheetTest, ADinarShopsCellsAndTheirEditorHoldTheFils) {
    {
        // The company must be stored under t1, the tenant the runs are created for, and before the
        // screen opens, as its currency decides the decimals. Tests here that insert no company
        // read amounts in ج.س with two decimals.
        AllowDatabaseOnUiThread seeding;
        Tenant company;
        company.id = QStringLiteral("t1");
        company.companyName = QStringLiteral("Shop");
        company.currency = QStringLiteral("KWD");
        company.createdAt = company.updatedAt = clock.now();
        database().tenants().insert(company);
    }
    hire(QStringLiteral(u"علي"), at(2020, 1, 1), 1000);
    const PayrollRun run = createRun(3, 2025);
    PayrollRunDetailScreen* s = open(run.id);
    ASSERT_TRUE(waitUntil([&] {
        return cellText(s, 0, PayrollSheetModel::net) == QStringLiteral(u"1,000.000 د.ك");
    }));
    typeCell(s, 0, PayrollSheetModel::overtime, QStringLiteral("12.5"));
    drain();
    // The store keeps the plain number 12.5; the third decimal belongs to the display. Both are
    // waited for separately, since the cell is refreshed after the write.
    ASSERT_TRUE(waitUntil([&] { return stored(run.id).lines.at(0).line.overtime == 12.5; }));
    ASSERT_TRUE(waitUntil([&] { return cellText(s, 0, PayrollSheetModel::overtime) == QStringLiteral("12.500"); }));

    // The editor opens on the figure as the box shows it, not 12.5.
    s->sheet()->setFocus();
    s->sheet()->setCurrentIndex(s->sheet()->model()->index(0, PayrollSheetModel::absence));
    // Going to absence and back closes any editor on overtime and opens a new one, which has to
    // fill itself from the stored 12.5.
    s->sheet()->setCurrentIndex(s->sheet()->model()->index(0, PayrollSheetModel::overtime));
    CommitNumberField* editor = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // Fetched again at each try, because an editor closing may be replaced by another. Keeping
        // the first pointer could leave the test looking at the wrong one.
        editor = openEditor(s->sheet());
        return editor && editor->text() == QStringLiteral("12.500");
    })) << (editor ? editor->text().toStdString() : "no editor");
    EXPECT_EQ(cellText(s, 0, PayrollSheetModel::absence), QString()) << "0 stays an empty box";
}

// Follows a refused write to its end: the minus sign can be typed, the refusal arrives after
// drain(), and the stored deduction is still the 0 it had before.
TEST_F(PayrollRunSheetTest, ANegativeAmountIsRefusedInRedAndTheLineKeepsItsValue) {
    hire(QStringLiteral("Ali"), at(2020, 1, 1), 1000);
    const PayrollRun run = createRun(3, 2025);
    PayrollRunDetailScreen* s = open(run.id);
    typeCell(s, 0, PayrollSheetModel::otherDeductions, QStringLiteral("-5"));
    drain();
    EXPECT_EQ(message(), QStringLiteral(u"المبالغ لا يمكن أن تكون سالبة"));
    EXPECT_EQ(SnackBar::current(s)->tone(), MessageTone::error);
    EXPECT_EQ(stored(run.id).lines.at(0).line.otherDeductions, 0.0);
}

TEST_F(PayrollRunSheetTest, ApprovalAndPaymentPostTheRunFromCashAndBank) {
    // Ahmad: 1000 + 200 in cash, hired 2024-03-01, an advance of 500 at 250 a
    // month. Basma: 2000 by bank, hired 2023-03-01. Gross 1220 + 2000 = 3220,
    // advances 250, net 2970; provision at 2025-03-31 624.341 + 2405.69.
    const Employee ahmad = hire(QStringLiteral(u"أحمد"), at(2024, 3, 1), 1000, 200);
    hire(QStringLiteral(u"بسمة"), at(2023, 3, 1), 2000, 0, QStringLiteral("bank"));
    {
        AllowDatabaseOnUiThread seeding;
        payroll().giveAdvance(ahmad, {.amount = 500, .monthlyInstallment = 250});
    }
    const PayrollRun run = createRun(3, 2025);
    PayrollRunDetailScreen* s = open(run.id);
    // Shows that row 0 is Ahmad, the one with an advance. The rest of the test relies on this
    // order, with Basma in row 1.
    EXPECT_EQ(cellText(s, 0, PayrollSheetModel::advance), QStringLiteral("250.00"));
    // The two edits bring Ahmad's gross to 1000 + 200 + 50 - 30 = 1,220, and 250 off for the
    // advance leaves 970. They are drained before approval so that the totals asked about include
    // them.
    typeCell(s, 0, PayrollSheetModel::overtime, QStringLiteral("50"));
    typeCell(s, 0, PayrollSheetModel::absence, QStringLiteral("30"));
    drain();
    EXPECT_FALSE(find<QWidget>("payrollTotalEos")->isVisible()) << "no provision total on a draft";

    click("payrollApproveButton");
    QDialog* confirm = dialogNamed("payrollApproveDialog");
    // Compares the beginning alone, up to the line break, because the question goes on with
    // further text.
    EXPECT_TRUE(plain(confirm->findChild<QLabel*>(QStringLiteral("dialogMessage"))->text())
                    .startsWith(QStringLiteral(u"الإجمالي: 3,220.00 ج.س · الصافي: 2,970.00 ج.س\n")));
    press(confirm, "confirmButton");
    drain();
    const PayrollRunView approved = stored(run.id);
    // An ASSERT, because the next check dereferences the approval transaction id, which a run
    // still in draft may not have.
    ASSERT_EQ(approved.run.status, QStringLiteral("approved"));
    // The two sides balance: 3220 + 3030.031 on one, 250 + 2970 + 3030.031 on the other, 6250.031
    // each. The provision is 624.341 + 2405.69, posted with its third decimal although the label
    // shows 3,030.03.
    EXPECT_EQ(linesOf(*approved.run.approvalTransactionId),
              (EntryLines{{QStringLiteral("5200"), 3220, 0},
                          {QStringLiteral("1250"), 0, 250},
                          {QStringLiteral("2200"), 0, 2970},
                          {QStringLiteral("5210"), 3030.031, 0},
                          {QStringLiteral("2600"), 0, 3030.031}}));
    ASSERT_TRUE(waitUntil([&] { return labelText("payrollStatusChip") == QStringLiteral(u"معتمد"); }));
    EXPECT_TRUE(find<QWidget>("payrollTotalEos")->isVisible());
    EXPECT_EQ(labelText("payrollTotalEos"), QStringLiteral(u"مخصص نهاية الخدمة: 3,030.03 ج.س"));
    EXPECT_EQ(cellText(s, 1, PayrollSheetModel::overtime), QStringLiteral("-"))
        << "zero amounts once approved";
    EXPECT_EQ(cellText(s, 1, PayrollSheetModel::allowances), QStringLiteral(u"0.00 ج.س"))
        << "the fixed pay keeps 0";
    // The flag is checked in the model because it governs whether the view may open an editor, so
    // an approved run refuses typing at its source.
    EXPECT_FALSE(s->sheet()->model()->flags(s->sheet()->model()->index(0, PayrollSheetModel::overtime)) &
                 Qt::ItemIsEditable);
    EXPECT_FALSE(find<QWidget>("payrollApproveButton")->isVisible());
    EXPECT_FALSE(find<QWidget>("payrollDeleteButton")->isVisible());

    // One question, its date on it; the date's own chooser changes the date only.
    click("payrollPayButton");
    confirm = dialogNamed("payrollPayDialog");
    EXPECT_TRUE(picker.dateRequests.empty()) << "no chooser before the question";
    EXPECT_TRUE(plain(confirm->findChild<QLabel*>(QStringLiteral("dialogMessage"))->text())
                    .startsWith(QStringLiteral(u"المبلغ: 2,970.00 ج.س\n")));
    auto* date = confirm->findChild<QPushButton*>(QStringLiteral("payrollPayDate"));
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->text(), formatDisplayDate(QDate(2025, 3, 1)));
    // The answer is queued before the button is pressed, as the chooser takes it at that moment.
    // With an empty queue it answers nothing, as the cancelling test uses.
    picker.dateAnswers.push_back(QDate(2025, 3, 31));
    press(confirm, "payrollPayDate");
    ASSERT_EQ(picker.dateRequests.size(), 1u);
    EXPECT_EQ(picker.dateRequests[0].first, QDate(2025, 3, 1)) << "from the run's first day";
    // The fixture's today is 2025-03-01: 60 days on is 30 April. That is also the run's first day,
    // so the range here starts on today.
    EXPECT_EQ(picker.dateRequests[0].last, QDate(2025, 4, 30)) << "to 60 days from today";
    EXPECT_EQ(picker.dateRequests[0].initial, QDate(2025, 3, 1));
    EXPECT_TRUE(confirm->isVisible());
    EXPECT_EQ(stored(run.id).run.status, QStringLiteral("approved")) << "a date chosen books nothing";
    EXPECT_EQ(date->text(), formatDisplayDate(QDate(2025, 3, 31)));
    press(confirm, "confirmButton");
    drain();
    const PayrollRunView paid = stored(run.id);
    ASSERT_EQ(paid.run.status, QStringLiteral("paid"));
    // The chosen day is stored as its midnight, not with the time at which the button was pressed.
    EXPECT_EQ(paid.run.paidAt, at(2025, 3, 31, 0, 0));
    // Clears the 2970 that approval put on 2200. It is split by how each employee is paid: Ahmad's
    // 970 in cash from 1100 and Basma's 2000 by bank from 1110.
    EXPECT_EQ(linesOf(*paid.run.paymentTransactionId), (EntryLines{{QStringLiteral("2200"), 2970, 0},
                                                                   {QStringLiteral("1100"), 0, 970},
                                                                   {QStringLiteral("1110"), 0, 2000}}));
    ASSERT_TRUE(waitUntil([&] { return labelText("payrollStatusChip") == QStringLiteral(u"مصروف"); }));
    EXPECT_FALSE(find<QWidget>("payrollPayButton")->isVisible()) << "nothing more to do";
}

TEST_F(PayrollRunSheetTest, CancellingAChooserOrAConfirmationChangesNothing) {
    hire(QStringLiteral("Ali"), at(2020, 1, 1), 1000);
    const PayrollRun run = createRun(3, 2025);
    PayrollRunDetailScreen* s = open(run.id);
    click("payrollApproveButton");
    press(dialogNamed("payrollApproveDialog"), "cancelButton");
    click("payrollDeleteButton");
    QDialog* confirm = dialogNamed("payrollDeleteDialog");
    // Escape has to count as a refusal, just like the cancel button used on the approval question
    // above.
    QTest::keyClick(confirm, Qt::Key_Escape);
    settle();
    drain();
    EXPECT_EQ(stored(run.id).run.status, QStringLiteral("draft"));
    EXPECT_EQ(closed, 0);
    EXPECT_FALSE(s->isBusy());

    {
        // Approves behind the open screen's back. The pay button appearing afterwards shows that
        // the screen follows the stored status without being opened again.
        AllowDatabaseOnUiThread approving;
        payroll().approveRun(run.id);
    }
    ASSERT_TRUE(waitUntil([&] { return find<QWidget>("payrollPayButton")->isVisible(); }));
    click("payrollPayButton");
    QDialog* pay = dialogNamed("payrollPayDialog");
    press(pay, "payrollPayDate"); // the chooser answers nothing: the question stays
    EXPECT_TRUE(pay->isVisible());
    // QDialog gives Enter to its default button unless another auto-default button has the focus,
    // so Enter by habit does not pay the run.
    EXPECT_TRUE(pay->findChild<QPushButton*>(QStringLiteral("cancelButton"))->isDefault());
    press(pay, "cancelButton");
    drain();
    EXPECT_FALSE(dialogShown("payrollPayDialog"));
    EXPECT_EQ(stored(run.id).run.status, QStringLiteral("approved"));
}

TEST_F(PayrollRunSheetTest, ApprovalRefusalsAreShownAndTheRunStaysADraft) {
    hire(QStringLiteral("Amal"), at(2020, 1, 1), 1000);
    const PayrollRun run = createRun(3, 2025);
    PayrollRunDetailScreen* s = open(run.id);
    // One hundredth more than the pay of 1000, the smallest excess in two decimals, giving -0.01.
    // The cell accepts it, so the limit is enforced at approval and not while typing.
    typeCell(s, 0, PayrollSheetModel::absence, QStringLiteral("1000.01"));
    drain();
    click("payrollApproveButton");
    press(dialogNamed("payrollApproveDialog"), "confirmButton");
    drain();
    EXPECT_EQ(message(), QStringLiteral(u"الخصومات أكبر من الاستحقاقات للموظف Amal"));
    EXPECT_EQ(stored(run.id).run.status, QStringLiteral("draft"));
    EXPECT_TRUE(find<QWidget>("payrollApproveButton")->isEnabled()) << "busy ends with the failure";
}

TEST_F(PayrollRunSheetTest, DeletingADraftClosesTheSheetARefusedDeletionKeepsItOpen) {
    hire(QStringLiteral("Ali"), at(2020, 1, 1), 1000);
    const PayrollRun refused = createRun(3, 2025);
    open(refused.id);
    click("payrollDeleteButton");
    QDialog* confirm = dialogNamed("payrollDeleteDialog");
    {
        // Approved elsewhere while the question is open.
        AllowDatabaseOnUiThread elsewhere;
        // The dialog was opened on a draft, so the status has to be tested again when the deletion
        // is carried out. Trusting the buttons' earlier state would remove an approved run.
        payroll().approveRun(refused.id);
    }
    press(confirm, "confirmButton");
    drain();
    EXPECT_EQ(message(), QStringLiteral(u"مسير الرواتب معتمد ولا يمكن تعديله"));
    EXPECT_EQ(closed, 0) << "the sheet stays with its refusal";

    // A second run in another month, since the first is approved and stays. The closed counter is
    // still 0 here, so the 1 below comes from this deletion.
    const PayrollRun draft = createRun(4, 2025);
    open(draft.id);
    click("payrollDeleteButton");
    press(dialogNamed("payrollDeleteDialog"), "confirmButton");
    drain();
    EXPECT_EQ(closed, 1);
    AllowDatabaseOnUiThread reading;
    // Asks the service directly, because stored() would dereference an empty result.
    EXPECT_FALSE(payroll().getRun(draft.id).has_value());
}

// Today is 2025-03-01 and the run is for June, so today lies before the first day allowed. The
// initial date has to move up to 1 June to stay inside the range.
TEST_F(PayrollRunSheetTest, APaymentDateOfARunStillToComeOpensOnItsFirstDay) {
    hire(QStringLiteral("Ali"), at(2020, 1, 1), 1000);
    const PayrollRun june = createRun(6, 2025);
    {
        AllowDatabaseOnUiThread approving;
        payroll().approveRun(june.id);
    }
    open(june.id);
    click("payrollPayButton");
    press(dialogNamed("payrollPayDialog"), "payrollPayDate");
    ASSERT_EQ(picker.dateRequests.size(), 1u);
    EXPECT_EQ(picker.dateRequests[0].first, QDate(2025, 6, 1));
    EXPECT_EQ(picker.dateRequests[0].initial, QDate(2025, 6, 1)) << "the nearest day offered, not today";
}

TEST_F(PayrollRunSheetTest, ARunWithoutLinesStillExportsAZeroTotalsRow) {
    // No employee is hired, so the run is created with no lines at all. Approval and payslips are
    // then disabled while the export still works.
    const PayrollRun run = createRun(3, 2025);
    PayrollRunDetailScreen* s = open(run.id);
    EXPECT_TRUE(find<QWidget>("payrollNoLinesText")->isVisible());
    EXPECT_EQ(labelText("payrollNoLinesText"), QStringLiteral(u"لا يوجد موظفون نشطون في هذا الشهر"));
    EXPECT_FALSE(find<QWidget>("payrollPayslipsButton")->isEnabled());
    EXPECT_FALSE(find<QWidget>("payrollApproveButton")->isEnabled());
    EXPECT_EQ(s->sheet()->model()->rowCount(), 0);

    click("payrollExportButton");
    ASSERT_TRUE(waitUntil([&] { return !pdfPlatform.shareCalls.empty(); }));
    EXPECT_EQ(QFileInfo(pdfPlatform.shareCalls[0].path).fileName(),
              QStringLiteral("payroll_PAY-2025-03.xlsx"));
    EXPECT_TRUE(pdfPlatform.shareCalls[0].path.startsWith(home.dir.path())) << "inside the test's home";
    QFile file(pdfPlatform.shareCalls[0].path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is parsed back instead of checking a call, so the test covers the bytes that were
    // really delivered.
    const auto sheets = readXlsxWorksheets(file.readAll());
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].cell(QStringLiteral("A1")), QStringLiteral(u"كشف الرواتب PAY-2025-03 — مارس 2025"));
    EXPECT_EQ(sheets[0].cell(QStringLiteral("B4")), QStringLiteral(u"الإجمالي"));
    // Lines start at row 4 and the totals come right after the last one. Without lines the totals
    // take row 4 themselves, and hold a written 0 where an empty cell would read as missing.
    for (const char* ref : {"C4", "I4", "J4", "K4"})
        EXPECT_EQ(sheets[0].cell(QString::fromLatin1(ref)), QStringLiteral("0")) << ref;
}

// The export says where the workbook went, and offers its folder only where
// the system can open one.
TEST_F(PayrollRunSheetTest, TheExportSaysWhereTheWorkbookWent) {
    const PayrollRun run = createRun(3, 2025);
    for (const bool folders : {true, false}) {
        pdfPlatform.foldersOpen = folders;
        // The calls of the round before are dropped, otherwise the wait below would end at once on
        // the old export and compare with its path.
        pdfPlatform.shareCalls.clear();
        open(run.id);
        click("payrollExportButton");
        ASSERT_TRUE(waitUntil([&] { return !pdfPlatform.shareCalls.empty(); }));
        SnackBar* bar = nullptr;
        // Assigns and tests in one step: `bar` is kept for the checks that follow. The message is
        // looked up on the current screen, which open() has just replaced.
        ASSERT_TRUE(waitUntil([&] { return (bar = SnackBar::current(screen.get())) != nullptr; })) << folders;
        const QString path = QDir::toNativeSeparators(pdfPlatform.shareCalls[0].path);
        EXPECT_TRUE(bar->text().contains(path)) << bar->text().toStdString();
        EXPECT_EQ(bar->actionButton() != nullptr, folders);
    }
}

TEST_F(PayrollRunSheetTest, TheWorkbookHoldsEveryLineWithItsAmounts) {
    hire(QStringLiteral(u"أحمد"), at(2020, 1, 1), 1000, 200);
    hire(QStringLiteral(u"بسمة"), at(2020, 1, 1), 2000, 0, QStringLiteral("bank"));
    const PayrollRun run = createRun(3, 2025);
    {
        AllowDatabaseOnUiThread seeding;
        payroll().updateLine(stored(run.id).lines.at(0).line.id, {.overtime = 50, .absenceDeduction = 30});
    }
    open(run.id);
    click("payrollExportButton");
    ASSERT_TRUE(waitUntil([&] { return !pdfPlatform.shareCalls.empty(); }));
    QFile file(pdfPlatform.shareCalls[0].path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto sheet = readXlsxWorksheets(file.readAll()).at(0);
    // Amounts are bare numbers without separators or currency, so they remain usable in sums. Row
    // 4 gives 1000 + 200 + 50 - 30 = 1220; row 6 adds both lines, 1000 + 2000 = 3000 basic and
    // 1220 + 2000 = 3220 gross.
    const std::pair<const char*, const char16_t*> cells[] = {
        {"A4", u"EMP-0001"}, {"B4", u"أحمد"}, {"C4", u"1000"}, {"E4", u"50"},   {"G4", u"30"},
        {"J4", u"1220"},     {"K4", u"1220"}, {"L4", u"نقداً"}, {"B5", u"بسمة"}, {"L5", u"بنك"},
        {"B6", u"الإجمالي"}, {"C6", u"3000"}, {"J6", u"3220"}, {"K6", u"3220"}};
    for (const auto& [ref, expected] : cells)
        EXPECT_EQ(sheet.cell(QString::fromLatin1(ref)), QString::fromUtf16(expected)) << ref;
}

TEST_F(PayrollRunSheetTest, PayslipsOneA5PagePerLineWithTheirDeductionRows) {
    const Employee ahmad = hire(QStringLiteral(u"أحمد"), at(2024, 3, 1), 1000, 200, QStringLiteral("cash"),
                                {.jobTitle = QStringLiteral(u"محاسب")});
    hire(QStringLiteral(u"بسمة"), at(2023, 3, 1), 2000, 0, QStringLiteral("bank"));
    {
        AllowDatabaseOnUiThread seeding;
        payroll().giveAdvance(ahmad, {.amount = 500, .monthlyInstallment = 250});
        Tenant company;
        company.id = QStringLiteral("t1");
        company.companyName = QStringLiteral("Shop");
        company.companyNameAr = QStringLiteral(u"صيدلية النور");
        company.currency = QStringLiteral("KWD");
        company.createdAt = company.updatedAt = clock.now();
        database().tenants().insert(company);
    }
    const PayrollRun run = createRun(3, 2025);
    PayrollRunDetailScreen* s = open(run.id);
    // Ahmad's net is 1000 + 200 - 250 = 950. Waiting for three decimals also ensures that the
    // company has been loaded before the payslips are asked for.
    ASSERT_TRUE(waitUntil([&] {
        return cellText(s, 0, PayrollSheetModel::net) == QStringLiteral(u"950.000 د.ك");
    })) << "the company's currency decides the decimals";
    click("payrollPayslipsButton");
    PdfActionsSheet* sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // The actions sheet is a window of its own and not a child of the screen, so it is
        // searched for among the application's top-level widgets.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* t = qobject_cast<PdfActionsSheet*>(w); t && t->isVisible())
                sheet = t;
        return sheet != nullptr;
    }));
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->objectName() == u"payslipsProgress" && w->isVisible()) << "the progress card closed";
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("savePdfButton")), Qt::LeftButton);
    const QString path =
        QDir(*pdfPlatform.downloads).filePath(QStringLiteral("TAMVORIA PDFs/payslips_PAY-2025-03.pdf"));
    // Saving ends some time after the click, so the file is waited for before it is opened.
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(path); }));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const PdfReadBack pdf(file.readAll());
    ASSERT_EQ(pdf.pageCount(), 2);
    // A5 is 148 by 210 mm, which in PDF points of 1/72 inch rounds to 420 by 595.
    EXPECT_EQ(pdf.pageSize(1), QSizeF(420, 595)) << "A5";
    for (const QString& expected :
         {QStringLiteral(u"أحمد"), QStringLiteral(u"محاسب"), QStringLiteral(u"مارس 2025"),
          QStringLiteral(u"خصم سلفة"), QStringLiteral("950.000 KWD")})
        EXPECT_TRUE(pdf.hasText(expected, 1)) << expected.toStdString();
    // The two pages check each other: Ahmad's has the advance row and no "no deductions" text,
    // Basma's has the reverse. A page built from the other's line would fail on both. The PDF
    // writes KWD where the sheet shows د.ك.
    EXPECT_FALSE(pdf.hasText(QStringLiteral(u"لا توجد خصومات"), 1));
    for (const QString& expected : {QStringLiteral(u"بسمة"), QStringLiteral(u"تحويل بنكي"),
                                    QStringLiteral(u"لا توجد خصومات"), QStringLiteral("2,000.000 KWD")})
        EXPECT_TRUE(pdf.hasText(expected, 2)) << expected.toStdString();
    EXPECT_FALSE(pdf.hasText(QStringLiteral(u"خصم سلفة"), 2));
    EXPECT_TRUE(pdf.hasText(QStringLiteral(u"صيدلية النور"), 2)) << "the company's Arabic name";
}

} // namespace payroll_run_sheet_tests
} // namespace tamvoria::test
