// The small dialogs of the flows that ask, wait or end the application: a
// titled card with a message, optional extra fields and a row of answers,
// awaited as a future; and the one way a flow ends the application, which
// tests replace. A dialog whose answer books, posts, deletes or overwrites
// is made a question: its default answer changes nothing, and it takes no
// key as an answer until it has stood on screen for a moment.
#pragma once

#include "core/utils/bidi_text.h"

#include <QDialog>
#include <QFuture>
#include <QLocale>

#include <functional>

class QKeyEvent;
class QLineEdit;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace tamvoria {

class TypedRecordWatch;

class AppDialog final : public QDialog {
    Q_OBJECT
    // False while a question has not stood long enough to take a key as an
    // answer; always true for a dialog that is not a question.
    Q_PROPERTY(bool settled READ isSettled NOTIFY settledChanged)
  public:
    // How long a question stands shown, with no answering key reaching it,
    // before such a key answers it. It covers the second Enter of an
    // impatient cashier and the Enter that asked, still held down: under
    // load the X server's repeats reach the program as presses of their own,
    // without the auto-repeat flag, so each of them starts the wait anew.
    static constexpr int kQuestionSettleMs = 400;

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

    // Makes the dialog a question whose other answers book, post, delete,
    // cancel, restore or overwrite. `safe`, the answer that changes nothing,
    // becomes the only default one and has the keys when the dialog shows
    // (unless a field to type in comes first, as a reason). A
    // key that would press an answer (Enter, Return, Space, Select) reaching
    // the question before it has settled answers nothing and starts the wait
    // anew; a click answers at once.
    void makeQuestion(QPushButton* safe);
    bool isQuestion() const { return _safe != nullptr; }
    bool isSettled() const { return _settled; }

  signals:
    void settledChanged(bool settled);

  public slots:
    void reject() override;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    // True when `event` would press an answer of an unsettled question: it is
    // then taken, and the question waits anew.
    bool heldBack(QKeyEvent* event);
    // The watch over a record typed on the dialog, if it has one.
    TypedRecordWatch* typedRecord() const;

    QVBoxLayout* _body = nullptr;
    QWidget* _buttons = nullptr;
    bool _dismissible = true;
    QPushButton* _safe = nullptr;
    QTimer* _settling = nullptr;
    bool _settled = true;
};

// Enter on `dialog` (no modifier, or the keypad's) presses its own visible
// default button, as Qt's dialog does, but never one of a dialog it opened:
// Qt looks through every child, those windows included, so the Enter that
// made a field open a question went on to answer it. An Enter held down
// (repeated) presses nothing. True when the key was Enter (and is taken).
bool pressOwnDefaultButton(QDialog* dialog, QKeyEvent* event);

// The amount a dialog opens with filled in has the keys, all of it selected:
// digits typed replace it and Enter books what was typed. A field its layout
// shows later (made once the dialog's figures were read) takes them then.
void focusFilledAmount(QLineEdit* field);

// Opens the dialog window-modal and ends with its answer; the dialog deletes
// itself afterwards. A dialog destroyed without an answer ends the future
// without a result (awaiting it raises).
QFuture<int> dialogAnswer(QDialog* dialog);

// Asks, over `over`'s window, whether rows typed and not saved may be thrown
// away as their form closes; ends true for "discard". The default answer
// keeps them, and so does a question closed without an answer (the future
// then ends without a result).
QFuture<bool> askToDiscardTyped(QWidget* over, const QLocale& locale, const QString& objectName);

// Ends the application with `code` (by default the event loop returns it).
void exitApplication(int code);
// Replaces what exitApplication does; returns the previous handler.
std::function<void(int)> setExitApplicationHandler(std::function<void(int)> handler);

} // namespace tamvoria
