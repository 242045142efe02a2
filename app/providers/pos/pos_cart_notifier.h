// PosCartNotifier: the one cart of the counter. Every change of the cart is one
// of its operations; each builds the next PosCartState from the current one
// and publishes it (changed), so the screens watching the cart follow. All
// operations run on the UI thread and finish at once.
//
// Lines are found by their key; updateSaleUnit alone works on the lines of a
// product, and only on those added as the product itself (a line scanned
// through a barcode unit keeps its unit).
#pragma once

#include "providers/pos/pos_cart_state.h"
#include "providers/provider_container.h"

#include <QObject>

namespace tamvoria {

class PosCartNotifier final : public QObject {
    Q_OBJECT
  public:
    explicit PosCartNotifier(QObject* parent = nullptr);

    const PosCartState& state() const { return _state; }

    // The same key again adds 1 to its line and changes nothing else; a new
    // line is priced at the cart's price level and appended. No stock check.
    void addProduct(const std::shared_ptr<const Product>& product,
                    const std::optional<QString>& unitName = std::nullopt,
                    std::optional<double> unitRetailPrice = std::nullopt, double unitFactor = 1.0);
    void removeProduct(const QString& key);
    // 0 or less removes the line; an unknown key changes nothing.
    void updateQuantity(const QString& key, double quantity);
    // Raise "Product not found in cart" for an unknown key.
    void incrementQuantity(const QString& key);
    void decrementQuantity(const QString& key);
    // Marks the price as typed, so repricing by level leaves it.
    void updateItemPrice(const QString& key, double price);
    // Stored between 0 and the line amount.
    void updateItemDiscount(const QString& key, double discount);
    void updateSaleUnit(const QString& productId, const ProductSaleUnitOption& option);
    // No id is the walk-in customer; the lines are repriced for the level.
    void setCustomer(const std::optional<QString>& customerId, const std::optional<QString>& customerName,
                     const QString& priceLevel = QStringLiteral("retail"));
    void clearCustomer();
    // A negative discount is stored as 0.
    void setGlobalDiscount(double discount);
    void setPaymentMethod(const QString& method);
    void setAmountReceived(double amount);
    // Coverage held between 0 and 100.
    void setInsurance(const QString& claimReference, const std::optional<QString>& insurerContactId,
                      const std::optional<QString>& insurerName, double coveragePercent);
    // Empty texts and coverage 0: the insurance no longer counts.
    void clearInsurance();
    void setProcessing(bool processing);
    // The company currency's decimals, to which the cart's figures are kept;
    // an emptied cart keeps them.
    void setCurrencyDecimals(int decimals);
    // Keeps the subscription that tells the cart the company currency.
    void followCurrency(ProviderSubscription subscription) { _currency = std::move(subscription); }
    void clearCart();
    // An empty cart that keeps the payment method of the sale just made.
    void resetForNewSale();

  signals:
    void changed();

  private:
    void _publish(PosCartState next);
    static std::vector<PosCartItem> _repriced(const std::vector<PosCartItem>& items, const QString& level);
    const PosCartItem* _find(const QString& key) const;

    PosCartState _state;
    ProviderSubscription _currency;
};

} // namespace tamvoria
