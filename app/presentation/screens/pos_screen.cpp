// The counter screen: its two layouts, what it follows, and the toolbar's
// and cart panel's actions.
#include "presentation/screens/pos_screen.h"

#include "core/config/currencies.h"
#include "core/localization/app_text.h"
#include "core/theme/app_theme.h"
#include "core/utils/bidi_text.h"
#include "core/widgets/adaptive_layout.h"
#include "core/widgets/desktop_widgets.h"
#include "core/widgets/page_stack_sizing.h"
#include "decimal_utils/display_number.h"
#include "presentation/screens/dashboard/dashboard_entry_points.h"
#include "presentation/screens/pos/cart_panel.h"
#include "presentation/screens/pos/keyboard_hints.h"
#include "presentation/screens/pos/pos_texts.h"
#include "presentation/screens/pos/product_panel.h"
#include "presentation/screens/pos/sale_completion.h"
#include "presentation/screens/pos/sale_success_dialog.h"
#include "presentation/widgets/common/bottom_sheet.h"
#include "presentation/widgets/common/screen_layouts.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/pos/shift_sheet.h"
#include "presentation/widgets/common/number_field_guard.h"
#include "providers/business_profile_provider.h"
#include "providers/people_providers.h"
#include "providers/pos_provider.h"
#include "providers/startup_providers.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamvoria {

