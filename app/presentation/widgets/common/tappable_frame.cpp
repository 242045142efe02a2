// The tappable frame's mouse, key and hover handling.
#include "presentation/widgets/common/tappable_frame.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace tamvoria {

TappableFrame::TappableFrame(QWidget* parent) : QFrame(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
}

// Reaches only the children that exist at the time of the call, at any depth; ones added later
// need another call. Pointers in `keep` must not be null.
void TappableFrame::passClicksThroughChildren(std::initializer_list<const QWidget*> keep) {
    for (QWidget* child : findChildren<QWidget*>()) {
        bool kept = false;
        for (const QWidget* k : keep)
            kept = kept || child == k || k->isAncestorOf(child);
        // Set either way, so a later call with a different list gives a newly kept child its mouse
        // back.
        child->setAttribute(Qt::WA_TransparentForMouseEvents, !kept);
    }
}

void TappableFrame::mousePressEvent(QMouseEvent* event) {
    // Taken here, so a frame inside another frame keeps its tap to itself.
    if (event->button() == Qt::LeftButton)
        event->accept();
    else
        QFrame::mousePressEvent(event);
}

void TappableFrame::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QFrame::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    // Qt sends the release to the widget that took the press even when the pointer has left it, so
    // dragging off the frame before letting go cancels the tap.
    if (rect().contains(event->position().toPoint()))
        emit tapped();
}

void TappableFrame::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        // Returning without the base class leaves the key event accepted, so it does not travel on
        // to the parent.
        emit tapped();
        return;
    }
    QFrame::keyPressEvent(event);
}

void TappableFrame::enterEvent(QEnterEvent* event) {
    QFrame::enterEvent(event);
    _hovered = true;
    update();
}

void TappableFrame::leaveEvent(QEvent* event) {
    QFrame::leaveEvent(event);
    _hovered = false;
    update();
}

} // namespace tamvoria
