// The owner's text size on the routed screens, checked at 1.30 on the
// dashboard, a list and a form: each label that sets its own text style is
// drawn 1.3 times as large as at the normal size once the size is chosen.
#include "core/providers/app_appearance_provider.h"
#include "window_test_support.h"

#include <QLabel>

namespace tamvoria::test {
namespace routed_text_scale_tests {

const struct {
    const char* location;
    const char* label; // one the screen gives a text style of its own
} kScreens[] = {{"/", "dashboardTitle"}, {"/products", "productsTitle"}, {"/products/new", "toolbarTitle"}};

class RoutedTextScaleTest : public WindowTest {
  protected:
    // The label's pixel size on `location`, built now.
    int sizeOn(const char* location, const char* label) {
        window->router().go(QString::fromLatin1(location));
        QLabel* found = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            settle();
            found = findShown(label);
            return found != nullptr;
        })) << location;
        return found ? found->font().pixelSize() : -1;
    }
    QLabel* findShown(const char* name) const {
        for (QLabel* l : window->findChildren<QLabel*>(QString::fromLatin1(name)))
            if (l->isVisibleTo(window.get()))
                return l;
        return nullptr;
    }
    std::vector<int> sizesAt(double scale) {
        c().read(appAppearanceProvider).setTextScale(scale).waitForFinished();
        settle();
        std::vector<int> sizes;
        for (const auto& s : kScreens)
            sizes.push_back(sizeOn(s.location, s.label));
        return sizes;
    }
};

TEST_F(RoutedTextScaleTest, TheDashboardAListAndAFormFollowTheTextSize) {
    open();
    ASSERT_TRUE(waitForView(GuardView::routed));
    const std::vector<int> normal = sizesAt(1.0);
    for (size_t i = 0; i < normal.size(); ++i)
        ASSERT_GT(normal[i], 0) << kScreens[i].label;
    // Built after the change: every screen takes the new size.
    const std::vector<int> large = sizesAt(1.3);
    for (size_t i = 0; i < normal.size(); ++i)
        EXPECT_EQ(large[i], qRound(normal[i] * 1.3)) << kScreens[i].label;
}

} // namespace routed_text_scale_tests
} // namespace tamvoria::test
