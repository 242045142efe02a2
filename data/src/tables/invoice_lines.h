// invoice_lines: the lines of an invoice, read back in line_order. A line has no
// tenant, timestamps or sync columns of its own: it belongs to its company
// through its invoice and is deleted outright when a draft's lines are replaced.
// Line arithmetic and unit conversion live in tables/invoice_line_rules.h.
#pragma once

#include "tables/table.h"

namespace tamvoria {

struct InvoiceLine {
    QString id;
    QString invoiceId;
    std::optional<QString> itemId;
    QString description;
    double quantity = 1.0;
    double unitPrice = 0.0;
    std::optional<QString> saleUnit;
    std::optional<double> saleUnitFactor;
    std::optional<double> inventoryQuantity;
    double discountPercent = 0.0;
    double discountAmount = 0.0;
    std::optional<QString> unitName;
    double unitFactor = 1.0;
    double taxPercent = 0.0;
    double lineTotal = 0.0;
    qint64 lineOrder = 0;
    std::optional<QString> accountId;
    std::optional<QString> returnOfLineId;

    static const TableSchema& schema();
    bool operator==(const InvoiceLine&) const = default;
};

using InvoiceLinesTable = Table<InvoiceLine>;
using InvoiceLinesCompanion = Companion<InvoiceLine>;

} // namespace tamvoria
