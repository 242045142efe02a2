// FloatingActionButton: the extended floating button of a screen, an icon and
// a label on the primary colour, kept at the bottom trailing corner of the
// widget it floats over, above the rest of it, whatever that widget's size
// and reading direction.
#pragma once

#include "core/theme/app_icons.h"

#include <QPushButton>

namespace tamvoria {

class FloatingActionButton final : public QPushButton {
    Q_OBJECT
  public:
    FloatingActionButton(AppIcon icon, const QString& label, QWidget* over);

    static constexpr int kMargin = 16;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void restyle();
    void place();

    AppIcon _icon;
    bool _restyling = false;
};

} // namespace tamvoria
