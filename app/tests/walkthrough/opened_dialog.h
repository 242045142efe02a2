// The dialog a step opens: a window shown that was not shown before it.
#pragma once

#include "provider_test_support.h"

#include <QApplication>
#include <QDialog>
#include <QSet>

#include <functional>

namespace tamvoria::test {

// Runs `opener` and waits for the dialog it shows; null when none shows.
inline QWidget* dialogOpenedBy(const std::function<void()>& opener) {
    QSet<QWidget*> before;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            before.insert(w);
    opener();
    QWidget* found = nullptr;
    waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !before.contains(w) && qobject_cast<QDialog*>(w))
                found = w;
        return found != nullptr;
    });
    return found;
}

} // namespace tamvoria::test
