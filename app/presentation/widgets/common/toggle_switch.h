// An on/off switch: a rounded track with a knob, the primary colour when on.
// A checkable button underneath, so clicks, the space key and toggled() work
// as with any check box.
#pragma once

#include <QAbstractButton>

namespace tamvoria {

class ToggleSwitch final : public QAbstractButton {
    Q_OBJECT
  public:
    explicit ToggleSwitch(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {44, 26}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tamvoria
