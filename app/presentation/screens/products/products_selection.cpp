// Selecting products in the list and acting on them together: the wide
// layout's selection bar over the table's check boxes, the narrow layout's
// selection title bar with long press, tap and Escape, "edit quantities"
// (a draft stock count of the selected tracked goods) and the bulk edit; and
// the stock dialog of a table row's own stock buttons.
#include "core/localization/app_message.h"
#include "core/localization/app_text.h"
#include "core/models/filtered_list_model.h"
#include "core/models/followed_list.h"
#include "core/theme/theme_colors.h"
#include "core/ui_thread_future.h"
#include "core/utils/friendly_error.h"
#include "core/widgets/desktop_data_widgets.h"
#include "presentation/screens/products/products_screen.h"
#include "presentation/screens/stock/stock_screen_parts.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/inventory/bulk_edit_products_dialog.h"
#include "presentation/widgets/inventory/stock_movement_dialog.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/providers.h"
#include "repositories/stock_count_repository.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QStyleHints>
#include <QTimer>
#include <QToolButton>

namespace tamvoria {

// Holds the selection as a set of product ids, _selected, and runs the actions that apply to all
// of it. Taps, long presses, Space and the bars' buttons change the set, and refreshSelection then
// brings the counters and buttons up to date. The actions turn the ids back into products of the
// current tab, start a background job or a dialog, and empty the selection once that succeeds.
// buildSelectionAppBar has to run before handleCardPress, because it creates the hold timer used
// there.
std::vector<Product> ProductsScreen::selectedProducts() const {
    std::vector<Product> out;
    if (_selected.isEmpty())
        return out;
    // Walks the full list and not the filtered one, so a selected product hidden by the search is
    // still included. One outside the current tab is left out. The result follows the list's
    // order, not the order of selecting.
    const auto* model = _list->model();
    for (int i = 0; i < model->size(); ++i) {
        const ProductListRow& row = model->rowAt(i);
        if (productInTab(row.kept->productType(), _tab) && _selected.contains(row.id()))
            out.push_back(row.product());
    }
    return out;
}

// Long press, Space and tap all end here, so this check keeps users who are not editors from
// selecting cards in any of those ways.
void ProductsScreen::toggleSelected(const QString& productId) {
    if (!isEditor())
        return;
    if (_selected.contains(productId))
        _selected.remove(productId);
    else
        _selected.insert(productId);
    refreshSelection();
    refreshNarrow();
}

// Adds to the selection and does not replace it: products picked earlier and now hidden by a
// search stay selected, and ids already in the set change nothing.
void ProductsScreen::selectAllShown() {
    for (int i = 0; i < _filtered->rowCount(); ++i)
        _selected.insert(shownRow(i).id());
    refreshSelection();
    refreshNarrow();
}

void ProductsScreen::refuse() {
    SnackBar::show(this, {tr(QStringLiteral("لا تملك صلاحية هذا الإجراء")), MessageTone::warning, 4000});
}

// Built hidden and without a parent, for the caller to place. refreshSelection decides when it
// shows.
QWidget* ProductsScreen::buildSelectionBar() {
    _selectionBar = new QFrame();
    _selectionBar->setObjectName(QStringLiteral("productsSelectionBar"));
    _selectionBar->setAttribute(Qt::WA_StyledBackground);
    // The rule names the bar's object name on purpose. QLabel is a QFrame too, so a plain QFrame
    // rule would also tint the labels inside.
    _selectionBar->setStyleSheet(QStringLiteral("QFrame#productsSelectionBar { background: %1; }")
                                     .arg(cssColor(withOpacity(primaryColor(this), 0.08))));
    auto* row = new QHBoxLayout(_selectionBar);
    row->setContentsMargins(16, 6, 16, 6);
    row->setSpacing(8);
    row->addWidget(iconLabel(AppIcon::checkBox, 20, primaryColor(this), _selectionBar));
    _selectionText = styledLabel(QString(), TextStyle::bodyMedium, _selectionBar, QColor(),
                                 QStringLiteral("productsSelectionText"));
    _selectionText->setWordWrap(false);
    QFont semiBold = _selectionText->font();
    semiBold.setWeight(QFont::DemiBold);
    _selectionText->setFont(semiBold);
    row->addWidget(_selectionText);
    row->addStretch(1);
    auto* clear = new QPushButton(tr(QStringLiteral("إلغاء التحديد")), _selectionBar);
    clear->setObjectName(QStringLiteral("selectionClear"));
    clear->setProperty("variant", QStringLiteral("text"));
    connect(clear, &QPushButton::clicked, this, &ProductsScreen::clearSelection);
    row->addWidget(clear);
    auto* quantities = new QPushButton(AppIcons::icon(AppIcon::inventory2, 18, primaryColor(this)),
                                       tr(QStringLiteral("تعديل الكميات")), _selectionBar);
    // refreshSelection finds the button by this name to disable it, so the two must change
    // together.
    quantities->setObjectName(QStringLiteral("selectionEditQuantities"));
    quantities->setProperty("variant", QStringLiteral("outlined"));
    connect(quantities, &QPushButton::clicked, this, &ProductsScreen::editQuantities);
    row->addWidget(quantities);
    auto* bulk = new QPushButton(AppIcons::icon(AppIcon::editNote, 18, Qt::white),
                                 tr(QStringLiteral("تعديل جماعي")), _selectionBar);
    bulk->setObjectName(QStringLiteral("selectionBulkEdit"));
    bulk->setProperty("variant", QStringLiteral("filled"));
    connect(bulk, &QPushButton::clicked, this, &ProductsScreen::bulkEdit);
    row->addWidget(bulk);
    _selectionBar->hide();
    return _selectionBar;
}

// Besides the bar this sets up the Escape and Back keys and the hold timer for the whole screen.
// It should run once, since a second run would register the same keys twice and make them
// ambiguous.
QWidget* ProductsScreen::buildSelectionAppBar() {
    _selectionAppBar = new QWidget();
    _selectionAppBar->setObjectName(QStringLiteral("productsSelectionAppBar"));
    _selectionAppBar->setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(_selectionAppBar);
    row->setContentsMargins(8, 8, 8, 8);
    auto* close = titleBarAction(AppIcon::close, tr(QStringLiteral("إلغاء التحديد")),
                                 QStringLiteral("narrowSelectionClose"), _selectionAppBar);
    connect(close, &QToolButton::clicked, this, &ProductsScreen::clearSelection);
    row->addWidget(close);
    _selectionTitle = styledLabel(QString(), TextStyle::titleLarge, _selectionAppBar, QColor(),
                                  QStringLiteral("narrowSelectionTitle"));
    _selectionTitle->setWordWrap(false);
    row->addWidget(_selectionTitle, 1);
    auto* all = titleBarAction(AppIcon::doneAll, tr(QStringLiteral("تحديد الكل")),
                               QStringLiteral("narrowSelectAll"), _selectionAppBar);
    connect(all, &QToolButton::clicked, this, &ProductsScreen::selectAllShown);
    row->addWidget(all);
    auto* quantities = titleBarAction(AppIcon::inventory2, tr(QStringLiteral("تعديل الكميات")),
                                      QStringLiteral("narrowEditQuantities"), _selectionAppBar);
    connect(quantities, &QToolButton::clicked, this, &ProductsScreen::editQuantities);
    row->addWidget(quantities);
    auto* bulk = titleBarAction(AppIcon::editNote, tr(QStringLiteral("تعديل جماعي")),
                                QStringLiteral("narrowBulkEdit"), _selectionAppBar);
    connect(bulk, &QToolButton::clicked, this, &ProductsScreen::bulkEdit);
    row->addWidget(bulk);
    _selectionAppBar->hide();

    // Escape and the system's back only empty the selection while there is one.
    for (const QKeySequence key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::Key_Back)}) {
        auto* shortcut = new QShortcut(key, this, [this] {
            // The shortcut belongs to the whole screen, so the handler itself checks that the
            // narrow layout is in use and something is selected.
            if (!_desktop && !_selected.isEmpty())
                clearSelection();
        });
        // Works while the focus is in this screen or one of its children, so Escape in another
        // window is left alone.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    }
    _holdTimer = new QTimer(this);
    // Single shot, so one hold toggles the card once. A repeating timer would switch it on and off
    // for as long as the button is down.
    _holdTimer->setSingleShot(true);
    connect(_holdTimer, &QTimer::timeout, this, [this] {
        if (!_heldCard.isValid() || !isEditor())
            return;
        // Tells handleCardPress that the press has been used, so that it swallows the release.
        _heldLong = true;
        toggleSelected(shownRow(_heldCard.row()).id());
    });
    return _selectionAppBar;
}

