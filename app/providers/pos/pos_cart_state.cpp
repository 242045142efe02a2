// The cart's lines and figures: defaults of a new line, prices by level, the
// totals, the spread of the cart discount and the sale's invoice lines.
#include "providers/pos/pos_cart_state.h"

#include "decimal_utils/display_number.h"
#include "decimal_utils/money_units.h"
#include "decimal_utils/rounding.h"
#include "tables/invoice_line_rules.h"
#include "tables/invoice_rules.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tamvoria {

namespace pos_cart_state_detail {

// Prices the lines of a point-of-sale cart and turns them into totals, discount shares, amounts to
// pay and invoice lines. Each PosCartState built from fields, as both its copying methods do, runs
// figuresOf once; that sums the lines unrounded, has spreadCartDiscount divide the cart discount,
// and rounds the sums last. Plain copies of a state share the result through a const pointer, so a
// change means a new state. priceWarnings and toInvoiceLines read the shares by line index, so
// shares and items must keep the same order and length. The free functions near the end compare
// received cash with the amount due.
bool isWholesale(const QString& level) {
    return level == QStringLiteral("wholesale");
}

// The trim serves only the test: a name with spaces around it comes back with them, and they show
// in key() and the invoice description.
std::optional<QString> presentName(const std::optional<QString>& name) {
    if (!name || name->trimmed().isEmpty())
        return std::nullopt;
    return name;
}

// A share moved between lines only while it stays within 0..its line.
void moveDeficit(std::vector<double>& shares, double deficit) {
    // Only the earlier lines give; the caller has already set the last share to 0. At least one
    // share is needed, since size_t would wrap below 0.
    std::vector<size_t> order(shares.size() - 1);
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return shares[a] > shares[b]; });
    for (size_t i : order) {
        if (deficit <= 0.0)
            break;
        const double take = std::min(shares[i], deficit);
        // Rounding both at each step keeps them at whole thousandths, so binary noise cannot leave
        // a tiny deficit for the next line.
        shares[i] = round3(shares[i] - take);
        deficit = round3(deficit - take);
    }
}

void moveSurplus(std::vector<double>& shares, const std::vector<double>& netLines, double surplus) {
    std::vector<size_t> order(shares.size() - 1);
    std::iota(order.begin(), order.end(), size_t{0});
    const auto room = [&](size_t i) { return netLines[i] - shares[i]; };
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return room(a) > room(b); });
    for (size_t i : order) {
        if (surplus <= 0.0)
            break;
        // A share rounded up past its line has negative room, counted as 0. Nothing is rounded
        // here, because room can be under a thousandth: 0.0004 for a line of 1.0004 with a share
        // of 1.000.
        const double give = std::min(std::max(room(i), 0.0), surplus);
        shares[i] += give;
        surplus -= give;
    }
}

