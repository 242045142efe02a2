// The notice strip: a child of its host window kept along the host's bottom
// edge as the host is resized.
#include "core/services/pdf_service/pdf_notice_bar.h"

#include "core/widgets/message_room.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace tamvoria {

// Builds one strip that stays hidden until showNotice fills it. The labels, buttons and timer are
// its children, so Qt deletes them with it, and the strip itself goes with the host, which must
// not be null.
PdfNoticeBar::PdfNoticeBar(QWidget* host)
    : QFrame(host), _text(new QLabel(this)), _action(new QPushButton(this)), _close(new QPushButton(this)),
      _timer(new QTimer(this)) {
    // showOn finds the strip by this name and the style sheet in showNotice selects on it, so all
    // three must change together.
    setObjectName(QStringLiteral("pdfNoticeBar"));
    _text->setObjectName(QStringLiteral("pdfNoticeText"));
    _text->setWordWrap(true);
    _action->setObjectName(QStringLiteral("pdfNoticeAction"));
    _action->setFlat(true);
    _close->setObjectName(QStringLiteral("pdfNoticeClose"));
    _close->setFlat(true);
    _close->setText(QStringLiteral("✕"));
    _timer->setSingleShot(true);
    setLayoutDirection(Qt::RightToLeft);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->addWidget(_text, 1);
    layout->addWidget(_action);
    layout->addWidget(_close);

    connect(_timer, &QTimer::timeout, this, &QWidget::hide);
    connect(_close, &QPushButton::clicked, this, &QWidget::hide);
    connect(_action, &QPushButton::clicked, this, [this] {
        hide();
        if (_onAction)
            _onAction();
    });
    // Qt does not move a child when its parent is resized; this filter brings the host's resizes
    // to eventFilter.
    host->installEventFilter(this);
    hide();
}

void PdfNoticeBar::showNotice(const PdfNotice& notice) {
    const QString background = notice.isError ? QStringLiteral("#D32F2F") : QStringLiteral("#388E3C");
    setStyleSheet(QStringLiteral("#pdfNoticeBar { background: %1; border-radius: 6px; }"
                                 "#pdfNoticeBar QLabel { color: white; background: transparent; }"
                                 // The application's button look would paint them on the surface
                                 // colour: white on white in the light theme.
                                 "#pdfNoticeBar QPushButton { color: white; background: transparent;"
                                 " border: 1px solid transparent; border-radius: 4px; padding: 4px 10px;"
                                 " font-weight: 600; }"
                                 "#pdfNoticeBar QPushButton:hover, #pdfNoticeBar QPushButton:focus {"
                                 " background: rgba(255, 255, 255, 40); border-color: rgba(255, 255, 255, 90); }")
                      .arg(background));
    _text->setText(notice.text);
    _action->setText(notice.actionLabel);
    _action->setVisible(!notice.actionLabel.isEmpty());
    _onAction = notice.action;
    // Without this, a notice that stays open would still be hidden by the countdown of the timed
    // one it replaced.
    _timer->stop();
    if (!notice.staysOpen)
        // A message with an action leaves time to take it.
        _timer->start(notice.actionLabel.isEmpty() ? kAutoCloseMs : kActionCloseMs);
    // Placed only after the text and the action button are set, because the height is computed
    // from them.
    placeAtFoot();
    show();
    raise();
}

PdfNoticeBar* PdfNoticeBar::showOn(QWidget* host, const PdfNotice& notice) {
    // Limited to direct children, so a strip belonging to a widget nested inside the host is not
    // taken for the host's own.
    auto* bar = host->findChild<PdfNoticeBar*>(QStringLiteral("pdfNoticeBar"), Qt::FindDirectChildrenOnly);
    if (!bar)
        bar = new PdfNoticeBar(host);
    bar->showNotice(notice);
    return bar;
}

bool PdfNoticeBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize)
        placeAtFoot();
    return QFrame::eventFilter(watched, event);
}

void PdfNoticeBar::placeAtFoot() {
    auto* host = parentWidget();
    const int margin = 12;
    // A host 400 wide gives 376; one narrower than both margins gives 0 instead of a negative
    // width.
    const int width = std::max(0, host->width() - 2 * margin);
    // The wrapped text makes the height depend on the width; heightForWidth gives -1 when the
    // layout has no such dependency, and the size hint serves then.
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    // With a floor of 600 and a height of 44 the top lands at 544, leaving the 12 pixel margin
    // below.
    setGeometry(margin, messageFloor(host) - height - margin, width, height);
}

} // namespace tamvoria