// Either bar may not be built yet, hence the null checks. The signal at the end is emitted in any
// case.
void ProductsScreen::refreshSelection() {
    const int n = int(_selected.size());
    if (_selectionBar) {
        // Only the wide bar's visibility is set here. The narrow one is shown and hidden by
        // refreshNarrow, together with the title bar it replaces.
        _selectionBar->setVisible(_desktop && n > 0);
        _selectionText->setText(tr(QStringLiteral("تم تحديد")) + u' ' +
                                countText(_context.locale, QStringLiteral("%1 صنف"), n));
        // Greyed out while a draft count is being created, to match the early return in
        // editQuantities.
        for (auto* b : _selectionBar->findChildren<QPushButton*>(QStringLiteral("selectionEditQuantities")))
            b->setEnabled(!_editingQuantities);
    }
    if (_selectionTitle) {
        _selectionTitle->setText(QString::number(n) + u' ' + tr(QStringLiteral("محدد")));
        // The result is used without a null check, so the name must stay the one given in
        // buildSelectionAppBar.
        _selectionAppBar->findChild<QToolButton*>(QStringLiteral("narrowEditQuantities"))
            ->setEnabled(!_editingQuantities);
    }
    emit selectionChanged();
}

// Watches the presses on the card list to tell a hold from a tap or a scroll. It lets almost
// everything through, so the view still scrolls and emits its clicks.
bool ProductsScreen::handleCardPress(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() != Qt::LeftButton)
            return false;
        // Reset at each press, so a hold whose release never arrived here cannot swallow the next
        // tap.
        _heldLong = false;
        _pressedAt = press->position().toPoint();
        _heldCard = _cards->indexAt(_pressedAt);
        // The timer starts only on a card and for an editor. For anyone else a long press ends as
        // an ordinary click.
        if (_heldCard.isValid() && isEditor())
            _holdTimer->start(QGuiApplication::styleHints()->mousePressAndHoldInterval());
        return false;
    }
    case QEvent::MouseMove: {
        const auto* move = static_cast<QMouseEvent*>(event);
        // Small tremors of the hand are allowed. With a drag distance of 10, a move of 6 across
        // and 5 down adds up to 11 and ends the hold.
        if (_holdTimer->isActive() &&
            (move->position().toPoint() - _pressedAt).manhattanLength() > QApplication::startDragDistance())
            _holdTimer->stop(); // a scroll, not a hold
        return false;
    }
    case QEvent::MouseButtonRelease:
        // A release before the timeout cancels the hold and passes on as a click. The exchange
        // below reads the flag and resets it in one step.
        _holdTimer->stop();
        // A long press has acted already: its release is not a tap as well.
        return std::exchange(_heldLong, false);
    default:
        return false;
    }
}

