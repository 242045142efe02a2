// The cash shift sheet on a real X11 display, closed with the keyboard alone
// (xdotool): a count that differs from the expected figure, sent by Enter,
// is asked about before anything is booked, whatever the X server does with
// the Enter's press and release, and an impatient second Enter or a held
// one answers nothing; a recount comes back to the count.
#include "pos_counter_x11_support.h"

#include "presentation/widgets/pos/shift_sheet.h"
#include "services/shift_service.h"

namespace tamvoria::test {
namespace pos_shift_sheet_x11_tests {

class ShiftSheetX11Test : public CounterOnX11 {
  protected:
    int bookedDifferences() {
        AllowDatabaseOnUiThread checking;
        return int(
            db().select(QStringLiteral("SELECT COUNT(*) FROM transactions WHERE reference = 'SHIFT'")).at(0).at(0).toInt());
    }
    // Return pressed and held until the X server has repeated it `repeats`
    // times, then let go. On a loaded machine a repeat can reach the program
    // as a press of its own, without the auto-repeat flag: every press after
    // the first is a repeat.
    bool returnHeld(int repeats) {
        struct Repeats final : QObject {
            int seen = 0;
            bool eventFilter(QObject* watched, QEvent* e) override {
                if (e->type() == QEvent::KeyPress && watched->isWidgetType()) {
                    auto* k = static_cast<QKeyEvent*>(e);
                    // A key event reaches every widget it propagates through:
                    // the X server's time tells one press from the next.
                    if (k->key() == Qt::Key_Return && k->timestamp() != last) {
                        ++seen;
                        last = k->timestamp();
                    }
                }
                return false;
            }
            quint64 last = 0;
        } counted;
        qApp->installEventFilter(&counted);
        bool repeated = xdotool({QStringLiteral("keydown"), QStringLiteral("Return")}) &&
                        waitUntil([&] { return counted.seen > repeats; }, 20000);
        const bool released = xdotool({QStringLiteral("keyup"), QStringLiteral("Return")});
        qApp->removeEventFilter(&counted);
        return repeated && released;
    }
    // The counter's shift button pressed by Enter: the sheet takes the keys on its count.
    ShiftSheet* sheetByKeys() {
        QWidget* button = window->findChild<QWidget*>(QStringLiteral("shiftButtonMobile"));
        EXPECT_NE(button, nullptr);
        if (!button)
            return nullptr;
        button->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(keysOn("shiftButtonMobile"));
        EXPECT_TRUE(key(QStringLiteral("Return")));
        EXPECT_TRUE(inFront("shiftSheet"));
        auto* sheet = qobject_cast<ShiftSheet*>(shown(QStringLiteral("shiftSheet")));
        EXPECT_NE(sheet, nullptr);
        EXPECT_TRUE(keysOn("countedField"));
        return sheet;
    }
};

// At a phone's width and in a pane of a split window: the Enter that sends
// a count 5 over the expected figure asks before anything is booked; "أعد
// العد" comes back to the count with the shift still open; an Enter held down
// on a new count asks once more and its repeats answer nothing; the close answered by the
// keys books the surplus of the count typed last, once.
TEST_F(ShiftSheetX11Test, ACountThatDiffersIsAskedAboutBeforeItIsBooked) {
    SKIP_UNLESS_ON_X11();
    for (const Place place : {Place::phone, Place::splitPane}) {
        SCOPED_TRACE(nameOf(place));
        {
            AllowDatabaseOnUiThread seeding;
            c().read(shiftServiceProvider).startShift({.tenantId = tenant, .profileName = QStringLiteral("Huda")});
        }
        openCounterIn(place);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(keysToTheWindow());
        ASSERT_TRUE(waitUntil([&] { return scanner()->hasFocus(); }));
        const int booked = bookedDifferences();
        double expected = 0;
        {
            AllowDatabaseOnUiThread reading;
            ShiftService& shifts = c().read(shiftServiceProvider);
            expected = shifts.summary(*shifts.openShift(tenant)).expectedBalance;
        }

        ShiftSheet* sheet = sheetByKeys();
        ASSERT_NE(sheet, nullptr);
        ASSERT_EQ(sheet->view(), ShiftSheet::View::close);
        const QString count = QString::number(expected + 5, 'f', 2);
        ASSERT_TRUE(typedByHand(count));
        // An impatient cashier: the Enter that asks and a second one 40 ms after.
        ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40"),
                             QStringLiteral("Return"), QStringLiteral("Return")}));
        ASSERT_TRUE(inFront("shiftDifferenceDialog")) << "no question before the surplus";
        ASSERT_TRUE(xEventsDelivered());
        EXPECT_NE(shown(QStringLiteral("shiftDifferenceDialog")), nullptr) << "the second Enter answered";
        EXPECT_EQ(openShifts(), 1);
        EXPECT_EQ(bookedDifferences(), booked);

        // "أعد العد", the answer the keys start on: the count again, with the
        // shift open and nothing booked.
        ASSERT_TRUE(settledInFront("shiftDifferenceDialog"));
        ASSERT_TRUE(keysOn("recountButton"));
        ASSERT_TRUE(key(QStringLiteral("Return")));
        ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("shiftDifferenceDialog")) == nullptr; }));
        ASSERT_TRUE(inFront("shiftSheet"));
        ASSERT_TRUE(keysOn("countedField"));
        EXPECT_EQ(sheet->view(), ShiftSheet::View::close);
        EXPECT_FALSE(sheet->isBusy());
        EXPECT_EQ(openShifts(), 1);
        EXPECT_EQ(bookedDifferences(), booked);

        // The count typed anew over the old one, sent by an Enter held down:
        // its repeats reach the question and answer nothing.
        const QString recounted = QString::number(expected + 7, 'f', 2);
        ASSERT_TRUE(typedByHand(recounted));
        EXPECT_EQ(sheet->findChild<QLineEdit*>(QStringLiteral("countedField"))->text(), recounted);
        ASSERT_TRUE(returnHeld(3)) << "the X server repeated no key";
        ASSERT_TRUE(inFront("shiftDifferenceDialog")) << "no question the second time";
        EXPECT_EQ(openShifts(), 1);
        EXPECT_EQ(bookedDifferences(), booked);
        int questions = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            questions += w->isVisible() && w->objectName() == QStringLiteral("shiftDifferenceDialog");
        EXPECT_EQ(questions, 1);

        // The close chosen by the keys books the surplus once.
        ASSERT_TRUE(settledInFront("shiftDifferenceDialog"));
        ASSERT_TRUE(tabTo("confirmCloseButton"));
        ASSERT_TRUE(key(QStringLiteral("Return")));
        ASSERT_TRUE(waitUntil([&] { return sheet->view() == ShiftSheet::View::closed; }));
        EXPECT_EQ(openShifts(), 0);
        EXPECT_EQ(bookedDifferences(), booked + 1);
        {
            AllowDatabaseOnUiThread reading;
            EXPECT_EQ(c().read(shiftServiceProvider).history(tenant).front().difference, 7.0);
        }
        ASSERT_TRUE(keysOn("shiftDoneButton"));
        ASSERT_TRUE(key(QStringLiteral("Return")));
        ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("shiftSheet")) == nullptr; }));
        ASSERT_TRUE(backAtTheCounter());

        window.reset();
        settle();
    }
}

} // namespace pos_shift_sheet_x11_tests
} // namespace tamvoria::test
