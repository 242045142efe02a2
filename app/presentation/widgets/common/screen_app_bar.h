// ScreenAppBar: the bar at the top of a routed screen: a way back when the
// screen was opened over another one, the title at the leading side, then
// the screen's actions at the trailing side: icon buttons with a tooltip,
// buttons with an icon and a text, and buttons that open a menu.
#pragma once

#include "core/theme/app_icons.h"

#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class QMenu;
class QToolButton;

namespace tamvoria {

class ScreenAppBar final : public QWidget {
    Q_OBJECT
  public:
    // Without onBack the bar shows no way back.
    ScreenAppBar(const QString& title, std::function<void()> onBack, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QLabel* titleLabel() const { return _title; }
    QToolButton* backButton() const { return _back; }

    QToolButton* addIconAction(AppIcon icon, const QString& tooltip, const QString& objectName,
                               std::function<void()> onPressed);
    QToolButton* addTextAction(AppIcon icon, const QString& text, const QString& objectName,
                               std::function<void()> onPressed);
    // An icon button that opens `menu`; the bar takes the menu over.
    QToolButton* addMenuAction(AppIcon icon, const QString& tooltip, const QString& objectName, QMenu* menu);
    // A ready-made control at the trailing side (a spinner, a button of its own).
    void addWidget(QWidget* widget);
    // Takes out every action and control added, at once, for a screen that
    // rebuilds them when what it shows changes.
    void clearActions();

    // The icon in the bar's text colour, greyed while its button is disabled.
    static QIcon barIcon(AppIcon icon, const QWidget* on);

  protected:
    void changeEvent(QEvent* event) override;

  private:
    QToolButton* makeButton(AppIcon icon, const QString& objectName);
    void repaintIcons();

    QHBoxLayout* _row = nullptr;
    QLabel* _title = nullptr;
    QToolButton* _back = nullptr;
    std::vector<std::pair<QToolButton*, AppIcon>> _icons;
    std::vector<QWidget*> _added;
    bool _restyling = false;
};

} // namespace tamvoria