// With a selection open, an editor's tap adds or removes the card, and removing the last one makes
// taps open products again. Without a selection, or for other users, a tap opens the product.
void ProductsScreen::tapCard(int row) {
    const Product product = shownRow(row).product();
    if (!_selected.isEmpty() && isEditor())
        toggleSelected(product.id);
    else
        openProduct(product);
}

void ProductsScreen::editQuantities() {
    if (_editingQuantities)
        return;
    if (!isEditor()) {
        refuse();
        return;
    }
    std::vector<QString> kept;
    // Services, untracked goods and inactive products are dropped without a message as long as one
    // product remains. With five selected and two of them services, the count gets three and its
    // note ends in (3).
    for (const Product& p : selectedProducts())
        if (p.productType == QStringLiteral("product") && p.trackInventory && p.isActive)
            kept.push_back(p.id);
    if (kept.empty()) {
        SnackBar::show(this,
                       {tr(QStringLiteral("الأصناف المحددة لا يُتابع مخزونها")), MessageTone::warning, 4000});
        return;
    }
    // Without a tenant nothing starts. The return comes before the flag is set, so the button is
    // not left disabled.
    const std::optional<QString> tenant = _context.container.read(currentTenantIdProvider);
    if (!tenant)
        return;
    // From here the continuation must clear the flag on every path, or the action would stay
    // blocked. The refresh disables the buttons at once.
    _editingQuantities = true;
    refreshSelection();
    auto db = holdValue(_context.container, databaseProvider);
    auto counts = holdValue(_context.container, stockCountRepositoryProvider);
    const NewStockCount request{.tenantId = *tenant,
                                .notes = tr(QStringLiteral("تعديل كميات")) + QStringLiteral(" (") +
                                         QString::number(kept.size()) + u')',
                                .productIds = kept};
    // The job gets its own copies of the repository handle and the request, as this method returns
    // before it runs. Passing this to then brings the continuation back to the screen's thread and
    // drops it if the screen is gone. It takes the future itself, so result() can throw inside the
    // try block.
    onUiThread(db->run([counts, request] {
        return counts->createCount(request);
    })).then(this, [this](QFuture<StockCount> done) {
        // Cleared before result() is read, so success and failure both release the action.
        _editingQuantities = false;
        StockCount count;
        try {
            count = done.result();
        } catch (const std::exception& e) {
            // On failure the buttons are enabled again and the selection is kept, so the user can
            // try once more.
            refreshSelection();
            SnackBar::show(this, {QStringLiteral("خطأ: ") + friendlyError(e), MessageTone::error, 4000});
            return;
        }
        clearSelection();
        _context.router.push(QStringLiteral("/stock-counts/") + count.id);
    });
}

