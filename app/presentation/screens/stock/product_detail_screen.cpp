// The product detail: following the record, choosing the layout, and the
// record's actions (activate, delete, stock in and out, the stock card page).
#include "presentation/screens/stock/product_detail_screen.h"

#include "core/business/unit_codes.h"
#include "core/localization/app_text.h"
#include "core/ui_thread_future.h"
#include "core/utils/friendly_error.h"
#include "core/widgets/adaptive_layout.h"
#include "core/widgets/page_stack_sizing.h"
#include "presentation/screens/stock/product_detail_rules.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/inventory/stock_card_view.h"
#include "presentation/widgets/inventory/stock_movement_dialog.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/business_profile_provider.h"
#include "providers/catalogue_providers.h"
#include "providers/providers.h"
#include "repositories/inventory_repository.h"
#include "services/product_saving.h"
#include "services/stock_service.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

namespace tamvoria {

namespace product_detail_detail {

// A page of the screen's states: a title bar and a centred text.
QWidget* statePage(const QString& title, const QString& textName, QLabel** text) {
    // The page has no parent until the stacked widget takes it over. The text label is handed back
    // so that the caller can set or change its message, and equal stretches above and below keep
    // it in the middle.
    auto* page = new QWidget();
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(appBar(title, page));
    layout->addStretch(1);
    *text = styledLabel(QString(), TextStyle::bodyLarge, page, QColor(), textName);
    (*text)->setAlignment(Qt::AlignCenter);
    layout->addWidget(*text);
    layout->addStretch(1);
    return page;
}

} // namespace product_detail_detail

ProductDetailScreen::ProductDetailScreen(const ScreenContext& context, const QString& productId,
                                         QWidget* parent)
    : QWidget(parent), _context(context), _id(productId) {
    using namespace product_detail_detail;
    setObjectName(QStringLiteral("productDetailScreen"));
    // Lets a style sheet paint the background, which a plain QWidget subclass does not do by
    // itself.
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The order of the pages added here must match the Page enum, because page() and applyLayout()
    // convert between index and enum directly: loading, error, missing, desktop, phone. The stock
    // card page is added behind them when it is opened.
    _pages = new QStackedWidget(this);
    auto* loading = new QWidget();
    auto* loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new BusySpinner(36, QColor(), loading), 0, Qt::AlignCenter);
    _pages->addWidget(loading);
    _pages->addWidget(
        statePage(tr(QStringLiteral("خطأ")), QStringLiteral("productDetailError"), &_errorText));
    QLabel* missing = nullptr;
    _pages->addWidget(
        statePage(tr(QStringLiteral("الصنف غير موجود")), QStringLiteral("productDetailMissing"), &missing));
    missing->setText(tr(QStringLiteral("الصنف أو الخدمة غير موجودة")));
    _pages->addWidget(buildDesktopFrame());
    _pages->addWidget(buildPhoneFrame());
    // The desktop page behind the phone page must not hold a narrow window wide.
    sizeByCurrentPage(_pages);
    layout->addWidget(_pages);

    ProviderContainer& c = _context.container;
    _subscriptions.push_back(c.listen(
        productProvider(_id), [this](const AsyncValue<std::optional<Product>>& v) { show(v); }, true));
    // The role decides which actions are offered and the profile which extra fields appear, so a
    // change in either refills both layouts from the product already held.
    _subscriptions.push_back(c.listen(activeRoleProvider, [this](const AppRole&) { rebuild(); }));
    _subscriptions.push_back(
        c.listen(businessProfileProvider, [this](const BusinessProfile&) { rebuild(); }));
    applyLayout();
}

ProductDetailScreen::~ProductDetailScreen() = default;

QString ProductDetailScreen::tr(const QString& text) const {
    return AppText::of(_context.locale, text);
}

// Works in two steps: the code becomes its Arabic label, and that label is translated to the
// screen's locale.
QString ProductDetailScreen::unitLabel(const QString& unit) const {
    return tr(detailUnitLabel(unit));
}

bool ProductDetailScreen::isEditor() const {
    // Read afresh at each call, so an action started after a change of role is judged by the new
    // role.
    const AppRole role = _context.container.read(activeRoleProvider);
    return role == AppRole::owner || role == AppRole::accountant;
}

