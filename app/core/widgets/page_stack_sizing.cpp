// Pages behind the current one take an ignored size policy (their own policy
// is kept aside and given back when they come to the front), which drops them
// from the stack's size hints while the stack still lays every page out.
#include "core/widgets/page_stack_sizing.h"

#include <QChildEvent>
#include <QStackedWidget>

namespace tamvoria {

namespace page_stack_sizing_detail {

constexpr const char* kOwnPolicy = "_tamvoriaOwnPagePolicy";
constexpr const char* kWatched = "_tamvoriaSizedByCurrentPage";

void setAside(QWidget* page) {
    if (page->property(kOwnPolicy).isValid())
        return;
    page->setProperty(kOwnPolicy, QVariant::fromValue(page->sizePolicy()));
    page->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

void follow(QStackedWidget* stack) {
    QWidget* front = stack->currentWidget();
    for (int i = 0; i < stack->count(); ++i) {
        QWidget* page = stack->widget(i);
        const QVariant kept = page->property(kOwnPolicy);
        if (page == front) {
            if (kept.isValid()) {
                page->setSizePolicy(kept.value<QSizePolicy>());
                page->setProperty(kOwnPolicy, QVariant());
            }
        } else {
            setAside(page);
        }
    }
    stack->updateGeometry();
}

// A page is set aside as it joins the stack, before any layout counts it;
// becoming the current page gives its own policy back.
class PageWatch final : public QObject {
  public:
    explicit PageWatch(QStackedWidget* stack) : QObject(stack), _stack(stack) {
        stack->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == _stack && event->type() == QEvent::ChildAdded) {
            QObject* child = static_cast<QChildEvent*>(event)->child();
            if (child->isWidgetType() && child != _stack->currentWidget())
                setAside(static_cast<QWidget*>(child));
        }
        return false;
    }

  private:
    QStackedWidget* _stack;
};

} // namespace page_stack_sizing_detail

void sizeByCurrentPage(QStackedWidget* stack) {
    using namespace page_stack_sizing_detail;
    if (stack->property(kWatched).toBool())
        return;
    stack->setProperty(kWatched, true);
    new PageWatch(stack);
    QObject::connect(stack, &QStackedWidget::currentChanged, stack, [stack] { follow(stack); });
    follow(stack);
}

} // namespace tamvoria
