// The screen chrome the employee screens brought to the shared widgets: the
// floating button keeps the bottom trailing corner in either reading
// direction and through resizes; the title bar offers a way back only when
// given one and keeps its title at the page's start; the card list opens a
// card on a click or on Enter.
#include "presentation/widgets/common/card_list_delegate.h"
#include "presentation/widgets/common/floating_action_button.h"
#include "presentation/widgets/common/screen_app_bar.h"

#include <QLabel>
#include <QListView>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace tamvoria::test {
namespace screen_chrome_tests {

TEST(ScreenChromeWidgetsTest, TheFloatingButtonKeepsTheTrailingBottomCorner) {
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        QWidget page;
        page.setLayoutDirection(direction);
        page.resize(600, 400);
        auto* fab = new FloatingActionButton(AppIcon::add, QStringLiteral("New"), &page);
        page.show();
        for (const QSize size : {QSize(600, 400), QSize(360, 700)}) {
            page.resize(size);
            QApplication::processEvents();
            const int margin = FloatingActionButton::kMargin;
            EXPECT_EQ(fab->geometry().bottom(), size.height() - margin - 1);
            if (direction == Qt::RightToLeft)
                EXPECT_EQ(fab->x(), margin) << "the trailing side is the left in Arabic";
            else
                EXPECT_EQ(fab->geometry().right(), size.width() - margin - 1);
        }
        // A child added later stays under it.
        auto* later = new QLabel(QStringLiteral("x"), &page);
        later->show();
        QApplication::processEvents();
        EXPECT_EQ(page.childAt(fab->geometry().center()), fab);
    }
}

TEST(ScreenChromeWidgetsTest, TheTitleBarOffersAWayBackOnlyWhenGivenOne) {
    int back = 0;
    ScreenAppBar withBack(QStringLiteral(u"عمر"), [&] { ++back; });
    ScreenAppBar without(QStringLiteral("Title"), {});
    EXPECT_EQ(without.backButton(), nullptr);
    ASSERT_NE(withBack.backButton(), nullptr);
    withBack.backButton()->click();
    EXPECT_EQ(back, 1);

    int pressed = 0;
    QToolButton* action = withBack.addIconAction(AppIcon::settings, QStringLiteral("Settings"),
                                                 QStringLiteral("s"), [&] { ++pressed; });
    action->click();
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(action->toolTip(), QStringLiteral("Settings"));

    // An Arabic title in an English page starts at the left, and at the right in Arabic.
    withBack.setLayoutDirection(Qt::LeftToRight);
    EXPECT_EQ(withBack.titleLabel()->alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignLeft | Qt::AlignAbsolute);
    withBack.setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(withBack.titleLabel()->alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignRight | Qt::AlignAbsolute);
}

TEST(ScreenChromeWidgetsTest, ACardOpensOnAClickOrOnEnter) {
    QStandardItemModel model;
    for (const char* name : {"a", "b", "c"})
        model.appendRow(new QStandardItem(QString::fromLatin1(name)));
    QList<int> opened;
    QWidget host;
    host.resize(400, 400);
    QListView* list = cardListView(
        &model, QStringLiteral("cards"), [&](int row) { opened << row; }, &host);
    list->resize(400, 400);
    host.show();
    QApplication::processEvents();
    const QRect second = list->visualRect(model.index(1, 0));
    ASSERT_TRUE(second.isValid());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(opened, QList<int>{1});
    list->setCurrentIndex(model.index(2, 0));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(opened, (QList<int>{1, 2}));
    EXPECT_EQ(second.height(), CardListDelegate::kCardHeight + CardListDelegate::kGap);
}

} // namespace screen_chrome_tests
} // namespace tamvoria::test
