// The wheel over a form: an unfocused drop-down, spin box or slider lets the
// form scroll and keeps its value; once focused it takes the wheel as usual.
#include "core/theme/wheel_guard.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace tamvoria::test {
namespace wheel_guard_tests {

void turnWheelOver(QWidget* target) {
    const QPoint at = target->rect().center();
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

TEST(WheelGuardTest, AnUnfocusedValueLetsTheFormScroll) {
    WheelGuard::install();
    QScrollArea area;
    auto* form = new QWidget();
    auto* col = new QVBoxLayout(form);
    auto* name = new QLineEdit(form); // where the focus is
    col->addWidget(name);
    col->addSpacing(600);
    auto* level = new QComboBox(form);
    level->addItems({QStringLiteral("retail"), QStringLiteral("wholesale")});
    col->addWidget(level);
    auto* days = new QSpinBox(form);
    col->addWidget(days);
    // The text size of the appearance page: a slider the page scrolls past.
    auto* size = new QSlider(Qt::Horizontal, form);
    size->setRange(0, 10);
    size->setValue(5);
    col->addWidget(size);
    col->addSpacing(1200);
    area.setWidget(form);
    area.resize(300, 400);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    name->setFocus();
    QApplication::processEvents();
    area.verticalScrollBar()->setValue(400);

    for (QWidget* value : {static_cast<QWidget*>(level), static_cast<QWidget*>(days), static_cast<QWidget*>(size)}) {
        // A real wheel focuses a widget that takes the focus by wheel before it turns it.
        EXPECT_FALSE(value->focusPolicy() & Qt::WheelFocus & ~Qt::StrongFocus) << value->metaObject()->className();
        const int before = area.verticalScrollBar()->value();
        turnWheelOver(value);
        EXPECT_GT(area.verticalScrollBar()->value(), before) << value->metaObject()->className();
    }
    EXPECT_EQ(level->currentIndex(), 0);
    EXPECT_EQ(days->value(), 0);
    EXPECT_EQ(size->value(), 5);
    // The page's own scroll bar still scrolls under the wheel.
    const int atBar = area.verticalScrollBar()->value();
    turnWheelOver(area.verticalScrollBar());
    EXPECT_GT(area.verticalScrollBar()->value(), atBar);

    // Focused, the drop-down takes the wheel.
    level->setFocus();
    QApplication::processEvents();
    if (level->hasFocus()) {
        const int scrolled = area.verticalScrollBar()->value();
        turnWheelOver(level);
        EXPECT_EQ(level->currentIndex(), 1);
        EXPECT_EQ(area.verticalScrollBar()->value(), scrolled);
    }
}

} // namespace wheel_guard_tests
} // namespace tamvoria::test
