// The "more" sheet: backdrop, handle, destination rows, the search row and
// the trailing view, placed at the foot of the host.
#include "presentation/widgets/shell/more_sheet.h"

#include "core/localization/app_text.h"
#include "core/theme/focus_ring.h"
#include "core/theme/themed_icons.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/shell/adaptive_shell.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace tamvoria {

namespace more_sheet_detail {
// Caps on what place() hands out: on a host 800 wide and 600 high the sheet is 560 wide with 120
// free on each side, and at most 552 high, so a strip of the backdrop stays above it to tap.
constexpr int kMaxSheetWidth = 560;
constexpr int kTopClearance = 48;
} // namespace more_sheet_detail

// Builds the backdrop and the sheet once, hidden, as children of the host beside its content;
// open() later shows, sizes and raises them. The host also owns this object, so everything goes
// when the host does.
MoreSheet::MoreSheet(const QLocale& locale, QWidget* host) : QObject(host), _host(host) {
    _scrim = new TapRow(host);
    _scrim->setObjectName(QStringLiteral("shellMoreScrim"));
    _scrim->setProperty("scrim", true);
    _scrim->setCursor(Qt::ArrowCursor);
    // A tap on the backdrop must not take the focus: close() gives it back to the opener just when
    // it still sits inside the sheet.
    _scrim->setFocusPolicy(Qt::NoFocus);
    connect(_scrim, &TapRow::tapped, this, &MoreSheet::close);
    _scrim->hide();

    _sheet = new QFrame(host);
    _sheet->setObjectName(QStringLiteral("shellMoreSheet"));
    _sheet->setProperty("sheet", true);
    auto* column = new QVBoxLayout(_sheet);
    column->setContentsMargins(12, 8, 12, 12);
    column->setSpacing(2);
    auto* handle = new QFrame(_sheet);
    handle->setObjectName(QStringLiteral("shellMoreSheetHandle"));
    handle->setProperty("sheetHandle", true);
    handle->setFixedSize(32, 4);
    column->addWidget(handle, 0, Qt::AlignHCenter);
    column->addSpacing(6);
    _destinations = new QVBoxLayout;
    _destinations->setSpacing(2);
    column->addLayout(_destinations);

    _actionsDivider = new QFrame(_sheet);
    _actionsDivider->setProperty("line", QStringLiteral("horizontal"));
    column->addWidget(_actionsDivider);

    // The search, under the name the phone's and tablet's people read everywhere else.
    _search = new TapRow(_sheet);
    _search->setObjectName(QStringLiteral("shellMoreSearch"));
    _search->setProperty("navRow", true);
    auto* searchRow = new QHBoxLayout(_search);
    searchRow->setContentsMargins(12, 10, 12, 10);
    searchRow->setSpacing(12);
    searchRow->addWidget(themedIconLabel(AppIcon::search, 22, IconTone::muted, _search));
    auto* searchLabel = styledLabel(AppText::of(locale, QStringLiteral("بحث")), TextStyle::bodyLarge, _search,
                                    QColor(), QStringLiteral("shellMoreSearchLabel"));
    searchLabel->setWordWrap(false);
    searchRow->addWidget(searchLabel, 1);
    // The sheet closes before the callback runs, so the focus is already back on the opener and
    // close() cannot take it from whatever the search then focuses.
    connect(_search, &TapRow::tapped, this, [this] {
        close();
        if (onSearch)
            onSearch();
    });
    column->addWidget(_search);

    auto* trailingBox = new QWidget(_sheet);
    trailingBox->setObjectName(QStringLiteral("shellMoreTrailing"));
    _trailingHost = new QVBoxLayout(trailingBox);
    _trailingHost->setContentsMargins(0, 4, 0, 0);
    column->addWidget(trailingBox);
    _sheet->hide();
    // The two filters serve different events: the host reports its resizes, the sheet a change in
    // its own contents. A key press that the focused row leaves unhandled travels up to the sheet,
    // where Escape is caught.
    host->installEventFilter(this);
    _sheet->installEventFilter(this);
}