namespace pos_screen_detail {

const QColor kShiftOpen(0x2E, 0x7D, 0x32);

// An empty place for a shared panel. It has no margins of its own, so the panel fills it to the
// edges.
QWidget* home(QWidget* parent, const QString& name) {
    auto* holder = new QWidget(parent);
    holder->setObjectName(name);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return holder;
}

// Hands a panel from one layout to the other. The target must already have a layout. Qt hides a
// widget when its parent changes, so the show() at the end is needed; inside the hidden parking
// the panel still stays out of sight.
void moveInto(QWidget* home, QWidget* content) {
    if (content->parentWidget() == home)
        return;
    content->setParent(home);
    home->layout()->addWidget(content);
    content->show();
}

QPushButton* toolbarTextButton(AppIcon icon, const QString& text, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(AppIcons::icon(icon, 20, primaryColor(parent)), text, parent);
    button->setObjectName(name);
    button->setProperty("variant", QStringLiteral("text"));
    // Reached by Tab (the shift and the expense are part of a day by keyboard),
    // never by a click, which leaves the typing in the scanner.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace pos_screen_detail

// One product panel and one cart panel serve both layouts, so a search or a cart in progress
// survives a change of width. They are made in the parking and moved by followLayout. Signals are
// connected once the parts exist, and the calls to onCurrencyChanged, onShiftChanged and
// onCartChanged fill in the first figures.
PosScreen::PosScreen(const ScreenContext& context, QWidget* parent)
    : QWidget(parent), _context(context), _cart(context.container.read(posCartProvider)) {
    using namespace pos_screen_detail;
    setObjectName(QStringLiteral("posScreen"));
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _pages = new QStackedWidget(this);
    layout->addWidget(_pages);
    // The hidden holder for a panel with no place on the current page: both panels before the
    // first layout is chosen, and later the cart in the narrow layout while its sheet is closed.
    _parking = new QWidget(this);
    _parking->setObjectName(QStringLiteral("posParking"));
    _parking->setLayout(new QVBoxLayout());
    _parking->hide();

    _products = new pos::ProductPanel(context.container, context.locale, _parking);
    // Each action calls dialogs() when it is used, so a dialog gets the currency and the business
    // profile of that moment and not those from when the screen was built.
    pos::CartPanelActions actions{.clearCart = [this] { dialogs().confirmClearCart(); },
                                  .chooseCustomer = [this] { dialogs().selectCustomer(); },
                                  .pay = [this] { showCheckout(); },
                                  .cartDiscount = [this] { dialogs().showCartDiscountDialog(_cart.state()); },
                                  .itemOptions =
                                      [this](const QString& key) {
                                          // The panel reports a key, not a line. The line is
                                          // looked up at the click, and if it has left the cart
                                          // meanwhile nothing opens.
                                          if (const auto line = lineByKey(key))
                                              dialogs().showItemOptions(*line);
                                      },
                                  .priceDialog =
                                      [this](const QString& key) {
                                          if (const auto line = lineByKey(key))
                                              dialogs().showPriceDialog(*line);
                                      }};
    _cartPanel = new pos::CartPanel(_cart, std::move(actions), context.locale, _parking);
    _desktopPage = buildDesktopPage();
    _mobilePage = buildMobilePage();
    _pages->addWidget(_desktopPage);
    _pages->addWidget(_mobilePage);
    buildScanner();
    sizeByCurrentPage(_pages);
    // Tab reads the counter as it is laid out (the toolbar, the products, then
    // the cart), wherever its parts were made; the typing stays in the scanner.
    tabInLayoutOrder(_desktopPage, false);
    tabInLayoutOrder(_mobilePage, false);

    connect(_products, &pos::ProductPanel::productTapped, this,
            [this](const std::shared_ptr<const Product>& product) { addToCart(product); });
    connect(_products, &pos::ProductPanel::detailsRequested, this, &PosScreen::showProductDetails);
    connect(_products, &pos::ProductPanel::searchSubmitted, this,
            [this](const QString& text) { handleBarcodeSearch(text); });
    connect(_products, &pos::ProductPanel::scanPressed, this, [this] { showUsbScannerNotice(); });
    connect(&_cart, &PosCartNotifier::changed, this, [this] { onCartChanged(); });

    ProviderContainer& container = context.container;
    _subscriptions.push_back(container.listen(openShiftProvider, [this](const auto&) { onShiftChanged(); }));
    // Must exist before the first onCurrencyChanged and onCartChanged below, as both end in
    // refreshSummaryBar, which formats the total through it.
    _currency = std::make_unique<FollowedCompanyCurrency>(container, [this] { onCurrencyChanged(); });
    _subscriptions.push_back(container.listen(businessProfileProvider, [this](const auto& profile) {
        _cartPanel->setUnitLabel([profile, locale = _context.locale](const QString& unit) {
            return AppText::of(locale, pos::unitLabel(profile, unit));
        });
    }));
    // The listener above handles later changes of the profile; this read sets the labels for the
    // profile already in force.
    const BusinessProfile profile = container.read(businessProfileProvider);
    _cartPanel->setUnitLabel([profile, locale = _context.locale](const QString& unit) {
        return AppText::of(locale, pos::unitLabel(profile, unit));
    });
    onCurrencyChanged();
    onShiftChanged();
    onCartChanged();
    // A click anywhere in the counter that no field takes would hand the
    // focus to the shell: the screen takes it instead and passes it to the
    // field that has it (nothing moves), or last had it. Not a focus proxy:
    // Qt's Tab steps over every child of a widget that has one, and the
    // toolbar and the customer are reached by Tab.
    setFocusPolicy(Qt::ClickFocus);
    // The field that gets the keys back when the screen itself is focused: the scanner at first,
    // later whichever of the scanner and the search field was used last.
    _typing = _scanner;
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // A null widget means the focus has left the application's widgets, for example for
        // another program; the remembered button is kept then. It is forgotten as soon as a
        // different widget takes the focus.
        if (now && now != _keysBackTo)
            _keysBackTo = nullptr;
        // Focus in another window, such as a dialog, matches neither branch, so the last typing
        // field is still remembered when that window closes.
        if (now == _scanner || now == _products->searchField())
            _typing = now;
        else if (now && isAncestorOf(now))
            _typing = _scanner; // Tab went on past the search: a scan goes to the scanner again
    });
    // Installed on the whole application, so it is also called for events of other windows; the
    // destructor takes it off again.
    qApp->installEventFilter(this);
}

