// RoutedTextScale: the text size the owner chose, kept on the routed screens
// and the dialogs over the window, whenever one of their widgets is first
// shown or its own code gives it a font, so screens and rows built later
// follow it as well as those already built. The guard's own screens (setup,
// profile picker, lock) are outside the routed view and keep the system size.
// It watches the application's events: only first shows (Polish), shows of
// a widget with a font of its own not yet at this size, and font changes are
// looked at.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace tamvoria {

class RoutedTextScale final : public QObject {
    Q_OBJECT
  public:
    // `window`: the application's window; the dialogs it owns are scaled too.
    explicit RoutedTextScale(QWidget* window);

    // The view that holds the routed screens; its widgets are scaled from now
    // on. Its own font is its owner's to scale; `basePixels` is that font's
    // size at the normal scale.
    void setRoot(QWidget* root, int basePixels);
    // A new size: every widget in reach is scaled again at once.
    void setScale(double scale);
    double scale() const { return _scale; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool inReach(const QWidget* widget) const;
    void scale(QWidget* widget);

    QPointer<QWidget> _window;
    QPointer<QWidget> _root;
    double _scale = 1.0;
    bool _scaling = false;
};

} // namespace tamvoria
