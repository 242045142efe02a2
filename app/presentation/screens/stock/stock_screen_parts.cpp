// The stock screens' shared pieces.
#include "presentation/screens/stock/stock_screen_parts.h"

#include "core/router/app_router.h"
#include "core/theme/theme_colors.h"
#include "core/utils/friendly_error.h"
#include "core/widgets/desktop_widgets.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/screen_app_bar.h"
#include "presentation/widgets/common/screen_parts.h"

#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>

namespace tamvoria {

// Builds the pieces the stock screens have in common and the four-page body of a screen that
// follows a list. stockAppBar makes the bar that stockScreenColumn puts on top, and the screen
// adds its body below it. The page helpers and paintedCardList return widgets without a parent, so
// the caller must put them in a stack or layout that takes them over. In FollowedListPages the
// page numbers come from the order of the addWidget calls, and showError and showRows pick pages
// by those numbers.
ScreenAppBar* stockAppBar(AppRouter& router, const QString& title, QWidget* parent) {
    std::function<void()> back;
    if (router.canPop())
        back = [r = &router] { r->pop(); };
    return new ScreenAppBar(title, std::move(back), parent);
}

QVBoxLayout* stockScreenColumn(QWidget* screen, QWidget* bar) {
    // Without this attribute a plain QWidget subclass does not draw the background its style sheet
    // gives it.
    screen->setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    return layout;
}

QWidget* loadingPage() {
    auto* page = new QWidget();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new BusySpinner(36, QColor(), page), 0, Qt::AlignCenter);
    return page;
}

QWidget* centredTextPage(const QString& objectName, QLabel** text, const QColor& color) {
    auto* page = new QWidget();
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(32, 0, 32, 0);
    *text = styledLabel(QString(), TextStyle::bodyLarge, page, color, objectName);
    (*text)->setAlignment(Qt::AlignCenter);
    layout->addStretch(1);
    layout->addWidget(*text);
    layout->addStretch(1);
    return page;
}

QListView* paintedCardList(const QString& objectName, QAbstractItemModel* model,
                           std::function<void(int row)> onOpen) {
    auto* list = new QListView();
    list->setObjectName(objectName);
    list->setModel(model);
    list->setFrameShape(QFrame::NoFrame);
    list->setMouseTracking(true);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    // An empty onOpen makes no connection, so a list made without it has no click handler.
    if (onOpen)
        QObject::connect(list, &QListView::clicked, list, [onOpen = std::move(onOpen)](const QModelIndex& index) {
            if (index.isValid())
                onOpen(index.row());
        });
    return list;
}

// Changes the painter's pen and brush and does not put them back, so a caller that needs the old
// ones must save and restore. A row 400 wide and 68 high gives a card of 368 by 60; the 4 pixels
// above and below leave a gap of 8 between two cards.
QRect paintCardSurface(QPainter* painter, const QStyleOptionViewItem& option) {
    const DesktopSurfaces s = DesktopSurfaces::current();
    const QRect card = option.rect.adjusted(16, 4, -16, -4);
    painter->setPen(Qt::NoPen);
    painter->setBrush(option.state & QStyle::State_MouseOver ? s.highest : s.surface);
    painter->drawRoundedRect(card, 12, 12);
    return card;
}

QLabel* toneChip(const QString& text, const QColor& tone, const QString& objectName, QWidget* parent) {
    QLabel* chip = styledLabel(text, TextStyle::labelMedium, parent, QColor(), objectName);
    chip->setWordWrap(false);
    // One tone gives both colours: full for the text, at 0.14 opacity for the background.
    chip->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: %2; border-radius: 10px; padding: 3px 10px; }")
            .arg(cssColor(tone), cssColor(withOpacity(tone, 0.14))));
    return chip;
}

// The pages in their order: loading, error, empty, list.
FollowedListPages::FollowedListPages(const QString& errorName, QWidget* empty, QWidget* list, QWidget* parent)
    : QStackedWidget(parent) {
    addWidget(loadingPage());
    addWidget(centredTextPage(errorName, &_error, errorColor()));
    addWidget(empty);
    addWidget(list);
}

void FollowedListPages::showError(const QString& prefix, const std::exception_ptr& error) {
    _error->setText(prefix + friendlyError(error));
    setCurrentIndex(1);
}

// Page 3 is the list and 2 the empty page; a page inserted before them would shift both numbers.
void FollowedListPages::showRows(bool any) {
    setCurrentIndex(any ? 3 : 2);
}

} // namespace tamvoria
