// TappableFrame: a frame that acts as one button: a left click released over
// it, or Enter or Space while it has the focus, emits tapped(). Its children
// let the mouse through, so a tap anywhere on the frame counts; a child button
// that should keep its own clicks is marked with keepOwnClicks(). While the
// pointer is over the frame, hovered() is true and the frame repaints, so a
// style sheet rule on the frame's hover can tint it.
#pragma once

#include <QFrame>

#include <initializer_list>

namespace tamvoria {

class TappableFrame : public QFrame {
    Q_OBJECT
  public:
    explicit TappableFrame(QWidget* parent = nullptr);

    bool hovered() const { return _hovered; }
    // Makes every child except those kept (and their own children) transparent for the mouse.
    void passClicksThroughChildren(std::initializer_list<const QWidget*> keep = {});

  signals:
    void tapped();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    bool _hovered = false;
};

} // namespace tamvoria
