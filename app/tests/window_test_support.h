// Helpers of the window tests: the root view over a test container (a fresh
// database file, an in-memory preference store, a fixed clock), a fresh device
// without an account, waiting for the guard's view, finding widgets by name,
// checking that no label is cut off, and writing screenshots as PNG files
// under the build folder for a person to look at.
#pragma once

#include "core/models/followed_list.h"
#include "core/models/paged_list.h"
#include "core/models/windowed_list.h"
#include "core/providers/app_appearance_provider.h"
#include "core/providers/locale_provider.h"
#include "main/quorvane_app.h"
#include "presentation/widgets/auth/auth_guard.h"
#include "provider_test_support.h"
#include "screenshot_support.h"
#include "services/profile_service.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>

#include <algorithm>

namespace tamvoria::test {

// How many times longer the window's first waits may take in this run: 1,
// unless the run says otherwise (the instrumented sanitizer build runs several
// times slower and sets TAMVORIA_TEST_WAIT_FACTOR).
inline int slowRunFactor() {
    static const int factor = std::max(1, qEnvironmentVariableIntValue("TAMVORIA_TEST_WAIT_FACTOR"));
    return factor;
}

// The lists of the shown windows' screens that have not yet read their rows or
// still read (named by their class and their holder); empty once every one
// holds what it was asked for.
inline QStringList listsStillReading() {
    QStringList out;
    const auto name = [](const QObject* list) {
        const QObject* holder = list->parent();
        return QString::fromLatin1(list->metaObject()->className()) + QStringLiteral(" of ") +
               (holder ? holder->objectName() : QStringLiteral("nothing"));
    };
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        for (QObject* o : top->findChildren<QObject*>()) {
            if (auto* f = qobject_cast<FollowedListBase*>(o); f && (!f->isLoaded() || f->isReading()))
                out << name(o);
            else if (auto* p = qobject_cast<PagedListBase*>(o); p && (!p->isLoaded() || p->isReading()))
                out << name(o);
            else if (auto* w = qobject_cast<WindowedListBase*>(o); w && (!w->isLoaded() || w->isReading()))
                out << name(o);
        }
    }
    return out;
}

class WindowTest : public ContainerTest {
  protected:
    void TearDown() override {
        window.reset();
        settle();
        QApplication::setLayoutDirection(Qt::LeftToRight);
        qApp->setStyleSheet(QString());
        QApplication::setPalette(QApplication::style()->standardPalette());
        QLocale::setDefault(QLocale::c());
        ContainerTest::TearDown();
    }

    // No account on this device: the setup wizard's case.
    void freshDevice() {
        accounts.deleteAccount();
        prefs.remove(QString::fromLatin1(account_keys::businessType));
    }

    // A fresh device and a new container (with `overrides`), the window open
    // on the first-run wizard; the wizard, or none when it did not come.
    QWidget* wizardOnFreshDevice(std::vector<ProviderOverride> overrides = {}) {
        freshDevice();
        container.reset();
        make(std::move(overrides));
        open();
        return waitForView(GuardView::setup) ? window->guard().guardScreen() : nullptr;
    }

    // A fresh device set up with the application PIN, company "t1", no profiles.
    void deviceWithAppPin(const QString& pin) {
        freshDevice();
        ASSERT_TRUE(accounts.initialize());
        accounts.completeSetup(SetupRequest{.companyName = QStringLiteral("صيدلية الأمل"),
                                            .ownerName = QStringLiteral("أحمد"),
                                            .appPin = pin});
        accounts.syncTenantFromDatabase(QStringLiteral("صيدلية الأمل"), std::nullopt, QStringLiteral("SDG"),
                                        QStringLiteral("t1"));
    }

    // The language and the theme are stored before the window reads them.
    void chooseLook(const QLocale& locale, AppThemePreference theme = AppThemePreference::light) {
        auto& language = c().read(localeProvider);
        auto& appearance = c().read(appAppearanceProvider);
        EXPECT_TRUE(waitUntil([&] { return language.whenLoaded().isFinished(); }, 5000 * slowRunFactor()));
        EXPECT_TRUE(waitUntil([&] { return appearance.whenLoaded().isFinished(); }, 5000 * slowRunFactor()));
        language.setLocale(locale).waitForFinished();
        appearance.setThemePreference(theme).waitForFinished();
    }

