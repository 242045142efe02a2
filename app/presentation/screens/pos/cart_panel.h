// pos::CartPanel: the cart side of the counter (the desktop's cart card and
// the phone's cart sheet): the header with "إفراغ", the customer row, the
// lines or the empty cart's texts, and the footer with the totals, the sale
// discount row and the pay button. It draws the cart it is given and hands
// every press to the screen through its actions; the plus, minus and delete
// presses go to the cart directly.
#pragma once

#include "presentation/screens/pos/cart_line_list.h"
#include "presentation/widgets/common/widget_declarations.h"

#include <QLocale>
#include <QWidget>

#include <functional>

namespace tamvoria {

class BusySpinner;
class PosCartNotifier;
class TappableFrame;

namespace pos {

struct CartPanelActions {
    std::function<void()> clearCart;
    std::function<void()> chooseCustomer;
    std::function<void()> pay;
    std::function<void()> cartDiscount;
    std::function<void(const QString& key)> itemOptions;
    std::function<void(const QString& key)> priceDialog;
};

class CartPanel final : public QWidget {
    Q_OBJECT
  public:
    CartPanel(PosCartNotifier& cart, CartPanelActions actions, const QLocale& locale,
              QWidget* parent = nullptr);

    void setCart(const PosCartState& state);
    void setCurrency(const QString& currency);
    void setUnitLabel(std::function<QString(const QString&)> unitLabel);
    CartLineList* lineList() const { return _lines; }

    // "الدفع (…)  · F12", or while a sale runs "جاري المعالجة...".
    QString payText() const;

  private:
    QWidget* buildHeader();
    QWidget* buildCustomerRow();
    QWidget* buildFooter();
    void refresh();
    QString money(double amount) const;

    PosCartNotifier& _cart;
    CartPanelActions _actions;
    QLocale _locale;
    PosCartState _state;
    QString _currency; // the company's, empty until it is known: no figure then

    QPushButton* _clear = nullptr;
    TappableFrame* _customerRow = nullptr;
    QLabel* _customerName = nullptr;
    QToolButton* _clearCustomer = nullptr;
    QStackedWidget* _body = nullptr;
    CartLineList* _lines = nullptr;
    QWidget* _footer = nullptr;
    QLabel* _subtotal = nullptr;
    QWidget* _itemDiscountsRow = nullptr;
    QLabel* _itemDiscounts = nullptr;
    QLabel* _cartDiscount = nullptr;
    QWidget* _taxRow = nullptr;
    QLabel* _tax = nullptr;
    QLabel* _grandTotal = nullptr;
    QPushButton* _pay = nullptr;
    QLabel* _payLabel = nullptr;
    QLabel* _payIcon = nullptr;
    BusySpinner* _paySpinner = nullptr;
};

} // namespace pos
} // namespace tamvoria
