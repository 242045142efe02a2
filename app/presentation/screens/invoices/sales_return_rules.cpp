// The sales return's choice of lines, quantities and refund.
#include "presentation/screens/invoices/sales_return_rules.h"

#include "core/config/currencies.h"
#include "decimal_utils/money_units.h"
#include "decimal_utils/rounding.h"
#include "tables/invoice_line_rules.h"

#include <cmath>

namespace tamvoria {

// Keeps a quantity per line id and works out the total, the refund and the lines to send from
// those quantities on each call. setLines() has to come first: until then no line is found and
// quantity changes are ignored. The quantity buttons all end in setQuantity(), which holds both
// limits, what is left of the line and what the customer owes.
SalesReturnChoice::SalesReturnChoice(const Invoice& invoice) : _invoice(invoice) {}

void SalesReturnChoice::setLines(const std::vector<ReturnableLine>& lines) {
    _lines.clear();
    for (const ReturnableLine& l : lines)
        if (remaining(l) > kTolerance)
            _lines.push_back(l);
    _loaded = true;
    // Nothing is chosen yet at this point, so the debt covers the return: with a total of 100 and
    // 40 paid, 60 is owed and credit is preselected.
    if (_invoice.contactId && owed() > kTolerance)
        _refund = ReturnRefund::credit;
}

// The pointer goes into _lines and is valid only until setLines() runs again.
const ReturnableLine* SalesReturnChoice::line(const QString& lineId) const {
    for (const ReturnableLine& l : _lines)
        if (l.line.id == lineId)
            return &l;
    return nullptr;
}

double SalesReturnChoice::chosen(const QString& lineId) const {
    for (const auto& [id, quantity] : _chosen)
        if (id == lineId)
            return quantity;
    return 0.0;
}

void SalesReturnChoice::setQuantity(const QString& lineId, double quantity) {
    const ReturnableLine* l = line(lineId);
    if (!l)
        return;
    // With 5 sold and 2 returned, 3 are left: asking for 4 gives 3, and asking for -1 gives 0.
    const double value = std::clamp(quantity, 0.0, remaining(*l));
    // A known line is changed in place, even to 0, which keeps the order of first change.
    auto at = std::find_if(_chosen.begin(), _chosen.end(), [&](const auto& c) { return c.first == lineId; });
    if (at == _chosen.end())
        _chosen.emplace_back(lineId, value);
    else
        at->second = value;
    // Checked after the quantity is stored, because total() reads it. Lowering the quantity later
    // does not bring credit back.
    if (_refund == ReturnRefund::credit && total() > owed() + kTolerance)
        _refund = ReturnRefund::cash;
}

void SalesReturnChoice::minus(const QString& lineId) {
    setQuantity(lineId, chosen(lineId) - 1);
}

// The last step may be a part: with 2.5 left, the presses give 1, 2, 2.5.
void SalesReturnChoice::plus(const QString& lineId) {
    setQuantity(lineId, chosen(lineId) + 1);
}

void SalesReturnChoice::all(const QString& lineId) {
    if (const ReturnableLine* l = line(lineId))
        setQuantity(lineId, remaining(*l));
}

double SalesReturnChoice::amountOf(const ReturnableLine& l) const {
    const double quantity = chosen(l.line.id);
    if (!(quantity > 0) || l.line.quantity == 0)
        return 0.0;
    return salesReturnLine(l.line, quantity, {}, {}, 0, currencyDecimals(_invoice.currency)).line.lineTotal;
}

double SalesReturnChoice::total() const {
    // Worked out as the return will store it, so the refund shown is the one booked.
    std::vector<SalesReturnLine> returned;
    for (const ReturnableLine& l : _lines)
        if (const double quantity = chosen(l.line.id); quantity > 0 && l.line.quantity != 0)
            returned.push_back(
                salesReturnLine(l.line, quantity, {}, {}, 0, currencyDecimals(_invoice.currency)));
    return salesReturnTotals(returned, currencyDecimals(_invoice.currency)).total;
}

bool SalesReturnChoice::creditShown() const {
    return _invoice.contactId.has_value() && owed() > kTolerance;
}

bool SalesReturnChoice::creditEnabled() const {
    return creditShown() && owed() >= total() - kTolerance;
}

// Lines stepped back to 0 are still in _chosen and are skipped here.
std::vector<ReturnLineInput> SalesReturnChoice::returnLines() const {
    std::vector<ReturnLineInput> out;
    for (const auto& [id, quantity] : _chosen)
        if (quantity > 0)
            out.push_back({id, quantity});
    return out;
}

// For example 0.3 - 0.1 is held as 0.19999999999999998 and shows as 0.2. Adding 0.0 turns a
// negative zero into a plain one.
QString returnQuantityText(double quantity) {
    // What is left after earlier returns is a difference: its binary rest is
    // no digit anybody sold.
    return numberAsTyped(roundTo(quantity, 6) + 0.0);
}

} // namespace tamvoria
