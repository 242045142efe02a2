// The global search dialog over the shell window, searching the company file:
// the window beneath is dimmed while it is open and not after; its texts keep
// a margin from its frame (the "no results" line whole); its top stays put
// while the answers grow and shrink; and the help line offers Ctrl+Enter only
// on the desktop width, where there are tabs. Pictures with and without results.
#include "core/theme/focus_ring.h"
#include "presentation/widgets/search/global_search_dialog.h"
#include "presentation/widgets/shell/main_shell.h"
#include "window_test_support.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace tamvoria::test {
namespace global_search_look_tests {

class GlobalSearchLookTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        auto& db = c().read(databaseProvider);
        const QDateTime now = clock.now();
        db.run([&db, now] {
              const char* names[] = {"محمد أحمد", "محمد عثمان", "محمد علي",
                                     "محمد حسن",  "محمد خالد",  "محمد صالح"};
              for (int i = 0; i < 6; ++i)
                  db.execute(
                      QStringLiteral("INSERT INTO contacts (id, tenant_id, name, name_ar, contact_type,"
                                     " created_at, updated_at) VALUES (?, 't1', ?, ?, 'customer', ?, ?)"),
                      {QStringLiteral("c-%1").arg(i), QString::fromUtf8(names[i]),
                       QString::fromUtf8(names[i]), now, now});
          }).waitForFinished();
    }
    GlobalSearchDialog* openSearch(const QLocale& locale, QSize size) {
        if (!window) {
            open(locale);
            EXPECT_TRUE(waitForView(GuardView::routed));
        }
        window->resize(size);
        settle();
        window->resize(size);
        settle();
        window->shell().openSearch();
        settle();
        return window->findChild<GlobalSearchDialog*>();
    }
    // Types the text and waits for the search's answer to be shown.
    bool search(GlobalSearchDialog* dialog, const QString& text) {
        QSignalSpy answered(dialog, &GlobalSearchDialog::resultsShown);
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("globalSearchField"));
        field->clear();
        for (QChar ch : text)
            field->insert(ch);
        const bool ok = answered.wait(3000);
        settle();
        return ok;
    }
    // The window with the dialog painted where it stands.
    void shootWithDialog(GlobalSearchDialog* dialog, const QString& scene) {
        QImage picture = window->grab().toImage();
        QPainter painter(&picture);
        painter.drawPixmap(window->mapFromGlobal(dialog->pos()), dialog->grab());
        painter.end();
        saveScreenshot(picture, scene);
    }
    QString help(GlobalSearchDialog* dialog) const {
        return dialog->findChild<QLabel*>(QStringLiteral("globalSearchHelpLabel"))->text();
    }
};

TEST_F(GlobalSearchLookTest, TheWindowIsDimmedTheTopStaysAndTheTextsKeepTheirMargin) {
    GlobalSearchDialog* dialog = openSearch(QLocale(QLocale::Arabic), QSize(1280, 760));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    QPointer<QWidget> backdrop = window->findChild<QWidget*>(QStringLiteral("dialogBackdrop"));
    ASSERT_NE(backdrop, nullptr);
    EXPECT_TRUE(backdrop->isVisible());
    EXPECT_EQ(backdrop->geometry(), window->rect());
    // The picture beneath is darker than without the backdrop.
    const QColor dimmed = window->grab().toImage().pixelColor(window->width() / 2, window->height() - 20);
    backdrop->hide();
    const QColor plain = window->grab().toImage().pixelColor(window->width() / 2, window->height() - 20);
    backdrop->show();
    EXPECT_LT(dimmed.lightness(), plain.lightness() - 20);

    const int top = dialog->y();
    // The field took the focus as the dialog opened: its caret shows it, no ring.
    EXPECT_EQ(FocusRing::shown(), nullptr);
    shootWithDialog(dialog, QStringLiteral("search_over_shell_help_ar"));
    ASSERT_TRUE(search(dialog, QStringLiteral("محمد")));
    EXPECT_EQ(dialog->results().size(), 6u);
    EXPECT_EQ(dialog->y(), top);
    shootWithDialog(dialog, QStringLiteral("search_over_shell_results_ar"));
    ASSERT_TRUE(search(dialog, QStringLiteral("محمد علي")));
    EXPECT_EQ(dialog->results().size(), 1u);
    EXPECT_EQ(dialog->y(), top);

    ASSERT_TRUE(search(dialog, QStringLiteral("zzz")));
    EXPECT_EQ(dialog->y(), top);
    auto* empty = dialog->findChild<QLabel*>(QStringLiteral("globalSearchEmptyLabel"));
    ASSERT_TRUE(empty->isVisibleTo(dialog));
    // The whole line fits inside the label, and the label keeps its margin from the frame.
    const QRect text = empty->rect();
    EXPECT_LE(empty->fontMetrics().horizontalAdvance(empty->text()), text.width());
    const QRect inDialog(empty->mapTo(dialog, text.topLeft()), text.size());
    EXPECT_GE(inDialog.left(), 16);
    EXPECT_LE(inDialog.right(), dialog->width() - 17);
    EXPECT_GE(dialog->height() - inDialog.bottom(), 12);
    shootWithDialog(dialog, QStringLiteral("search_over_shell_no_results_ar"));

    dialog->reject();
    settle();
    EXPECT_TRUE(!backdrop || !backdrop->isVisible());
}

TEST_F(GlobalSearchLookTest, CtrlEnterIsOfferedOnlyWhereThereAreTabs) {
    const std::pair<QSize, bool> widths[] = {
        {QSize(1280, 760), true}, {QSize(900, 760), false}, {QSize(420, 780), false}};
    for (const auto& [size, tabs] : widths) {
        GlobalSearchDialog* dialog = openSearch(QLocale(QLocale::English), size);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(help(dialog).contains(QStringLiteral("Ctrl+Enter")), tabs) << size.width();
        EXPECT_TRUE(help(dialog).startsWith(QStringLiteral("↑ ↓ to move · Enter to open"))) << size.width();
        if (size.width() == 420)
            shootWithDialog(dialog, QStringLiteral("search_over_shell_phone_en"));
        dialog->reject();
        settle();
    }
}

} // namespace global_search_look_tests
} // namespace tamvoria::test