// If the remembered field is not visible, the scanner takes the focus instead, since a hidden
// widget cannot hold it. The original reason is passed on.
void PosScreen::focusInEvent(QFocusEvent* event) {
    QWidget* target = _typing && _typing->isVisible() ? _typing : _scanner;
    target->setFocus(event->reason());
}

// The filter goes first, so no event reaches a screen that is being taken apart. The cart sheet's
// finished handler reads this screen's fields, so the sheet is closed here while they still exist.
PosScreen::~PosScreen() {
    qApp->removeEventFilter(this);
    _scannerDebounce.stop();
    if (_cartSheet)
        _cartSheet->close();
}

// A scanned code is taken by consumeScannerValue in two ways: by the scanner's Enter, or by the
// one-shot timer for a scanner that sends none.
void PosScreen::buildScanner() {
    // The scanner's field: focusable and shown in either layout, but placed
    // where it never shows. Tab passes it by (it is the counter's own typing,
    // not a stop of its pages); the key map leads Tab from it into the page.
    _scanner = new QLineEdit(this);
    _scanner->setObjectName(QStringLiteral("scannerField"));
    // Moved outside the visible area and not hidden, because Qt gives the keyboard focus only to a
    // visible widget.
    _scanner->setGeometry(-1000, 0, 1, 1);
    _scanner->setFocusPolicy(Qt::ClickFocus);
    _scanner->setFrame(false);
    _scanner->setContextMenuPolicy(Qt::NoContextMenu);
    _scanner->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhPreferLatin);
    _scanner->setStyleSheet(QStringLiteral("background: transparent; color: transparent; border: none;"));
    // Keeps an input method from composing the scanner's characters, so they arrive as plain key
    // presses.
    _scanner->setAttribute(Qt::WA_InputMethodEnabled, false);
    // Its Enter is the counter's way of taking a scan.
    NumberFieldGuard::guardedElsewhere(_scanner);
    _scannerDebounce.setSingleShot(true);
    _scannerDebounce.setInterval(kScannerDebounceMs);
    connect(&_scannerDebounce, &QTimer::timeout, this, [this] { consumeScannerValue(); });
    connect(_scanner, &QLineEdit::textChanged, this,
            [this](const QString& text) { queueScannerValue(text); });
    connect(_scanner, &QLineEdit::returnPressed, this, [this] { consumeScannerValue(); });
}

