// Small widgets of the product form shared by its source files: the item type
// card and a dropdown with its label above it.
#pragma once

#include "core/theme/app_icons.h"

#include <QFrame>

#include <functional>

class QComboBox;
class QLabel;

namespace tamvoria {

// One of the two item type choices: an icon, a title and a line under it. The
// chosen card is framed and tinted in its colour; the other is grey.
class ProductTypeCard final : public QFrame {
    Q_OBJECT
  public:
    ProductTypeCard(AppIcon icon, const QString& title, const QString& description, const QColor& color,
                    std::function<void()> onTap, QWidget* parent);
    void setSelected(bool selected);
    bool isSelected() const { return _selected; }

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    AppIcon _icon;
    QColor _color;
    QLabel* _iconLabel = nullptr;
    QLabel* _title = nullptr;
    std::function<void()> _onTap;
    bool _selected = false;
};

// A dropdown with its label above; the label is named objectName + "Label".
QWidget* labelledDropdown(const QString& label, QComboBox* box, QLabel** labelOut = nullptr);

} // namespace tamvoria
