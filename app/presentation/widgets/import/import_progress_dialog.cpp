// The progress card and its turning circle (Qt Widgets has no circular
// progress indicator; a small painted arc stands in for it).
#include "presentation/widgets/import/import_progress_dialog.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace tamvoria {

namespace import_progress_detail {

// Shows that work is under way: a framed card with an arc turned by a repeating timer, in a modal
// frameless window that cannot be dismissed. reject() and closeEvent() both ask _finishing, which
// finish() alone sets, so Escape and a close request are dropped until the owner ends the work.
// finish() then closes the dialog and schedules its deletion, so it has to be made with new.
class BusyCircle final : public QWidget {
  public:
    explicit BusyCircle(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("importProgressIndicator"));
        setFixedSize(40, 40);
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] {
            // Twelve ticks of 30 degrees make a full turn, 12 x 80 ms = 0.96 s; the modulo takes
            // 330 + 30 back to 0.
            _angle = (_angle + 30) % 360;
            update();
        });
        timer->start(80);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(palette().color(QPalette::Highlight), 4, Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        // The pen is 4 wide and centred on the outline, so the inset keeps the stroke and its
        // round ends inside the widget.
        const QRectF box = QRectF(rect()).adjusted(4, 4, -4, -4);
        // Qt counts arcs in sixteenths of a degree, counter-clockwise; the negated start makes it
        // turn clockwise.
        p.drawArc(box, -_angle * 16, 270 * 16);
    }

  private:
    int _angle = 0;
};

} // namespace import_progress_detail

ImportProgressDialog::ImportProgressDialog(QWidget* window, const QString& message)
    : QDialog(window, Qt::Dialog | Qt::FramelessWindowHint), _message(message) {
    setObjectName(QStringLiteral("importProgressDialog"));
    setModal(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new QFrame(this);
    card->setProperty("card", true);
    card->setFrameShape(QFrame::StyledPanel);
    outer->addWidget(card);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    layout->addWidget(new import_progress_detail::BusyCircle(card), 0, Qt::AlignHCenter);
    auto* label = new QLabel(message, card);
    label->setObjectName(QStringLiteral("importProgressMessage"));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}

void ImportProgressDialog::finish() {
    // Set before done(), so that neither override holds back a close from here on.
    _finishing = true;
    done(QDialog::Accepted);
    deleteLater();
}

void ImportProgressDialog::reject() {
    if (_finishing)
        QDialog::reject();
}

void ImportProgressDialog::closeEvent(QCloseEvent* event) {
    if (_finishing)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

} // namespace tamvoria
