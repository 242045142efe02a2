// The form's money: the rate, the price level, the totals, repricing when the
// customer changes, converting when the currency changes, and the low-price
// question before a sale is posted.
#include "providers/invoices/invoice_form_controller.h"

#include "core/utils/future_coro.h"
#include "decimal_utils/decimal_parse.h"
#include "decimal_utils/money_units.h"
#include "providers/catalogue_providers.h"
#include "providers/providers.h"
#include "repositories/product_repository.h"
#include "services/currency_rates.h"
#include "tables/invoice_rules.h"

namespace tamvoria {

double InvoiceFormController::rate() const {
    if (!isForeign())
        return 1.0;
    return tryParsePlainDecimal(_rateText.trimmed()).value_or(0.0);
}

QString InvoiceFormController::priceLevel() const {
    if (!isSales() || !_contactId || !_contacts.hasValue())
        return QStringLiteral("retail");
    for (const Contact& c : _contacts.value())
        if (c.id == *_contactId)
            return c.priceLevel.isEmpty() ? QStringLiteral("retail") : c.priceLevel;
    return QStringLiteral("retail");
}

InvoicePricing InvoiceFormController::pricing() const {
    return {.isSales = isSales(),
            .priceLevel = priceLevel(),
            .currency = _currency,
            .companyCurrency = _companyCurrency,
            .rate = rate()};
}

InvoiceTotals InvoiceFormController::totals() const {
    // Summed and rounded as the invoice will be stored, so the form shows the
    // total the saved invoice, its entry and its debt carry.
    double gross = 0.0, discount = 0.0, tax = 0.0;
    for (const InvoiceLineItem& l : _lines->lines()) {
        gross += l.quantity * l.unitPrice;
        discount += l.discountAmount;
        tax += l.lineTax();
    }
    return invoiceTotalsOf(gross, discount, tax, currencyDecimals(_currency));
}

double InvoiceFormController::subtotal() const {
    return totals().subtotal;
}

double InvoiceFormController::totalDiscount() const {
    return totals().discount;
}

double InvoiceFormController::totalTax() const {
    return totals().tax;
}

double InvoiceFormController::total() const {
    return totals().total();
}

double InvoiceFormController::coverageAmount() const {
    const auto split = insuranceSplit(coveragePercentOf(_coverageText), total(), currencyDecimals(_currency));
    return split ? split->coverageAmount : 0.0;
}

double InvoiceFormController::patientShare() const {
    const auto split = insuranceSplit(coveragePercentOf(_coverageText), total(), currencyDecimals(_currency));
    return split ? split->patientCopayAmount : std::max(total(), 0.0);
}

void InvoiceFormController::repriceForContact() {
    if (!isSales())
        return;
    const InvoicePricing prices = pricing(); // reads the new contact's level
    for (int r = 0; r < _lines->size(); ++r) {
        const InvoiceLineItem& line = _lines->at(r);
        if (!line.productId || line.manualPrice)
            continue;
        const auto product = productOf(line);
        if (!product)
            continue;
        std::function<double(const InvoicePricing&)> priceIn;
        if (productHasPackagedUnits(*product)) {
            priceIn = [&product, option = resolveProductSaleUnit(*product, line.saleUnit)](const InvoicePricing& p) {
                return p.saleUnitPrice(*product, option);
            };
        } else {
            std::optional<ProductUnit> unit;
            for (const ProductUnit& u : unitsOf(product->id))
                if (line.unitName && u.unitName == *line.unitName) {
                    unit = u;
                    break;
                }
            priceIn = [&product, unit](const InvoicePricing& p) { return p.defaultPrice(*product, unit); };
        }
        _lines->updateLine(r, [&](InvoiceLineItem& l) {
            setProductPrice(l, prices, priceIn);
            InvoiceLinesModel::bumpRevision(l);
        });
    }
}

void InvoiceFormController::setProductPrice(InvoiceLineItem& line, const InvoicePricing& prices,
                                            const std::function<double(const InvoicePricing&)>& priceIn) {
    line.unitPrice = priceIn(prices);
    line.given.reset();
    if (!prices.isForeign())
        return;
    // Without a rate yet the line shows the company's price unconverted; kept
    // as given, the rate typed later converts it.
    InvoicePricing own = prices;
    own.currency = prices.companyCurrency;
    own.rate = 1.0;
    line.given = InvoiceLineItem::Given{.price = priceIn(own),
                                        .discount = prices.rate > 0.0 ? line.discountAmount * prices.rate
                                                                      : line.discountAmount,
                                        .currency = prices.companyCurrency,
                                        .shownPrice = line.unitPrice,
                                        .shownDiscount = line.discountAmount};
}

QFuture<void> InvoiceFormController::onCurrencyChanged(QString code) {
    const quint64 asked = ++_currencyAsked;
    if (code == _currency)
        co_return;
    _currencyChosen = true;
    const double oldRate = rate();
    std::optional<double> stored;
    const std::optional<QString> tenant = _container.read(currentTenantIdProvider);
    if (code != _companyCurrency && tenant) {
        AppDatabase& db = _container.read(databaseProvider);
        const QDateTime on = _invoiceDate;
        QFuture<double> lookup = db.run(
            [&db, tenantId = *tenant, code, on] { return CurrencyRates(db).rateFor(tenantId, code, on); });
        try {
            stored = co_await lookup;
        } catch (const std::exception&) {
            stored.reset(); // no stored rate of the pair, or the lookup failed
        }
        // Chosen again while the rate was read: the later choice stands.
        if (asked != _currencyAsked)
            co_return;
    }
    const QString from = _currency;
    _ratesLeft[from] = oldRate;
    _currency = code;
    _rateText = stored ? formatExchangeRate(*stored) : QString();
    const double newRate = rate();
    for (int r = 0; r < _lines->size(); ++r) {
        if (_lines->at(r).unitPrice == 0.0)
            continue;
        _lines->updateLine(r, [&](InvoiceLineItem& l) {
            // A figure other than the one the last change showed was given
            // since, in the currency being left.
            if (!shownSinceGiven(l))
                l.given = InvoiceLineItem::Given{.price = l.unitPrice,
                                                 .discount = l.discountAmount,
                                                 .currency = from,
                                                 .shownPrice = l.unitPrice,
                                                 .shownDiscount = l.discountAmount};
            showGiven(l, newRate); // without a rate to convert by the figures stay as they are
        });
    }
    _lines->refreshAll();
    emitChanged();
    if (!stored && code != _companyCurrency)
        emit message(
            {looked("لا يوجد سعر صرف محفوظ لهذه العملة، أدخله في الحقل"), InvoiceFormMessage::Tone::warning});
}

bool InvoiceFormController::shownSinceGiven(const InvoiceLineItem& line) {
    return line.given && line.unitPrice == line.given->shownPrice &&
           line.discountAmount == line.given->shownDiscount;
}

bool InvoiceFormController::showGiven(InvoiceLineItem& l, double newRate) {
    InvoiceLineItem::Given& g = *l.given;
    if (g.currency == _currency) {
        l.unitPrice = g.price;
        l.discountAmount = g.discount;
    } else {
        const double givenRate = g.currency == _companyCurrency ? 1.0 : _ratesLeft[g.currency];
        if (!(givenRate > 0.0) || !(newRate > 0.0))
            return false;
        l.unitPrice = convertAmount(g.price, givenRate, newRate, _currency);
        l.discountAmount = convertAmount(g.discount, givenRate, newRate, _currency);
    }
    g.shownPrice = l.unitPrice;
    g.shownDiscount = l.discountAmount;
    InvoiceLinesModel::bumpRevision(l);
    return true;
}

void InvoiceFormController::convertToTypedRate() {
    const double newRate = rate();
    if (!isForeign() || !(newRate > 0.0))
        return;
    bool moved = false;
    for (int r = 0; r < _lines->size(); ++r) {
        const InvoiceLineItem& line = _lines->at(r);
        // A figure typed in this currency stays as typed; a line still showing
        // what a currency change or a product put there (converted at another
        // rate, or not at all while the rate was missing) follows the rate.
        if (line.unitPrice == 0.0 || !shownSinceGiven(line) || line.given->currency == _currency)
            continue;
        _lines->updateLine(r, [&](InvoiceLineItem& l) { moved = showGiven(l, newRate) || moved; });
    }
    if (moved)
        _lines->refreshAll();
}

QFuture<bool> InvoiceFormController::_confirmSalePrices() {
    if (!isSales())
        co_return true;
    struct Asked {
        QString productId;
        double baseQuantity;
        double netAmount;
    };
    const double r = rate();
    std::vector<Asked> asked;
    for (const InvoiceLineItem& line : _lines->lines())
        if (line.productId)
            asked.push_back({*line.productId, line.baseQuantity(),
                             (line.quantity * line.unitPrice - line.discountAmount) * r});
    if (asked.empty())
        co_return true;
    AppDatabase& db = _container.read(databaseProvider);
    const auto repository =
        std::static_pointer_cast<ProductRepository>(_container.readKey(productRepositoryProvider.key()));
    // Each product read afresh, as the lines stood when the check began.
    QFuture<std::vector<PriceWarning>> check = db.run([repository, asked] {
        std::vector<PriceWarning> warnings;
        for (const Asked& a : asked) {
            const std::optional<Product> product = repository->getProduct(a.productId);
            if (!product)
                continue;
            if (auto warning = checkSalePrice(*product, a.baseQuantity, a.netAmount))
                warnings.push_back(std::move(*warning));
        }
        return warnings;
    });
    const std::vector<PriceWarning> warnings = co_await check;
    if (warnings.empty() || !_priceQuestion)
        co_return true;
    QFuture<bool> answer = _priceQuestion(warnings);
    try {
        co_return co_await answer;
    } catch (const std::exception&) {
        co_return false; // closed without a button
    }
}

} // namespace tamvoria
