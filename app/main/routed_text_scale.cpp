// Which widgets the text size reaches, and when it is put on them.
#include "main/routed_text_scale.h"

#include "presentation/widgets/common/screen_parts.h"

#include <QApplication>
#include <QEvent>

namespace tamvoria {

RoutedTextScale::RoutedTextScale(QWidget* window) : QObject(window), _window(window) {
    qApp->installEventFilter(this);
}

void RoutedTextScale::setRoot(QWidget* root, int basePixels) {
    _root = root; // setScale puts the size on what it already holds
    // The view's own font is scaled by its owner; what is made from it starts from this size.
    if (_root)
        _root->setProperty("textScaleBasePixels", basePixels);
}

void RoutedTextScale::setScale(double scale) {
    _scale = scale;
    if (_root)
        for (QWidget* w : _root->findChildren<QWidget*>())
            scaleWidgetText(w, _scale);
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != _window && inReach(top))
            applyTextScale(top, _scale);
}

bool RoutedTextScale::inReach(const QWidget* widget) const {
    if (!_root || !_window)
        return false;
    // Up through the parents, and from a dialog on to the window it belongs to.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w == _root)
            return true;
        if (w == _window)
            return widget->window() != _window; // a dialog over the window
    }
    return false;
}

void RoutedTextScale::scale(QWidget* widget) {
    if (_scaling || widget == _root || !inReach(widget))
        return;
    _scaling = true;
    scaleWidgetText(widget, _scale);
    widget->setProperty("textScaleScale", _scale);
    _scaling = false;
}

bool RoutedTextScale::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::Polish || type == QEvent::FontChange || type == QEvent::Show) &&
        watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // A page polished while it was being built, outside the view, is first
        // seen in reach when it shows: only a font never scaled to this size matters.
        if (type == QEvent::Show && (!widget->testAttribute(Qt::WA_SetFont) ||
                                     widget->property("textScaleScale").toDouble() == _scale))
            return QObject::eventFilter(watched, event);
        // A font given before the widget joins the view (a page being built)
        // is the widget's own, whatever its size (see scaleWidgetText).
        if (type == QEvent::FontChange && !_scaling && widget->testAttribute(Qt::WA_SetFont) &&
            !widget->property("textScaleBasePixels").isValid() && !inReach(widget))
            widget->setProperty("textScaleOwnFont", true);
        // At the system size a widget never scaled has nothing to undo.
        if (_scale != 1.0 || widget->property("textScaleApplied").isValid())
            scale(widget);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tamvoria
