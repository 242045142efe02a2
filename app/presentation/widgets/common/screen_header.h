// ScreenHeader: the bar at the top of a routed screen that has no desktop
// toolbar of its own: a back arrow when the screen can go back (pointing
// against the reading direction), the title, and icon actions at the end.
// The bar and its title carry the theme's app-bar names ("appBar",
// "appBarTitle"); the back arrow is "screenBackButton".
#pragma once

#include "core/theme/app_icons.h"

#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace tamvoria {

class ScreenHeader final : public QWidget {
    Q_OBJECT
  public:
    // Without onBack the bar has no back arrow.
    ScreenHeader(const QString& title, std::function<void()> onBack, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const;
    // An icon button at the end of the bar, its tooltip `label`.
    QToolButton* addAction(AppIcon icon, const QString& label, const QString& objectName,
                           std::function<void()> onPressed);
    // A ready-made control at the end of the bar (a menu button, a spinner).
    void addWidget(QWidget* widget);
    // Removes every action and control added.
    void clearActions();

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void paintBackArrow();

    QLabel* _title = nullptr;
    QToolButton* _back = nullptr;
    QWidget* _actions = nullptr;
    QHBoxLayout* _actionRow = nullptr;
};

} // namespace tamvoria