// Unlike editQuantities this takes all selected products of the tab, services and inactive ones
// included.
void ProductsScreen::bulkEdit() {
    std::vector<Product> products = selectedProducts();
    if (products.empty())
        return;
    // The dialog can outlive the screen, so the continuation checks this pointer before touching
    // any member.
    QPointer<ProductsScreen> alive(this);
    showBulkEditProductsDialog(this, _context.container, _context.locale, std::move(products))
        .then(this, [this, alive](std::optional<int> changed) {
            // Cancelled: the selection stays.
            if (!alive || !changed)
                return;
            clearSelection();
            // Reports the number the dialog returned, which need not equal the number selected.
            SnackBar::show(this, {tr(QStringLiteral("تم تعديل")) + u' ' +
                                      countText(_context.locale, QStringLiteral("%1 صنف"), *changed),
                                  MessageTone::success, 4000});
        });
}

// Acts on the one product given and ignores the selection. The right asked for is that of moving
// stock, not the editor check used by the selection.
void ProductsScreen::openStockDialog(const Product& product, const QString& direction) {
    if (!RolePermissions::canMoveStock(_context.container.read(activeRoleProvider))) {
        refuse();
        return;
    }
    showStockMovementDialog(window(), _context.container, _context.locale, product, direction);
}

} // namespace tamvoria
