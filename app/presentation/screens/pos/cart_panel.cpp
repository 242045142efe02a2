// The cart panel's parts and how they follow the cart.
#include "presentation/screens/pos/cart_panel.h"

#include "core/config/currencies.h"
#include "core/localization/app_text.h"
#include "core/theme/app_theme.h"
#include "core/utils/bidi_text.h"
#include "core/widgets/desktop_widgets.h"
#include "presentation/screens/pos/pos_texts.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/common/tappable_frame.h"
#include "providers/pos/pos_cart_notifier.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamvoria::pos {

namespace cart_panel_detail {

// A footer row: the label at the start, the value at the end.
QWidget* footerRow(QWidget* parent, QWidget* label, QLabel* value) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The stretch of 1 gives the label the spare width and pushes the value to the far end. Both
    // widgets become children of the row here, so hiding the row, as refresh() does for item
    // discounts and tax, hides label and figure together.
    layout->addWidget(label, 1);
    layout->addWidget(value);
    return row;
}

// The label starts empty and refresh() fills it. Wrapping is off so that a figure stays on one
// line.
QLabel* valueLabel(QWidget* parent, const QString& name, TextStyle style = TextStyle::bodyMedium) {
    QLabel* l = styledLabel(QString(), style, parent, QColor(), name);
    l->setWordWrap(false);
    return l;
}

} // namespace cart_panel_detail

