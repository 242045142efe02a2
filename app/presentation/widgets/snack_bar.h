// SnackBar: the floating message at the foot of a window that confirms a
// write (green), marks a refused action or a miss (orange) or a failure (red).
// A new message replaces the one shown; each goes away after its duration, or
// stays until replaced or dismissed when it has none. A message may carry one
// action button ("فتح", "تراجع"): pressing it runs the action once and closes
// the message. Long texts wrap to as many lines as they need, or to maxLines
// with an ellipsis. Over a dialog it rises above the dialog's buttons and
// fields it would hide at the foot (to where it hides nothing, else no button);
// over any window it rises above the field the user types in, and above a
// window standing over it that it is told to keep clear of.
#pragma once

#include <QFrame>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QToolButton;

namespace tamvoria {

enum class MessageTone { info, success, warning, error };

struct ScreenMessageAction {
    QString label;
    std::function<void()> onPressed;
};

struct ScreenMessage {
    QString text;
    MessageTone tone = MessageTone::info;
    // 0 or less: the message stays until replaced, dismissed or its action is taken.
    int durationMs = 2000;
    std::optional<ScreenMessageAction> action = std::nullopt;
    // 0: as many lines as the text needs.
    int maxLines = 0;
    // The screen the message speaks of: the message goes when that screen is
    // left (hidden or gone), so that its action never acts from another one.
    QPointer<QWidget> closesWith = nullptr;
    // A window standing over this one (a question): the message stays clear
    // of it where the window has room, hiding none of its words.
    QPointer<QWidget> clearOf = nullptr;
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
    // The duration it was shown with (0 or less: it stays).
    int durationMs() const { return _durationMs; }
    // The action button ("snackBarAction"), or null.
    QPushButton* actionButton() const { return _actionButton; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    SnackBar(QWidget* window, const ScreenMessage& message);
    void place();
    void takeAction();

    QLabel* _label = nullptr;
    QPushButton* _actionButton = nullptr;
    QToolButton* _closeButton = nullptr;
    QString _fullText;
    MessageTone _tone;
    int _durationMs;
    int _maxLines;
    std::function<void()> _action;
    QPointer<QWidget> _closesWith;
    QPointer<QWidget> _clearOf;
    QTimer* _closeTimer = nullptr;
};

} // namespace tamvoria
