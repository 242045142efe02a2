// FocusRing: the ring around the control that took the keyboard focus by a
// Tab or Shift+Tab the person pressed, or by a shortcut, in the theme's focus colour, a pixel outside the
// control's edge, so it shows on plain rows, outlined and filled buttons and
// fields alike, in both themes. A click moves the focus without a ring (the
// control's own pressed and focused looks are enough for the pointer).
// One ring serves the whole application: it sits in the focused control's
// window above everything else, follows the control as it moves, and is cut
// where the control is scrolled out of sight.
#pragma once

#include <QPointer>
#include <QWidget>

namespace tamvoria {

class FocusRing final : public QWidget {
    Q_OBJECT
  public:
    // Starts following the keyboard focus; repeated calls do nothing.
    static void install();
    // The ring while it is shown, else null.
    static FocusRing* shown();

    QWidget* target() const { return _target; }
    // The ring's outer edge around the target, in the target's window.
    QRect ringRect() const { return _ring; }

    static constexpr int kGap = 1;   // between the control's edge and the ring
    static constexpr int kWidth = 2; // of the ring's line

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    explicit FocusRing(QWidget* window);
    friend class FocusRingTracker;

    void follow(QWidget* target);
    void place();

    QPointer<QWidget> _target;
    QRect _ring;
};

} // namespace tamvoria
