// The backdrop: a scrim-coloured frame over the parent window, placed again
// when the window is resized, shown and hidden with the dialog.
#include "presentation/widgets/common/dialog_backdrop.h"

#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QPointer>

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
        QObject::connect(dialog, &QObject::destroyed, this, &QObject::deleteLater);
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
    QPointer<QDialog> _dialog;
};

} // namespace dialog_backdrop_detail

QWidget* attachDialogBackdrop(QDialog* dialog) {
    QWidget* parent = dialog->parentWidget();
    if (!parent)
        return nullptr;
    return new dialog_backdrop_detail::Backdrop(dialog, parent->window());
}

} // namespace tamvoria
