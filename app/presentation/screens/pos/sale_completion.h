// The end of a sale at the counter: the checkout sheet over the screen, then
// either the failure in red or the success dialog, and from it the 80 mm
// receipt handed to the PDF actions (preview, print, share, save). The texts
// of these steps are the same in both languages. After every wait a step acts
// only while the screen is still there.
#pragma once

#include "presentation/router/route_pages.h"
#include "presentation/screens/pos/sale_success_dialog.h"
#include "providers/pos/pos_sale_processor.h"

#include <QFuture>

namespace tamvoria::pos {

// Opens the checkout for the cart as it stands now (a copy; the sheet never
// reads the cart again for its figures). Returns at once. After a sale the
// success dialog hands `scanned` a code typed while it showed.
void showCheckout(const ScreenContext& context, QWidget* screen, ScannedCode scanned = {});

// Reads the invoice as stored and the company, builds the receipt off the UI
// thread and offers it; ends when the actions close or the failure is shown.
// A code a scanner types into the actions goes to `scanned`.
QFuture<void> showReceiptActions(const ScreenContext& context, QWidget* screen, const PosSaleResult& result,
                                 const PosCartState& soldCart, ScannedCode scanned = {});

// The figures a sale changes (product and invoice statistics, the stock's
// value), computed again so that they show the sale; nothing waits for them.
// The lists follow their watch queries by themselves.
void refreshAfterSale(ProviderContainer& container);

} // namespace tamvoria::pos
