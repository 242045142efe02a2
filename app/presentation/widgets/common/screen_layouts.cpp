// The two-layout stack, the loading and error pages, and the coalescing timer.
#include "presentation/widgets/common/screen_layouts.h"

#include "core/widgets/page_stack_sizing.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/screen_parts.h"

#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tamvoria {

QStackedWidget* addLayoutStack(QWidget* screen, std::initializer_list<QWidget*> layouts) {
    auto* layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* stack = new QStackedWidget(screen);
    for (QWidget* w : layouts)
        stack->addWidget(w);
    // A hidden wide layout must not keep a narrow window, or a split pane, wide.
    sizeByCurrentPage(stack);
    layout->addWidget(stack);
    return stack;
}

void showOnlyPage(QStackedWidget* stack, int index) {
    stack->setCurrentIndex(index);
    for (int i = 0; i < stack->count(); ++i) {
        const QSizePolicy::Policy p = i == index ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        stack->widget(i)->setSizePolicy(p, p);
    }
}

QLabel* addLoadingAndErrorPages(QStackedWidget* body, const QString& errorName, int spinnerSize) {
    auto* loading = new QWidget();
    auto* loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new BusySpinner(spinnerSize, QColor(), loading), 0, Qt::AlignCenter);
    body->addWidget(loading);
    QLabel* error = styledLabel(QString(), TextStyle::bodyLarge, nullptr, errorColor(), errorName);
    error->setAlignment(Qt::AlignCenter);
    error->setWordWrap(true);
    body->addWidget(error);
    return error;
}

QTimer* coalescingTimer(QObject* parent, std::function<void()> run) {
    auto* timer = new QTimer(parent);
    timer->setSingleShot(true);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, parent, std::move(run));
    return timer;
}

namespace screen_layouts_detail {

void collectStops(QWidget* widget, std::vector<QWidget*>& out);

void collectStops(QLayout* layout, std::vector<QWidget*>& out) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* w = item->widget())
            collectStops(w, out);
        else if (QLayout* inner = item->layout())
            collectStops(inner, out);
    }
}

void collectStops(QWidget* widget, std::vector<QWidget*>& out) {
    if ((widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy()) {
        out.push_back(widget);
        return;
    }
    if (auto* scroll = qobject_cast<QScrollArea*>(widget)) {
        if (scroll->widget())
            collectStops(scroll->widget(), out);
        return;
    }
    if (widget->layout())
        collectStops(widget->layout(), out);
}

} // namespace screen_layouts_detail

std::vector<QWidget*> tabStopsInLayoutOrder(QWidget* root) {
    std::vector<QWidget*> stops;
    if (root->layout())
        screen_layouts_detail::collectStops(root->layout(), stops);
    return stops;
}

void tabInLayoutOrder(QWidget* root) {
    const std::vector<QWidget*> stops = tabStopsInLayoutOrder(root);
    for (size_t i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
}

} // namespace tamvoria
