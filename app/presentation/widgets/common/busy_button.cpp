// Where the turning circle goes: where Fusion draws the icon (the icon and
// the label centred together, the icon first in reading order), or the centre.
#include "presentation/widgets/common/busy_button.h"

#include "presentation/widgets/common/busy_spinner.h"

#include <QFontMetrics>

namespace tamvoria {

namespace {
// Swaps a button's icon or label for a spinner while work runs, and puts it back afterwards.
// setBusy saves what the button showed before blanking it, and placeSpinner then sets the spinner
// over the vacated spot, again on each resize while busy. The busy flag and the caller's
// permission meet in refreshEnabled, so neither can enable the button alone.
constexpr int kIconGap = 4;
} // namespace

BusyButton::BusyButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

void BusyButton::setAllowed(bool allowed) {
    _allowed = allowed;
    refreshEnabled();
}

void BusyButton::refreshEnabled() {
    setEnabled(_allowed && !_busy);
}

void BusyButton::setBusy(bool busy) {
    // A repeated call must stop here: saving again would store the blank icon or the empty label
    // as the original.
    if (busy == _busy)
        return;
    _busy = busy;
    if (busy) {
        _icon = icon();
        _text = text();
        const int size = _icon.isNull() ? 18 : iconSize().height();
        if (!_spinner)
            _spinner = new BusySpinner(size, QColor(), this);
        _spinner->setObjectName(QStringLiteral("busyIndicator"));
        _spinner->setFixedSize(size, size);
        // A null _icon means the label was replaced, here, in the restoring branch and in
        // placeSpinner.
        if (_icon.isNull()) {
            // Keep the width the label gave the button.
            setMinimumWidth(width());
            setText(QString());
        } else {
            // A transparent icon of the same size keeps the label where it stood.
            QPixmap blank(iconSize());
            blank.fill(Qt::transparent);
            setIcon(QIcon(blank));
        }
        _spinner->show();
        placeSpinner();
    } else {
        if (_spinner)
            _spinner->hide();
        if (_icon.isNull())
            setText(_text);
        else
            setIcon(_icon);
    }
    refreshEnabled();
}

void BusyButton::placeSpinner() {
    if (!_spinner || !_busy)
        return;
    const QSize s = _spinner->size();
    if (_icon.isNull()) {
        _spinner->move((width() - s.width()) / 2, (height() - s.height()) / 2);
        return;
    }
    const int textWidth = QFontMetrics(font()).horizontalAdvance(_text);
    const int group = iconSize().width() + (_text.isEmpty() ? 0 : kIconGap + textWidth);
    const int start = (width() - group) / 2;
    // Mirrored example: width 200, group 100 and spinner 18 give start 50 and x = 200 - 50 - 18 =
    // 132.
    const int x = layoutDirection() == Qt::RightToLeft ? width() - start - s.width() : start;
    _spinner->move(x, (height() - s.height()) / 2);
}

void BusyButton::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    placeSpinner();
}

} // namespace tamvoria
