// The floating message with an action and a duration, the bottom sheet's
// menu, the chip group, and the date picker seam with its calendar dialogs
// and recording fake.
#include "check_mark_ink.h"
#include "core/theme/app_theme.h"
#include "core/theme/enter_on_button.h"
#include "core/widgets/adaptive_layout.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/bottom_sheet.h"
#include "presentation/widgets/common/chip_group.h"
#include "presentation/widgets/common/date_picker_dialog.h"
#include "presentation/widgets/common/dialog_backdrop.h"
#include "presentation/widgets/common/fit_label.h"
#include "presentation/widgets/snack_bar.h"
#include "provider_test_support.h"
#include "providers/platform_providers.h"
#include "recording_date_picker.h"
#include "screenshot_support.h"
#include "scanner_keys.h"

#include <gtest/gtest-spi.h>

#include <QDialog>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamvoria::test {
namespace {

// A shown top-level window to put things on, laid out in the given language.
struct Host {
    // Theme, layout direction and default locale belong to the whole process, so they are set
    // before the window is shown and before a test puts widgets on it. A Host made later in the
    // same test changes them for widgets that already exist, too.
    explicit Host(bool arabic, int width = 800, bool dark = false) {
        AppTheme::apply(dark ? AppTheme::dark(AppTheme::defaultAccent())
                             : AppTheme::light(AppTheme::defaultAccent()));
        QApplication::setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
        QLocale::setDefault(arabic ? QLocale(QLocale::Arabic) : QLocale(QLocale::English));
        window.resize(width, 600);
        window.show();
    }
    // Puts the process-wide direction, locale and style sheet back for the next test. This body
    // runs before the `window` member and the children on it are destroyed.
    ~Host() {
        QApplication::setLayoutDirection(Qt::LeftToRight);
        QLocale::setDefault(QLocale::c());
        qApp->setStyleSheet(QString());
    }
    QWidget window;
};

void shootWidget(QWidget* w, const QString& scene) {
    QApplication::processEvents(); // pending layouts
    saveScreenshot(w, scene);
}

// ---- floating message ----------------------------------------------------------

TEST(SnackBarTest, TheActionRunsOnceAndClosesTheMessage) {
    Host host(true);
    int runs = 0;
    // A duration of 0 means the message does not close by itself, so only the action can be what
    // closes it here.
    SnackBar* bar =
        SnackBar::show(&host.window, {QStringLiteral("تم حفظ الملف في /tmp"), MessageTone::success, 0,
                                      ScreenMessageAction{QStringLiteral("فتح"), [&] { ++runs; }}});
    // The guard turns null when the bar is deleted, which the raw pointer could not tell.
    QPointer<SnackBar> guard(bar);
    ASSERT_NE(bar->actionButton(), nullptr);
    EXPECT_EQ(bar->actionButton()->text(), QStringLiteral("فتح"));
    EXPECT_EQ(bar->actionButton()->objectName(), QStringLiteral("snackBarAction"));
    shootWidget(&host.window, QStringLiteral("snack_bar_action_ar"));
    QTest::mouseClick(bar->actionButton(), Qt::LeftButton);
    // The bar is closed but its deletion is still pending, so the button can be pressed a second
    // time; the action must not run again.
    bar->actionButton()->click();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(SnackBar::current(&host.window), nullptr);
    // Objects given to deleteLater() are not deleted by a plain function running on, so the test
    // delivers the pending deletions itself before it looks at the guard.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

TEST(SnackBarTest, EachDurationClosesTheMessageAfterItAndNoneKeepsItWithAClose) {
    Host host(false);
    // The bars are not closed between rounds: each show() replaces the message before it, and the
    // timer's interval is read instead of waiting the seconds out.
    for (const int ms : {2000, 4000, 6000, 8000, 12000}) {
        SnackBar* bar = SnackBar::show(&host.window, {QStringLiteral("Saved"), MessageTone::info, ms});
        EXPECT_EQ(bar->durationMs(), ms);
        auto* timer = bar->findChild<QTimer*>();
        ASSERT_NE(timer, nullptr);
        EXPECT_TRUE(timer->isActive());
        EXPECT_EQ(timer->interval(), ms);
        // A message that closes by itself has no close button.
        EXPECT_EQ(bar->findChild<QToolButton*>(QStringLiteral("snackBarClose")), nullptr);
    }
    // A message that closes deletes itself.
    QPointer<SnackBar> brief = SnackBar::show(&host.window, {QStringLiteral("Brief"), MessageTone::info, 20});
    // Either state counts as closed, since the bar may be hidden with its deletion still pending
    // or may be gone already.
    EXPECT_TRUE(waitUntil([&] { return !brief || !brief->isVisible(); }, 2000));

    SnackBar* stays = SnackBar::show(&host.window, {QStringLiteral("File saved in /home/shop/Documents"),
                                                    MessageTone::success, 0,
                                                    ScreenMessageAction{QStringLiteral("Open"), [] {}}});
    shootWidget(&host.window, QStringLiteral("snack_bar_stays_en"));
    // The timer object exists here as well but was not started, because the duration is 0.
    EXPECT_FALSE(stays->findChild<QTimer*>()->isActive());
    auto* close = stays->findChild<QToolButton*>(QStringLiteral("snackBarClose"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->toolTip(), QStringLiteral("Close"));
    close->click();
    EXPECT_EQ(SnackBar::current(&host.window), nullptr);
}

// The same text is shown twice on a 420 pixel window: first without a line limit, where it must be
// whole, then limited to two lines, where the label is cut but the bar still reports the full
// text.
TEST(SnackBarTest, LongTextsWrapWholeOrToTheirLineLimitWithAnEllipsis) {
    Host host(true, 420);
    QString text;
    for (int i = 0; i < 12; ++i)
        text += QStringLiteral("لا يمكن إضافة الصنف لأن الكمية المتاحة أقل من المطلوب ");
    SnackBar* whole = SnackBar::show(&host.window, {text, MessageTone::warning, 4000});
    auto* label = whole->findChild<QLabel*>(QStringLiteral("snackBarText"));
    const int line = label->fontMetrics().lineSpacing();
    EXPECT_EQ(label->text(), text);
    // Twelve repeats of the sentence cannot fit in four lines at this width, so a smaller height
    // would mean that the label did not wrap.
    EXPECT_GT(label->height(), 4 * line) << "wrapped to many lines";
    EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "nothing cut off";
    EXPECT_LE(whole->geometry().bottom(), host.window.height());
    shootWidget(&host.window, QStringLiteral("snack_bar_long_ar"));

    // The last value is the line limit and the empty optional before it stands for no action.
    SnackBar* cut = SnackBar::show(&host.window, {text, MessageTone::warning, 4000, std::nullopt, 2});
    label = cut->findChild<QLabel*>(QStringLiteral("snackBarText"));
    EXPECT_EQ(cut->text(), text) << "the message keeps its whole text";
    EXPECT_TRUE(label->text().endsWith(QChar(0x2026)));
    // Two pixels of slack are allowed over the height of two lines.
    EXPECT_LE(label->heightForWidth(label->width()), 2 * line + 2);
    // Guards against cutting far too early. The text is twelve repeats of one sentence, so an
    // eighth is one and a half of them, and an ellipsis after a few words would fail.
    EXPECT_GT(label->text().size(), text.size() / 8) << "as much as two lines hold";
    shootWidget(&host.window, QStringLiteral("snack_bar_two_lines_ar"));
    EXPECT_EQ(SnackBar::current(&host.window), cut) << "the new message replaced the first";
    SnackBar* fits = SnackBar::show(&host.window, {QStringLiteral("تم الحفظ"), MessageTone::success, 4000,
                                                   ScreenMessageAction{QStringLiteral("تراجع"), [] {}}, 2});
    // A text that fits keeps its exact wording under the same limit: no ellipsis is added, even
    // with an action button taking part of the row.
    EXPECT_EQ(fits->findChild<QLabel*>(QStringLiteral("snackBarText"))->text(), QStringLiteral("تم الحفظ"));
}

// The message's words stay selectable, and a "✓" in them is drawn as the
// check every other label draws.
TEST(SnackBarTest, ACheckMarkInTheMessageIsDrawnAsACheck) {
    for (const bool arabic : {true, false}) {
        Host host(arabic);
        const QString text = QString::fromUtf8(arabic ? "بدأت الوردية ✓" : "Shift started ✓");
        SnackBar* bar = SnackBar::show(&host.window, {text, MessageTone::success, 0});
        auto* label = bar->findChild<QLabel*>(QStringLiteral("snackBarText"));
        ASSERT_NE(label, nullptr);
        // The label must allow selecting with the mouse as well as draw the mark, so neither
        // property may be gained at the cost of the other.
        EXPECT_TRUE(label->textInteractionFlags() & Qt::TextSelectableByMouse);
        expectDrawnAsCheck(*label, text, QSize(600, 160));
        // The bar has no closing timer, so it is closed by hand before this round's host goes.
        bar->close();
    }
}

// ---- bottom sheet ---------------------------------------------------------------

// A menu sheet is not a Qt popup: a deactivation of the application (a waiting
// spinner closing can cause one) or a press in a dialog the menu opened
// leaves it open. A press outside it closes it and goes no further, also when
// it was opened with open(), and Escape still closes it.
TEST(BottomSheetTest, AMenuOutlivesADeactivationAndItsOwnDialogAndClosesOnAPressOutside) {
    Host host(true);
    auto* behind = new QPushButton(QStringLiteral("behind"), &host.window);
    behind->show();
    int pressesBehind = 0;
    QObject::connect(behind, &QPushButton::pressed, [&] { ++pressesBehind; });
    // The sheet deletes itself after closing, and the guard turning null is how the checks below
    // see that.
    QPointer<BottomSheet> sheet = new BottomSheet(&host.window, QStringLiteral("قائمة"));
    sheet->body()->addWidget(new QPushButton(QStringLiteral("خيار"), sheet));
    sheet->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));

    // Sent to the application object by hand, so the case does not depend on a window system that
    // really takes the activation away.
    QEvent deactivate(QEvent::ApplicationDeactivate);
    QApplication::sendEvent(qApp, &deactivate);
    QApplication::processEvents();
    ASSERT_TRUE(sheet && sheet->isVisible()) << "closed by a deactivation";

    // The dialog is a child of the sheet but a window of its own. A press in it lies outside the
    // sheet's rectangle, so the sheet must tell by ownership, not by position, that it is not a
    // press outside.
    auto* own = new QDialog(sheet);
    own->setWindowModality(Qt::WindowModal);
    auto* inside = new QPushButton(QStringLiteral("ok"), own);
    own->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(own));
    QTest::mouseClick(inside, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(sheet && sheet->isVisible()) << "closed by a press in its own dialog";
    own->close();

    // Press and release are sent one by one: the press closes the sheet, and the release that
    // follows must not reach the button as part of a click either.
    QTest::mousePress(behind, Qt::LeftButton);
    QTest::mouseRelease(behind, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(sheet) << "a press outside closes it";
    EXPECT_EQ(pressesBehind, 0) << "the closing press is not passed on";
    // With the sheet gone the same button works again, so nothing is left behind that still
    // swallows presses.
    QTest::mouseClick(behind, Qt::LeftButton);
    EXPECT_EQ(pressesBehind, 1) << "once closed it watches nothing";

    // This one is opened with show() and has no title; Escape must close it just the same.
    QPointer<BottomSheet> second = new BottomSheet(&host.window);
    second->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(second));
    QTest::keyClick(second, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(second);
}

// A dialog destroyed while open still sends its hide event on the way out,
// when it is no longer a QDialog: the backdrop must hide and go without
// treating it as one (the sanitizer's build reports a downcast otherwise).
TEST(DialogBackdropTest, ShowsWithItsDialogAndGoesWhenTheOpenDialogIsDestroyed) {
    Host host(true);
    // Both ways out share one host: the dialog is closed and then deleted, or deleted while it is
    // still showing.
    for (const bool closedFirst : {true, false}) {
        SCOPED_TRACE(closedFirst ? "closed, then destroyed" : "destroyed while open");
        auto* dialog = new QDialog(&host.window);
        // The backdrop exists from the moment it is attached, but stays hidden until the dialog
        // shows.
        QPointer<QWidget> backdrop = attachDialogBackdrop(dialog);
        ASSERT_TRUE(backdrop);
        EXPECT_FALSE(backdrop->isVisible());
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        EXPECT_TRUE(backdrop->isVisible());
        EXPECT_EQ(backdrop->geometry(), host.window.rect());
        // The backdrop has to follow a resize of the window behind, not just take its size once
        // when it appears.
        host.window.resize(700, 500);
        QApplication::processEvents();
        EXPECT_EQ(backdrop->geometry(), host.window.rect());
        if (closedFirst) {
            dialog->close();
            EXPECT_FALSE(backdrop->isVisible());
        }
        delete dialog;
        // Straight after the delete the backdrop may be gone or merely hidden. What it may not do
        // is stay on the window, dimming it.
        EXPECT_TRUE(!backdrop || !backdrop->isVisible());
        // Once the pending deletions have run, the backdrop must be gone for good and not only
        // hidden.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(backdrop);
        // The next round starts from the first size again, because the host is shared between the
        // rounds.
        host.window.resize(800, 600);
    }
}

// How a sheet or a dialog is asked to close, and whether a write holds it.
struct CloseCase {
    const char* name;
    // A sheet takes this through setHeldOpen(held), a dialog through the opposite
    // setDismissible(!held). In both tests it is also the expected outcome: a held one is still
    // there after the attempt to close it.
    bool held;
    bool escape; // else a press on the window behind
};
// The two ways of closing, each with and without a write in progress. The sheet's and the dialog's
// tests both run these four cases.
constexpr CloseCase kCloseCases[] = {
    {"press outside", false, false},
    {"escape", false, true},
    {"press outside while writing", true, false},
    {"escape while writing", true, true},
};

// A button on the window behind that counts the presses reaching it.
QPushButton* buttonBehind(Host& host, int& presses) {
    // The counter is captured by reference, so it has to outlive the presses it counts. It counts
    // `pressed` and not `clicked`, so a press that gets through is noticed even without its
    // release.
    auto* behind = new QPushButton(QStringLiteral("behind"), &host.window);
    // The button covers the window's top corner from (0, 0) to 200 by 40, so a press at (100, 20)
    // lands in its middle.
    behind->setGeometry(0, 0, 200, 40);
    behind->show();
    QObject::connect(behind, &QPushButton::pressed, [&presses] { ++presses; });
    return behind;
}

// A working sheet over a window: a press on the dimmed window closes it
// without reaching what is behind, as Escape does, unless a write holds it
// open; then it stays, and still nothing behind is reached. It survives a
// brief deactivation of the application, as the menu does.
TEST(BottomSheetTest, AWorkingSheetClosesOnEscapeOrAPressOutsideUnlessAWriteHoldsIt) {
    // A new host, button and sheet for each case, so a sheet that one case leaves open cannot
    // affect the next.
    for (const CloseCase& k : kCloseCases) {
        Host host(true, 420);
        int pressesBehind = 0;
        QPushButton* behind = buttonBehind(host, pressesBehind);
        QPointer<BottomSheet> sheet = new BottomSheet(&host.window, QStringLiteral("workSheet"), {});
        auto* field = new QLineEdit(sheet);
        sheet->body()->addWidget(field);
        sheet->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet)) << k.name;
        field->setFocus();

        QEvent deactivate(QEvent::ApplicationDeactivate);
        QApplication::sendEvent(qApp, &deactivate);
        QApplication::processEvents();
        // The deactivation comes before the hold is set, so the sheet survives it by its own rules
        // and not because a write holds it.
        ASSERT_TRUE(sheet && sheet->isVisible()) << k.name << ": closed by a deactivation";

        // The hold is set on a sheet already showing, as when a write starts after the user has
        // opened it.
        sheet->setHeldOpen(k.held);
        if (k.escape) {
            // The key goes to the field and not to the sheet, so Escape must still work while
            // someone is typing.
            QTest::keyClick(field, Qt::Key_Escape);
        } else {
            QTest::mousePress(behind, Qt::LeftButton);
            QTest::mouseRelease(behind, Qt::LeftButton);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        // The sheet survives exactly when it is held; in the other two cases the guard is null by
        // now.
        EXPECT_EQ(bool(sheet), k.held) << k.name;
        // Checked in the held cases too: a refused press is swallowed, not handed on.
        EXPECT_EQ(pressesBehind, 0) << k.name << ": the press reached the window behind";
        if (sheet) {
            // The hold is lifted first, so that reject() can close the sheet before this round's
            // host is destroyed.
            sheet->setHeldOpen(false);
            sheet->reject();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

// In a split view a sheet rises from the foot of the pane it was opened from,
// no wider than that pane; from anywhere else, from the window's foot.
TEST(BottomSheetTest, ASheetOpenedFromAPaneStandsOverThatPane) {
    // The row is split 1 to 2, so the 1300 pixels give the first side about 433 and the second
    // about 867. Each side has a button, and the menu and the working sheet are both opened from
    // both of them.
    Host host(true, 1300);
    auto* row = new QHBoxLayout(&host.window);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    QWidget* sides[2] = {new QWidget(&host.window), new QWidget(&host.window)};
    for (QWidget* side : sides) {
        new QVBoxLayout(side);
        side->layout()->addWidget(new QPushButton(QStringLiteral("افتح"), side));
        row->addWidget(side, side == sides[0] ? 1 : 2); // the pane narrower than a sheet
    }
    // Marks the first side as a pane that is laid out for its own width. The second stays
    // unmarked, so a sheet opened from there belongs to the whole window.
    setLaysOutForOwnWidth(sides[0], true);
    host.window.resize(1300, 700);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.window));
    QApplication::processEvents();
    // A sheet is a window of its own with its geometry in screen coordinates, so the pane's
    // rectangle is brought into the same system before comparing.
    const auto globalRect = [](const QWidget* w) { return QRect(w->mapToGlobal(QPoint()), w->size()); };
    for (const bool working : {false, true}) {
        for (QWidget* side : sides) {
            SCOPED_TRACE(std::string(working ? "working sheet" : "menu") +
                         (side == sides[0] ? " in a pane" : ""));
            // The sheet is given the button and not the pane, so it has to find the marked pane
            // among the button's ancestors.
            QWidget* from = side->findChild<QPushButton*>();
            QPointer<BottomSheet> sheet = working ? new BottomSheet(from, QStringLiteral("workSheet"), {})
                                                  : new BottomSheet(from, QStringLiteral("قائمة"));
            sheet->body()->addWidget(new QLabel(QStringLiteral("بند"), sheet));
            sheet->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
            QApplication::processEvents();
            // The rectangle the sheet should stand on: the pane for the first side, the whole
            // window for the second.
            const QRect stand = globalRect(side == sides[0] ? side : &host.window);
            const QRect placed = sheet->geometry();
            // The pane's width limits the sheet in a narrow pane and kMaxWidth in a wide window,
            // whichever is smaller.
            EXPECT_EQ(placed.width(), std::min(stand.width(), BottomSheet::kMaxWidth));
            // One pixel of difference is allowed, since the centres of an odd and an even width
            // cannot agree exactly.
            EXPECT_NEAR(placed.center().x(), stand.center().x(), 1);
            EXPECT_EQ(placed.bottom(), stand.bottom());
            sheet->reject();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

// A centred dialog of the application's one base closes on a press outside it,
// as a sheet does, unless a write holds it; the press goes to the window
// system's window, as a user's does (a modal dialog's window never gets it).
TEST(AppDialogTest, APressOutsideClosesItUnlessAWriteHoldsIt) {
    for (const CloseCase& k : kCloseCases) {
        Host host(true, 800);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.window));
        int pressesBehind = 0;
        buttonBehind(host, pressesBehind);
        QPointer<AppDialog> dialog =
            new AppDialog(&host.window, QStringLiteral("askDialog"), QStringLiteral("حذف"), QStringLiteral("متأكد؟"));
        dialog->addButton(QStringLiteral("إلغاء"), QDialog::Rejected, QStringLiteral("cancelButton"));
        // dialogAnswer() also shows the dialog, which is why no show() comes before the wait for
        // its window.
        QFuture<int> answer = dialogAnswer(dialog);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog)) << k.name;
        // Set after the dialog is showing, as when a write begins while it is open.
        dialog->setDismissible(!k.held);
        if (k.escape) {
            QTest::keyClick(dialog, Qt::Key_Escape);
        } else {
            // The point lies in the middle of the button behind, which covers 200 by 40 pixels
            // from the corner. A press let through would therefore be counted.
            QTest::mouseClick(host.window.windowHandle(), Qt::LeftButton, {}, QPoint(100, 20));
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        EXPECT_EQ(bool(dialog), k.held) << k.name;
        // The future must be tied to the closing: still pending while the dialog is held, finished
        // once it has closed.
        EXPECT_EQ(answer.isFinished(), !k.held) << k.name;
        // The result is read only when there is one, because a future can finish without a result
        // and reading it then is not allowed.
        if (!k.held && answer.isFinished() && answer.resultCount() > 0)
            EXPECT_EQ(answer.result(), int(QDialog::Rejected)) << k.name;
        EXPECT_EQ(pressesBehind, 0) << k.name << ": the press reached the window behind";
        if (dialog) {
            // A held dialog is made dismissible again and closed, so that it does not outlive its
            // case.
            dialog->setDismissible(true);
            dialog->reject();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

// The two buttons answer 0 and 1, so the result tells which of them Enter pressed. With the focus
// in the field neither is focused, and the default one's 1 is expected.
TEST(AppDialogTest, EnterPressesTheFocusedButtonAndElseTheDefaultOne) {
    const struct {
        const char* name;
        const char* focused; // none: the focus is in the dialog's field
        int answer;
    } cases[] = {{"on the other button", "otherButton", 0}, {"on the default button", "defaultButton", 1},
                 {"in a field", nullptr, 1}};
    for (const auto& k : cases) {
        Host host(true, 800);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.window));
        auto* dialog = new AppDialog(&host.window, QStringLiteral("doneDialog"), QStringLiteral("تم"), QString());
        auto* field = new QLineEdit(dialog);
        dialog->body()->addWidget(field);
        QPushButton* other = dialog->addButton(QStringLiteral("بيع جديد"), 0, QStringLiteral("otherButton"));
        QPushButton* primary = dialog->addButton(QStringLiteral("طباعة"), 1, QStringLiteral("defaultButton"), true);
        QFuture<int> answer = dialogAnswer(dialog);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog)) << k.name;
        // The name is compared as a std::string, since comparing two `const char*` would compare
        // addresses and not the text.
        QWidget* target = !k.focused ? static_cast<QWidget*>(field) : k.focused == std::string("otherButton") ? other : primary;
        // The focus is set with the Tab reason, as if the user had moved there with the keyboard.
        target->setFocus(Qt::TabFocusReason);
        QTest::keyClick(target, Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_TRUE(answer.isFinished()) << k.name;
        EXPECT_EQ(answer.result(), k.answer) << k.name;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A question whose other answer deletes: "إلغاء" is the default, focused
// answer, while "حذف" keeps the primary look it was given.
struct Question {
    // The safe button is made the question's answer before the other one is added with the primary
    // flag, and the tests check that the flag does not take the default from it. The constructor
    // also shows the dialog, so the settling time is already running when it returns.
    explicit Question(QWidget* over) {
        dialog = new AppDialog(over, QStringLiteral("askDialog"), QStringLiteral("حذف"), QStringLiteral("متأكد؟"));
        safe = dialog->addButton(QStringLiteral("إلغاء"), 0, QStringLiteral("cancelButton"));
        dialog->makeQuestion(safe);
        change = dialog->addButton(QStringLiteral("حذف"), 1, QStringLiteral("confirmButton"), true);
        answer = dialogAnswer(dialog);
    }
    // Guarded because the dialog deletes itself after an answer. The two button pointers below are
    // plain ones and must not be used once it is gone.
    QPointer<AppDialog> dialog;
    QPushButton* safe = nullptr;
    QPushButton* change = nullptr;
    QFuture<int> answer;
};

// Delivers a press and a release straight to the widget, without the auto-repeat flag, and returns
// when both have been handled. The text matters as well as the key: Space carries a blank, while
// Return and Enter carry a carriage return, as a real key event does.
void sendKey(QWidget* to, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r");
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(to, &release);
}

// Every key that would press an answer, sent as the question shows and again
// 40 ms later (an impatient second Enter), answers nothing, to the focused
// button or to the dialog itself; once the question has settled, Enter takes
// the safe answer.
TEST(AppDialogTest, AQuestionTakesNoKeyAsAnAnswerUntilItHasSettled) {
    // The last column chooses the receiver for the early keys: the focused answer, or the dialog
    // itself, which could otherwise pass Enter on to its default button.
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool toDialog;
    } cases[] = {{"Return on the focused answer", Qt::Key_Return, Qt::NoModifier, false},
                 {"the keypad's Enter", Qt::Key_Enter, Qt::KeypadModifier, false},
                 {"Space on the focused answer", Qt::Key_Space, Qt::NoModifier, false},
                 {"Return to the dialog", Qt::Key_Return, Qt::NoModifier, true}};
    for (const auto& k : cases) {
        Host host(true, 800);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.window));
        Question q(&host.window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(q.dialog)) << k.name;
        EXPECT_TRUE(q.safe->isDefault()) << k.name;
        EXPECT_FALSE(q.change->isDefault()) << k.name;
        // The safe answer is focused from the start, so the early keys below really do go to a
        // button that they would normally press.
        EXPECT_EQ(q.dialog->focusWidget(), q.safe) << k.name;
        // Asserts the starting point: without it the early keys might be sent to a question that
        // had already settled, and prove nothing.
        EXPECT_FALSE(q.dialog->isSettled()) << k.name;
        QWidget* to = k.toDialog ? static_cast<QWidget*>(q.dialog.data()) : q.dialog->focusWidget();
        sendKey(to, k.key, k.modifiers);
        // An impatient person's second key, after a turn of the loop: a
        // pause by the clock could outlast the wait on a busy machine.
        QApplication::processEvents();
        sendKey(to, k.key, k.modifiers);
        QApplication::processEvents();
        EXPECT_FALSE(q.answer.isFinished()) << k.name << ": answered before it settled";
        // The 20 seconds are a ceiling for a slow machine and not an expected duration; the wait
        // ends as soon as the question has settled.
        ASSERT_TRUE(waitUntil([&] { return q.dialog->isSettled(); }, 20000)) << k.name;
        // The same key that answered nothing before now has to answer, so the question ignored it
        // because of the time and not because of the key.
        sendKey(q.dialog->focusWidget(), k.key, k.modifiers);
        ASSERT_TRUE(waitUntil([&] { return q.answer.isFinished(); }, 20000)) << k.name;
        // 0 is the safe answer, the one that leaves things as they are.
        EXPECT_EQ(q.answer.result(), 0) << k.name;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The answer that changes things is reached by Tab or an arrow and taken by
// Enter once the question has settled, or clicked at once.
TEST(AppDialogTest, TheAnswerThatChangesThingsIsChosenOnPurpose) {
    const struct {
        const char* name;
        // The first key tried. How far it gets depends on how the buttons are placed, so the test
        // checks where the focus ends up instead of assuming it.
        Qt::Key move; // Qt::Key_unknown: a click
    } cases[] = {{"Tab then Enter", Qt::Key_Tab}, {"an arrow then Enter", Qt::Key_Left}, {"a click", Qt::Key_unknown}};
    for (const auto& k : cases) {
        Host host(true, 800);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.window));
        Question q(&host.window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(q.dialog)) << k.name;
        if (k.move == Qt::Key_unknown) {
            // A click is aimed at one button and cannot be a leftover key press, so it counts at
            // once, without waiting for the question to settle.
            QTest::mouseClick(q.change, Qt::LeftButton);
        } else {
            ASSERT_TRUE(waitUntil([&] { return q.dialog->isSettled(); }, 20000)) << k.name;
            // Tries the case's own key first and then the right arrow, but stops moving once the
            // focus is on the button, so a second key cannot carry it away again.
            for (const Qt::Key move : {k.move, Qt::Key_Right}) {
                if (q.dialog->focusWidget() != q.change)
                    QTest::keyClick(q.dialog->focusWidget(), move);
            }
            // Enter is sent straight to this button next, so the focus is asserted first;
            // otherwise the case could pass without the keyboard ever having reached it.
            ASSERT_EQ(q.dialog->focusWidget(), q.change) << k.name;
            QTest::keyClick(q.change, Qt::Key_Return);
        }
        ASSERT_TRUE(waitUntil([&] { return q.answer.isFinished(); }, 20000)) << k.name;
        EXPECT_EQ(q.answer.result(), 1) << k.name;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Enter held down on a loaded machine reaches the program as presses of its
// own, without the auto-repeat flag: while they keep coming the question
// does not settle, so none of them answers it.
TEST(AppDialogTest, PressesThatKeepComingKeepTheQuestionUnsettled) {
    Host host(true, 800);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.window));
    Question q(&host.window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(q.dialog));
    // `shown` times the whole run, while `gap` times one press and the wait after it.
    QElapsedTimer shown;
    shown.start();
    QElapsedTimer gap;
    bool quick = true;
    // Presses a fifth of the wait apart, for three times the wait.
    while (shown.elapsed() < 3 * AppDialog::kQuestionSettleMs) {
        // The gap covers the handling of the key as well as the wait, so a slow delivery counts
        // against the machine too.
        gap.start();
        sendKey(q.dialog->focusWidget(), Qt::Key_Return);
        EXPECT_FALSE(q.answer.isFinished());
        QTest::qWait(AppDialog::kQuestionSettleMs / 5);
        // A machine too busy to keep the presses coming proves nothing more.
        if (gap.elapsed() >= AppDialog::kQuestionSettleMs / 2) {
            // With half the settling time gone since the last press, the question might settle for
            // a good reason, so the strict check after the loop is left out and the run ends
            // early.
            quick = false;
            break;
        }
    }
    if (quick)
        EXPECT_FALSE(q.dialog->isSettled());
    // Holds however the loop ended: none of the presses sent so far may have answered.
    EXPECT_FALSE(q.answer.isFinished());
    // Once the presses stop, the question must settle after all, so a held key cannot lock the
    // user out for good.
    ASSERT_TRUE(waitUntil([&] { return q.dialog->isSettled(); }, 20000));
    // Settling only opens the question to keys; it does not give an answer by itself.
    EXPECT_FALSE(q.answer.isFinished());
    q.dialog->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ---- Enter on a focused button ------------------------------------------------

// Enter on a focused button presses it once, in a window and in a dialog
// alike, and leaves every other widget's Enter alone.
// A button that takes Enter itself.
class OwnEnterButton final : public QPushButton {
  public:
    using QPushButton::QPushButton;
    // Counts the Return presses that the button handled itself, so the test can tell "handled
    // here" from "lost on the way".
    int ownEnters = 0;

  protected:
    // Return is counted and goes no further: the base class does not see it, so no click follows.
    // Other keys, the keypad's Enter among them, take the normal path.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return) {
            ++ownEnters;
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

TEST(EnterOnButtonTest, EnterPressesTheFocusedButtonOnceAndLeavesOtherWidgetsAlone) {
    // Called once for all the cases below, ahead of any widget they make.
    EnterOnButton::install();
    enum class Focus { pushButton, toolButton, ownEnterButton, field, table };
    const struct {
        const char* name;
        bool inDialog;
        bool autoDefault; // of the focused push button
        Focus focus;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // The clicks expected on the focused button, the clicks on the fallback button and the
        // field's returnPressed signals. A field in a dialog expects 0, 1, 1: it reports its own
        // Enter, and the dialog's default button is pressed as well.
        int focusedClicks, defaultClicks, fieldReturns;
    } cases[] = {
        {"a button in a window", false, false, Focus::pushButton, Qt::Key_Return, {}, 1, 0, 0},
        {"the keypad's Enter", false, false, Focus::pushButton, Qt::Key_Enter, Qt::KeypadModifier, 1, 0, 0},
        {"a tool button in a window", false, false, Focus::toolButton, Qt::Key_Return, {}, 1, 0, 0},
        {"with Ctrl held", false, false, Focus::pushButton, Qt::Key_Return, Qt::ControlModifier, 0, 0, 0},
        {"an auto-default button in a dialog", true, true, Focus::pushButton, Qt::Key_Return, {}, 1, 0, 0},
        {"a plain button over a dialog's default", true, false, Focus::pushButton, Qt::Key_Return, {}, 1, 0, 0},
        {"a button that takes Enter itself", false, false, Focus::ownEnterButton, Qt::Key_Return, {}, 0, 0, 0},
        {"a field in a window", false, false, Focus::field, Qt::Key_Return, {}, 0, 0, 1},
        {"a field in a dialog", true, false, Focus::field, Qt::Key_Return, {}, 0, 1, 1},
        {"a table", false, false, Focus::table, Qt::Key_Return, {}, 0, 0, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // A plain QWidget has no notion of a default button, while a QDialog passes an unhandled
        // Enter to its own. The cases need both kinds.
        std::unique_ptr<QWidget> window(k.inDialog ? new QDialog() : new QWidget());
        auto* row = new QHBoxLayout(window.get());
        auto* field = new QLineEdit(window.get());
        auto* table = new QTableWidget(2, 2, window.get());
        auto* push = new QPushButton(QStringLiteral("push"), window.get());
        auto* tool = new QToolButton(window.get());
        // A tool button does not take the focus from a click by default; the strong policy lets it
        // be focused in either way.
        tool->setFocusPolicy(Qt::StrongFocus);
        auto* own = new OwnEnterButton(QStringLiteral("own"), window.get());
        auto* fallback = new QPushButton(QStringLiteral("default"), window.get());
        for (QWidget* w : std::initializer_list<QWidget*>{field, table, push, tool, own, fallback})
            row->addWidget(w);
        // With this off, a QDialog would send Enter to its default button and not to the focused
        // one. The case "a plain button over a dialog's default" expects the focused button alone
        // to be pressed.
        push->setAutoDefault(k.autoDefault);
        // Buttons in a dialog are auto-default unless told otherwise. It is turned off for these
        // two, so the focused push button's own setting is the one under test.
        own->setAutoDefault(false);
        fallback->setAutoDefault(false);
        if (k.inDialog)
            fallback->setDefault(true);
        int pushClicks = 0, toolClicks = 0, ownClicks = 0, defaultClicks = 0, fieldReturns = 0;
        QObject::connect(push, &QPushButton::clicked, [&] { ++pushClicks; });
        QObject::connect(tool, &QToolButton::clicked, [&] { ++toolClicks; });
        QObject::connect(own, &QPushButton::clicked, [&] { ++ownClicks; });
        QObject::connect(fallback, &QPushButton::clicked, [&] { ++defaultClicks; });
        QObject::connect(field, &QLineEdit::returnPressed, [&] { ++fieldReturns; });
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QWidget* target = nullptr;
        // Points at the counter of the focused button and stays null for the field and the table,
        // which have no clicks to count.
        int* focusedClicks = nullptr;
        switch (k.focus) {
        case Focus::pushButton: target = push, focusedClicks = &pushClicks; break;
        case Focus::toolButton: target = tool, focusedClicks = &toolClicks; break;
        case Focus::ownEnterButton: target = own, focusedClicks = &ownClicks; break;
        case Focus::field: target = field; break;
        case Focus::table: target = table; break;
        }
        // A widget has the keyboard focus only in the active window, and a test platform may not
        // activate a window by itself.
        QApplication::setActiveWindow(window.get());
        target->setFocus(Qt::TabFocusReason);
        // Without the focus the key would test nothing, so the case stops here.
        ASSERT_TRUE(target->hasFocus());
        QTest::keyClick(target, k.key, k.modifiers);
        QApplication::processEvents();
        if (focusedClicks)
            EXPECT_EQ(*focusedClicks, k.focusedClicks);
        EXPECT_EQ(defaultClicks, k.defaultClicks);
        EXPECT_EQ(fieldReturns, k.fieldReturns);
        // The click count of 0 alone could also mean that the key was lost, so the button's own
        // counter must show that it arrived.
        if (k.focus == Focus::ownEnterButton)
            EXPECT_EQ(own->ownEnters, 1);
        // Enter in a table belongs to the table: no button in the window may be pressed in its
        // place.
        if (k.focus == Focus::table)
            EXPECT_EQ(pushClicks + toolClicks + ownClicks + defaultClicks, 0);
    }
}

// ---- chips ----------------------------------------------------------------------

std::vector<ChipItem> threeChips() {
    // The order matters to the tests: selected keys are reported in chip order, so "all" comes
    // before "purchases" whichever was pressed first.
    return {{QStringLiteral("all"), QStringLiteral("الكل")},
            {QStringLiteral("sales"), QStringLiteral("المبيعات")},
            {QStringLiteral("purchases"), QStringLiteral("المشتريات")}};
}

// A figure too wide for its room is drawn smaller until it fits, never
// below the floor; one that fits keeps its size.
TEST(FitFontTest, AFigureShrinksUntilItFitsDownToTheFloor) {
    QFont full = QApplication::font();
    full.setPixelSize(16);
    full.setBold(true);
    const QString price = QStringLiteral("1,500.00");
    // The price's width at full size, plus one pixel. The cases are built from this measurement,
    // so they hold for whatever font the machine has.
    const int natural = QFontMetrics(full).horizontalAdvance(price) + 1;
    const struct {
        int width;
        bool smaller, fits;
    } cases[] = {
        {natural + 10, false, true},
        {natural, false, true},
        {natural * 3 / 4, true, true},
        {4, true, false}, // held at the floor
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.width);
        const QFont f = fontFittingWidth(full, price, k.width);
        EXPECT_EQ(f.pixelSize() < 16, k.smaller);
        // Eliding gives the text back unchanged when it fits, so comparing the two tells whether
        // anything would be cut off.
        EXPECT_EQ(QFontMetrics(f).elidedText(price, Qt::ElideRight, k.width) == price, k.fits);
        EXPECT_GE(f.pixelSize(), 10);
        // Shrinking changes the size alone and leaves the weight as it was.
        EXPECT_TRUE(f.bold());
    }
}

TEST(ChipGroupTest, EachModeAnswersPressesAsATableSays) {
    struct Case {
        ChipGroup::Mode mode;
        QStringList presses;
        QStringList chosen;
        // How often selectionChanged is expected. In single mode "sales, sales, all" gives 2, as
        // the second press changes nothing; in multiple mode "purchases, all, purchases" gives 3,
        // as each press adds or removes a key.
        int changes;
    };
    using M = ChipGroup::Mode;
    // A second press on the chosen chip keeps it in single mode and clears it in singleOrNone.
    // Action chips hold no choice at all, so two presses leave nothing chosen and no change
    // reported.
    const Case cases[] = {
        {M::single, {"sales", "sales", "all"}, {"all"}, 2},
        {M::singleOrNone, {"sales", "sales"}, {}, 2},
        {M::singleOrNone, {"sales", "all"}, {"all"}, 2},
        {M::multiple, {"purchases", "all", "purchases"}, {"all"}, 3},
        {M::multiple, {"purchases", "all"}, {"all", "purchases"}, 2},
        {M::action, {"sales", "all"}, {}, 0},
    };
    for (const Case& c : cases) {
        ChipGroup group(c.mode);
        group.setChips(threeChips());
        QSignalSpy activated(&group, &ChipGroup::chipActivated);
        QSignalSpy changed(&group, &ChipGroup::selectionChanged);
        for (const QString& key : c.presses)
            QTest::mouseClick(group.chip(key), Qt::LeftButton);
        const QString scene = c.presses.join(u',');
        EXPECT_EQ(group.selectedKeys(), c.chosen) << scene.toStdString();
        EXPECT_EQ(changed.count(), c.changes) << scene.toStdString();
        // Every press is reported as an activation, including the ones that change no choice.
        EXPECT_EQ(activated.count(), c.presses.size());
        // The checked look of each chip must agree with the keys the group reports; a click can
        // toggle a button even where the mode keeps the choice.
        for (const ChipItem& item : group.chips())
            EXPECT_EQ(group.chip(item.key)->isChecked(), c.chosen.contains(item.key)) << scene.toStdString();
    }
}

TEST(ChipGroupTest, NewChipsKeepTheChosenKeysStillThereAndTheProgramsChoiceIsChecked) {
    ChipGroup group(ChipGroup::Mode::multiple);
    group.setChips(threeChips());
    // The key "nope" has no chip and is dropped, and the other two come back in chip order, not in
    // the order given.
    group.setSelectedKeys({QStringLiteral("purchases"), QStringLiteral("nope"), QStringLiteral("all")});
    EXPECT_EQ(group.selectedKeys(), (QStringList{QStringLiteral("all"), QStringLiteral("purchases")}));
    // The spy starts after the program's choice above, so it counts only what replacing the chips
    // does.
    QSignalSpy changed(&group, &ChipGroup::selectionChanged);
    group.setChips(
        {{QStringLiteral("all"), QStringLiteral("الكل")}, {QStringLiteral("cash"), QStringLiteral("نقدي")}});
    EXPECT_EQ(group.selectedKeys(), QStringList{QStringLiteral("all")});
    // "purchases" disappears with its chip while "all" stays chosen, which makes one change of the
    // selection and not one for each chip.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(group.chip(QStringLiteral("all"))->isChecked());
    EXPECT_EQ(group.chip(QStringLiteral("purchases")), nullptr);
    // A chip is named "chip_" followed by its key, and other tests find chips by that name.
    EXPECT_EQ(group.findChild<QPushButton*>(QStringLiteral("chip_cash")), group.chip(QStringLiteral("cash")));

    ChipGroup single(ChipGroup::Mode::single);
    single.setChips(threeChips());
    single.setSelectedKeys({QStringLiteral("sales"), QStringLiteral("all")});
    EXPECT_EQ(single.selectedKey(), QStringLiteral("sales")) << "one choice: the first key given";
}

// "Electricity & Water" shows its "&": a label is never read as a shortcut mark.
TEST(ChipGroupTest, AnAmpersandInALabelIsShownAsWritten) {
    ChipGroup group(ChipGroup::Mode::single);
    group.setChips({{QStringLiteral("5310"), QStringLiteral("Electricity & Water")},
                    {QStringLiteral("5340"), QStringLiteral("Phone &Internet")}});
    for (const char* key : {"5310", "5340"}) {
        QPushButton* chip = group.chip(QString::fromLatin1(key));
        EXPECT_TRUE(QKeySequence::mnemonic(chip->text()).isEmpty()) << key;
        // On a button "&&" stands for one visible "&", so after folding the pairs exactly one must
        // be left.
        EXPECT_EQ(chip->text().replace(QStringLiteral("&&"), QStringLiteral("&")).count(u'&'), 1) << key;
    }
}

TEST(ChipGroupTest, ChipsRunFromTheRightInArabicAndTheArrowsFollowTheReadingOrder) {
    for (const bool arabic : {true, false}) {
        Host host(arabic, 500);
        auto* group = new ChipGroup(ChipGroup::Mode::single, &host.window);
        group->setChips(threeChips());
        group->setGeometry(0, 0, 500, 100);
        group->show();
        QApplication::processEvents();
        QPushButton* first = group->chip(QStringLiteral("all"));
        QPushButton* second = group->chip(QStringLiteral("sales"));
        // In Arabic the first chip lies to the right of the second, in English to the left.
        EXPECT_EQ(first->x() > second->x(), arabic);
        first->setFocus();
        host.window.activateWindow();
        // The arrow that points to the next chip in reading order: left in Arabic, right in
        // English.
        QTest::keyClick(first, arabic ? Qt::Key_Left : Qt::Key_Right);
        // The arrow moves the focus and not the choice; Return or Space makes the choice
        // afterwards.
        EXPECT_TRUE(second->hasFocus());
        QTest::keyClick(second, Qt::Key_Return);
        EXPECT_EQ(group->selectedKey(), QStringLiteral("sales"));
        QTest::keyClick(second, arabic ? Qt::Key_Right : Qt::Key_Left);
        EXPECT_TRUE(first->hasFocus());
        QTest::keyClick(first, Qt::Key_Space);
        EXPECT_EQ(group->selectedKey(), QStringLiteral("all"));
        if (arabic)
            shootWidget(group, QStringLiteral("chip_group_ar"));
    }
}

// Placed beside a title that takes the rest of the row (as the report date
// sheet places its two modes), chips that fit side by side share one row at
// a phone's width and a desktop's; a holder narrower than both wraps them.
TEST(ChipGroupTest, ChipsBesideATitleShareARowWhenTheyFit) {
    const std::vector<ChipItem> modes = {{QStringLiteral("single"), QStringLiteral("تاريخ واحد")},
                                         {QStringLiteral("period"), QStringLiteral("فترة")}};
    for (const int width : {420, 1280}) {
        SCOPED_TRACE(width);
        Host host(true, width);
        auto* row = new QHBoxLayout(&host.window);
        // The title's stretch of 1 lets it take the spare width, so the chips get no more room
        // than they ask for. That is where a preferred width that is too small would make them
        // wrap.
        row->addWidget(new QLabel(QStringLiteral("اختر التاريخ"), &host.window), 1);
        auto* group = new ChipGroup(ChipGroup::Mode::single, &host.window);
        group->setChips(modes);
        row->addWidget(group);
        host.window.show();
        QApplication::processEvents();
        QPushButton* single = group->chip(QStringLiteral("single"));
        QPushButton* period = group->chip(QStringLiteral("period"));
        EXPECT_EQ(single->y(), period->y());
        EXPECT_FALSE(single->geometry().intersects(period->geometry()));
        // Asks the layout itself for its height at this width: one chip's height means a single
        // row, with no space kept for a second.
        EXPECT_EQ(group->layout()->heightForWidth(group->width()), single->height());
        if (width == 420)
            shootWidget(&host.window, QStringLiteral("chip_modes_420"));

        // Wide enough for the wider chip with four pixels to spare, but not for the two side by
        // side.
        group->setFixedWidth(std::max(single->sizeHint().width(), period->sizeHint().width()) + 4);
        QApplication::processEvents();
        EXPECT_GT(period->y(), single->y()) << "too narrow for both: the second goes under";
    }
}

// ---- date picker seam ------------------------------------------------------------

TEST(DatePickerTest, TheCalendarOpensOnADayItOffers) {
    // The day is passed in as "today", so the expected dates do not depend on the clock.
    const QDate today(2025, 3, 13);
    struct Case {
        QDate initial;
        std::optional<QDate> first, last;
        QDate expected;
    };
    // In order: a day in range is kept; no day gives today; a day before the first gives the
    // first, twice; a day after the last gives the last. With the limits crossed the last is
    // ignored, so 2024-01-01 moves up to the first day, 2025-06-01.
    const Case cases[] = {
        {QDate(2025, 2, 1), QDate(2020, 1, 1), today, QDate(2025, 2, 1)},
        {QDate(), QDate(2020, 1, 1), today, today},
        {QDate(2019, 5, 5), QDate(2020, 1, 1), today, QDate(2020, 1, 1)}, // an invoice dated before 2020
        {QDate(2025, 1, 1), QDate(2025, 2, 1), QDate(2026, 2, 1),
         QDate(2025, 2, 1)}, // due before the invoice
        {QDate(2030, 1, 1), std::nullopt, today, today},
        {QDate(2024, 1, 1), QDate(2025, 6, 1), QDate(2025, 1, 1),
         QDate(2025, 6, 1)}, // last before first: ignored
    };
    for (const Case& c : cases)
        EXPECT_EQ(datePickerStartDay(c.initial, c.first, c.last, today), c.expected)
            << c.initial.toString().toStdString();
}

TEST(DatePickerTest, TheDayDialogAnswersTheChosenDayOrNoneAndOpensInsideItsRange) {
    for (const bool arabic : {true, false}) {
        Host host(arabic);
        const QLocale locale = arabic ? QLocale(QLocale::Arabic) : QLocale(QLocale::English);
        QtDatePicker picker;
        // pickDate() returns while the dialog is still open and hands back a future, so the test
        // can find the dialog among the window's children and operate it.
        auto answer = picker.pickDate({.initial = QDate(2019, 6, 1),
                                       .first = QDate(2020, 1, 1),
                                       .last = QDate(2025, 3, 13),
                                       .locale = locale,
                                       .parent = &host.window});
        auto* dialog = host.window.findChild<QDialog*>(QStringLiteral("datePickerDialog"));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
        EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("dialogTitle"))->text(),
                  arabic ? QStringLiteral("اختر التاريخ") : QStringLiteral("Choose a date"));
        auto* calendar = dialog->findChild<QCalendarWidget*>(QStringLiteral("datePickerCalendar"));
        // The requested 2019-06-01 lies before the first day allowed, so the calendar opens on
        // that first day.
        EXPECT_EQ(calendar->selectedDate(), QDate(2020, 1, 1));
        EXPECT_EQ(calendar->maximumDate(), QDate(2025, 3, 13));
        // 29 February exists in 2024 and lies in range, so it must come back exactly as chosen.
        calendar->setSelectedDate(QDate(2024, 2, 29));
        shootWidget(dialog, arabic ? QStringLiteral("date_picker_ar") : QStringLiteral("date_picker_en"));
        dialog->findChild<QPushButton*>(QStringLiteral("datePickerConfirm"))->click();
        ASSERT_TRUE(waitUntil([&] { return answer.isFinished(); }));
        EXPECT_EQ(answer.result(), QDate(2024, 2, 29));
    }
    Host host(true);
    QtDatePicker picker;
    // A request with nothing but a parent is enough: no limits, no initial day and no title are
    // given.
    auto cancelled = picker.pickDate({.parent = &host.window});
    host.window.findChild<QPushButton*>(QStringLiteral("datePickerCancel"))->click();
    ASSERT_TRUE(waitUntil([&] { return cancelled.isFinished(); }));
    EXPECT_EQ(cancelled.result(), std::nullopt);
    // Clears the cancelled dialog away first, so that the search by name below finds the new
    // dialog and not the old one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto gone = picker.pickDate({.parent = &host.window});
    // Deleted without being closed, as happens when its window goes. The answer must already be
    // there on the next line, with no wait, or a caller would be left hanging.
    delete host.window.findChild<QDialog*>(QStringLiteral("datePickerDialog"));
    ASSERT_TRUE(gone.isFinished());
    EXPECT_EQ(gone.result(), std::nullopt) << "a dialog closed with its window answers none";
}

TEST(DatePickerTest, ThePeriodDialogNeverEndsBeforeItStarts) {
    Host host(true, 1000, true);
    QtDatePicker picker;
    // The initial range is the wrong way round, ending on 5 January but starting on the 10th. The
    // end calendar is expected to open on the 10th, so the dialog never shows such a period.
    auto answer = picker.pickDateRange({.initial = DateRange{QDate(2025, 1, 10), QDate(2025, 1, 5)},
                                        .first = QDate(2020, 1, 1),
                                        .last = QDate(2025, 3, 13),
                                        .locale = QLocale(QLocale::Arabic),
                                        .parent = &host.window});
    auto* dialog = host.window.findChild<QDialog*>(QStringLiteral("dateRangePickerDialog"));
    ASSERT_NE(dialog, nullptr);
    auto* from = dialog->findChild<QCalendarWidget*>(QStringLiteral("dateRangeStartCalendar"));
    auto* to = dialog->findChild<QCalendarWidget*>(QStringLiteral("dateRangeEndCalendar"));
    EXPECT_EQ(to->selectedDate(), QDate(2025, 1, 10));
    // Moving the start past the end, from 10 January to 1 February, raises the end calendar's
    // minimum and pulls its chosen day along.
    from->setSelectedDate(QDate(2025, 2, 1));
    EXPECT_EQ(to->minimumDate(), QDate(2025, 2, 1));
    EXPECT_EQ(to->selectedDate(), QDate(2025, 2, 1));
    to->setSelectedDate(QDate(2025, 2, 28));
    shootWidget(dialog, QStringLiteral("date_range_picker_ar_dark"));
    dialog->findChild<QPushButton*>(QStringLiteral("datePickerConfirm"))->click();
    ASSERT_TRUE(waitUntil([&] { return answer.isFinished(); }));
    EXPECT_EQ(answer.result(), (DateRange{QDate(2025, 2, 1), QDate(2025, 2, 28)}));

    // On a phone the two months stand one over the other.
    Host phone(true, 380);
    // The picker is used again with another parent window, just 380 pixels wide, and without
    // limits or an initial period.
    auto narrow = picker.pickDateRange({.locale = QLocale(QLocale::Arabic), .parent = &phone.window});
    auto* stacked = phone.window.findChild<QDialog*>(QStringLiteral("dateRangePickerDialog"));
    QApplication::processEvents();
    auto* top = stacked->findChild<QCalendarWidget*>(QStringLiteral("dateRangeStartCalendar"));
    auto* bottom = stacked->findChild<QCalendarWidget*>(QStringLiteral("dateRangeEndCalendar"));
    // The second calendar must begin below the middle of the first one, which it could not do if
    // they stood side by side.
    EXPECT_GT(bottom->y(), top->y() + top->height() / 2);
    shootWidget(stacked, QStringLiteral("date_range_picker_ar_phone"));
    stacked->findChild<QPushButton*>(QStringLiteral("datePickerCancel"))->click();
    ASSERT_TRUE(waitUntil([&] { return narrow.isFinished(); }));
    EXPECT_EQ(narrow.result(), std::nullopt);
}

// A day typed in the dialogs: the digits typed on the calendar go to its date
// box, Enter takes an offered day (and in the period dialog goes on from the
// first day to the last), and says why it takes no other.
TEST(DatePickerTest, TheDialogsTakeADayTypedAsYearMonthAndDay) {
    Host host(true);
    host.window.activateWindow();
    QApplication::setActiveWindow(&host.window);
    // The keys go to whatever has the focus, so the focus is asserted first. The lambda returns
    // nothing, as ASSERT requires.
    const auto typeKeys = [](const QString& text) {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        typeAsAPerson(nullptr, text);
    };
    // The focused widget is looked up at the time of the press, because typing on the calendar has
    // moved the focus to the date box by then.
    const auto enter = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); };
    QtDatePicker picker;
    auto answer = picker.pickDate({.initial = QDate(2024, 6, 1),
                                   .first = QDate(2020, 1, 1),
                                   .last = QDate(2025, 3, 13),
                                   .locale = QLocale(QLocale::Arabic),
                                   .parent = &host.window});
    auto* dialog = host.window.findChild<QDialog*>(QStringLiteral("datePickerDialog"));
    ASSERT_NE(dialog, nullptr);
    // The dialog is made the active window by hand, since the focus calls below work only in an
    // active one.
    QApplication::setActiveWindow(dialog);
    QApplication::processEvents();
    auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("datePickerTyped"));
    auto* error = dialog->findChild<QLabel*>(QStringLiteral("datePickerTypedError"));
    ASSERT_TRUE(box && error);
    EXPECT_EQ(box->text(), QStringLiteral("2024/06/01"));
    // 2030/1/1 is a real day but lies after the last one allowed, while 31/2/2024 does not exist.
    // Each has a message of its own, and the dialog stays open after both.
    const struct {
        const char16_t* typed;
        const char16_t* error;
    } refused[] = {{u"2030/1/1", u"التاريخ خارج المدى المسموح"}, {u"31/2/2024", u"تاريخ غير صالح"}};
    for (const auto& r : refused) {
        // Each round starts from the calendar again, so the typed digits have to find their own
        // way to the box and replace the text refused before.
        dialog->findChild<QCalendarWidget*>(QStringLiteral("datePickerCalendar"))->setFocus();
        typeKeys(QString::fromUtf16(r.typed));
        enter();
        EXPECT_EQ(error->text(), QString::fromUtf16(r.error));
        EXPECT_FALSE(answer.isFinished());
    }
    dialog->findChild<QCalendarWidget*>(QStringLiteral("datePickerCalendar"))->setFocus();
    // The same date may be written with Arabic-Indic digits, and the month without a leading zero.
    typeKeys(QStringLiteral("٢٠٢٤/٢/٢٩"));
    enter();
    ASSERT_TRUE(waitUntil([&] { return answer.isFinished(); }));
    EXPECT_EQ(answer.result(), QDate(2024, 2, 29));

    auto period = picker.pickDateRange({.first = QDate(2020, 1, 1),
                                        .last = QDate(2025, 3, 13),
                                        .locale = QLocale(QLocale::Arabic),
                                        .parent = &host.window});
    auto* rangeDialog = host.window.findChild<QDialog*>(QStringLiteral("dateRangePickerDialog"));
    ASSERT_NE(rangeDialog, nullptr);
    QApplication::setActiveWindow(rangeDialog);
    QApplication::processEvents();
    rangeDialog->findChild<QCalendarWidget*>(QStringLiteral("dateRangeStartCalendar"))->setFocus();
    typeKeys(QStringLiteral("2025/1/1"));
    enter();
    // The focus sits on a widget inside the end calendar and not on the calendar itself, so its
    // parent is compared. The move shows that Enter took the first day and went on.
    EXPECT_EQ(QApplication::focusWidget()->parentWidget(),
              rangeDialog->findChild<QCalendarWidget*>(QStringLiteral("dateRangeEndCalendar")));
    // The last day is typed day first and the first one year first; the dialog takes both orders,
    // and this Enter finishes the period.
    typeKeys(QStringLiteral("31/1/2025"));
    enter();
    ASSERT_TRUE(waitUntil([&] { return period.isFinished(); }));
    EXPECT_EQ(period.result(), (DateRange{QDate(2025, 1, 1), QDate(2025, 1, 31)}));
}

