// SnackBar: the floating message at the foot of a window that confirms a
// write (green), marks a refused action or a miss (orange) or a failure (red).
// A new message replaces the one shown; each goes away after its duration.
#pragma once

#include <QFrame>
#include <QPointer>

class QLabel;

namespace tamvoria {

enum class MessageTone { info, success, warning, error };

struct ScreenMessage {
    QString text;
    MessageTone tone = MessageTone::info;
    int durationMs = 2000;
};

class SnackBar final : public QFrame {
    Q_OBJECT

  public:
    // Shows the message over `window` (the top-level widget of `anyWidget`),
    // in place of the one shown there; returns the bar.
    static SnackBar* show(QWidget* anyWidget, const ScreenMessage& message);
    // The bar shown over the window of `anyWidget`, or null.
    static SnackBar* current(QWidget* anyWidget);

    QString text() const;
    MessageTone tone() const { return _tone; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    SnackBar(QWidget* window, const ScreenMessage& message);
    void place();

    QLabel* _label = nullptr;
    MessageTone _tone;
};

} // namespace tamvoria