// Builds the wide page: the toolbar, the products beside the cart, and the key hints below. The
// two homes stay empty until followLayout moves the panels in, so the page holds no product or
// cart content of its own.
QWidget* PosScreen::buildDesktopPage() {
    using namespace pos_screen_detail;
    const QLocale& locale = _context.locale;
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("posDesktop"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* back = new ToolbarButton(
        AppIcon::arrowBack, pos::looked(locale, "رجوع"), [this] { goBack(); }, QString(), page);
    back->setObjectName(QStringLiteral("posBackButton"));
    back->setFocusPolicy(Qt::NoFocus);
    back->setLayoutDirection(Qt::LeftToRight);
    auto* title = new QLabel(pos::looked(locale, "نقطة البيع"), page);
    title->setObjectName(QStringLiteral("posTitle"));
    QFont semi = AppFonts::font(TextStyle::titleMedium);
    semi.setWeight(QFont::DemiBold);
    title->setFont(semi);
    // Left without text here; onShiftChanged gives it the right words and colour before the
    // constructor ends.
    _shiftButton = toolbarTextButton(AppIcon::pointOfSale, QString(), QStringLiteral("shiftButton"), page);
    connect(_shiftButton, &QPushButton::clicked, this, [this] { openShiftSheet(); });
    QPushButton* scan = toolbarTextButton(AppIcon::qrCodeScanner, pos::looked(locale, "مسح باركود / QR"),
                                          QStringLiteral("scanButton"), page);
    connect(scan, &QPushButton::clicked, this, [this] { showUsbScannerNotice(); });
    QPushButton* expense = toolbarTextButton(AppIcon::payments, pos::looked(locale, "مصروف من الدرج"),
                                             QStringLiteral("expenseButton"), page);
    connect(expense, &QPushButton::clicked, this, [this] { openExpenseDialog(); });
    QPushButton* invoices = toolbarTextButton(AppIcon::receipt, pos::looked(locale, "الفواتير"),
                                              QStringLiteral("invoicesButton"), page);
    connect(invoices, &QPushButton::clicked, this,
            [this] { _context.router.push(QStringLiteral("/invoices")); });
    auto* trailing = new QWidget(page);
    auto* trailingRow = new QHBoxLayout(trailing);
    trailingRow->setContentsMargins(0, 0, 16, 0);
    trailingRow->setSpacing(8);
    for (QPushButton* b : {_shiftButton, scan, expense, invoices})
        trailingRow->addWidget(b);
    column->addWidget(new DesktopToolbar({back}, title, {trailing}, page));

    auto* row = new QHBoxLayout();
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);
    auto* productCard = new QFrame(page);
    productCard->setObjectName(QStringLiteral("productsCard"));
    productCard->setProperty("card", true);
    auto* productLayout = new QVBoxLayout(productCard);
    productLayout->setContentsMargins(0, 0, 0, 0);
    _productsHomeDesktop = home(productCard, QStringLiteral("productsHomeDesktop"));
    productLayout->addWidget(_productsHomeDesktop);
    row->addWidget(productCard, 1);
    auto* cartCard = new QFrame(page);
    cartCard->setObjectName(QStringLiteral("cartCard"));
    cartCard->setProperty("card", true);
    // The cart keeps its width and the products take the rest. On a page 1200 px wide they get
    // 1200 - 16 for the margins - 8 for the gap - 400 = 776 px.
    cartCard->setFixedWidth(400);
    auto* cartLayout = new QVBoxLayout(cartCard);
    cartLayout->setContentsMargins(0, 0, 0, 0);
    _cartHomeDesktop = home(cartCard, QStringLiteral("cartHomeDesktop"));
    cartLayout->addWidget(_cartHomeDesktop);
    row->addWidget(cartCard);
    column->addLayout(row, 1);
    column->addWidget(pos::keyboardHints(locale, page));

    return page;
}

