// The cart's operations.
#include "providers/pos/pos_cart_notifier.h"

#include "database/database_errors.h"

#include <algorithm>

namespace tamvoria {

// Holds the current sale as one state value and replaces it whole on each change. An operation
// copies the lines or fields of _state, alters the copy and gives it to _publish. The quantity
// steps go through updateQuantity, which turns to removeProduct at zero, so the rule for dropping
// a line stands in one place. Unit prices follow the customer's price level until one is typed by
// hand.
PosCartNotifier::PosCartNotifier(QObject* parent) : QObject(parent) {}

// The only place that assigns _state. Storing comes before the signal because a directly connected
// slot runs inside the emit and reads state() there. The signal is sent even if nothing differs,
// as when removeProduct meets an unknown key.
void PosCartNotifier::_publish(PosCartState next) {
    _state = std::move(next);
    emit changed();
}

// The result points into the current state's lines, so it must not be used after the next
// _publish.
const PosCartItem* PosCartNotifier::_find(const QString& key) const {
    for (const PosCartItem& item : _state.items())
        if (item.key() == key)
            return &item;
    return nullptr;
}

// Publishes nothing itself, so a caller can put the new level and the new prices into one state.
std::vector<PosCartItem> PosCartNotifier::_repriced(const std::vector<PosCartItem>& items,
                                                    const QString& level) {
    std::vector<PosCartItem> out;
    out.reserve(items.size());
    for (const PosCartItem& item : items)
        out.push_back(item.manualPrice() ? item : item.copyWith({.unitPrice = item.priceForLevel(level)}));
    return out;
}

void PosCartNotifier::addProduct(const std::shared_ptr<const Product>& product,
                                 const std::optional<QString>& unitName,
                                 std::optional<double> unitRetailPrice, double unitFactor) {
    // Built first to get the key as PosCartItem forms it. If a line has that key, this one is
    // discarded with its price and factor: a line of 2 becomes 3 and keeps its own price, even a
    // typed one.
    PosCartItem made(product, 1.0, unitName, unitRetailPrice, unitFactor);
    std::vector<PosCartItem> items = _state.items();
    const QString key = made.key();
    const auto existing =
        std::find_if(items.begin(), items.end(), [&](const auto& i) { return i.key() == key; });
    if (existing != items.end())
        *existing = existing->copyWith({.quantity = existing->quantity() + 1.0});
    else
        items.push_back(made.copyWith({.unitPrice = made.priceForLevel(_state.priceLevel())}));
    _publish(_state.copyWith({.items = std::move(items)}));
}

void PosCartNotifier::removeProduct(const QString& key) {
    std::vector<PosCartItem> items;
    for (const PosCartItem& item : _state.items())
        if (item.key() != key)
            items.push_back(item);
    _publish(_state.copyWith({.items = std::move(items)}));
}

void PosCartNotifier::updateQuantity(const QString& key, double quantity) {
    // The return keeps this to one changed signal; going on would publish a second time.
    if (quantity <= 0.0) {
        removeProduct(key);
        return;
    }
    std::vector<PosCartItem> items = _state.items();
    for (PosCartItem& item : items)
        if (item.key() == key)
            item = item.copyWith({.quantity = quantity});
    _publish(_state.copyWith({.items = std::move(items)}));
}

void PosCartNotifier::incrementQuantity(const QString& key) {
    const PosCartItem* item = _find(key);
    // There is no quantity to count from, so this raises before anything is published, while
    // updateQuantity passes over an unknown key silently.
    if (!item)
        throw AppException(QStringLiteral("Product not found in cart"));
    updateQuantity(key, item->quantity() + 1.0);
}

void PosCartNotifier::decrementQuantity(const QString& key) {
    const PosCartItem* item = _find(key);
    if (!item)
        throw AppException(QStringLiteral("Product not found in cart"));
    // A line of 1 or less goes: 1 - 1 = 0 and 0.5 - 1 = -0.5 both reach the removal in
    // updateQuantity.
    updateQuantity(key, item->quantity() - 1.0);
}

void PosCartNotifier::updateItemPrice(const QString& key, double price) {
    std::vector<PosCartItem> items = _state.items();
    for (PosCartItem& item : items)
        if (item.key() == key)
            item = item.copyWith({.unitPrice = price, .manualPrice = true});
    _publish(_state.copyWith({.items = std::move(items)}));
}

void PosCartNotifier::updateItemDiscount(const QString& key, double discount) {
    std::vector<PosCartItem> items = _state.items();
    // On a line amount of 40, a discount of 55 is stored as 40 and one of -5 as 0. The maximum is
    // taken last, so a negative line amount gives 0 too.
    for (PosCartItem& item : items)
        if (item.key() == key)
            item = item.copyWith({.discount = std::max(0.0, std::min(discount, item.lineAmount()))});
    _publish(_state.copyWith({.items = std::move(items)}));
}

void PosCartNotifier::updateSaleUnit(const QString& productId, const ProductSaleUnitOption& option) {
    // A line scanned through a barcode unit (a carton of 12) keeps its unit:
    // given a strip's price and factor it would be charged one strip and take
    // strip x carton base units out of stock.
    std::vector<PosCartItem> items = _state.items();
    for (PosCartItem& item : items)
        if (item.product().id == productId && !item.unitName())
            item = item.copyWith(
                {.unitPrice = option.price, .saleUnit = option.unit, .saleUnitFactor = option.factor});
    _publish(_state.copyWith({.items = std::move(items)}));
}

void PosCartNotifier::setCustomer(const std::optional<QString>& customerId,
                                  const std::optional<QString>& customerName, const QString& priceLevel) {
    // The plain fields take the arguments as given, none included, so choosing the walk-in
    // customer overwrites the former id and name.
    PosCartFields f = _state.fields();
    f.customerId = customerId;
    f.customerName = customerName;
    f.priceLevel = priceLevel;
    // Done before publishing, so no listener sees the new level beside the old prices.
    f.items = _repriced(f.items, priceLevel);
    _publish(PosCartState(std::move(f)));
}

void PosCartNotifier::clearCustomer() {
    // The level is a literal here and has to match the one the cleared state holds, since
    // addProduct prices later lines by the state's level.
    const PosCartState cleared = _state.clearCustomer();
    _publish(cleared.copyWith({.items = _repriced(cleared.items(), QStringLiteral("retail"))}));
}

void PosCartNotifier::setGlobalDiscount(double discount) {
    _publish(_state.copyWith({.globalDiscount = discount < 0.0 ? 0.0 : discount}));
}

void PosCartNotifier::setPaymentMethod(const QString& method) {
    _publish(_state.copyWith({.paymentMethod = method}));
}

void PosCartNotifier::setAmountReceived(double amount) {
    _publish(_state.copyWith({.amountReceived = amount}));
}

void PosCartNotifier::setInsurance(const QString& claimReference,
                                   const std::optional<QString>& insurerContactId,
                                   const std::optional<QString>& insurerName, double coveragePercent) {
    PosCartFields f = _state.fields();
    f.claimReference = claimReference;
    f.insurerContactId = insurerContactId;
    f.insurerName = insurerName;
    // 120 is stored as 100 and -5 as 0.
    f.insuranceCoveragePercent = std::clamp(coveragePercent, 0.0, 100.0);
    _publish(PosCartState(std::move(f)));
}

void PosCartNotifier::clearInsurance() {
    PosCartFields f = _state.fields();
    // The insurer fields then hold a text of no characters, not none, so testing them for a value
    // alone does not show whether insurance applies.
    f.insurerContactId = QString();
    f.insurerName = QString();
    f.claimReference = QString();
    f.insuranceCoveragePercent = 0.0;
    _publish(PosCartState(std::move(f)));
}

void PosCartNotifier::setProcessing(bool processing) {
    _publish(_state.copyWith({.isProcessing = processing}));
}

void PosCartNotifier::setCurrencyDecimals(int decimals) {
    // Unlike the other setters, this one stays silent when the value is unchanged, so hearing the
    // same currency again does not stir the screens.
    if (decimals != _state.currencyDecimals())
        _publish(_state.copyWith({.currencyDecimals = decimals}));
}

void PosCartNotifier::clearCart() {
    // Fields not named here fall back to their defaults, so the customer, insurance, discount and
    // amount received go with the lines. A field that must survive has to be named here and in
    // resetForNewSale.
    _publish(PosCartState(PosCartFields{.currencyDecimals = _state.currencyDecimals()}));
}

void PosCartNotifier::resetForNewSale() {
    _publish(PosCartState(
        PosCartFields{.paymentMethod = _state.paymentMethod(), .currencyDecimals = _state.currencyDecimals()}));
}

} // namespace tamvoria
