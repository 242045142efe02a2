// The backdrop: a scrim-coloured frame over the parent window, placed again
// when the window is resized, shown and hidden with the dialog.
#include "presentation/widgets/common/dialog_backdrop.h"

#include <QDialog>
#include <QEvent>
#include <QFrame>

namespace tamvoria {

namespace dialog_backdrop_detail {

class Backdrop final : public QFrame {
  public:
    Backdrop(QDialog* dialog, QWidget* window) : QFrame(window), _dialog(dialog) {
        setObjectName(QStringLiteral("dialogBackdrop"));
        setProperty("scrim", true);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
        window->installEventFilter(this);
        dialog->installEventFilter(this);
        QObject::connect(dialog, &QDialog::finished, this, &QWidget::hide);
        QObject::connect(dialog, &QObject::destroyed, this, [this] {
            _dialog = nullptr;
            deleteLater();
        });
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
            setGeometry(parentWidget()->rect());
        if (watched == _dialog && event->type() == QEvent::Show) {
            setGeometry(parentWidget()->rect());
            show();
            raise();
        }
        if (watched == _dialog && event->type() == QEvent::Hide)
            hide();
        return false;
    }

  private:
    // Only compared with what the filter watches: a dialog being destroyed
    // still sends its hide event, and is no longer a QDialog by then.
    const QObject* _dialog;
};

} // namespace dialog_backdrop_detail

QWidget* attachDialogBackdrop(QDialog* dialog) {
    QWidget* parent = dialog->parentWidget();
    if (!parent)
        return nullptr;
    return new dialog_backdrop_detail::Backdrop(dialog, parent->window());
}

} // namespace tamvoria