// Builds the narrow page: a title bar with icon buttons, the products, and the summary bar. It has
// no home for the cart, which appears only in the sheet opened from the summary bar.
QWidget* PosScreen::buildMobilePage() {
    using namespace pos_screen_detail;
    const QLocale& locale = _context.locale;
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("posMobile"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QWidget(page);
    bar->setObjectName(QStringLiteral("appBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(16, 6, 8, 6);
    auto* title = new QLabel(pos::looked(locale, "نقطة البيع"), bar);
    title->setObjectName(QStringLiteral("appBarTitle"));
    title->setAlignment(Qt::AlignCenter);
    const auto iconButton = [&](AppIcon icon, const char* tip, const QString& name) {
        auto* b = new QToolButton(bar);
        b->setObjectName(name);
        b->setFocusPolicy(Qt::TabFocus);
        b->setAutoRaise(true);
        b->setIcon(AppIcons::icon(icon, 24, onSurfaceColor(bar)));
        b->setIconSize(QSize(24, 24));
        b->setToolTip(pos::looked(locale, tip));
        return b;
    };
    // The tip is only a starting value; onShiftChanged replaces it, together with the icon's
    // colour, whenever the shift opens or closes.
    _shiftButtonMobile = iconButton(AppIcon::pointOfSale, "بدء الوردية", QStringLiteral("shiftButtonMobile"));
    connect(_shiftButtonMobile, &QToolButton::clicked, this, [this] { openShiftSheet(); });
    QToolButton* expense =
        iconButton(AppIcon::payments, "مصروف من الدرج", QStringLiteral("expenseButtonMobile"));
    connect(expense, &QToolButton::clicked, this, [this] { openExpenseDialog(); });
    QToolButton* invoices = iconButton(AppIcon::receipt, "الفواتير", QStringLiteral("invoicesButtonMobile"));
    connect(invoices, &QToolButton::clicked, this,
            [this] { _context.router.push(QStringLiteral("/invoices")); });
    // The title stays centred: the actions' width is balanced on the other side.
    auto* balance = new QWidget(bar);
    // Three buttons of 34 px make 102 px. Adding or removing a button in the row below means
    // changing this factor too.
    balance->setFixedWidth(3 * 34);
    barRow->addWidget(balance);
    barRow->addWidget(title, 1);
    for (QToolButton* b : {_shiftButtonMobile, expense, invoices}) {
        b->setFixedSize(34, 34);
        barRow->addWidget(b);
    }
    column->addWidget(bar);
    _productsHomeMobile = home(page, QStringLiteral("productsHomeMobile"));
    column->addWidget(_productsHomeMobile, 1);
    column->addWidget(buildSummaryBar());
    return page;
}

// Builds the cart button and the pay button. Their texts are labels in a layout inside the button,
// which lets the pay button show its word at one end and the total at the other. refreshSummaryBar
// fills in the count and the total.
QWidget* PosScreen::buildSummaryBar() {
    _summaryBar = new QFrame(this);
    _summaryBar->setObjectName(QStringLiteral("cartSummaryBar"));
    _summaryBar->setAttribute(Qt::WA_StyledBackground);
    const ThemeColors& c = AppTheme::current().colors;
    // The #cartSummaryBar selector keeps the background and the border on the bar itself; without
    // it they would pass to the buttons and labels inside.
    _summaryBar->setStyleSheet(QStringLiteral("#cartSummaryBar { background: %1; border-top: 1px solid %2; }")
                                   .arg(cssColor(c.surface), cssColor(DesktopSurfaces::current().outline)));
    auto* row = new QHBoxLayout(_summaryBar);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    auto* count = new QPushButton(_summaryBar);
    count->setObjectName(QStringLiteral("cartCountButton"));
    count->setProperty("variant", QStringLiteral("outlined"));
    // The cart and the payment are reached by Tab (the function keys are the
    // wide layout's); a tap leaves the typing in the search field.
    count->setFocusPolicy(Qt::TabFocus);
    count->setFixedHeight(60);
    count->setStyleSheet(QStringLiteral("border-radius: 16px;"));
    auto* countRow = new QHBoxLayout(count);
    countRow->setContentsMargins(16, 0, 16, 0);
    countRow->setSpacing(6);
    countRow->addWidget(iconLabel(AppIcon::shoppingCart, 22, c.primaryText, count));
    _summaryCount = new QLabel(count);
    _summaryCount->setObjectName(QStringLiteral("cartCountText"));
    QFont countFont = AppFonts::font(TextStyle::titleMedium);
    countFont.setPixelSize(16);
    countFont.setBold(true);
    _summaryCount->setFont(countFont);
    countRow->addWidget(_summaryCount);
    // The icon and the label lie on top of the button and would take the clicks meant for it. The
    // loop has to follow their creation, because findChildren sees only what exists.
    for (QWidget* w : count->findChildren<QWidget*>())
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    count->setMinimumWidth(96);
    connect(count, &QPushButton::clicked, this, [this] { showCartSheet(); });
    row->addWidget(count);

    _summaryPay = new QPushButton(_summaryBar);
    _summaryPay->setObjectName(QStringLiteral("summaryPayButton"));
    _summaryPay->setProperty("variant", QStringLiteral("filled"));
    _summaryPay->setFocusPolicy(Qt::TabFocus);
    _summaryPay->setFixedHeight(60);
    _summaryPay->setStyleSheet(QStringLiteral("border-radius: 16px;"));
    auto* payRow = new QHBoxLayout(_summaryPay);
    payRow->setContentsMargins(18, 0, 18, 0);
    QLabel* payText = styledLabel(pos::looked(_context.locale, "الدفع"), TextStyle::titleMedium, _summaryPay,
                                  c.onPrimary, QStringLiteral("summaryPayText"));
    QFont payFont = payText->font();
    payFont.setPixelSize(17);
    payFont.setBold(true);
    payText->setFont(payFont);
    payText->setWordWrap(false);
    payRow->addWidget(payText);
    // The stretch pushes the word and the total to opposite ends of the button.
    payRow->addStretch(1);
    _summaryTotal = styledLabel(QString(), TextStyle::titleMedium, _summaryPay, c.onPrimary,
                                QStringLiteral("summaryTotal"));
    QFont totalFont = _summaryTotal->font();
    totalFont.setPixelSize(19);
    totalFont.setBold(true);
    _summaryTotal->setFont(totalFont);
    _summaryTotal->setWordWrap(false);
    payRow->addWidget(_summaryTotal);
    // As with the cart button, this comes after the last label, so that a tap on the total also
    // presses the button.
    for (QWidget* w : _summaryPay->findChildren<QWidget*>())
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(_summaryPay, &QPushButton::clicked, this, [this] { showCheckout(); });
    row->addWidget(_summaryPay, 1);
    return _summaryBar;
}

void PosScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A show need not bring a resize with it, so the layout is checked here as well. The call
    // costs little when the layout is unchanged.
    followLayout();
    // First shown, or in front again (its tab, or back from a page pushed
    // over it): the scanner listens.
    QTimer::singleShot(0, this, [this] { requestScannerFocus(); });
}

void PosScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    followLayout();
}

// Switches between the two pages. It moves the shared panels into the page that will show before
// making that page current, so the page never appears with an empty place.
void PosScreen::followLayout() {
    using namespace pos_screen_detail;
    const bool desktop = useDesktopLayout(this);
    // _desktop is empty until the first call, so that call always goes on and places the panels,
    // whichever layout applies. Later calls go on only when the layout really changes, not at
    // every step of a resize.
    if (_desktop == desktop)
        return;
    _desktop = desktop;
    _products->setDesktop(desktop);
    if (desktop) {
        // The wide page shows the cart itself, so the sheet gives it up. _desktop is already set,
        // so the sheet's finished handler also chooses the wide home, whether it runs before or
        // after the move below.
        if (_cartSheet)
            _cartSheet->close();
        moveInto(_productsHomeDesktop, _products);
        moveInto(_cartHomeDesktop, _cartPanel);
        _pages->setCurrentWidget(_desktopPage);
    } else {
        moveInto(_productsHomeMobile, _products);
        // While the sheet is open the panel belongs to it, and parking it now would leave the
        // sheet empty. The sheet's finished handler parks it later.
        if (!_cartSheet)
            moveInto(_parking, _cartPanel);
        _pages->setCurrentWidget(_mobilePage);
    }
    // The page that held the focus may have gone: the scanner takes it again.
    QTimer::singleShot(0, this, [this] { requestScannerFocus(); });
}

// The one place where a change of the cart is passed on: to the cart panel, to the quantities on
// the product cards, and to the summary bar. A new part that shows the cart belongs here too.
void PosScreen::onCartChanged() {
    const PosCartState& state = _cart.state();
    _cartPanel->setCart(state);
    _products->setCartFigures(pos::inCartByProduct(state));
    refreshSummaryBar();
}

// Called for a change of the cart and of the currency, since the total depends on both. The bar
// disappears with an empty cart, and the payment is blocked while a sale is being processed, the
// same two conditions showCheckout tests.
void PosScreen::refreshSummaryBar() {
    const PosCartState& state = _cart.state();
    _summaryBar->setVisible(!state.isEmpty());
    _summaryCount->setText(formatDisplayNumber(state.itemCount()));
    _summaryTotal->setText(_currency->money(_context.locale, state.grandTotal()));
    _summaryPay->setEnabled(!state.isProcessing());
}

void PosScreen::onShiftChanged() {
    using namespace pos_screen_detail;
    const auto& value = _context.container.read(openShiftProvider);
    // While the provider has no value, the last known state stays, so the button does not jump
    // back to "start" during a reload.
    if (value.hasValue())
        _shiftOpen = value.value().has_value();
    // The button names the action, not the state: an open shift offers to close it.
    const QString text = pos::looked(_context.locale, _shiftOpen ? "إغلاق الوردية" : "بدء الوردية");
    const QColor color = _shiftOpen ? kShiftOpen : primaryColor(this);
    _shiftButton->setText(text);
    _shiftButton->setIcon(AppIcons::icon(AppIcon::pointOfSale, 20, color));
    // The green is set on the button itself; the empty style sheet for a closed shift removes it
    // and lets the button's usual look return.
    if (_shiftOpen)
        _shiftButton->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(kShiftOpen)));
    else
        _shiftButton->setStyleSheet(QString());
    _shiftButtonMobile->setToolTip(text);
    _shiftButtonMobile->setIcon(
        AppIcons::icon(AppIcon::pointOfSale, 24, _shiftOpen ? kShiftOpen : onSurfaceColor(this)));
}

