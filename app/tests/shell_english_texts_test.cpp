// The shell in English, walked scene by scene (desktop with tabs, the tablet
// and phone "more" sheets, the search dialog with its help line and with no
// results): no text of the shell's own is left in Arabic. The pages inside
// its panes are left to their screens, whose texts follow their own rules.
// The texts kept Arabic in both languages are named here: the cloud badge's
// lines, the role under the profile name and the profile's own name.
#include "core/localization/app_text.h"
#include "core/workspace/workspace_state.h"
#include "presentation/widgets/shell/adaptive_shell.h"
#include "presentation/widgets/shell/main_shell.h"
#include "window_test_support.h"

#include <QAbstractButton>
#include <QTest>

namespace tamvoria::test {
namespace shell_english_texts_tests {

bool hasArabic(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x0600 && c.unicode() <= 0x06FF; });
}

// Inside a workspace pane: a routed page, not the shell.
bool inPage(const QWidget* w) {
    for (; w; w = w->parentWidget())
        if (w->objectName().startsWith(QLatin1String("workspace-pane-")))
            return true;
    return false;
}

// Widgets whose text stays Arabic in English.
const QStringList kFixedArabic = {QStringLiteral("cloudSyncFirstLine"),
                                  QStringLiteral("cloudSyncSecondLine"), QStringLiteral("shellProfileRole"),
                                  QStringLiteral("shellProfileName")};

class ShellEnglishTextsTest : public WindowTest {
  protected:
    // Every Arabic text shown in the window and its open dialogs, by widget name.
    QStringList arabicLeft() const {
        QStringList left;
        QList<QWidget*> roots{window.get()};
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != window.get() && top->isVisible())
                roots << top;
        for (QWidget* root : roots)
            for (QWidget* w : root->findChildren<QWidget*>()) {
                if (!w->isVisibleTo(root) || kFixedArabic.contains(w->objectName()) || inPage(w))
                    continue;
                QStringList texts{w->toolTip()};
                if (auto* l = qobject_cast<QLabel*>(w))
                    texts << l->text();
                if (auto* b = qobject_cast<QAbstractButton*>(w))
                    texts << b->text();
                if (auto* e = qobject_cast<QLineEdit*>(w))
                    texts << e->placeholderText();
                for (const QString& t : texts)
                    if (hasArabic(t))
                        left << w->objectName() + QStringLiteral(": ") + t;
            }
        return left;
    }
    void resizeTo(QSize size) {
        window->resize(size);
        settle();
        window->resize(size);
        settle();
    }
};

TEST_F(ShellEnglishTextsTest, NoLookedUpTextIsLeftInArabic) {
    const LocalProfile owner =
        addProfile(QStringLiteral("منى"), QStringLiteral("1111"), QStringLiteral("owner"));
    setState(c(), activeProfileProvider, std::optional<LocalProfile>(owner));
    open(QLocale(QLocale::English));
    ASSERT_TRUE(waitForView(GuardView::routed));
    MainShell& shell = window->shell();

    resizeTo(QSize(1280, 720));
    shell.workspace().openTab(QStringLiteral("/contacts/new"));
    settle();
    EXPECT_EQ(arabicLeft(), QStringList()) << "desktop";
    shoot(QStringLiteral("shell_desktop_en"));

    for (const QSize size : {QSize(900, 760), QSize(420, 780)}) {
        resizeTo(size);
        shell.adaptiveShell().openMoreSheet();
        settle();
        EXPECT_EQ(arabicLeft(), QStringList()) << size.width();
        shell.adaptiveShell().closeMoreSheet();
    }

    resizeTo(QSize(1280, 720));
    shell.openSearch();
    settle();
    EXPECT_EQ(arabicLeft(), QStringList()) << "search help";
    QWidget* field = QApplication::focusWidget();
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, QStringLiteral("zzz"));
    ASSERT_TRUE(waitUntil([] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* empty = top->findChild<QLabel*>(QStringLiteral("globalSearchEmptyLabel")))
                if (empty->isVisibleTo(top) && top->isVisible())
                    return true;
        return false;
    }));
    EXPECT_EQ(arabicLeft(), QStringList()) << "no results";
}

} // namespace shell_english_texts_tests
} // namespace tamvoria::test
