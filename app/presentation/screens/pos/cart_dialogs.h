// The counter's dialogs and sheets over the cart: a line's options, its
// quantity, price, discount and sale unit, the discount on the whole sale,
// emptying the cart, the choice of the customer, and a product's details.
// Each works on the line as it stood when it opened and finds it again by its
// key; a refusal shows an orange message and leaves its dialog open. All
// return at once; after a wait each acts only while the screen is there.
#pragma once

#include "providers/pos/pos_cart_state.h"
#include "providers/provider_container.h"

#include <QFuture>
#include <QLocale>
#include <QPointer>

#include <functional>

class QWidget;

namespace tamvoria {

class PosCartNotifier;

namespace pos {

struct CounterDialogs {
    ProviderContainer& container;
    QPointer<QWidget> screen;
    QLocale locale;
    QString currency = QStringLiteral("SDG");
    std::function<QString(const QString& unit)> unitLabel;
    // A code a scanner typed while one of these dialogs showed: the dialog
    // closes unchanged and the code goes here, as if it had been closed first.
    std::function<void(const QString& code)> scanned;

    PosCartNotifier& cart() const;
    // The floating message of the counter: at most two lines; 2 s unless told.
    void notice(const QString& text, bool refusal = false, int durationMs = 2000) const;

    void showItemOptions(const PosCartItem& line) const;
    void showQuantityDialog(const PosCartItem& line) const;
    void showPriceDialog(const PosCartItem& line) const;
    void showDiscountDialog(const PosCartItem& line) const;
    void showSaleUnitDialog(const PosCartItem& line) const;
    void showCartDiscountDialog(const PosCartState& cart) const;
    void confirmClearCart() const;
    // Waits for the contacts, then opens the sheet (unless the screen went meanwhile).
    void selectCustomer() const;
    // `add` runs after the sheet's button closed it.
    void showProductDetails(const Product& product, std::function<void()> add) const;

    // The amount with exactly the currency's decimals, without grouping.
    QString moneyInput(double amount) const;
};

} // namespace pos
} // namespace tamvoria
