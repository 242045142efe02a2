// PosSaleProcessor: the one writer of the counter. It turns the cart into a
// posted sales invoice and, when the sale is paid now, its payment, both in one
// database transaction on the handle's worker, so a refused payment takes the
// invoice back with it. It never raises for a refusal: the result says what
// went wrong, in Arabic, and the cart keeps everything for another try.
//
// The cart's processing flag is set only after the three checks passed (a
// tenant, some lines, a customer for a sale on account) and cleared when the
// sale has ended either way; after a success the cart is the reset one and the
// result holds the cart as sold, for the success dialog and the receipt.
#pragma once

#include "providers/pos/pos_cart_state.h"

#include <QFuture>

namespace tamvoria {

class ProviderContainer;

struct PosSaleResult {
    bool success = false;
    std::optional<QString> invoiceId;
    std::optional<QString> invoiceNumber;
    std::optional<QString> error;
    // The cart as the sale started (success only).
    std::optional<PosCartState> cart;

    static PosSaleResult failure(const QString& error) { return {.success = false, .error = error}; }
};

class PosSaleProcessor {
  public:
    explicit PosSaleProcessor(ProviderContainer& container) : _container(container) {}

    // Reads the cart, the company and the services from the container on the
    // UI thread; the result arrives there. Errors reading the container itself
    // are not caught (the checkout turns them into a failure).
    QFuture<PosSaleResult> processSale();

  private:
    ProviderContainer& _container;
};

// "فشل إتمام البيع: " and the error's own text.
QString posSaleFailureText(const std::exception_ptr& error);

} // namespace tamvoria
