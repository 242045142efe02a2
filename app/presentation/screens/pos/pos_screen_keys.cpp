// The counter's scanner field, focus rules, key map and the adding of
// products (by tap, key or barcode) behind the stock guard.
#include "presentation/screens/pos_screen.h"

#include "core/localization/app_text.h"
#include "core/ui_thread_future.h"
#include "core/utils/bidi_text.h"
#include "core/widgets/adaptive_layout.h"
#include "decimal_utils/display_number.h"
#include "main/error_hooks.h"
#include "presentation/screens/pos/cart_panel.h"
#include "presentation/screens/pos/pos_texts.h"
#include "presentation/screens/pos/product_panel.h"
#include "presentation/screens/pos/sale_completion.h"
#include "presentation/widgets/common/bottom_sheet.h"
#include "presentation/widgets/common/screen_layouts.h"
#include "presentation/widgets/common/screen_parts.h"
#include "providers/pos/pos_stock_guard.h"
#include "providers/pos/product_catalogue.h"
#include "providers/pos_provider.h"
#include "providers/providers.h"
#include "repositories/product_repository.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QStackedWidget>

#include <algorithm>

namespace tamvoria {

namespace pos_screen_keys_detail {

bool isPlusKey(const QKeyEvent* e) {
    if ((e->modifiers() & Qt::KeypadModifier) && e->key() == Qt::Key_Plus)
        return true;
    return e->text() == QStringLiteral("+") || e->text() == QStringLiteral("=");
}

bool isMinusKey(const QKeyEvent* e) {
    if ((e->modifiers() & Qt::KeypadModifier) && e->key() == Qt::Key_Minus)
        return true;
    return e->text() == QStringLiteral("-");
}

// The function keys of the counter: they work from wherever the focus is in it.
bool isCounterFunctionKey(int key) {
    return key == Qt::Key_F2 || key == Qt::Key_F7 || key == Qt::Key_F8 || key == Qt::Key_F10 ||
           key == Qt::Key_F11 || key == Qt::Key_F12 || key == Qt::Key_Menu;
}

} // namespace pos_screen_keys_detail

namespace pos_screen_keys_detail {

// The first key of a code a scanner types: a letter or a digit, no chord.
bool startsACode(const QKeyEvent* e) {
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = e->text();
    return text.size() == 1 && text.at(0).isLetterOrNumber();
}

// A dialog or sheet over this window (not a message, a menu or a tip).
bool isDialogOver(const QObject* watched, const QWidget* window) {
    const auto* dialog = qobject_cast<const QDialog*>(watched);
    return dialog && dialog->isWindow() && dialog->parentWidget() && dialog->parentWidget()->window() == window;
}

} // namespace pos_screen_keys_detail

// ---- the scanner field ----

void PosScreen::queueScannerValue(const QString& value) {
    _scannerDebounce.stop();
    if (!value.trimmed().isEmpty())
        _scannerDebounce.start();
}

void PosScreen::consumeScannerValue() {
    const QString code = _scanner->text().trimmed();
    if (code.isEmpty())
        return; // white space stays in the field and is never looked up
    _scannerDebounce.stop();
    _scanner->clear();
    lookUpScannedCode(code);
}

void PosScreen::lookUpScannedCode(const QString& code) {
    QFuture<void> lookup = handleBarcodeSearch(code);
    const quint64 moves = _handMoves;
    lookup.then(this, [this, moves] { requestScannerFocusSince(moves); }).onFailed(this, [] {});
}

bool PosScreen::inFront() const {
    return isVisible() && inActivePlace(this);
}

void PosScreen::requestScannerFocus() {
    if (!inFront() || !_scanner->isVisible())
        return;
    // The window's own focus, not the application's: while another window is
    // active (a dialog, a message) the search field still holds the typing
    // and must get it back, not the scanner.
    const QWidget* last = window()->focusWidget();
    if (last == _products->searchField() || last == _scanner || (last && last == _keysBackTo))
        return;
    _scanner->setFocus(Qt::OtherFocusReason);
}

void PosScreen::requestScannerFocusSince(quint64 handMoves) {
    // A button the user went to while the request waited keeps the keys: the
    // scanner's bursts reach the cart from it all the same.
    if (_handMoves == handMoves)
        requestScannerFocus();
}

void PosScreen::takeTypingBack() {
    if (!inFront() || QApplication::activeModalWidget())
        return;
    // A dialog or sheet still over the window (one shown as another went, as
    // the receipt's actions after its progress card) keeps the keys.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && pos_screen_keys_detail::isDialogOver(w, window()))
            return;
    QWidget* target = _typing ? _typing : _scanner;
    if (!target->isVisible())
        target = _scanner;
    if (_keysBackTo && _keysBackTo->isVisible())
        target = _keysBackTo;
    window()->activateWindow();
    target->setFocus(Qt::ActiveWindowFocusReason);
}

// ---- the key map ----


bool PosScreen::eventFilter(QObject* watched, QEvent* event) {
    using namespace pos_screen_keys_detail;
    const QEvent::Type type = event->type();
    if (type == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
             reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason) &&
            watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == window())
            ++_handMoves;
        return false;
    }
    if (type == QEvent::WindowActivate && watched == window()) {
        // Back from a dialog or another window: the scanner listens again, once
        // the window has given the keys back to its own last field, unless the
        // user has moved them already (the activation may come late).
        QTimer::singleShot(0, this, [this, moves = _handMoves] { requestScannerFocusSince(moves); });
        return false;
    }
    if (type == QEvent::DynamicPropertyChange && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isAncestorOf(this)) {
        // The counter's pane of a split window made the active one: it has the keys.
        if (!std::exchange(_wasInFront, inFront()) && _wasInFront)
            QTimer::singleShot(0, this, [this] { requestScannerFocus(); });
        return false;
    }
    if ((type == QEvent::Show || type == QEvent::Hide) && isDialogOver(watched, window())) {
        // A dialog opened while the counter had the typing gives it back when
        // it closes, whatever the window system does with the focus meanwhile.
        auto* dialog = static_cast<QWidget*>(watched);
        if (type == QEvent::Show) {
            const QWidget* last = window()->focusWidget();
            if (isVisible() && last && isAncestorOf(last))
                _dialogsOver.push_back(dialog);
        } else if (std::erase(_dialogsOver, dialog) > 0) {
            QTimer::singleShot(0, this, [this] { takeTypingBack(); });
        }
        return false;
    }
    if (type == QEvent::ContextMenu && watched->isWidgetType() && watched == QApplication::focusWidget() &&
        watched != _cartPanel->lineList() &&
        static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard && isVisible() &&
        isAncestorOf(static_cast<QWidget*>(watched))) {
        // The window system's own menu of the menu key (or Shift+F10): the
        // same as the key, and never the field's edit menu.
        showOptionsOfCurrent();
        return true;
    }
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return false;
    if (!watched->isWidgetType() || !isVisible())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    auto* key = static_cast<QKeyEvent*>(event);
    QWidget* focus = QApplication::focusWidget();
    if (_cartSheet && widget == focus && (widget == _cartSheet || _cartSheet->isAncestorOf(widget)))
        return cartSheetKey(key);
    if ((!focus || focus == window()) && widget == window() && inFront()) {
        // Nothing has the focus (the window system left the window without
        // it): the typing comes back to the counter, and the key is taken
        // there, by the key map or by the field.
        if (type == QEvent::ShortcutOverride) {
            if (!isCounterFunctionKey(key->key()))
                return false;
            key->accept();
            return true;
        }
        if (_handingKeyOn)
            return false;
        takeTypingBack();
        QWidget* at = _typing && _typing->isVisible() ? _typing : _scanner;
        if (!handleKey(key, at)) {
            const QScopedValueRollback handing(_handingKeyOn, true);
            QApplication::sendEvent(at, key);
        }
        return true;
    }
    // Once per key: the first delivery, to the focused widget inside the
    // counter or in the shell around it (its navigation, a sheet of the shell).
    if (widget != focus)
        return false;
    const bool inside = isAncestorOf(widget);
    if (!inside && !aroundCounter(widget))
        return false;
    if (type == QEvent::ShortcutOverride) {
        // The counter's F-keys and Esc win over any shortcut of the window;
        // the key press that follows does the work.
        const bool escape = inside && key->key() == Qt::Key_Escape &&
                            (_products->searchField()->hasFocus() || _products->selectedIndex() >= 0);
        if (isCounterFunctionKey(key->key()) || escape) {
            key->accept();
            return true;
        }
        return false;
    }
    // The search judges a scanner's code first: a Tab that ends one walks nowhere.
    if (widget == _products->searchField() && _products->takeSearchKey(*key))
        return true;
    if (widget != _scanner && !typesText(widget) && startsACode(key)) {
        // A code typed while a button, a list or the shell's navigation has
        // the keys: the scanner takes it from its first character, so that
        // its Enter ends the code instead of pressing what had the focus.
        _scanner->setFocus(Qt::OtherFocusReason);
        QApplication::sendEvent(_scanner, key);
        return true;
    }
    if (!inside)
        return isCounterFunctionKey(key->key()) && handleKey(key, widget);
    return handleKey(key, widget);
}

