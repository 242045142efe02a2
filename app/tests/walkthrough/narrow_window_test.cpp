// Every screen reached from the navigation fits a phone-wide window: no page
// asks for more width than the window has, so the window stays as narrow as
// the person made it (a hidden desktop page that keeps its minimum width
// grows the window and pushes the shell into the tablet layout).
#include "walked_routes.h"
#include "window_test_support.h"

namespace tamvoria::test {
namespace narrow_window_tests {

class NarrowWindowTest : public WindowTest {};

TEST_F(NarrowWindowTest, EveryScreenFitsAPhoneWideWindow) {
    const int narrow = 420;
    for (const QLocale& locale : {QLocale(QLocale::Arabic), QLocale(QLocale::English)}) {
        open(locale);
        ASSERT_TRUE(waitForView(GuardView::routed));
        for (const QString& route : walkedRoutes()) {
            window->router().go(route);
            settle();
            // As a hand drags the edge: a page that changes its layout with the
            // width lets go of its wider minimum only after that change.
            for (int step = 0; step < 3; ++step) {
                window->resize(narrow, 820);
                settle();
            }
            EXPECT_EQ(window->width(), narrow) << route.toStdString() << " " << locale.name().toStdString();
            EXPECT_LE(window->minimumSizeHint().width(), narrow)
                << route.toStdString() << " " << locale.name().toStdString();
            expectNothingClipped(route + QStringLiteral(" narrow ") + locale.name());
            window->resize(1280, 720);
            settle();
            window->resize(1280, 720);
            settle();
            expectNothingClipped(route + QStringLiteral(" desktop ") + locale.name());
        }
        window.reset();
        settle();
    }
}

} // namespace narrow_window_tests
} // namespace tamvoria::test
