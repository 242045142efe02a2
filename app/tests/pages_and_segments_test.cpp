// The swiping pages (a sideways drag turns the page in the reading direction,
// a short one springs back, a vertical one scrolls, a drag is no click) and the
// segmented choice (its joined look in both directions, hidden and disabled
// segments, the chosen mark).
#include "core/theme/app_theme.h"
#include "presentation/widgets/common/segmented_control.h"
#include "presentation/widgets/common/swipe_pages.h"
#include "provider_test_support.h"
#include "swipe_test_support.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace tamvoria::test {
namespace pages_and_segments_tests {

struct Window {
    explicit Window(bool arabic) {
        QApplication::setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
        window.resize(400, 300);
    }
    ~Window() { QApplication::setLayoutDirection(Qt::LeftToRight); }
    QWidget window;
};

TEST(SwipePagesTest, ADragTurnsThePageInTheReadingDirection) {
    struct Case {
        bool arabic;
        QPoint by;
        int page;
    };
    // From the middle page: toward the next page, back, too short, upward, and in Arabic mirrored.
    const Case cases[] = {{false, {-200, 0}, 2},   {false, {200, 0}, 0}, {false, {-40, 0}, 1},
                          {false, {-30, -150}, 1}, {true, {200, 0}, 2},  {true, {-200, 0}, 0}};
    for (const Case& k : cases) {
        Window w(k.arabic);
        auto* pages = new SwipePages(&w.window);
        pages->resize(400, 300);
        std::vector<QPushButton*> buttons;
        for (int i = 0; i < 3; ++i) {
            buttons.push_back(new QPushButton(QString::number(i)));
            pages->addPage(buttons.back());
        }
        pages->setCurrentIndex(1, false);
        w.window.show();
        QSignalSpy clicked(buttons[1], &QPushButton::clicked);
        QSignalSpy turned(pages, &SwipePages::currentChanged);
        dragBy(buttons[1], k.by);
        ASSERT_TRUE(waitUntil([&] { return !pages->isMoving(); }));
        EXPECT_EQ(pages->currentIndex(), k.page) << k.by.x() << "," << k.by.y() << " arabic " << k.arabic;
        EXPECT_EQ(turned.count(), k.page != 1 ? 1 : 0);
        // A sideways drag never clicks what it started on; only the page in view shows.
        EXPECT_EQ(clicked.count(), 0);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(buttons[size_t(i)]->isVisible(), i == k.page);
        EXPECT_EQ(buttons[size_t(k.page)]->geometry(), pages->rect());
    }
}

TEST(SwipePagesTest, NoDragPastTheEndsAndTheProgramSlidesTooWithOneSignal) {
    Window w(false);
    auto* pages = new SwipePages(&w.window);
    pages->resize(400, 300);
    for (int i = 0; i < 3; ++i)
        pages->addPage(new QWidget());
    w.window.show();
    dragBy(pages->page(0), {300, 0}); // before the first page
    ASSERT_TRUE(waitUntil([&] { return !pages->isMoving(); }));
    EXPECT_EQ(pages->currentIndex(), 0);
    QSignalSpy turned(pages, &SwipePages::currentChanged);
    pages->setCurrentIndex(2);
    EXPECT_TRUE(pages->isMoving());
    ASSERT_TRUE(waitUntil([&] { return !pages->isMoving(); }));
    EXPECT_EQ(turned.count(), 1);
    EXPECT_EQ(pages->position(), 2.0);
    pages->setCurrentIndex(2); // already there
    EXPECT_EQ(turned.count(), 1);
}

TEST(SegmentedControlTest, SegmentsJoinInBothDirectionsAndOnlyTheChosenIsMarked) {
    for (const bool arabic : {false, true}) {
        Window w(arabic);
        auto* c =
            new SegmentedControl({{QStringLiteral("cash"), QStringLiteral("Cash"), QStringLiteral("a")},
                                  {QStringLiteral("bank"), QStringLiteral("Bank"), QStringLiteral("b")},
                                  {QStringLiteral("credit"), QStringLiteral("Credit"), QStringLiteral("c")}},
                                 &w.window);
        w.window.show();
        const auto place = [&](const char* key) {
            return c->segment(QString::fromLatin1(key))->property("segment").toString();
        };
        EXPECT_EQ(place("cash"), arabic ? QStringLiteral("right") : QStringLiteral("left"));
        EXPECT_EQ(place("bank"), QStringLiteral("middle"));
        EXPECT_EQ(place("credit"), arabic ? QStringLiteral("left") : QStringLiteral("right"));
        // A hidden last segment: the one before it closes the row.
        c->setSegmentVisible(QStringLiteral("credit"), false);
        EXPECT_EQ(place("bank"), arabic ? QStringLiteral("left") : QStringLiteral("right"));

        QSignalSpy chosen(c, &SegmentedControl::chosen);
        c->setSelectedKey(QStringLiteral("cash")); // the program's choice: no signal
        c->setSegmentVisible(QStringLiteral("credit"), true);
        c->setSegmentEnabled(QStringLiteral("credit"), false);
        QTest::mouseClick(c->segment(QStringLiteral("credit")), Qt::LeftButton);
        EXPECT_EQ(c->selectedKey(), QStringLiteral("cash"));
        c->segment(QStringLiteral("bank"))->click();
        ASSERT_EQ(chosen.count(), 1);
        EXPECT_EQ(chosen.at(0).at(0).toString(), QStringLiteral("bank"));
        for (const char* key : {"cash", "bank", "credit"}) {
            QPushButton* b = c->segment(QString::fromLatin1(key));
            EXPECT_EQ(b->isChecked(), QByteArray(key) == "bank") << key;
            EXPECT_EQ(!b->icon().isNull(), QByteArray(key) == "bank") << key;
        }
    }
}

} // namespace pages_and_segments_tests
} // namespace tamvoria::test