bool ProductDetailScreen::canMoveStock() const {
    return RolePermissions::canMoveStock(_context.container.read(activeRoleProvider));
}

ProductDetailScreen::Page ProductDetailScreen::page() const {
    return Page(_pages->currentIndex());
}

void ProductDetailScreen::show(const AsyncValue<std::optional<Product>>& value) {
    // An error counts only when there is no value with it; a failed refresh that still carries the
    // last product keeps showing that product.
    if (value.hasError() && !value.hasValue()) {
        _failed = true;
        _errorText->setText(friendlyError(value.error()));
    } else if (value.hasValue()) {
        _failed = false;
        // Tells "not loaded yet" from "loaded, but no such product": both have an empty product,
        // and applyLayout() needs this flag to choose the missing page.
        _loaded = true;
        _product = value.value();
    } else {
        return; // loading, nothing to show yet
    }
    // The pages are filled before one of them is brought forward, and the signal goes out once the
    // screen is in its final state.
    rebuild();
    applyLayout();
    emit shown();
}

void ProductDetailScreen::rebuild() {
    if (!_product)
        return;
    // Both layouts are filled, not just the visible one, so crossing the width limit only has to
    // switch pages.
    fillDesktop(*_product);
    fillPhone(*_product);
}

void ProductDetailScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyLayout();
}

void ProductDetailScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    applyLayout();
}

void ProductDetailScreen::applyLayout() {
    const bool desktop = useDesktopLayout(this);
    _desktop = desktop;
    Page page = Page::loading;
    // The order of the tests matters: a failure hides a product loaded earlier, and the layouts
    // are reached only with a product in hand. On the desktop an open stock card is passed over
    // but stays marked open, so a window made narrow again returns to it.
    if (_failed)
        page = Page::error;
    else if (!_loaded)
        page = Page::loading;
    else if (!_product)
        page = Page::missing;
    else if (desktop)
        page = Page::desktop;
    else
        page = _cardOpen && _cardScreen ? Page::stockCard : Page::phone;
    if (_pages->currentIndex() != int(page))
        _pages->setCurrentIndex(int(page));
}

