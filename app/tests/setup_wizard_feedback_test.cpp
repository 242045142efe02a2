// The setup wizard as the window shows it on a fresh device, on a narrow
// window: every message it gives wraps to the lines it needs and stays
// inside the window, and "تحقق الآن" without a connection tells what failed
// (the look-up at start stays quiet).
#include "presentation/screens/setup/setup_wizard_screen.h"
#include "presentation/widgets/common/message_bar.h"
#include "window_test_support.h"

#include <QPromise>
#include <QTest>
#include <QVBoxLayout>

namespace tamvoria::test {
namespace setup_wizard_feedback_tests {

class SetupWizardFeedbackTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        freshDevice();
    }
    void openNarrow(int width) {
        open();
        ASSERT_TRUE(waitForView(GuardView::setup));
        window->resize(width, 760);
        settle();
        ASSERT_EQ(window->width(), width);
    }
    void click(const char* name) {
        auto* button = find<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }
    QLabel* bar() const { return find<QLabel>("messageBar"); }
    QString shownMessage() const {
        return bar() && bar()->isVisibleTo(window.get()) ? bar()->text() : QString();
    }

    // The whole text fits the bar's lines, and the bar fits the window.
    void expectWholeMessage(const QString& text, const QString& scene) {
        ASSERT_EQ(shownMessage(), text) << scene.toStdString();
        QLabel* b = bar();
        EXPECT_GE(b->height(), b->heightForWidth(b->width())) << scene.toStdString();
        const QRect inWindow(b->mapTo(window.get(), QPoint()), b->size());
        EXPECT_TRUE(window->rect().contains(inWindow)) << scene.toStdString();
        // The page fades in after a page change; the picture waits for it.
        waitUntil([&] {
            return find<QWidget>("setupShopPage")->graphicsEffect() == nullptr &&
                   find<QWidget>("setupOwnerPage")->graphicsEffect() == nullptr;
        });
        shoot(scene);
    }
};

TEST_F(SetupWizardFeedbackTest, EveryMessageWrapsWholeInsideA400PixelWindow) {
    openNarrow(400);
    // The longest message of the shop page, on a window too narrow for one line.
    auto* shopName = find<QLineEdit>("shopNameField");
    shopName->setText(QStringLiteral("بقالة النيل"));
    click("setupNextButton");
    click("pinSwitch");
    find<QLineEdit>("setupPinField")->setText(QStringLiteral("12"));
    click("setupNextButton");
    expectWholeMessage(QStringLiteral("رمز PIN يجب أن يكون 4 أرقام ومتطابقاً في الخانتين"),
                       QStringLiteral("setup_wizard_message_400"));

    click("setupPreviousButton");
    click("previousDeviceButton");
    click("cloudCheckNowButton");
    ASSERT_TRUE(waitUntil([&] { return !shownMessage().isEmpty() && !shownMessage().contains(u"PIN"); }));
    settle();
    expectWholeMessage(QStringLiteral("تعذر الاتصال بالإنترنت. تحقق من الاتصال وحاول مرة أخرى."),
                       QStringLiteral("setup_wizard_check_now_offline_400"));
}

TEST_F(SetupWizardFeedbackTest, CheckNowWithoutAConnectionSaysWhatFailedWhileTheFirstLookUpStaysQuiet) {
    openNarrow(900);
    // The look-up at start was refused too, and said nothing.
    ASSERT_TRUE(waitUntil([&] { return find<QWidget>("previousDeviceButton")->isVisibleTo(window.get()); }));
    EXPECT_TRUE(shownMessage().isEmpty());

    click("previousDeviceButton");
    click("cloudCheckNowButton");
    ASSERT_TRUE(waitUntil([&] { return !shownMessage().isEmpty(); }));
    EXPECT_EQ(shownMessage(), QStringLiteral("تعذر الاتصال بالإنترنت. تحقق من الاتصال وحاول مرة أخرى."));
    EXPECT_TRUE(find<QWidget>("previousDeviceBox")->isVisibleTo(window.get()));
}

TEST_F(SetupWizardFeedbackTest, CheckNowThatFindsNothingSaysSo) {
    int lookUps = 0;
    SetupWizardScreen wizard(c(), SetupCloudServices{.findBackup = [&] {
                                 ++lookUps;
                                 QPromise<std::optional<FoundCloudBackup>> none;
                                 none.start();
                                 none.addResult(std::nullopt);
                                 none.finish();
                                 return none.future();
                             }});
    wizard.resize(900, 760);
    wizard.show();
    settle();
    auto* bar = wizard.findChild<QLabel*>(QStringLiteral("messageBar"));
    EXPECT_EQ(lookUps, 1);
    EXPECT_FALSE(bar->isVisibleTo(&wizard));
    QTest::mouseClick(wizard.findChild<QPushButton*>(QStringLiteral("previousDeviceButton")), Qt::LeftButton);
    settle();
    QTest::mouseClick(wizard.findChild<QPushButton*>(QStringLiteral("cloudCheckNowButton")), Qt::LeftButton);
    settle();
    EXPECT_EQ(lookUps, 2);
    EXPECT_TRUE(bar->isVisibleTo(&wizard));
    EXPECT_EQ(bar->text(), QStringLiteral("لا توجد نسخ احتياطية سحابية"));
}

TEST(MessageBarTest, ATextTakesTheLinesItNeedsAtTheWidthItIsGiven) {
    const QString longest = QStringLiteral("تعذر الاتصال بالإنترنت. تحقق من الاتصال وحاول مرة أخرى.");
    for (const int width : {400, 260}) {
        QWidget page;
        auto* layout = new QVBoxLayout(&page);
        layout->addStretch(1);
        auto* bar = new MessageBar(&page);
        bar->setMaximumWidth(560);
        // Centred, as the screens place it: the layout gives it its preferred width.
        layout->addWidget(bar, 0, Qt::AlignHCenter);
        page.resize(width, 400);
        page.show();
        for (const QString& shown :
             {QStringLiteral("اكتب اسم المحل"),
              QStringLiteral("رمز PIN يجب أن يكون 4 أرقام ومتطابقاً في الخانتين"), longest}) {
            bar->showMessage(shown);
            QApplication::processEvents();
            EXPECT_EQ(bar->text(), shown);
            EXPECT_LE(bar->width(), width);
            EXPECT_GE(bar->height(), bar->heightForWidth(bar->width()))
                << width << " " << shown.toStdString();
        }
        if (width == 260) {
            const int textHeight =
                bar->height() - bar->contentsMargins().top() - bar->contentsMargins().bottom();
            EXPECT_GE(textHeight, 2 * bar->fontMetrics().lineSpacing());
        }
    }
}

} // namespace setup_wizard_feedback_tests
} // namespace tamvoria::test
