// What the sales return dialog holds and works out, apart from its widgets:
// the lines that can still be returned, the quantities chosen (in the order
// each line was first changed), the steps of the quantity buttons, the value of
// the return, and which refunds may be chosen.
#pragma once

#include "services/invoice_service_types.h"
#include "tables/invoices.h"

#include <vector>

namespace tamvoria {

class SalesReturnChoice {
  public:
    static constexpr double kTolerance = 0.0001;

    explicit SalesReturnChoice(const Invoice& invoice);

    // The lines with something left to return, in the order received.
    void setLines(const std::vector<ReturnableLine>& lines);
    const std::vector<ReturnableLine>& lines() const { return _lines; }
    bool loaded() const { return _loaded; }

    double remaining(const ReturnableLine& line) const { return line.line.quantity - line.returnedQuantity; }
    double chosen(const QString& lineId) const;
    // Clamped to 0..remaining; a credit refund the new total no longer fits falls back to cash.
    void setQuantity(const QString& lineId, double quantity);
    void minus(const QString& lineId);
    void plus(const QString& lineId);
    void all(const QString& lineId);

    double owed() const { return _invoice.totalAmount - _invoice.paidAmount; }
    double amountOf(const ReturnableLine& line) const;
    double total() const;

    // The debt segment shows for a customer who still owes; it may be chosen while it covers the total.
    bool creditShown() const;
    bool creditEnabled() const;
    ReturnRefund refund() const { return _refund; }
    void setRefund(ReturnRefund refund) { _refund = refund; }

    // The chosen quantities above 0, in the order the lines were first changed.
    std::vector<ReturnLineInput> returnLines() const;

  private:
    const ReturnableLine* line(const QString& lineId) const;

    Invoice _invoice;
    std::vector<ReturnableLine> _lines;
    std::vector<std::pair<QString, double>> _chosen;
    ReturnRefund _refund = ReturnRefund::cash;
    bool _loaded = false;
};

// As a person types it: "3", "2.5", "0.125".
QString returnQuantityText(double quantity);

} // namespace tamvoria
