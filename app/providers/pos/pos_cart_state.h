// The point-of-sale cart as two immutable values: PosCartItem, one line, and
// PosCartState, the whole cart with its customer, insurance, cart discount and
// payment. Every money figure of the counter derives from them; a state works
// its figures out once, when it is made, so a screen that reads them while it
// paints a 200-line cart costs nothing. Amounts are in the company currency and
// kept to the company currency's smallest unit by the rule the invoice stores
// them with (subtotal, discounts and tax each rounded, the total what they
// make), so the counter shows the total the sale's invoice, entry and payment
// carry; the spread of the cart discount keeps three decimals.
#pragma once

#include "core/utils/product_packaging_utils.h"
#include "repositories/invoice_repository.h"
#include "services/pricing.h"

#include <memory>
#include <optional>
#include <vector>

namespace tamvoria {

namespace pos_payment {
inline const QString cash = QStringLiteral("cash");
inline const QString card = QStringLiteral("card");
inline const QString bankak = QStringLiteral("bankak");
inline const QString credit = QStringLiteral("credit");
} // namespace pos_payment

// One line of the cart. Two unit ideas stay apart: the sale unit (saleUnit,
// saleUnitFactor) is one of the product's packaging options; the barcode unit
// (unitName, unitFactor) is the unit of the barcode the line was scanned
// through, fixed for the life of the line.
// What a new line may be given beyond its product; the rest follows the
// product's default sale unit, or the barcode unit when there is one.
struct PosCartItemExtras {
    std::optional<double> unitPrice;
    std::optional<QString> saleUnit;
    std::optional<double> saleUnitFactor;
    double discount = 0.0;
    bool manualPrice = false;
};

class PosCartItem {
  public:
    using Extras = PosCartItemExtras;
    struct Change {
        std::optional<double> quantity;
        std::optional<double> unitPrice;
        std::optional<QString> saleUnit;
        std::optional<double> saleUnitFactor;
        std::optional<double> discount;
        std::optional<bool> manualPrice;
    };

    // A blank unit name counts as none: the line is the product itself.
    PosCartItem(std::shared_ptr<const Product> product, double quantity,
                const std::optional<QString>& unitName = std::nullopt,
                std::optional<double> unitRetailPrice = std::nullopt, double unitFactor = 1.0,
                const Extras& extras = {});

    const Product& product() const { return *_product; }
    const std::shared_ptr<const Product>& sharedProduct() const { return _product; }
    const std::optional<QString>& unitName() const { return _unitName; }
    double unitFactor() const { return _unitFactor; }
    std::optional<double> unitRetailPrice() const { return _unitRetailPrice; }
    double quantity() const { return _quantity; }
    double unitPrice() const { return _unitPrice; }
    const QString& saleUnit() const { return _saleUnit; }
    double saleUnitFactor() const { return _saleUnitFactor; }
    // As stored; discountAmount() is what the figures count.
    double discount() const { return _discount; }
    bool manualPrice() const { return _manualPrice; }

    // Product id, "|", unit name (empty without one).
    QString key() const;
    double lineAmount() const { return _unitPrice * _quantity; }
    // The stored discount, never more than the line amount.
    double discountAmount() const;
    // The price of one sale unit at a price level ("wholesale", anything else retail).
    double priceForLevel(const QString& level) const;
    // Base units the line takes out of stock.
    double baseQuantity() const { return _quantity * _saleUnitFactor * _unitFactor; }

    PosCartItem copyWith(const Change& change) const;

  private:
    std::shared_ptr<const Product> _product;
    std::optional<QString> _unitName;
    double _unitFactor = 1.0;
    std::optional<double> _unitRetailPrice;
    double _quantity = 1.0;
    double _unitPrice = 0.0;
    QString _saleUnit;
    double _saleUnitFactor = 1.0;
    double _discount = 0.0;
    bool _manualPrice = false;
};

// The stored fields of a cart, in one plain record; PosCartState adds the figures.
struct PosCartFields {
    std::vector<PosCartItem> items;
    std::optional<QString> customerId;
    std::optional<QString> customerName;
    // Cleared insurance leaves empty texts here, not none.
    std::optional<QString> insurerContactId;
    std::optional<QString> insurerName;
    double insuranceCoveragePercent = 0.0;
    std::optional<QString> claimReference;
    double globalDiscount = 0.0;
    QString paymentMethod = pos_payment::cash;
    double amountReceived = 0.0;
    bool isProcessing = false;
    QString priceLevel = QStringLiteral("retail");
    // Of the company currency, which the sale's invoice is stored in.
    int currencyDecimals = 2;
};

// The figures of a cart, worked out once per state.
struct PosCartFigures {
    double subtotal = 0.0;
    double itemDiscounts = 0.0;
    double globalDiscountAmount = 0.0;
    double totalDiscounts = 0.0;
    double totalTax = 0.0;
    double grandTotal = 0.0;
    std::vector<double> allocatedCartDiscounts;
    double insuranceCoverageAmount = 0.0;
    double patientCopayAmount = 0.0;
    double immediatePaymentAmount = 0.0;
    int itemCount = 0;
};

class PosCartState {
  public:
    // Present values replace the current ones; a copy never clears a text.
    struct Change {
        std::optional<std::vector<PosCartItem>> items;
        std::optional<QString> customerId;
        std::optional<QString> customerName;
        std::optional<QString> insurerContactId;
        std::optional<QString> insurerName;
        std::optional<double> insuranceCoveragePercent;
        std::optional<QString> claimReference;
        std::optional<double> globalDiscount;
        std::optional<QString> paymentMethod;
        std::optional<double> amountReceived;
        std::optional<bool> isProcessing;
        std::optional<QString> priceLevel;
        std::optional<int> currencyDecimals;
    };

