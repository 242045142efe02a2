// The building blocks of a screen's desktop form: the toolbar strip above the
// content with its icon buttons and separators, and the thin status strip
// along the bottom. They show what the screen gives them and read no data;
// the surface tones they share with the data table and the shell live here too.
#pragma once

#include "core/theme/app_icons.h"

#include <QColor>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;

namespace tamvoria {

// The surface tones of the current theme that desktop views layer on each other.
struct DesktopSurfaces {
    QColor surface;
    QColor lowest;  // stripes of odd rows
    QColor low;     // toolbar, status bar, table header
    QColor highest; // a hovered row
    QColor primaryContainer;
    QColor outline; // separators and lines
    QColor muted;   // secondary text and icons

    static DesktopSurfaces current();
};

// "تحديث" with "F5" gives "تحديث (F5)"; without a shortcut, the label alone.
QString toolbarTooltip(const QString& label, const QString& shortcut);
// The control's tooltip names its key ("حفظ (Ctrl+S)"), and that key presses
// the control while it is shown (kKeyHintProperty).
void showKeyHint(QWidget* control, const QString& label, const QString& shortcut);

// An icon button of the toolbar. Its shortcut shows in the tooltip and works
// while the button is shown (kKeyHintProperty). Without an action the button
// shows and does nothing.
class ToolbarButton final : public QToolButton {
    Q_OBJECT
  public:
    ToolbarButton(AppIcon icon, const QString& label, std::function<void()> onPressed = {},
                  const QString& shortcut = QString(), QWidget* parent = nullptr);

    static constexpr int kTooltipDelayMs = 500;

  protected:
    bool event(QEvent* event) override;

  private:
    QTimer _tooltipTimer;
};

// A vertical line between groups of toolbar buttons.
class ToolbarSeparator final : public QWidget {
    Q_OBJECT
  public:
    explicit ToolbarSeparator(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// The strip above a desktop screen: leading views, a gap, the title taking the
// remaining width, then the trailing views; a divider below.
class DesktopToolbar final : public QWidget {
    Q_OBJECT
  public:
    DesktopToolbar(const std::vector<QWidget*>& leading, QWidget* title,
                   const std::vector<QWidget*>& trailing = {}, QWidget* parent = nullptr);

    static constexpr int kStripHeight = 48;
};

// The thin strip along the bottom: leading views at the start, trailing views
// at the end, every label in a small muted style.
class DesktopStatusBar final : public QWidget {
    Q_OBJECT
  public:
    DesktopStatusBar(const std::vector<QWidget*>& leading, const std::vector<QWidget*>& trailing,
                     QWidget* parent = nullptr);

    // A plain text item for the strip.
    static QLabel* item(const QString& text, const QString& objectName = QString());

    static constexpr int kHeight = 24;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tamvoria