bool PosScreen::aroundCounter(const QWidget* widget) const {
    // The window's frame around the counter in front: not another page (a
    // page over the counter hides it, the pane beside it is not the active
    // place), and not a window of its own.
    return inFront() && widget->window() == window() && inActivePlace(widget);
}

bool PosScreen::cartSheetKey(QKeyEvent* key) {
    // The cart's keys work in its sheet as they do beside it; the search and
    // the scanner's keys wait until the sheet is closed.
    const int k = key->key();
    const bool cartKey =
        k == Qt::Key_F7 || k == Qt::Key_F8 || k == Qt::Key_F10 || k == Qt::Key_F11 || k == Qt::Key_F12;
    // Shift+F10 is the options of the line the keys are on, the list's own.
    if (!cartKey || (k == Qt::Key_F10 && (key->modifiers() & Qt::ShiftModifier)))
        return false;
    if (key->type() == QEvent::ShortcutOverride) {
        key->accept();
        return true;
    }
    return handleKey(key, _cartSheet);
}

bool PosScreen::handleKey(QKeyEvent* e, const QWidget* at) {
    using namespace pos_screen_keys_detail;
    QLineEdit* search = _products->searchField();
    const bool scannerIdle = at == _scanner && _scanner->text().isEmpty();
    const bool searchFocused = at == search;
    // The cart's lines take their own options, +, - and Delete for the line chosen in them.
    const bool onLines = at == _cartPanel->lineList();
    const PosCartState& cart = _cart.state();
    const int key = e->key();
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        // The scanner is nowhere on the page: Tab from it starts the page's
        // reading order, Shift+Tab ends it.
        if (at != _scanner || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        // A code in it ends here (a scanner set to end its codes with Tab):
        // looked up as its Enter would, and the scanner keeps listening.
        if (!_scanner->text().trimmed().isEmpty()) {
            consumeScannerValue();
            return true;
        }
        const bool forward = key == Qt::Key_Tab && !(e->modifiers() & Qt::ShiftModifier);
        std::vector<QWidget*> stops = tabStopsInLayoutOrder(_pages->currentWidget());
        std::erase_if(stops, [](const QWidget* w) {
            return !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus);
        });
        if (stops.empty())
            return false;
        (forward ? stops.front() : stops.back())->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    case Qt::Key_F2:
        search->setFocus(Qt::ShortcutFocusReason);
        search->selectAll();
        return true;
    case Qt::Key_Escape:
        if (!searchFocused && _products->selectedIndex() < 0)
            return false;
        if (searchFocused)
            search->clear();
        _products->setSelectedIndex(-1);
        _scanner->setFocus(Qt::ShortcutFocusReason);
        return true;
    case Qt::Key_F12:
        checkoutWith(pos_payment::cash);
        return true;
    case Qt::Key_F11:
        checkoutWith(pos_payment::bankak);
        return true;
    case Qt::Key_F10:
        if (!(e->modifiers() & Qt::ShiftModifier))
            checkoutWith(pos_payment::credit);
        else if (onLines)
            return false;
        else
            showOptionsOfCurrent();
        return true;
    case Qt::Key_Menu:
        if (onLines)
            return false;
        showOptionsOfCurrent();
        return true;
    case Qt::Key_F7:
    case Qt::Key_F8:
        if (cart.isEmpty()) {
            dialogs().notice(pos::looked(_context.locale, "السلة فارغة"));
            return true;
        }
        if (key == Qt::Key_F7)
            dialogs().showQuantityDialog(cart.items().back());
        else
            dialogs().showDiscountDialog(cart.items().back());
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        if (!scannerIdle)
            return false;
        const int forward = layoutDirection() == Qt::RightToLeft ? -1 : 1;
        moveSelection(key == Qt::Key_Right ? forward : -forward);
        return true;
    }
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!scannerIdle && !searchFocused)
            return false;
        moveSelection(key == Qt::Key_Down ? _products->gridColumns() : -_products->gridColumns());
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const std::shared_ptr<const Product> selected = _products->visibleProduct(_products->selectedIndex());
        if ((!scannerIdle && !searchFocused) || !selected)
            return false;
        addToCart(selected);
        return true;
    }
    case Qt::Key_Delete:
        if (!scannerIdle || cart.isEmpty())
            return false;
        _cart.removeProduct(cart.items().back().key());
        return true;
    default:
        break;
    }
    if (isPlusKey(e)) {
        if (!scannerIdle || cart.isEmpty())
            return false;
        const PosCartItem last = cart.items().back();
        addToCart(last.sharedProduct(), last.unitFactor(), last.unitName(), last.unitRetailPrice());
        return true;
    }
    if (isMinusKey(e)) {
        if (!scannerIdle || cart.isEmpty())
            return false;
        _cart.decrementQuantity(cart.items().back().key());
        return true;
    }
    return false;
}

