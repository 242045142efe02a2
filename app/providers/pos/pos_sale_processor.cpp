// The sale of a cart: checks, the write on the worker, then the cart reset.
#include "providers/pos/pos_sale_processor.h"

#include "core/config/currencies.h"
#include "core/localization/app_text.h"
#include "core/ui_thread_future.h"
#include "core/utils/friendly_error.h"
#include "core/utils/future_coro.h"
#include "database/app_database.h"
#include "providers/invoice_providers.h"
#include "providers/pos/pos_sale_notes.h"
#include "providers/pos_provider.h"
#include "providers/providers.h"
#include "providers/startup_providers.h"
#include "services/invoice_service.h"

#include <QLocale>
#include <QPointer>

namespace tamvoria {

namespace pos_sale_processor_detail {

// The provider's current value, kept alive by the pointer while the write runs.
template <class T>
std::shared_ptr<T> heldValue(ProviderContainer& container, const ValueProvider<T>& provider) {
    return std::static_pointer_cast<T>(container.readKey(provider.key()));
}

// The whole write, inside the caller's transaction: the posted invoice and,
// when the customer pays now, one payment of what the stored invoice says is
// due (the patient's share when insured), so it matches the service's rounding.
Invoice writeSale(AppDatabase& db, InvoiceService& invoices, const Clock& clock, const PosCartState& cart,
                  const std::vector<InvoiceLineInput>& lines, const QString& tenantId) {
    const QString currency = readCompanyCurrency(db);
    const bool paidNow = cart.paymentMethod() != pos_payment::credit;
    std::optional<InsuranceSaleInput> insurance;
    if (cart.insuranceCounts())
        insurance = InsuranceSaleInput{.insurerContactId = *cart.insurerContactId(),
                                       .coveragePercent = cart.insuranceCoveragePercent(),
                                       .claimReference = cart.claimReference().value_or(QString())};
    Invoice invoice =
        invoices.createSalesInvoice({.customerId = cart.customerId(),
                                     .currency = currency,
                                     .insurance = insurance,
                                     .invoiceDate = clock.now(),
                                     .lines = lines,
                                     .notes = buildSaleNotes(cart, currencyFor(currency).decimals),
                                     .tenantId = tenantId,
                                     .allowAnonymousSale = paidNow});
    if (!paidNow || cart.immediatePaymentAmount() <= 0.0)
        return invoice;
    const double amount =
        insurance ? invoice.patientCopayAmount.value_or(cart.patientCopayAmount()) : invoice.totalAmount;
    // A total the service rounded to nothing leaves nothing to collect.
    if (amount <= 0.0)
        return invoice;
    const QString reference = QStringLiteral("POS-") + QString::number(clock.now().toMSecsSinceEpoch());
    return invoices.recordPayment(invoice.id, cart.paymentMethod(), tenantId, amount,
                                  {.reference = reference, .targetDebtId = invoice.debtId});
}

} // namespace pos_sale_processor_detail

QString posSaleFailureText(const std::exception_ptr& error) {
    QString text;
    try {
        std::rethrow_exception(error);
    } catch (const DatabaseError& e) {
        // SQLite's words and the statement go to the log; the cashier reads what to do.
        text = friendlyError(e);
    } catch (const AppException& e) {
        text = AppText::of(QLocale(), e.message());
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        text = friendlyError(error);
    }
    return AppText::of(QLocale(), QStringLiteral("فشل إتمام البيع: ")) + text;
}

QFuture<PosSaleResult> PosSaleProcessor::processSale() {
    PosCartNotifier& cartNotifier = _container.read(posCartProvider);
    const PosCartState cart = cartNotifier.state();
    const std::optional<QString> tenantId = _container.read(currentTenantIdProvider);
    const std::shared_ptr<InvoiceService> invoices =
        pos_sale_processor_detail::heldValue(_container, invoiceServiceProvider);
    if (!tenantId)
        return QtFuture::makeReadyFuture(PosSaleResult::failure(QStringLiteral("لم يتم تحديد المستأجر")));
    if (cart.isEmpty())
        return QtFuture::makeReadyFuture(PosSaleResult::failure(QStringLiteral("السلة فارغة")));
    if (cart.paymentMethod() == pos_payment::credit && !cart.customerId())
        return QtFuture::makeReadyFuture(
            PosSaleResult::failure(QStringLiteral("يجب اختيار عميل للبيع الآجل")));

    cartNotifier.setProcessing(true);
    AppDatabase& db = _container.read(databaseProvider);
    const std::shared_ptr<Clock> clock = pos_sale_processor_detail::heldValue(_container, clockProvider);
    QFuture<Invoice> written =
        db.run([&db, invoices, clock, cart, lines = cart.toInvoiceLines(), tenant = *tenantId] {
            return db.transaction([&] {
                return pos_sale_processor_detail::writeSale(db, *invoices, *clock, cart, lines, tenant);
            });
        });
    QPointer<PosCartNotifier> live(&cartNotifier);
    return onUiThread(written).then(&cartNotifier, [live, cart](QFuture<Invoice> done) {
        try {
            const Invoice invoice = future_coro::resultOf(done);
            live->resetForNewSale();
            live->setProcessing(false);
            return PosSaleResult{.success = true,
                                 .invoiceId = invoice.id,
                                 .invoiceNumber = invoice.invoiceNumber,
                                 .cart = cart};
        } catch (...) {
            // Nothing of the sale was kept: the cart stays as it was for another try.
            live->setProcessing(false);
            return PosSaleResult::failure(posSaleFailureText(std::current_exception()));
        }
    });
}

} // namespace tamvoria