    // settleFirst false: the window as it is before any answer arrives.
    QuorvaneApp& open(const QLocale& locale = QLocale(QLocale::Arabic),
                      AppThemePreference theme = AppThemePreference::light, bool settleFirst = true) {
        chooseLook(locale, theme);
        window = std::make_unique<QuorvaneApp>(c());
        window->resize(1280, 720);
        window->show();
        if (settleFirst)
            settle();
        return *window;
    }

    // A key as the user presses it: the window active, to whatever holds the
    // focus (a shortcut that needs the focus inside its page is tried honestly).
    void pressInActiveWindow(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(waitUntil([&] { return window->isActiveWindow(); }));
        settle();
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QTest::keyClick(target, key, modifiers);
        settle();
    }
    // Until the screens' reads are in: what is queued on the database and the
    // answers, then every list of the shown windows loaded with no read left.
    void waitForReads() {
        drain();
        QStringList reading;
        EXPECT_TRUE(waitUntil([&] { return (reading = listsStillReading()).isEmpty(); }))
            << "still reading: " << reading.join(QStringLiteral(", ")).toStdString();
        settle();
    }
    bool waitForView(GuardView view, int timeoutMs = 5000) {
        const bool reached =
            waitUntil([&] { return window->guard().view() == view; }, timeoutMs * slowRunFactor());
        settle();
        return reached;
    }

    template <class W = QWidget> W* find(const char* name, QWidget* under = nullptr) const {
        QWidget* root = under ? under : window.get();
        return root->findChild<W*>(QString::fromLatin1(name));
    }
    QString labelText(const char* name, QWidget* under = nullptr) const {
        auto* l = find<QLabel>(name, under);
        return l ? l->text() : QString();
    }

    // No label under `root` is cut off: a wrapped one is as tall as its text
    // needs, any other as wide. Labels of the names passedOver are not looked at.
    static void expectWhole(QWidget* root, const QString& scene, const QStringList& passedOver = {}) {
        for (QLabel* l : root->findChildren<QLabel*>()) {
            if (!l->isVisibleTo(root) || l->text().isEmpty() || passedOver.contains(l->objectName()))
                continue;
            if (l->wordWrap())
                EXPECT_GE(l->height(), l->heightForWidth(l->width()))
                    << scene.toStdString() << " " << l->text().toStdString();
            else
                EXPECT_GE(l->width(), l->sizeHint().width())
                    << scene.toStdString() << " " << l->text().toStdString();
        }
    }
    // Every visible label and button of the window shows its whole text at the size it was given.
    void expectNothingClipped(const QString& scene) const {
        // A text that changed since the last pass has asked for a layout that
        // runs before the next paint; measure what the user would see.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        expectWhole(window.get(), scene);
        for (QPushButton* b : window->findChildren<QPushButton*>()) {
            if (b->isVisibleTo(window.get()) && !b->text().isEmpty()) {
                EXPECT_GE(b->width(), b->sizeHint().width())
                    << scene.toStdString() << " " << b->text().toStdString();
            }
        }
    }

    // The visible top-level dialog named `name`, waited for.
    QDialog* dialogNamed(const char* name, int timeoutMs = 15000) {
        QDialog* found = nullptr;
        waitUntil(
            [&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->objectName() == QLatin1String(name) && w->isVisible())
                        found = static_cast<QDialog*>(w);
                return found != nullptr;
            },
            timeoutMs);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Every dialog shown beside the window, closed as by Escape.
    void closeDialogs() {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != window.get() && top->isVisible())
                if (auto* d = qobject_cast<QDialog*>(top))
                    d->reject();
        settle();
        // A dialog holding a typed record asks first: what was typed is thrown away.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->objectName() == QLatin1String("typedRecordDiscardDialog"))
                if (auto* discard = top->findChild<QPushButton*>(QStringLiteral("discardTypedButton")))
                    discard->click();
        settle();
    }
    // Clicks the dialog's button named `button`, then lets the answer through.
    void pressButton(QDialog* dialog, const char* button) {
        auto* b = dialog->findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr) << button;
        QTest::mouseClick(b, Qt::LeftButton);
        settle();
    }

    QString shoot(const QString& scene) const { return saveScreenshot(window.get(), scene); }

    LocalProfile addProfile(const QString& name, const QString& pin, const QString& role) {
        return c()
            .read(profileServiceProvider)
            .createProfile(
                NewProfile{.name = name, .pin = pin, .role = role, .tenantId = QStringLiteral("t1")});
    }

    std::unique_ptr<QuorvaneApp> window;
};

} // namespace tamvoria::test