void PosScreen::forgetMissedCode(const QString& code) {
    // Where the search field takes the scanner's codes (the narrow layout), a
    // code left behind would be glued to the next scan. A name search that
    // shows products stays: the cashier is choosing among them.
    QLineEdit* search = _products->searchField();
    if (search->text().trimmed() != code.trimmed())
        return;
    const bool hasLetters = std::any_of(code.cbegin(), code.cend(), [](QChar c) { return c.isLetter(); });
    if (!hasLetters || _products->visibleCount() == 0)
        _products->clearSearchQuietly();
}

void PosScreen::showOptionsOfCurrent() {
    // Some window systems send the key and a menu for it: one sheet opens.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && pos_screen_keys_detail::isDialogOver(w, window()))
            return;
    if (const std::shared_ptr<const Product> selected = _products->visibleProduct(_products->selectedIndex())) {
        showProductDetails(selected);
        return;
    }
    const PosCartState& cart = _cart.state();
    if (cart.isEmpty()) {
        dialogs().notice(pos::looked(_context.locale, "السلة فارغة"));
        return;
    }
    dialogs().showItemOptions(cart.items().back());
}

void PosScreen::moveSelection(int step) {
    _products->moveSelection(step);
}

void PosScreen::checkoutWith(const QString& method) {
    const PosCartState& cart = _cart.state();
    if (cart.isEmpty()) {
        dialogs().notice(pos::looked(_context.locale, "السلة فارغة"));
        return;
    }
    if (cart.isProcessing())
        return;
    _cart.setPaymentMethod(method);
    showCheckout();
}

