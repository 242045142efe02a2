// BottomSheet: a panel that rises from the bottom edge of a window and is
// modal to it, with a dimmed window behind. It opens at a share of the
// window's height and its handle drags it between a lowest and a highest
// share; dragged well below the lowest, or with Escape, it closes (rejected),
// unless it is held open for the moment. It follows the window's size, is at
// most 640 logical pixels wide, and scrolls its body when the body is taller
// than the sheet; the footer stays at the bottom.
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
    };

    BottomSheet(QWidget* over, const QString& objectName, Heights heights);
    ~BottomSheet() override;

    QVBoxLayout* body() const { return _body; }
    QVBoxLayout* footer() const { return _footer; }

    // Share of the window's height, held between the lowest and the highest.
    double heightShare() const { return _share; }
    void setHeightShare(double share);
    // While held, Escape and dragging down do nothing (a write is running).
    void setHeldOpen(bool held) { _heldOpen = held; }
    bool heldOpen() const { return _heldOpen; }

    // Hides the sheet and its dimming without ending it (a page pushed over
    // it), and shows both again.
    void stepAside();
    void comeBack();

  public slots:
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void place();
    void dragTo(int globalY, bool released);

    QPointer<QWidget> _window;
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
