// The settings screen's tests: the routed window opened on "/settings" at a
// given width, language and theme over a test container, with a home folder
// of its own (the trace log lands there) and the check that no database call
// runs on the UI thread, the test body's own seeding excepted
// (AllowDatabaseOnUiThread). Helpers find the screen, its open dialogs and
// the floating message.
#pragma once

#include "presentation/screens/settings/settings_screen.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/snack_bar.h"
#include "tables/tenants.h"
#include "window_test_support.h"

#include <QDialog>
#include <QTest>

#include <functional>

namespace tamvoria::test {

class SettingsTest : public WindowTest {
  protected:
    static constexpr int kDesktopWidth = 1280;
    static constexpr int kPhoneWidth = 420;

    void SetUp() override {
        WindowTest::SetUp();
        everything.emplace(UiThreadDatabaseCheck::Scope::everything);
    }
    void TearDown() override {
        closeDialogs();
        window.reset();
        settle();
        everything.reset();
        WindowTest::TearDown();
    }

    // The routed window at `width`, gone to `location`.
    SettingsScreen& openSettings(int width, const QString& location = QStringLiteral("/settings"),
                                 const QLocale& locale = QLocale(QLocale::Arabic),
                                 AppThemePreference theme = AppThemePreference::light) {
        open(locale, theme);
        EXPECT_TRUE(waitForView(GuardView::routed));
        window->resize(width, 800);
        settle();
        window->router().go(location);
        settle();
        settle();
        SettingsScreen* screen = settings();
        EXPECT_NE(screen, nullptr) << "no settings screen at " << location.toStdString();
        return *screen;
    }
    SettingsScreen* settings() const {
        return window ? qobject_cast<SettingsScreen*>(window->router().currentPage()) : nullptr;
    }
    void resizeTo(int width) {
        window->resize(width, 800);
        settle();
    }
    template <class W = QWidget> W* inScreen(const char* name) const {
        SettingsScreen* s = settings();
        return s ? s->findChild<W*>(QString::fromLatin1(name)) : nullptr;
    }
    // The pane shown on the desktop, and a named widget inside it.
    template <class W = QWidget> W* inPane(const char* name) const {
        SettingsScreen* s = settings();
        QWidget* pane = s ? s->currentPane() : nullptr;
        return pane ? pane->findChild<W*>(QString::fromLatin1(name)) : nullptr;
    }
    void select(SettingsSection section) {
        settings()->selectSection(section);
        settle();
    }
    void click(QWidget* w) {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        settle();
    }

    static QDialog* openDialog(const char* name) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(name) && w->isVisible())
                return qobject_cast<QDialog*>(w);
        return nullptr;
    }
    static void closeDialogs() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w))
                delete w;
    }
    // The signed-in company's row ("t1") as the setup wizard leaves it, with
    // the columns `more` sets.
    void seedCompany(const QString& name, const std::function<void(TenantsCompanion&)>& more = {}) {
        AllowDatabaseOnUiThread seeding;
        TenantsCompanion company;
        company.set(&Tenant::id, QStringLiteral("t1"))
            .set(&Tenant::companyName, name)
            .set(&Tenant::createdAt, clock.now().addDays(-30))
            .set(&Tenant::updatedAt, clock.now().addDays(-30));
        if (more)
            more(company);
        c().read(databaseProvider).saveTenant(company);
    }

    SnackBar* snack() const { return window ? SnackBar::current(window.get()) : nullptr; }
    QString snackText() const {
        SnackBar* bar = snack();
        return bar ? bar->text() : QString();
    }

    ScopedHome home;
    std::optional<UiThreadDatabaseCheck> everything;
};

} // namespace tamvoria::test