// The panels get the currency's code and format their own amounts; the summary bar has no currency
// of its own and is simply written again.
void PosScreen::onCurrencyChanged() {
    _cartPanel->setCurrency(_currency->code());
    _products->setScreenCurrency(_currency->code());
    refreshSummaryBar();
}

// Gives a fresh bundle at each call, so it should not be stored: its currency and unit labels are
// those of this moment. The const_cast is there because the dialogs need the screen as a widget
// they can change, while this method is const.
pos::CounterDialogs PosScreen::dialogs() const {
    const BusinessProfile profile = _context.container.read(businessProfileProvider);
    return pos::CounterDialogs{.container = _context.container,
                               .screen = const_cast<PosScreen*>(this),
                               .locale = _context.locale,
                               .currency = _currency->code(),
                               .unitLabel = [profile, locale = _context.locale](const QString& unit) {
                                   return AppText::of(locale, pos::unitLabel(profile, unit));
                               },
                               .scanned = [self = QPointer<PosScreen>(const_cast<PosScreen*>(this))](
                                              const QString& code) {
                                   // A dialog can outlast the screen, so the code is delivered
                                   // only if the screen is still there.
                                   if (self)
                                       self->lookUpScannedCode(code);
                               }};
}

// Returns a copy, so a dialog can keep the line while the cart changes underneath it. An unknown
// key gives nullopt, and the callers then do nothing.
std::optional<PosCartItem> PosScreen::lineByKey(const QString& key) const {
    for (const PosCartItem& line : _cart.state().items())
        if (line.key() == key)
            return line;
    return std::nullopt;
}

