// The small dialogs of the flows that ask, wait or end the application: a
// titled card with a message, optional extra fields and a row of answers,
// awaited as a future; and the one way a flow ends the application, which
// tests replace.
#pragma once

#include "core/utils/bidi_text.h"

#include <QDialog>
#include <QFuture>

#include <functional>

class QKeyEvent;
class QPushButton;
class QVBoxLayout;

namespace tamvoria {

class AppDialog final : public QDialog {
    Q_OBJECT
  public:
    // A dialog that is not dismissible ignores Escape and the window's close
    // button: only its own buttons end it.
    AppDialog(QWidget* parent, const QString& objectName, const QString& title, const QString& message,
              bool dismissible = true);

    // Where extra widgets go, under the message.
    QVBoxLayout* body() const { return _body; }
    // Places `sign` (an icon label) before the title, on the same line.
    void setTitleSign(QWidget* sign);
    // A button that ends the dialog with `answer`; the primary one is the default.
    QPushButton* addButton(const QString& text, int answer, const QString& objectName, bool primary = false);
    // A button that runs `onPressed` and leaves the dialog open (a form that
    // checks its fields, then ends the dialog itself with done()).
    QPushButton* addActionButton(const QString& text, const QString& objectName,
                                 std::function<void()> onPressed, bool primary = false);
    // Off while a write runs: Escape and the close button do nothing.
    void setDismissible(bool dismissible) { _dismissible = dismissible; }

  public slots:
    void reject() override;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    QVBoxLayout* _body = nullptr;
    QWidget* _buttons = nullptr;
    bool _dismissible = true;
};

// Enter on `dialog` (no modifier, or the keypad's) presses its own visible
// default button, as Qt's dialog does, but never one of a dialog it opened:
// Qt looks through every child, those windows included, so the Enter that
// made a field open a question went on to answer it. An Enter held down
// (repeated) presses nothing. True when the key was Enter (and is taken).
bool pressOwnDefaultButton(QDialog* dialog, QKeyEvent* event);

// Opens the dialog window-modal and ends with its answer; the dialog deletes
// itself afterwards. A dialog destroyed without an answer ends the future
// without a result (awaiting it raises).
QFuture<int> dialogAnswer(QDialog* dialog);


// Ends the application with `code` (by default the event loop returns it).
void exitApplication(int code);
// Replaces what exitApplication does; returns the previous handler.
std::function<void(int)> setExitApplicationHandler(std::function<void(int)> handler);

} // namespace tamvoria
