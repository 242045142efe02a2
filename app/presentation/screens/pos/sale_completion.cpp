// The checkout's completion and the receipt.
#include "presentation/screens/pos/sale_completion.h"

#include "core/localization/app_text.h"
#include "core/services/pdf_service/pdf_service.h"
#include "core/utils/friendly_error.h"
#include "core/utils/future_coro.h"
#include "database/app_database.h"
#include "presentation/screens/pos/checkout_sheet.h"
#include "presentation/screens/pos/pos_receipt.h"
#include "presentation/screens/pos/pos_texts.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/common/waiting_dialog.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/business_profile_provider.h"
#include "providers/catalogue_providers.h"
#include "providers/invoice_providers.h"
#include "providers/pdf_delivery_provider.h"
#include "providers/pos_provider.h"
#include "providers/providers.h"

#include <QDialog>

namespace tamvoria::pos {

namespace sale_completion_detail {

// The callers choose how long the text stays: 4000 ms where friendlyError's explanation is
// appended to it, 3000 ms otherwise.
void notice(QWidget* screen, const QString& text, int durationMs) {
    SnackBar::show(screen, {.text = text, .tone = MessageTone::error, .durationMs = durationMs});
}

// Both parts come from one database task. A missing sale ends the receipt with an error; a missing
// company is handed on to posReceiptInput as it is.
struct LoadedSale {
    std::optional<InvoiceWithLines> sale;
    std::optional<Tenant> company;
};

// The receipt's steps, owned by the screen: gone with it, they stop at their next wait.
class ReceiptJob final : public QObject {
  public:
    // Result, cart and callback are taken by value, because the dialog that started the receipt is
    // gone before the waits in run() are over.
    ReceiptJob(const ScreenContext& context, QWidget* screen, PosSaleResult result, PosCartState cart,
               ScannedCode scanned)
        : QObject(screen), _context(context), _screen(screen), _result(std::move(result)),
          _cart(std::move(cart)), _scanned(std::move(scanned)) {}

    // Goes from the stored invoice to the offered PDF through three waits: the database read, the
    // build of the PDF, and the actions sheet. The job frees itself at the end of each way out; if
    // the screen is destroyed first, it goes as the screen's child.
    QFuture<void> run() {
        if (!_result.invoiceId) {
            notice(_screen,
                   AppText::of(_context.locale, QStringLiteral("تعذر تحديد الفاتورة الخاصة بالإيصال")), 3000);
            deleteLater();
            co_return;
        }
        // Held weakly, since the dialog can be destroyed during the waits; it is tested before
        // each finish().
        QPointer<WaitingDialog> waiting = new WaitingDialog(_screen, QStringLiteral("receiptWaitDialog"));
        waiting->open();
        try {
            ProviderContainer& container = _context.container;
            AppDatabase& db = container.read(databaseProvider);
            const std::shared_ptr<InvoiceRepository> invoices =
                holdValue(container, invoiceRepositoryProvider);
            // The task has its own copies of the repository pointer and the invoice id, so it does
            // not depend on the job, which may be deleted meanwhile. The database goes in by
            // reference and must outlive the read.
            QFuture<LoadedSale> read = db.run([&db, invoices, id = *_result.invoiceId] {
                return LoadedSale{invoices->getInvoiceWithLines(id), db.getCurrentTenant()};
            });
            const LoadedSale loaded = co_await read;
            if (!loaded.sale)
                throw AppException(AppText::of(_context.locale, QStringLiteral("تعذر تحميل بيانات الإيصال")));
            // Units in Arabic like the rest of the receipt.
            const BusinessProfile profile = container.read(businessProfileProvider);
            const PosReceiptPdfInput input =
                posReceiptInput(*loaded.sale, loaded.company, _cart,
                                [profile](const QString& unit) { return pos::unitLabel(profile, unit); });
            // The input is copied into the task, so the background work touches neither the job's
            // fields nor the screen.
            QFuture<QByteArray> pdf =
                PdfService::inBackground([input] { return PdfService::generatePosReceiptPdf(input); });
            const QByteArray bytes = co_await pdf;
            // The screen may have closed while the PDF was being built; the bytes are then dropped
            // and nothing is shown.
            if (_screen) {
                if (waiting)
                    waiting->finish();
                const PdfActionsContext actions{.screen = _screen,
                                                .platform =
                                                    holdValue(container, pdfDeliveryPlatformProvider).get(),
                                                .locale = _context.locale};
                // Started here but awaited only at the end of the block: the scan catcher has to
                // be put on the sheet while it is open, and an earlier wait would resume after it
                // had closed.
                QFuture<void> offered =
                    PdfService::showPdfActions(actions, posReceiptFileName(input.invoiceNumber), bytes);
                // The next customer's scan may come while the cashier looks at
                // the receipt's actions: it reaches the counter, never a button.
                if (auto* sheet = _screen->window()->findChild<QDialog*>(QStringLiteral("pdfActionsSheet"),
                                                                         Qt::FindDirectChildrenOnly);
                    sheet && sheet->isVisible())
                    catchScans(sheet, _scanned, [sheet] { sheet->reject(); });
                co_await offered;
            }
        } catch (...) {
            // An exception from the read, the missing sale, the PDF or the actions ends here. The
            // waiting dialog is taken down before the notice appears.
            if (_screen) {
                if (waiting)
                    waiting->finish();
                notice(_screen,
                       AppText::of(_context.locale, QStringLiteral("فشل إعداد الإيصال: ")) +
                           friendlyError(std::current_exception()),
                       4000);
            }
        }
        // Deferred to the event loop, because run() is still executing on this object.
        deleteLater();
    }

