// The two-layout stack, the loading and error pages, and the coalescing timer.
#include "presentation/widgets/common/screen_layouts.h"

#include "core/widgets/page_stack_sizing.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/screen_parts.h"

#include <QLabel>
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

} // namespace tamvoria