void PosScreen::showCheckout() {
    const PosCartState& state = _cart.state();
    // The check belongs here because both the cart panel and the summary bar lead to this method.
    // It also stops a second checkout while the first sale is still being processed.
    if (state.isEmpty() || state.isProcessing())
        return;
    // The cart sheet gives way first, so the checkout does not open on top of it.
    if (_cartSheet)
        _cartSheet->close();
    // The code may come long after this call, when the success dialog or the receipt's actions
    // close, so the callback holds the screen weakly.
    QPointer<PosScreen> self(this);
    pos::showCheckout(_context, this, [self](const QString& code) {
        if (self)
            self->lookUpScannedCode(code);
    });
}

void PosScreen::openShiftSheet() {
    QFuture<void> closed = showShiftSheet(_context.container, this, _context.locale);
    // With the screen as context, the continuation runs on the screen's thread and is not called
    // once the screen is destroyed.
    closed.then(this, [this] {
        // If the user has moved to another page meanwhile, the counter must not pull the keyboard
        // focus away from it.
        if (isVisible())
            requestScannerFocus();
    });
}

void PosScreen::openExpenseDialog() {
    _context.container.read(dashboardEntryPointsProvider).showExpenseDialog(this);
}

void PosScreen::showUsbScannerNotice() {
    dialogs().notice(pos::looked(_context.locale, "ماسح USB جاهز. امسح المنتج الآن أو استخدم مربع البحث"));
    // The button may have been reached by Tab and still hold the focus; moving it lets the scan
    // that the notice asks for land in the scanner's field.
    requestScannerFocus();
}