// Adds nothing to the container fixture; it gives the seam's test a suite name of its own.
class DatePickerSeamTest : public ContainerTest {};

TEST_F(DatePickerSeamTest, ScreensTakeTheFakeFromTheContainerOrTheProcess) {
    // Without an override the provider hands out the process-wide picker itself, the same object
    // and not a second one.
    EXPECT_EQ(&c().read(datePickerProvider), &appDatePicker());
    EXPECT_NE(dynamic_cast<QtDatePicker*>(&appDatePicker()), nullptr);
    RecordingDatePicker fake;
    // The override holds for this container alone; the process-wide picker is replaced separately
    // below.
    ProviderContainer overridden({datePickerProvider.overrideWithValue(static_cast<DatePicker*>(&fake))});
    EXPECT_EQ(&overridden.read(datePickerProvider), &fake);
    // The previous picker is kept and put back before the test ends, because the fake is a local
    // object and the process-wide pointer would outlive it.
    DatePicker* previous = setAppDatePicker(&fake);
    EXPECT_EQ(&appDatePicker(), &fake);
    setAppDatePicker(previous);
    EXPECT_NE(dynamic_cast<QtDatePicker*>(&appDatePicker()), nullptr);
}

TEST(RecordingDatePickerTest, AnswersInTurnHoldsWhenAskedAndRefusesADayTheCalendarWouldNotOffer) {
    RecordingDatePicker fake;
    // Answers are taken from this queue in turn. With one date queued, the first request gets it
    // and the second finds the queue empty.
    fake.dateAnswers = {QDate(2025, 3, 1)};
    EXPECT_EQ(fake.pickDate({.title = QStringLiteral("تاريخ الاستحقاق")}).result(), QDate(2025, 3, 1));
    EXPECT_EQ(fake.pickDate({}).result(), std::nullopt) << "an empty queue cancels";
    EXPECT_EQ(fake.dateRequests.at(0).title, QStringLiteral("تاريخ الاستحقاق"));

    // From here on a request stays open until the test answers it, so the state in between can be
    // checked.
    fake.hold = true;
    auto held = fake.pickDateRange({.first = QDate(2020, 1, 1)});
    EXPECT_TRUE(fake.isOpen());
    EXPECT_FALSE(held.isFinished());
    fake.answerRange(DateRange{QDate(2024, 1, 1), QDate(2024, 1, 31)});
    EXPECT_EQ(held.result(), (DateRange{QDate(2024, 1, 1), QDate(2024, 1, 31)}));

    // Still holding, so this request waits for the answer on the next line.
    fake.pickDate({.first = QDate(2020, 1, 1), .last = QDate(2025, 1, 1)});
    // The answer lies one day before the first day offered. The macro turns the fake's own test
    // failure into a pass, provided its message contains this text.
    EXPECT_NONFATAL_FAILURE(fake.answerDate(QDate(2019, 12, 31)), "offers no day before 2020-01-01");
}

} // namespace
} // namespace tamvoria::test