// Runs in the PosCartState constructor before _figures is set, so it may read only what comes from
// the stored fields; subtotal() or grandTotal() would follow a null pointer.
std::shared_ptr<const PosCartFigures> figuresOf(const PosCartState& state) {
    auto f = std::make_shared<PosCartFigures>();
    const auto& items = state.items();
    std::vector<double> netLines;
    netLines.reserve(items.size());
    for (const PosCartItem& item : items) {
        f->subtotal += item.lineAmount();
        f->itemDiscounts += item.discountAmount();
        netLines.push_back(item.lineAmount() - item.discountAmount());
        f->itemCount += int(std::trunc(item.quantity()));
    }
    f->globalDiscountAmount = std::min(state.globalDiscount(), f->subtotal - f->itemDiscounts);
    f->allocatedCartDiscounts =
        spreadCartDiscount(netLines, f->globalDiscountAmount, f->subtotal - f->itemDiscounts);
    // The sums of the invoice lines the sale becomes (toInvoiceLines), rounded
    // as the invoice rounds them.
    double discounts = 0.0, tax = 0.0;
    for (size_t i = 0; i < items.size(); ++i) {
        const PosCartItem& item = items[i];
        // Tax falls on what both discounts leave: a line of 100 with its own 10 and a share of 9,
        // taxed at 10%, adds 8.1.
        const double lineDiscount = item.discountAmount() + f->allocatedCartDiscounts[i];
        discounts += lineDiscount;
        tax += (item.lineAmount() - lineDiscount) * (item.product().taxRate / 100.0);
    }
    const int decimals = state.currencyDecimals();
    const InvoiceTotals totals = invoiceTotalsOf(f->subtotal, discounts, tax, decimals);
    // From here rounded sums replace the exact ones, so the cap and the spread must stay above.
    f->subtotal = totals.subtotal;
    // Rounded before the cart discount's row is taken from it. At two decimals, own discounts of
    // 0.004 and a cart discount of 1.004 total 1.01; the rows show 0.00 and 1.01, where rounding
    // the cart discount alone would show 1.00.
    f->itemDiscounts = toCurrencyUnit(f->itemDiscounts, decimals);
    f->totalDiscounts = totals.discount;
    // The cart discount's row is what the discounts hold beyond the lines' own,
    // so the rows add up as shown.
    if (f->globalDiscountAmount > 0.0)
        f->globalDiscountAmount = std::max(toCurrencyUnit(totals.discount - f->itemDiscounts, decimals), 0.0);
    f->totalTax = totals.tax;
    f->grandTotal = totals.total();
    const double grandTotal = f->grandTotal;
    if (state.insuranceCounts())
        if (const auto split = insuranceSplit(state.insuranceCoveragePercent(), grandTotal, decimals))
            f->insuranceCoverageAmount = split->coverageAmount;
    // With no insurance, or no split, the coverage is still 0 and this is the whole total.
    f->patientCopayAmount = std::max(std::min(grandTotal - f->insuranceCoverageAmount, grandTotal), 0.0);
    // Credit is tested first, so an insured credit sale collects nothing now, though its split is
    // still worked out.
    if (state.paymentMethod() == pos_payment::credit)
        f->immediatePaymentAmount = 0.0;
    else if (state.insuranceCounts())
        f->immediatePaymentAmount = f->patientCopayAmount;
    else
        f->immediatePaymentAmount = grandTotal;
    return f;
}

} // namespace pos_cart_state_detail

// ---- PosCartItem ----------------------------------------------------------------

PosCartItem::PosCartItem(std::shared_ptr<const Product> product, double quantity,
                         const std::optional<QString>& unitName, std::optional<double> unitRetailPrice,
                         double unitFactor, const Extras& extras)
    : _product(std::move(product)), _unitName(pos_cart_state_detail::presentName(unitName)),
      _unitFactor(unitFactor), _unitRetailPrice(unitRetailPrice), _quantity(quantity),
      _discount(extras.discount), _manualPrice(extras.manualPrice) {
    // The constructor's product argument has been moved from, so the body reads _product, which
    // must not be null. With no price given, a barcode unit of factor 12 on a product priced 2
    // costs 24.
    if (_unitName) {
        _saleUnit = extras.saleUnit.value_or(_product->unit);
        _saleUnitFactor = extras.saleUnitFactor.value_or(1.0);
        _unitPrice = extras.unitPrice.value_or(_unitRetailPrice.value_or(_product->unitPrice * _unitFactor));
    } else {
        const ProductSaleUnitOption option = resolveDefaultProductSaleUnit(*_product);
        _saleUnit = extras.saleUnit.value_or(option.unit);
        _saleUnitFactor = extras.saleUnitFactor.value_or(option.factor);
        _unitPrice = extras.unitPrice.value_or(option.price);
    }
}

// Sale unit, price and discount are left out, so copyWith never changes a line's key.
QString PosCartItem::key() const {
    return _product->id + u'|' + _unitName.value_or(QString());
}

// Capped on reading, not on storing: a discount of 10 on 3 x 5 counts 5 when the quantity drops to
// 1, and 10 again when it returns to 3.
double PosCartItem::discountAmount() const {
    return std::min(_discount, lineAmount());
}