// ---- adding products ----

void PosScreen::addToCart(const std::shared_ptr<const Product>& given, double unitFactor,
                          const std::optional<QString>& unitName, std::optional<double> unitRetailPrice) {
    if (!given)
        return;
    // The catalogue's row is the freshest the screen knows (a cart line's may
    // be older); a product the catalogue does not hold (an inactive one found
    // by its barcode) is taken as given.
    std::shared_ptr<const Product> product = given;
    if (const auto& catalogue = _products->catalogue())
        if (std::shared_ptr<const Product> current = catalogue->productById(given->id);
            current && current->updatedAt > given->updatedAt)
            product = current;
    const QString name = productDisplayName(*product);
    const pos::InCart in = pos::inCartOf(_cart.state(), product->id);
    if (!pos::stockAllows(*product, in.baseQuantity, pos::addStep(*product, unitName, unitFactor))) {
        dialogs().notice(AppText::of(_context.locale, QStringLiteral("لا يمكن إضافة ")) + name +
                             AppText::of(_context.locale, QStringLiteral(". الكمية المتاحة ")) +
                             ltrIsolated(formatDisplayNumber(product->stockQuantity, 4)) +
                             AppText::of(_context.locale, QStringLiteral(" فقط")),
                         true, 3000);
        return;
    }
    _cart.addProduct(product, unitName, unitRetailPrice, unitFactor);
    dialogs().notice(AppText::of(_context.locale, QStringLiteral("تمت إضافة: ")) + name, false, 1500);
}

QFuture<void> PosScreen::handleBarcodeSearch(const QString& code) {
    if (code.isEmpty())
        return QtFuture::makeReadyFuture();
    const std::optional<QString> tenant = _context.container.read(currentTenantIdProvider);
    if (!tenant)
        return QtFuture::makeReadyFuture();
    ++_lookups;
    const quint64 turn = _scanTurns.take();
    const std::shared_ptr<ProductRepository> products =
        holdValue(_context.container, productRepositoryProvider);
    QFuture<std::optional<ProductBarcodeMatch>> found =
        _context.container.read(databaseProvider).run([products, tenant = *tenant, code] {
            return products->findByBarcode(tenant, code);
        });
    return onUiThread(found)
        .then(this,
              [this, code, turn](const std::optional<ProductBarcodeMatch>& match) {
                  _scanTurns.answer(turn, [this, code, match] { applyScannedCode(code, match); });
              })
        .onFailed(this, [this, turn] {
            _scanTurns.giveUp(turn);
            // The scan ends silently (and the focus stays where it is); the
            // error goes where every uncaught one goes.
            reportUncaughtError(QStringLiteral("pos barcode lookup"), std::current_exception());
            throw;
        });
}

void PosScreen::applyScannedCode(const QString& code, const std::optional<ProductBarcodeMatch>& match) {
    if (!match) {
        forgetMissedCode(code);
        if (isVisible())
            dialogs().notice(AppText::of(_context.locale, QStringLiteral("لم يتم العثور على صنف بالباركود: ")) +
                                 code,
                             true, 3000);
        return;
    }
    const std::optional<QString> unitName =
        match->unit ? std::optional<QString>(match->unit->unitName) : std::nullopt;
    addToCart(std::make_shared<const Product>(match->product), match->unit ? match->unit->factor : 1.0, unitName,
              match->unit ? match->unit->salePrice : std::nullopt);
    _products->clearSearchQuietly();
}

} // namespace tamvoria
