// BottomSheet: a panel that rises from the bottom edge of the window it is
// opened over, with rounded top corners and a drag handle, at most 640 logical
// pixels wide; closing deletes it. Opened from a pane of a split view, it
// rises from that pane's bottom edge instead, at most as wide as the pane.
// Screens put their content into body(). Two kinds:
//   - a menu (the first constructor): as high as its content needs (never
//     above the window), never modal; a press outside it or Escape closes it,
//     while a deactivation of the application or a press in a dialog it
//     opened does not;
//   - a working sheet (the second): over its window, which it dims; the
//     dimming takes every press on the window, so nothing behind is reached
//     while it is open, and the window behind never keeps the keys. It opens
//     at a share of the window's height and its handle drags it between a
//     lowest and a highest share; dragged well below the lowest, with Escape
//     or with a press outside it, it closes (rejected) unless held open for
//     the moment (a write is running). Its body scrolls when taller than the sheet; the footer stays
//     at the bottom. It follows the window's size. One that fits its content
//     is as high as the content, up to the highest share, instead.
#pragma once

#include <QDialog>
#include <QPointer>

class QScrollArea;
class QVBoxLayout;

namespace tamvoria {

class BottomSheet : public QDialog {
    Q_OBJECT
  public:
    struct Heights {
        double initial = 0.7;
        double lowest = 0.5;
        double highest = 0.9;
        // As high as its content needs (never above the highest share), and
        // following the content as it changes; the handle only drags it away.
        bool fitContent = false;
    };

    // A menu over the window of `anyWidget`; the title, when given, stands bold under the handle.
    explicit BottomSheet(QWidget* anyWidget, const QString& title = QString());
    // A working sheet over the window of `over`.
    BottomSheet(QWidget* over, const QString& objectName, Heights heights);
    ~BottomSheet() override;

    QVBoxLayout* body() const { return _body; }
    // The working sheet's foot, under its scrolling body (none for a menu).
    QVBoxLayout* footer() const { return _footer; }
    static constexpr int kMaxWidth = 640;

    // Share of the window's height, held between the lowest and the highest.
    double heightShare() const { return _share; }
    void setHeightShare(double share);
    void setHeldOpen(bool held) { _heldOpen = held; }
    bool heldOpen() const { return _heldOpen; }

    // Hides the sheet and its dimming without ending it (a page pushed over
    // it), and shows both again.
    void stepAside();
    void comeBack();

    void setVisible(bool visible) override;

  public slots:
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* makeHandle();
    void styleAs(const QString& objectName);
    void place();
    // The sheet's stand in global coordinates: the pane it was opened from
    // when that pane lays out for its own width, else the window.
    QRect area() const;
    // Raised and active again, if still shown.
    void takeFront();
    int contentHeight() const;
    void dragTo(int globalY, bool released);

    bool _working = false;
    QPointer<QWidget> _window;
    QPointer<QWidget> _origin; // the widget it was opened from
    QPointer<QWidget> _scrim;
    QScrollArea* _scroll = nullptr;
    QVBoxLayout* _body = nullptr;
    QVBoxLayout* _footer = nullptr;
    QWidget* _handle = nullptr;
    Heights _heights;
    double _share = 0.7;
    bool _heldOpen = false;
    bool _dragging = false;
};

} // namespace tamvoria