// The parts are built top to bottom and filled last, since refresh() reaches into the header,
// customer row, list and footer and needs them to exist. The cart is held by reference and must
// outlive the panel. The actions must be set before their buttons are pressed, because calling an
// empty std::function throws.
CartPanel::CartPanel(PosCartNotifier& cart, CartPanelActions actions, const QLocale& locale, QWidget* parent)
    : QWidget(parent), _cart(cart), _actions(std::move(actions)), _locale(locale) {
    setObjectName(QStringLiteral("cartPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());
    layout->addWidget(buildCustomerRow());
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setObjectName(QStringLiteral("cartDivider"));
    layout->addWidget(divider);

    // Page 0 is the empty cart and page 1 the list of lines. refresh() chooses between them by
    // index, so the order of the two addWidget() calls on the stack matters.
    _body = new QStackedWidget(this);
    auto* empty = new QWidget(_body);
    empty->setObjectName(QStringLiteral("cartEmpty"));
    auto* emptyLayout = new QVBoxLayout(empty);
    emptyLayout->addStretch(1);
    const QColor muted = mutedTextColor(this);
    emptyLayout->addWidget(iconLabel(AppIcon::addShoppingCart, 64, muted, empty), 0, Qt::AlignHCenter);
    emptyLayout->addSpacing(16);
    QLabel* emptyTitle = styledLabel(looked(locale, "السلة فارغة"), TextStyle::bodyLarge, empty, muted,
                                     QStringLiteral("cartEmptyTitle"));
    emptyTitle->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(emptyTitle);
    emptyLayout->addSpacing(8);
    QLabel* emptyHint = styledLabel(looked(locale, "اضغط على صنف لإضافته"), TextStyle::bodySmall, empty,
                                    muted, QStringLiteral("cartEmptyHint"));
    emptyHint->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(emptyHint);
    emptyLayout->addStretch(1);
    _body->addWidget(empty);
    _lines = new CartLineList(_body);
    _body->addWidget(_lines);
    layout->addWidget(_body, 1);
    layout->addWidget(buildFooter());

    // Lines are named by key, not by row, so a press still means the same line if rows have moved.
    // Nothing is redrawn here: the panel shows the effect once setCart() brings it the new state.
    connect(_lines, &CartLineList::controlPressed, this,
            [this](const QString& key, CartLineList::Control control) {
                switch (control) {
                case CartLineList::Control::minus:
                    _cart.decrementQuantity(key);
                    break;
                case CartLineList::Control::plus:
                    _cart.incrementQuantity(key);
                    break;
                case CartLineList::Control::remove:
                    _cart.removeProduct(key);
                    break;
                // A new price has to be asked for, so this press goes to the screen through the
                // actions instead of changing the cart here.
                case CartLineList::Control::price:
                    _actions.priceDialog(key);
                    break;
                }
            });
    connect(_lines, &CartLineList::optionsRequested, this,
            [this](const QString& key) { _actions.itemOptions(key); });
    // The currency is still empty at this point. The call is needed for the locale, which it
    // copies into the list's look; without it the rows would keep a default locale until a
    // currency arrived.
    setCurrency(_currency);
    // Draws the cart as it stands now, so the panel is right from its first showing and needs no
    // change in the cart to fill it.
    setCart(cart.state());
}

QWidget* CartPanel::buildHeader() {
    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("cartHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    const ThemeColors& c = AppTheme::current().colors;
    // The selector matches the object name set above, which keeps the background and rounded
    // corners off the labels and button inside. Renaming the header means changing both.
    header->setStyleSheet(QStringLiteral("#cartHeader { background: %1; border-top-left-radius: 12px;"
                                         " border-top-right-radius: 12px; }")
                              .arg(cssColor(c.primaryContainer)));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(8);
    row->addWidget(iconLabel(AppIcon::shoppingCart, 24, c.onPrimaryContainer, header));
    QLabel* title = styledLabel(looked(_locale, "السلة"), TextStyle::titleLarge, header, c.onPrimaryContainer,
                                QStringLiteral("cartTitle"));
    // Starts from the font the text style gave the label, so the weight changes and the size and
    // family stay.
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setWordWrap(false);
    row->addWidget(title, 1);
    // Shown while the cart has lines; refresh() hides it otherwise. The press goes to the screen's
    // action, so anything to be asked before emptying is decided there.
    _clear = new QPushButton(looked(_locale, "إفراغ"), header);
    _clear->setObjectName(QStringLiteral("clearCartButton"));
    _clear->setProperty("variant", QStringLiteral("text"));
    // Every control of the cart is reached by Tab (the phone's cart sheet has
    // no other way to them); a click leaves the typing where it was.
    _clear->setFocusPolicy(Qt::TabFocus);
    connect(_clear, &QPushButton::clicked, this, [this] { _actions.clearCart(); });
    row->addWidget(_clear);
    return header;
}

QWidget* CartPanel::buildCustomerRow() {
    _customerRow = new TappableFrame(this);
    _customerRow->setObjectName(QStringLiteral("customerRow"));
    // The customer is chosen by Tab and Space too; a click leaves the typing in the scanner.
    _customerRow->setFocusPolicy(Qt::TabFocus);
    _customerRow->setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(_customerRow);
    row->setContentsMargins(16, 8, 8, 8);
    row->setSpacing(12);
    row->addWidget(iconLabel(AppIcon::person, 24, mutedTextColor(this), _customerRow));
    auto* texts = new QVBoxLayout();
    texts->setSpacing(0);
    _customerName =
        styledLabel(QString(), TextStyle::bodyMedium, _customerRow, QColor(), QStringLiteral("customerName"));
    // Kept on one line, so a long name does not make the row taller when the customer changes.
    _customerName->setWordWrap(false);
    texts->addWidget(_customerName);
    texts->addWidget(styledLabel(looked(_locale, "اضغط لتغيير العميل"), TextStyle::bodySmall, _customerRow,
                                 mutedTextColor(this), QStringLiteral("customerHint")));
    row->addLayout(texts, 1);
    // Shown by refresh() only while the cart has a customer id, since there is nothing to clear
    // for the ordinary customer.
    _clearCustomer = new QToolButton(_customerRow);
    _clearCustomer->setObjectName(QStringLiteral("clearCustomerButton"));
    _clearCustomer->setFocusPolicy(Qt::TabFocus);
    _clearCustomer->setAutoRaise(true);
    _clearCustomer->setIcon(AppIcons::icon(AppIcon::close, 20, mutedTextColor(this)));
    connect(_clearCustomer, &QToolButton::clicked, this, [this] { _cart.clearCustomer(); });
    row->addWidget(_clearCustomer);
    // The clear button is named here because it has a click of its own, which must not also open
    // the choice of customer. The discount row in the footer has no such child and names none.
    _customerRow->passClicksThroughChildren({_clearCustomer});
    connect(_customerRow, &TappableFrame::tapped, this, [this] { _actions.chooseCustomer(); });
    return _customerRow;
}

QWidget* CartPanel::buildFooter() {
    using namespace cart_panel_detail;
    _footer = new QFrame(this);
    _footer->setObjectName(QStringLiteral("cartFooter"));
    _footer->setAttribute(Qt::WA_StyledBackground);
    const ThemeColors& c = AppTheme::current().colors;
    _footer->setStyleSheet(QStringLiteral("#cartFooter { background: %1; border-top: 1px solid %2; }")
                               .arg(cssColor(c.surface), cssColor(DesktopSurfaces::current().outline)));
    auto* column = new QVBoxLayout(_footer);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(4);
    // Makes a one-line caption. It starts as a child of the footer and moves to its row when the
    // row's layout takes it.
    const auto label = [this](const char* text) {
        QLabel* l = styledLabel(looked(_locale, text), TextStyle::bodyMedium, _footer);
        l->setWordWrap(false);
        return l;
    };
    _subtotal = valueLabel(_footer, QStringLiteral("subtotalValue"));
    column->addWidget(footerRow(_footer, label("المجموع الفرعي"), _subtotal));
    _itemDiscounts = valueLabel(_footer, QStringLiteral("itemDiscountsValue"));
    // The row is kept as a member, not just its value, so that refresh() can hide the caption
    // along with the amount when no line has a discount.
    _itemDiscountsRow = footerRow(_footer, label("خصومات الأصناف"), _itemDiscounts);
    column->addWidget(_itemDiscountsRow);

    // This row stays in the footer even without a discount, because it is also the way to add one.
    // refresh() then shows the word for adding in place of an amount.
    auto* discountRow = new TappableFrame(_footer);
    discountRow->setObjectName(QStringLiteral("cartDiscountRow"));
    discountRow->setFocusPolicy(Qt::TabFocus);
    discountRow->setCursor(Qt::PointingHandCursor);
    auto* discountLayout = new QHBoxLayout(discountRow);
    discountLayout->setContentsMargins(0, 0, 0, 0);
    discountLayout->setSpacing(6);
    discountLayout->addWidget(iconLabel(AppIcon::discount, 16, mutedTextColor(this), discountRow));
    QLabel* discountLabel = label("خصم على الفاتورة");
    discountLabel->setParent(discountRow);
    discountLayout->addWidget(discountLabel, 1);
    _cartDiscount = valueLabel(discountRow, QStringLiteral("cartDiscountValue"));
    discountLayout->addWidget(_cartDiscount);
    discountRow->passClicksThroughChildren();
    connect(discountRow, &TappableFrame::tapped, this, [this] { _actions.cartDiscount(); });
    column->addWidget(discountRow);

    _tax = valueLabel(_footer, QStringLiteral("taxValue"));
    // Kept as a member for the same reason as the item discounts row: with no tax, caption and
    // value disappear together.
    _taxRow = footerRow(_footer, label("الضريبة"), _tax);
    column->addWidget(_taxRow);
    auto* line = new QFrame(_footer);
    line->setFrameShape(QFrame::HLine);
    column->addWidget(line);
    QLabel* totalLabel = styledLabel(looked(_locale, "الإجمالي"), TextStyle::titleLarge, _footer);
    QFont bold = totalLabel->font();
    bold.setBold(true);
    totalLabel->setFont(bold);
    totalLabel->setWordWrap(false);
    _grandTotal = valueLabel(_footer, QStringLiteral("grandTotalValue"), TextStyle::titleLarge);
    // Takes the caption's bold font, so the word for the total and its figure match in size and
    // weight.
    _grandTotal->setFont(bold);
    setTextColor(_grandTotal, c.primaryText);
    column->addWidget(footerRow(_footer, totalLabel, _grandTotal));
    // The column already puts its spacing of 4 between the total and the button, so 12 more makes
    // a gap of 16. Changing the column's spacing means changing the 4 here too.
    column->addSpacing(16 - 4);

    // The button carries no text of its own: icon, spinner and label sit in a layout inside it, so
    // that refresh() can swap the icon for the spinner while a sale runs.
    _pay = new QPushButton(_footer);
    _pay->setObjectName(QStringLiteral("payButton"));
    _pay->setProperty("variant", QStringLiteral("filled"));
    _pay->setFocusPolicy(Qt::TabFocus);
    // A push button measures itself by its own text, which is empty here, so the height is fixed
    // to make room for the content laid over it.
    _pay->setFixedHeight(56);
    auto* payRow = new QHBoxLayout(_pay);
    payRow->setContentsMargins(16, 0, 16, 0);
    payRow->setSpacing(8);
    // This stretch and the one after the label keep icon and text together in the middle, whatever
    // the button's width.
    payRow->addStretch(1);
    _payIcon = iconLabel(AppIcon::payments, 22, c.onPrimary, _pay);
    payRow->addWidget(_payIcon);
    _paySpinner = new BusySpinner(20, c.onPrimary, _pay);
    payRow->addWidget(_paySpinner);
    _payLabel = styledLabel(QString(), TextStyle::titleMedium, _pay, c.onPrimary, QStringLiteral("payLabel"));
    QFont payFont = _payLabel->font();
    payFont.setPixelSize(18);
    _payLabel->setFont(payFont);
    _payLabel->setWordWrap(false);
    // A press on the words or the icon has to count as a press of the button beneath them.
    _payLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    _payIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    payRow->addWidget(_payLabel);
    payRow->addStretch(1);
    connect(_pay, &QPushButton::clicked, this, [this] { _actions.pay(); });
    column->addWidget(_pay);
    return _footer;
}

// Without a currency the result is an empty string, so an amount is not shown with a guessed
// symbol or number of decimals.
QString CartPanel::money(double amount) const {
    return _currency.isEmpty() ? QString() : formatMoneyWithSymbol(_locale, _currency, amount);
}

// While a sale runs the total and the key are left out. Without a currency only the bracketed
// total is missing. The key is merely named in the text: CartPanel has no key handler of its own.
QString CartPanel::payText() const {
    if (_state.isProcessing())
        return looked(_locale, "جاري المعالجة...");
    const QString total =
        _currency.isEmpty() ? QString() : QStringLiteral(" (") + formatMoney(_currency, _state.grandTotal()) + u')';
    return looked(_locale, "الدفع") + total + QStringLiteral("  · F12");
}

// Keeps a copy of the state, which refresh() and payText() read. Later changes in the cart do not
// show until this is called again with the new state.
void CartPanel::setCart(const PosCartState& state) {
    _state = state;
    refresh();
}

void CartPanel::setCurrency(const QString& currency) {
    _currency = currency;
    // The look is copied, changed and set back whole, so a unit label function given earlier by
    // setUnitLabel() survives a change of currency.
    CartLineList::Look look = _lines->look();
    look.currency = currency;
    look.locale = _locale;
    _lines->setLook(std::move(look));
    // The list has its new look already; this rewrites the footer's figures and the pay button,
    // which format with _currency.
    refresh();
}

// Changes one field of the look and keeps currency and locale. No refresh() is needed, because
// units are shown in the list's rows and nowhere in the header or footer.
void CartPanel::setUnitLabel(std::function<QString(const QString&)> unitLabel) {
    CartLineList::Look look = _lines->look();
    look.unitLabel = std::move(unitLabel);
    _lines->setLook(std::move(look));
}

// Redraws the panel from _state and _currency alone, so it can be called at any time after
// construction and as often as needed.
void CartPanel::refresh() {
    const bool hasLines = !_state.isEmpty();
    _clear->setVisible(hasLines);
    // An empty cart still shows this row if a customer was chosen, so the choice can be seen and
    // cleared before the first product is added.
    _customerRow->setVisible(_state.customerId().has_value() || hasLines);
    // A missing name falls back to the ordinary customer's text. The clear button below goes by
    // the id instead, so a customer with an id and no name can still be cleared.
    _customerName->setText(AppText::of(_locale, _state.customerName().value_or(QStringLiteral("عميل عادي"))));
    _clearCustomer->setVisible(_state.customerId().has_value());
    // Done for an empty cart too, so that rows of the last sale do not stay in the list behind the
    // empty page.
    _lines->setLines(_state.items());
    _body->setCurrentIndex(hasLines ? 1 : 0);
    _footer->setVisible(hasLines);
    // The footer is hidden by now, so its labels may keep their old texts. They are written afresh
    // on the next refresh() with lines in the cart.
    if (!hasLines)
        return;
    _subtotal->setText(ltrIsolated(money(_state.subtotal())));
    _itemDiscountsRow->setVisible(_state.itemDiscounts() > 0);
    // The minus sign is joined to the amount before isolation, so the two stay together and in
    // order inside right-to-left text.
    _itemDiscounts->setText(ltrIsolated(u'-' + money(_state.itemDiscounts())));
    const ThemeColors& c = AppTheme::current().colors;
    // With a discount the row shows it as a negative amount in the ordinary text colour. Otherwise
    // it offers to add one in the primary colour. Both branches set the colour, because the label
    // is reused and would keep the last one.
    if (_state.globalDiscountAmount() > 0) {
        _cartDiscount->setText(ltrIsolated(u'-' + money(_state.globalDiscountAmount())));
        setTextColor(_cartDiscount, c.onSurface);
    } else {
        _cartDiscount->setText(looked(_locale, "إضافة"));
        setTextColor(_cartDiscount, c.primaryText);
    }
    _taxRow->setVisible(_state.totalTax() > 0);
    _tax->setText(ltrIsolated(money(_state.totalTax())));
    _grandTotal->setText(ltrIsolated(money(_state.grandTotal())));
    const bool processing = _state.isProcessing();
    // Disabled while a sale runs, so a second press cannot start another payment. The spinner
    // takes the icon's place and payText() changes the words from the same flag.
    _pay->setEnabled(!processing);
    _payIcon->setVisible(!processing);
    _paySpinner->setVisible(processing);
    _payLabel->setText(payText());
}

} // namespace tamvoria::pos