double PosCartItem::priceForLevel(const QString& level) const {
    const Product& p = *_product;
    // A missing or zero wholesale price falls through to retail. Both factors scale it: 1.5 with a
    // unit factor of 12 and a sale unit factor of 1 gives 18.
    if (pos_cart_state_detail::isWholesale(level) && p.wholesalePrice && *p.wholesalePrice > 0.0)
        return *p.wholesalePrice * _unitFactor * _saleUnitFactor;
    if (!_unitName)
        return resolveProductSaleUnit(p, _saleUnit).price;
    return _unitRetailPrice.value_or(p.unitPrice * _unitFactor);
}

// Nothing is repriced: a caller changing the sale unit must pass its factor and price along with
// it. The product and barcode unit cannot be changed.
PosCartItem PosCartItem::copyWith(const Change& change) const {
    PosCartItem copy = *this;
    copy._quantity = change.quantity.value_or(_quantity);
    copy._unitPrice = change.unitPrice.value_or(_unitPrice);
    copy._saleUnit = change.saleUnit.value_or(_saleUnit);
    copy._saleUnitFactor = change.saleUnitFactor.value_or(_saleUnitFactor);
    copy._discount = change.discount.value_or(_discount);
    copy._manualPrice = change.manualPrice.value_or(_manualPrice);
    return copy;
}

// ---- PosCartState ---------------------------------------------------------------

PosCartState::PosCartState(PosCartFields fields) : _fields(std::move(fields)) {
    _figures = pos_cart_state_detail::figuresOf(*this);
}

// Callers dereference insurerContactId() once this is true, so the presence test must stay.
bool PosCartState::insuranceCounts() const {
    return _fields.insurerContactId && !_fields.insurerContactId->isEmpty() &&
           _fields.insuranceCoveragePercent > 0.0;
}

double PosCartState::change(int currencyDecimals) const {
    // On credit the due is 0, so whatever was received would all come back as change;
    // buildSaleNotes asks only for cash.
    const double due = dueAtPrecision(immediatePaymentAmount(), currencyDecimals);
    return _fields.amountReceived > due + 1e-9 ? _fields.amountReceived - due : 0.0;
}

std::vector<PriceWarning> PosCartState::priceWarnings() const {
    std::vector<PriceWarning> warnings;
    const auto& shares = allocatedCartDiscounts();
    for (size_t i = 0; i < _fields.items.size(); ++i) {
        const PosCartItem& item = _fields.items[i];
        // The cart discount's share counts too, so a large cart discount can bring a warning on a
        // line that has no discount of its own.
        const double net = item.lineAmount() - item.discountAmount() - shares[i];
        if (auto warning = checkSalePrice(item.product(), item.baseQuantity(), net))
            warnings.push_back(std::move(*warning));
    }
    return warnings;
}

std::vector<InvoiceLineInput> PosCartState::toInvoiceLines() const {
    std::vector<InvoiceLineInput> lines;
    lines.reserve(_fields.items.size());
    const auto& shares = allocatedCartDiscounts();
    for (size_t i = 0; i < _fields.items.size(); ++i) {
        const PosCartItem& item = _fields.items[i];
        const Product& p = item.product();
        // The discount amount must stay the same sum figuresOf uses, or the counter and the
        // invoice would differ: 1 of its own and a share of 0.5 travel as 1.5.
        lines.push_back({.productId = p.id,
                         .description = item.unitName()
                                            ? p.name + QStringLiteral(" (") + *item.unitName() + u')'
                                            : p.name,
                         .quantity = item.quantity(),
                         .unitPrice = item.unitPrice(),
                         .saleUnit = item.saleUnit(),
                         .saleUnitFactor = item.saleUnitFactor(),
                         .inventoryQuantity = std::nullopt,
                         .discountPercent = 0.0,
                         .discountAmount = item.discountAmount() + shares[i],
                         .taxPercent = p.taxRate,
                         .accountId = std::nullopt,
                         .unitName = item.unitName(),
                         .unitFactor = item.unitFactor()});
    }
    return lines;
}