  private:
    ScreenContext _context;
    QPointer<QWidget> _screen;
    PosSaleResult _result;
    PosCartState _cart;
    ScannedCode _scanned;
};

} // namespace sale_completion_detail

// showCheckout calls this after a successful sale only, before the success dialog opens.
void refreshAfterSale(ProviderContainer& container) {
    // The product grid, the stock lists and the invoice list follow their watch
    // queries and already show the sale; rebuilding them would drop their
    // watch for a second full read (the 50,000-product list twice after every
    // sale). The figures are computed again, in the lists' order.
    container.invalidate(productStatsProvider);
    container.invalidate(totalInventoryValueProvider);
    container.invalidate(invoiceStatsProvider);
}

// The sheet gets a completion callback that works in a fixed order: close the sheet, stop if the
// screen has gone, then either show the failure or refresh the figures and open the success
// dialog.
void showCheckout(const ScreenContext& context, QWidget* screen, ScannedCode scanned) {
    using namespace sale_completion_detail;
    const PosCartState cart = context.container.read(posCartProvider).state();
    QPointer<QWidget> live(screen);
    // The callback needs the sheet it is itself passed to, so it captures a shared box that is
    // filled once the constructor returns. The QPointer inside owns nothing and turns null if the
    // sheet is deleted.
    auto sheet = std::make_shared<QPointer<CheckoutSheet>>();
    *sheet = new CheckoutSheet(
        context, screen, cart, [context, live, sheet, cart, scanned](const PosSaleResult& result) {
            if (*sheet)
                (*sheet)->accept();
            if (!live)
                return;
            if (!result.success) {
                // The sale's own error text comes first; the general text stands in when there is
                // none.
                notice(live,
                       result.error.value_or(AppText::of(context.locale, QStringLiteral("فشل إتمام البيع"))),
                       3000);
                // A failed sale leaves before the refresh, as it has no figures to bring up to
                // date.
                return;
            }
            refreshAfterSale(context.container);
            // The receipt uses the cart reported with the result, and falls back to the copy taken
            // when the checkout opened.
            showSuccessDialog(context, live, result, result.cart.value_or(cart), scanned);
        });
    (*sheet)->open();
}

// The job belongs to the screen and deletes itself, so a caller may drop the returned future
// without stopping the receipt.
QFuture<void> showReceiptActions(const ScreenContext& context, QWidget* screen, const PosSaleResult& result,
                                 const PosCartState& soldCart, ScannedCode scanned) {
    auto* job = new sale_completion_detail::ReceiptJob(context, screen, result, soldCart, std::move(scanned));
    return job->run();
}

} // namespace tamvoria::pos