    explicit PosCartState(PosCartFields fields = {});
    static PosCartState empty() { return PosCartState(); }

    const PosCartFields& fields() const { return _fields; }
    const std::vector<PosCartItem>& items() const { return _fields.items; }
    const std::optional<QString>& customerId() const { return _fields.customerId; }
    const std::optional<QString>& customerName() const { return _fields.customerName; }
    const std::optional<QString>& insurerContactId() const { return _fields.insurerContactId; }
    const std::optional<QString>& insurerName() const { return _fields.insurerName; }
    double insuranceCoveragePercent() const { return _fields.insuranceCoveragePercent; }
    const std::optional<QString>& claimReference() const { return _fields.claimReference; }
    double globalDiscount() const { return _fields.globalDiscount; }
    const QString& paymentMethod() const { return _fields.paymentMethod; }
    double amountReceived() const { return _fields.amountReceived; }
    bool isProcessing() const { return _fields.isProcessing; }
    const QString& priceLevel() const { return _fields.priceLevel; }

    // ---- figures ----
    double subtotal() const { return _figures->subtotal; }
    double itemDiscounts() const { return _figures->itemDiscounts; }
    // The cart discount, never more than the lines after their own discounts.
    double globalDiscountAmount() const { return _figures->globalDiscountAmount; }
    // The lines' discounts and the cart discount together, as the invoice stores them.
    double totalDiscounts() const { return _figures->totalDiscounts; }
    double totalAfterDiscounts() const { return subtotal() - totalDiscounts(); }
    double totalTax() const { return _figures->totalTax; }
    double grandTotal() const { return _figures->grandTotal; }
    int currencyDecimals() const { return _fields.currencyDecimals; }
    // Each line's share of the cart discount, in line order.
    const std::vector<double>& allocatedCartDiscounts() const { return _figures->allocatedCartDiscounts; }
    // An insurer id and a coverage above 0 together; either alone is no insurance.
    bool insuranceCounts() const;
    double insuranceCoverageAmount() const { return _figures->insuranceCoverageAmount; }
    double patientCopayAmount() const { return _figures->patientCopayAmount; }
    // What the counter collects now: nothing on credit, the patient's share when insured.
    double immediatePaymentAmount() const { return _figures->immediatePaymentAmount; }
    // The cash handed back, against the amount due at the currency's precision,
    // so a due of 11.52691 paid with 11.53 gives no change.
    double change(int currencyDecimals) const;
    // Whole units: each line's quantity cut to its whole part.
    int itemCount() const { return _figures->itemCount; }
    bool isEmpty() const { return _fields.items.empty(); }

    // Lines sold below cost or below the minimum price, in line order.
    std::vector<PriceWarning> priceWarnings() const;
    // The sale's invoice lines: each line's own discount and its share of the
    // cart discount travel as the line's discount amount.
    std::vector<InvoiceLineInput> toInvoiceLines() const;

    PosCartState copyWith(const Change& change) const;
    // No customer, retail prices level; the rest as before (lines unrepriced).
    PosCartState clearCustomer() const;

  private:
    PosCartFields _fields;
    std::shared_ptr<const PosCartFigures> _figures;
};

// The amount due at the currency's precision (halves away from zero, from the
// exact stored value, as the checkout's prefilled amount is written), against
// which received cash is compared everywhere, with a tolerance of 1e-9.
double dueAtPrecision(double amountDue, int currencyDecimals);
bool coversAmountDue(double received, double amountDue, int currencyDecimals);
// Cash no till takes for this sale without a second look: more than a hundred
// times the amount due (or than a hundred of the currency's smallest units
// when nothing is due). A note of the largest kind for a small sale stays
// under it; digits of a scanned code taken for cash do not.
bool farAboveAmountDue(double received, double amountDue, int currencyDecimals);

// The spread of a cart discount over lines whose amounts after their own
// discounts are `netLines` (together `netTotal`): each line's share of it
// rounded to three decimals, the
// rest on the last line; when that rest would fall outside 0..its line, the
// difference moves to the earlier lines, largest share first. The shares add
// up to the cart discount at three decimals.
std::vector<double> spreadCartDiscount(const std::vector<double>& netLines, double cartDiscount,
                                       double netTotal);

} // namespace tamvoria