void PosScreen::showProductDetails(const std::shared_ptr<const Product>& product) {
    QPointer<PosScreen> self(this);
    // The callback shares ownership of the product, so the product can still be added if the list
    // behind the dialog has been reloaded. It does nothing if the screen has gone.
    dialogs().showProductDetails(*product, [self, product] {
        if (self)
            self->addToCart(product);
    });
}

void PosScreen::goBack() {
    _context.router.leave(this, QStringLiteral("/"));
}

// Lends the single cart panel to a bottom sheet and takes it back when the sheet finishes. A
// second call while the sheet is there does nothing, because there is only one panel to lend.
void PosScreen::showCartSheet() {
    if (_cartSheet)
        return;
    auto* sheet = new BottomSheet(this, QStringLiteral("cartSheet"), {0.9, 0.5, 0.95});
    _cartSheet = sheet;
    // Takes the panel out of its present holder before the sheet's layout adopts it. The change of
    // parent hides it, which is why show() follows.
    _cartPanel->setParent(nullptr);
    sheet->body()->setContentsMargins(0, 0, 0, 0);
    sheet->body()->addWidget(_cartPanel, 1);
    _cartPanel->show();
    QPointer<PosScreen> self(this);
    // The panel is a child of the sheet while it is shown there, so the finished handler must be
    // able to tell that it has been destroyed.
    QPointer<pos::CartPanel> panel(_cartPanel);
    // A scan while the cart shows closes it and reaches the cart, never a button of it.
    pos::catchScans(
        sheet,
        [self](const QString& code) {
            // The sheet has closed by the time the code is delivered, so the lookup runs with the
            // counter in front again.
            if (self)
                self->lookUpScannedCode(code);
        },
        [sheet] { sheet->done(QDialog::Accepted); }); // the scanner has the typing after it
    // Opened from its button by the keyboard and dismissed, the sheet gives
    // the keys back to that button, where the user left off.
    QPointer<QWidget> opener = window()->focusWidget();
    // Only a widget of this screen outside the two typing fields counts as an opener. A tap does
    // not focus the cart button, so after a tap the focus is usually still in a typing field and
    // there is nothing to give back.
    if (!isAncestorOf(opener) || opener == _scanner || opener == _products->searchField())
        opener = nullptr;
    connect(sheet, &QDialog::finished, this, [this, panel, opener](int result) {
        // Only a dismissal returns the focus. A scan closes the sheet with Accepted, so the keys
        // stay with the scanner for the next code.
        if (result == QDialog::Rejected && opener && opener->isVisible()) {
            // Set before setFocus(): the focusChanged handler clears _keysBackTo when the focus
            // reaches any other widget, and it has to find this button already recorded.
            _keysBackTo = opener;
            // As by a key the person pressed: the button shows the focus ring again.
            opener->setFocus(Qt::ShortcutFocusReason);
        }
        // The panel may already be in its wide home, put there by followLayout when the window
        // grew; it is left alone then.
        if (!panel || panel->parentWidget() == _cartHomeDesktop)
            return;
        // The layout is read now and not when the sheet opened, since the window may have changed
        // its width in between.
        pos_screen_detail::moveInto(_desktop.value_or(false) ? _cartHomeDesktop : _parking, panel);
    });
    sheet->open();
}

} // namespace tamvoria
