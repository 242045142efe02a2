// Every field a PIN is typed into, as the window shows it: the setup wizard's
// two fields, the application lock and the profile picker take the digits 0
// to 9 only, typed one key at a time (letters and Arabic-Indic digits from an
// Arabic keyboard included) or pasted, and no more than their length.
#include "window_test_support.h"

#include <QClipboard>
#include <QKeyEvent>
#include <QTest>

namespace tamvoria::test {
namespace pin_fields_tests {

class PinFieldsTest : public WindowTest {
  protected:
    // What the field holds after the keys, then after a paste into the emptied field.
    std::pair<QString, QString> typeAndPaste(QLineEdit* field, const QString& keys, const QString& pasted) {
        field->setFocus();
        for (const QChar ch : keys) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(field, &press);
        }
        const QString typed = field->text();
        field->clear();
        QApplication::clipboard()->setText(pasted);
        field->paste();
        return {typed, field->text()};
    }
};

TEST_F(PinFieldsTest, EveryPinFieldTakesTheDigitsZeroToNineOnly) {
    const QString keys = QStringLiteral("ab1234٥6789");
    const QString pasted = QStringLiteral("ab12");

    // The setup wizard's two fields, four digits each.
    freshDevice();
    open();
    ASSERT_TRUE(waitForView(GuardView::setup));
    find<QLineEdit>("shopNameField")->setText(QStringLiteral("بقالة النيل"));
    QTest::mouseClick(find<QPushButton>("setupNextButton"), Qt::LeftButton);
    settle();
    QTest::mouseClick(find<QAbstractButton>("pinSwitch"), Qt::LeftButton);
    settle();
    for (const char* name : {"setupPinField", "setupPinRepeatField"}) {
        const auto [typed, afterPaste] = typeAndPaste(find<QLineEdit>(name), keys, pasted);
        EXPECT_EQ(typed, QStringLiteral("1234")) << name;
        EXPECT_EQ(afterPaste, QString()) << name;
    }
    window.reset();
    container.reset();

    // The application lock, six digits.
    deviceWithAppPin(QStringLiteral("2468"));
    open();
    ASSERT_TRUE(waitForView(GuardView::appLock));
    {
        const auto [typed, afterPaste] = typeAndPaste(find<QLineEdit>("pinField"), keys, pasted);
        EXPECT_EQ(typed, QStringLiteral("123467"));
        EXPECT_EQ(afterPaste, QString());
    }
    window.reset();

    // The profile picker, six digits.
    addProfile(QStringLiteral("سارة"), QStringLiteral("1111"), QStringLiteral("cashier"));
    open();
    ASSERT_TRUE(waitForView(GuardView::profilePicker));
    const auto [typed, afterPaste] = typeAndPaste(find<QLineEdit>("pinField"), keys, pasted);
    EXPECT_EQ(typed, QStringLiteral("123467"));
    EXPECT_EQ(afterPaste, QString());
}

} // namespace pin_fields_tests
} // namespace tamvoria::test