void ProductDetailScreen::keyPressEvent(QKeyEvent* event) {
    // While the card is open, Escape or the Back key closes it and goes no further; otherwise the
    // key takes its normal course.
    if (_cardOpen && (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back)) {
        closeStockCard();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ProductDetailScreen::refuse() {
    SnackBar::show(this, {tr(QStringLiteral("لا تملك صلاحية هذا الإجراء")), MessageTone::warning, 4000});
}

void ProductDetailScreen::goBack() {
    _context.router.leave(this, QStringLiteral("/products"));
}

void ProductDetailScreen::openStockDialog(const QString& direction) {
    // A missing or unstocked product ends silently, while a role without permission gets a
    // message.
    if (!_product || !isStockedProduct(*_product))
        return;
    if (!canMoveStock()) {
        refuse();
        return;
    }
    showStockMovementDialog(window(), _context.container, _context.locale, *_product, direction);
}

void ProductDetailScreen::openStockCard() {
    if (!_product)
        return;
    // The card is created on first opening, from the product as it is at that moment. Adding it
    // behind the five fixed pages gives it the last index.
    if (!_cardScreen) {
        _cardScreen = new StockCardScreen(_context.container, _context.locale, *_product);
        connect(_cardScreen, &StockCardScreen::backRequested, this, &ProductDetailScreen::closeStockCard);
        _pages->addWidget(_cardScreen);
    }
    _cardOpen = true;
    applyLayout();
    // With the focus on the card, keys it leaves unhandled travel up to this screen, where Escape
    // closes it.
    _cardScreen->setFocus();
}

void ProductDetailScreen::closeStockCard() {
    _cardOpen = false;
    // Each opening starts afresh at this year.
    if (_cardScreen) {
        _pages->removeWidget(_cardScreen);
        // Deletion is deferred because this can run from the card's own backRequested signal, and
        // the sender must not be destroyed while it is still emitting. Clearing the pointer makes
        // the next opening create a new card.
        _cardScreen->deleteLater();
        _cardScreen = nullptr;
    }
    applyLayout();
}

void ProductDetailScreen::toggleActive() {
    // A second press while a write is running is dropped without a message.
    if (!_product || _busy)
        return;
    if (!isEditor()) {
        refuse();
        return;
    }
    runSaving([id = _id](ProductSaving& saving) { saving.toggleActive(id); }, [] {});
}

// Common path of toggling and deleting: marks the screen busy, runs the write as a database job,
// then reports the outcome on the UI thread. The done callback runs only after success;
// actionEnded is emitted either way.
void ProductDetailScreen::runSaving(std::function<void(ProductSaving&)> write, std::function<void()> done) {
    _busy = true;
    auto db = holdValue(_context.container, databaseProvider);
    auto products = holdValue(_context.container, productRepositoryProvider);
    auto inventory = holdValue(_context.container, inventoryRepositoryProvider);
    auto stock = holdValue(_context.container, stockServiceProvider);
    // The job captures its handles by value and does not touch the screen, which may be gone
    // before the write ends. The continuation has this screen as its context, so it is not run
    // once the screen is destroyed.
    onUiThread(db->run([db, products, inventory, stock, write = std::move(write)] {
        ProductSaving saving(*db, *products, *inventory, *stock);
        write(saving);
    })).then(this, [this, done = std::move(done)](QFuture<void> ended) {
        // Cleared before the outcome is examined, so a failed write does not leave the actions
        // blocked.
        _busy = false;
        try {
            // The future has already ended; the call is there to rethrow an exception from the
            // write, which the handler below turns into a message.
            ended.waitForFinished();
        } catch (const std::exception& e) {
            SnackBar::show(this, {QStringLiteral("خطأ: ") + friendlyError(e), MessageTone::error, 4000});
            emit actionEnded();
            return;
        }
        // The inventory value and the product statistics depend on the changed record, so they are
        // marked stale, but only after a successful write.
        _context.container.invalidate(totalInventoryValueProvider);
        _context.container.invalidate(productStatsProvider);
        emit actionEnded();
        // Comes last because after a deletion it leaves this screen, so no later step here relies
        // on the screen.
        done();
    });
}

void ProductDetailScreen::confirmDelete() {
    if (!_product || _busy)
        return;
    if (!isEditor()) {
        refuse();
        return;
    }
    const Product& p = *_product;
    // The small tolerance lets rounding remains of decimal quantities pass: 0.0004 does not block
    // deletion, 0.001 does. The absolute value makes negative stock block it too. Services and
    // untracked products skip this test.
    if (isStockedProduct(p) && std::fabs(p.stockQuantity) > 0.0005) {
        SnackBar::show(
            this, {tr(QStringLiteral("لا يمكن حذف صنف عليه مخزون. اسحب الكمية أولاً (تالف/منتهي/فرق جرد)، "
                                     "أو عطّل الصنف بدل الحذف.")),
                   MessageTone::warning, 4000});
        return;
    }
    auto* dialog = new AppDialog(
        window(), QStringLiteral("deleteProductDialog"), tr(QStringLiteral("حذف الصنف؟")),
        tr(QStringLiteral("هل أنت متأكد من حذف \"")) + productDisplayName(p) + tr(QStringLiteral("\"؟")));
    dialog->makeQuestion(dialog->addButton(tr(QStringLiteral("إلغاء")), 0, QStringLiteral("deleteProductCancel")));
    QPushButton* yes = dialog->addButton(tr(QStringLiteral("حذف")), 1, QStringLiteral("deleteProductConfirm"));
    yes->setProperty("tone", QStringLiteral("danger"));
    // The dialog belongs to the window and can outlive this screen, so the answer is acted on only
    // while the screen still exists.
    QPointer<ProductDetailScreen> alive(this);
    dialogAnswer(dialog).then(this, [this, alive](QFuture<int> answer) {
        try {
            // Only the delete button's answer, 1, goes ahead; cancel gives 0. An exception while
            // reading the answer is swallowed and nothing is deleted.
            if (alive && answer.result() == 1)
                deleteNow();
        } catch (...) {
        }
    });
}

void ProductDetailScreen::deleteNow() {
    // Going back waits for success; after a failed deletion the screen stays open with the error
    // message.
    runSaving([id = _id](ProductSaving& saving) { saving.deleteProduct(id); }, [this] { goBack(); });
}

} // namespace tamvoria
