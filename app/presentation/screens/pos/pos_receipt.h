// The 80 mm receipt of a counter sale, filled from the invoice as stored (its
// totals, insurance figures, number and notes) and from the cart as sold (the
// cash handed over and back, the insurer's name, the way of paying and, for a
// walk-in sale, the name the cashier chose).
#pragma once

#include "core/services/pdf_service/pdf_records.h"
#include "providers/pos/pos_cart_state.h"
#include "tables/tenants.h"

namespace tamvoria {

// unitLabel names a sale unit as the cart shows it (strip, box, tablet).
PosReceiptPdfInput posReceiptInput(const InvoiceWithLines& sale, const std::optional<Tenant>& company,
                                   const PosCartState& soldCart,
                                   const std::function<QString(const QString&)>& unitLabel = {});

// "إيصال_" + the invoice number + ".pdf".
QString posReceiptFileName(const QString& invoiceNumber);

} // namespace tamvoria