// Deleting a layout item does not delete its widget, so the two are disposed of apart. The layout
// is empty on return, so hasContent() no longer counts rows that still await deletion.
void MoreSheet::clearDestinations() {
    while (QLayoutItem* item = _destinations->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // The row may be the one whose tap is being handled.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

// The view held before is released without a parent and is not deleted, so whoever supplied it
// must still hold it. Passing null just empties the place.
void MoreSheet::setTrailing(QWidget* trailing) {
    if (_trailing == trailing)
        return;
    takeTrailing();
    _trailing = trailing;
    if (trailing) {
        _trailingHost->addWidget(trailing);
        // takeTrailing() and other reparenting leave a widget hidden, so it is shown explicitly.
        trailing->show();
    }
}

// Removing a widget from a layout leaves its parent unchanged; clearing the parent is what ends
// the sheet's ownership. The pointer is a QPointer, so a view destroyed elsewhere comes back as
// null.
QWidget* MoreSheet::takeTrailing() {
    QWidget* trailing = _trailing;
    if (trailing) {
        _trailingHost->removeWidget(trailing);
        trailing->setParent(nullptr);
    }
    _trailing = nullptr;
    return trailing;
}

bool MoreSheet::hasContent() const {
    return _destinations->count() > 0 || onSearch || _trailing;
}

bool MoreSheet::isOpen() const {
    return _sheet->isVisible();
}

void MoreSheet::open() {
    if (!hasContent())
        return;
    _search->setVisible(bool(onSearch));
    // The line separates two groups, so it needs a destination above it and the search or the
    // trailing view below it.
    _actionsDivider->setVisible(_destinations->count() > 0 && (onSearch || _trailing));
    // Read before the sheet takes the focus further down; afterwards the opener could no longer be
    // found.
    _opener = QApplication::focusWidget();
    _openerRinged = _opener && FocusRing::shown() && FocusRing::shown()->target() == _opener;
    _scrim->show();
    _sheet->show();
    // Comes after show(), because place() does nothing while the sheet is hidden.
    place();
    // The keyboard lands in the sheet, on its first row.
    QWidget* first = _destinations->count() > 0 ? _destinations->itemAt(0)->widget() : nullptr;
    if (!first)
        first = _search->isVisibleTo(_sheet) ? _search : _trailing.data();
    if (first)
        first->setFocus(Qt::OtherFocusReason);
}

void MoreSheet::close() {
    // The keys go back where they were before it opened (its button), not
    // to whatever the window's chain finds next, and before the sheet hides,
    // so they never pass through another control; reached by the keyboard,
    // the button shows them again as it did.
    if (_sheet->isAncestorOf(QApplication::focusWidget()) && _opener && _opener->isVisible())
        _opener->setFocus(_openerRinged ? Qt::ShortcutFocusReason : Qt::OtherFocusReason);
    _scrim->hide();
    _sheet->hide();
}

// Centres the sheet at the host's foot. It raises the backdrop and then the sheet; the other order
// would put the backdrop over the rows.
void MoreSheet::place() {
    if (!isOpen())
        return;
    namespace d = more_sheet_detail;
    _scrim->setGeometry(_host->rect());
    _scrim->raise();
    const int width = std::min(_host->width(), d::kMaxSheetWidth);
    const int height = std::min(_sheet->sizeHint().height(), _host->height() - d::kTopClearance);
    _sheet->setGeometry((_host->width() - width) / 2, _host->height() - height, width, height);
    _sheet->raise();
}

bool MoreSheet::eventFilter(QObject* watched, QEvent* event) {
    // The sheet lies outside any layout of the host's, so a resize of the host reaches it through
    // this call.
    if (watched == _host && event->type() == QEvent::Resize)
        place();
    // Rows added or removed while it is open change its size hint, and the height is worked out
    // again from that.
    if (watched == _sheet && event->type() == QEvent::LayoutRequest)
        place();
    if (event->type() == QEvent::KeyPress && isOpen() &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // The key is consumed, so the host does not also act on the Escape that closed the sheet.
        close();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tamvoria
