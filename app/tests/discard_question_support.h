// The question a form asks before rows typed and not saved would be thrown
// away as it closes: found while it shows, and answered by its default key
// (which keeps the rows) once it stands long enough to take one; and a walk
// from screen to screen (or back) that throws such rows away when it asks.
#pragma once

#include "core/router/app_router.h"
#include "provider_test_support.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <functional>

namespace tamvoria::test {

inline QDialog* shownDiscardQuestion(const char* name) {
    QDialog* found = nullptr;
    waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(name) && w->isVisible())
                found = qobject_cast<QDialog*>(w);
        return found != nullptr;
    });
    return found;
}

// Enter on the question: its default answer keeps the rows.
inline void answerByDefault(QDialog* shown) {
    QPointer<QDialog> question = shown;
    ASSERT_TRUE(question);
    auto* keep = question->findChild<QPushButton*>(QStringLiteral("keepTypedButton"));
    ASSERT_TRUE(keep);
    EXPECT_TRUE(keep->isDefault());
    ASSERT_TRUE(waitUntil([&] { return question->property("settled").toBool(); }));
    QTest::keyClick(question, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return !question || !question->isVisible(); }));
}

// Runs `leave` on `router`; a page left with typed rows asks first (its
// question shows as the navigation is asked for), and the answer throws them away.
inline void leaveDiscardingTyped(AppRouter& router, const std::function<void()>& leave) {
    const auto discardButtons = [] {
        QList<QPushButton*> shown;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = w->findChild<QPushButton*>(QStringLiteral("discardTypedButton"));
                b && w->isVisible())
                shown << b;
        return shown;
    };
    const QList<QPushButton*> before = discardButtons();
    const QString from = router.location();
    leave();
    for (QPushButton* discard : discardButtons())
        if (!before.contains(discard)) {
            QTest::mouseClick(discard, Qt::LeftButton);
            EXPECT_TRUE(waitUntil([&] { return router.location() != from; }));
            return;
        }
}

inline void goDiscardingTyped(AppRouter& router, const QString& location) {
    leaveDiscardingTyped(router, [&] { router.go(location); });
}

inline void popDiscardingTyped(AppRouter& router) {
    leaveDiscardingTyped(router, [&] { router.pop(); });
}

} // namespace tamvoria::test
