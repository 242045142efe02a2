// A circular progress indicator of unknown length: an arc that turns while
// the spinner is visible and stops when it is hidden.
#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

namespace tamvoria {

class BusySpinner final : public QWidget {
    Q_OBJECT
  public:
    // An invalid colour draws in the palette's primary colour.
    explicit BusySpinner(int size, QColor color = QColor(), QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    QColor _color;
    QTimer _timer;
    int _angle = 0;
};

} // namespace tamvoria