// The figures are worked out again for any change, even isProcessing alone.
PosCartState PosCartState::copyWith(const Change& c) const {
    PosCartFields f = _fields;
    if (c.items)
        f.items = *c.items;
    if (c.customerId)
        f.customerId = c.customerId;
    if (c.customerName)
        f.customerName = c.customerName;
    if (c.insurerContactId)
        f.insurerContactId = c.insurerContactId;
    if (c.insurerName)
        f.insurerName = c.insurerName;
    f.insuranceCoveragePercent = c.insuranceCoveragePercent.value_or(f.insuranceCoveragePercent);
    if (c.claimReference)
        f.claimReference = c.claimReference;
    f.globalDiscount = c.globalDiscount.value_or(f.globalDiscount);
    f.paymentMethod = c.paymentMethod.value_or(f.paymentMethod);
    f.amountReceived = c.amountReceived.value_or(f.amountReceived);
    f.isProcessing = c.isProcessing.value_or(f.isProcessing);
    f.priceLevel = c.priceLevel.value_or(f.priceLevel);
    f.currencyDecimals = c.currencyDecimals.value_or(f.currencyDecimals);
    return PosCartState(std::move(f));
}

PosCartState PosCartState::clearCustomer() const {
    PosCartFields f = _fields;
    // Reset directly, because copyWith reads an absent value as "keep".
    f.customerId.reset();
    f.customerName.reset();
    f.priceLevel = QStringLiteral("retail");
    return PosCartState(std::move(f));
}

// ---- helpers --------------------------------------------------------------------

double dueAtPrecision(double amountDue, int currencyDecimals) {
    // Rounded as the amount field's prefilled text is (from the exact stored
    // value), so the prefilled amount always covers it: scaling first (0.015 x
    // 100 = 1.5 exactly) would round up what the text rounds down.
    return formatFixedNumber(amountDue, currencyDecimals).toDouble();
}

bool coversAmountDue(double received, double amountDue, int currencyDecimals) {
    return received >= dueAtPrecision(amountDue, currencyDecimals) - 1e-9;
}

bool farAboveAmountDue(double received, double amountDue, int currencyDecimals) {
    constexpr double kTimesDue = 100.0;
    const double smallestUnit = std::pow(10.0, -std::max(currencyDecimals, 0));
    // The floor keeps a due of 0 from flagging every amount: at two decimals the limit is then
    // 0.01 x 100 = 1.00.
    const double due = std::max(dueAtPrecision(amountDue, currencyDecimals), smallestUnit);
    return received > due * kTimesDue + 1e-9;
}

std::vector<double> spreadCartDiscount(const std::vector<double>& netLines, double cartDiscount,
                                       double netTotal) {
    using namespace pos_cart_state_detail;
    std::vector<double> shares(netLines.size(), 0.0);
    // Also keeps the division below from a zero total. The zeros still give one share per line,
    // which callers index without checking.
    if (netLines.empty() || cartDiscount <= 0.0 || netTotal <= 0.0)
        return shares;
    double given = 0.0;
    const size_t last = netLines.size() - 1;
    for (size_t i = 0; i < last; ++i) {
        shares[i] = round3((netLines[i] * cartDiscount) / netTotal);
        given += shares[i];
    }
    // The last line takes what rounding left: 10 over three equal lines gives 3.333, 3.333 and
    // 3.334.
    shares[last] = round3(cartDiscount - given);
    // Rounding up the earlier shares can leave the last line a negative rest,
    // or more than its own amount; no line may be discounted outside 0..itself.
    if (shares[last] < 0.0) {
        // For example, 0.003 over five equal lines gives four shares of 0.001 and a rest of
        // -0.001, which one earlier line gives up.
        const double deficit = -shares[last];
        shares[last] = 0.0;
        moveDeficit(shares, deficit);
    } else if (last > 0 && shares[last] > netLines[last]) {
        // For example, 3.001 off lines of 1.0004, 1.0004 and 1.0002 leaves 1.001 for the last; the
        // 0.0008 too much goes back as 0.0004 each.
        const double surplus = shares[last] - std::max(netLines[last], 0.0);
        shares[last] = std::max(netLines[last], 0.0);
        moveSurplus(shares, netLines, surplus);
    }
    return shares;
}

} // namespace tamvoria
