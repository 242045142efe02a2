// The export is a coroutine: each wait ends with a look whether the screen is
// still there before anything is shown on it.
#include "presentation/screens/reports/daily_summary_export.h"

#include "core/config/currencies.h"
#include "core/localization/app_text.h"
#include "core/localization/stored_texts.h"
#include "core/services/pdf_service/pdf_service.h"
#include "core/services/sharing_service.h"
#include "core/utils/friendly_error.h"
#include "core/utils/future_coro.h"
#include "presentation/widgets/common/busy_wait_dialog.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/pdf_delivery_provider.h"

#include <QDialog>
#include <QVBoxLayout>

namespace tamvoria {

namespace {

// Sends a day's figures out of the app, as a PDF or as a message. The export is a coroutine that
// outlives the click that began it, so it takes the figures and the day by value and the screen
// through a QPointer. It makes the document behind a spinner, closes the spinner, then offers the
// actions; a failure on the way ends in the single catch block. Cash amounts of zero or less
// become none in the document, while the message gets them as they are.
std::optional<double> whenAboveZero(double amount) {
    return amount > 0 ? std::optional<double>(amount) : std::nullopt;
}

} // namespace

DailySummaryPdfInput dailySummaryPdfInput(const DailySummaryData& data, const QDate& day) {
    // Only the symbol and the number of decimals of the currency go along, not its code, so the
    // document needs no lookup of its own.
    DailySummaryPdfInput input{.companyName = data.companyName,
                               .companyNameAr = data.companyNameAr,
                               .currencySymbol = currencyFor(data.currency).symbol,
                               .decimals = currencyFor(data.currency).decimals,
                               .date = day,
                               .debtsCollected = whenAboveZero(data.debtsCollected),
                               .debtsPaid = whenAboveZero(data.debtsPaid),
                               .expenses = data.expenses,
                               .revenue = data.revenue};
    input.transactions.reserve(data.transactions.size());
    // The six values fill the record by position, so their order must follow the order of its
    // fields.
    for (const TransactionSummary& t : data.transactions)
        // The document is Arabic: a description the program stored in English reads in Arabic.
        input.transactions.push_back(
            {storedText(QLocale(QLocale::Arabic), t.label), t.amount, t.moneyIn, t.kindText, t.voided, t.movesMoney});
    return input;
}

QString dailySummaryFileName(const QDate& day) {
    return QStringLiteral("كشف_يومي_") + day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".pdf");
}

QFuture<void> exportDailySummaryPdf(ScreenContext context, QPointer<QWidget> screen, DailySummaryData data,
                                    QDate day) {
    if (!screen)
        co_return;
    // The spinner over the screen while the document is made.
    QPointer<BusyWaitDialog> waiting = new BusyWaitDialog(screen, QStringLiteral("dailyExportWait"));
    waiting->open();
    try {
        const DailySummaryPdfInput input = dailySummaryPdfInput(data, day);
        // The work captures its own copy of the input, so it depends neither on the screen nor on
        // this coroutine's variables while it runs.
        QFuture<QByteArray> making =
            PdfService::inBackground([input] { return PdfService::generateDailySummaryPdf(input); });
        const QByteArray bytes = co_await making;
        // The dialog was made on the screen and can go with it during the wait, so the pointer is
        // tested before use.
        if (waiting)
            waiting->finish();
        // Without this second look the actions would be offered on a screen that was closed while
        // the document was being made.
        if (!screen)
            co_return;
        const PdfActionsContext actions{.screen = screen,
                                        .platform =
                                            holdValue(context.container, pdfDeliveryPlatformProvider).get(),
                                        .locale = context.locale};
        QFuture<void> offered = PdfService::showPdfActions(actions, dailySummaryFileName(day), bytes);
        // Awaited inside the try block, so a failure while offering the document is reported like
        // one while making it.
        co_await offered;
    } catch (...) {
        // A failure before the document is ready skips the finish() above; without this one the
        // spinner would stay over the screen.
        if (waiting)
            waiting->finish();
        if (screen)
            SnackBar::show(screen, {.text = AppText::of(context.locale, QStringLiteral("فشل في إنشاء PDF: ")) +
                                            friendlyError(std::current_exception()),
                                    .tone = MessageTone::error,
                                    .durationMs = 4000});
    }
}

void shareDailySummary(const DailySummaryData& data, const QDate& day) {
    const AppCurrency currency = currencyFor(data.currency);
    SharingService::shareDailySummaryViaWhatsApp(currency.symbol, currency.decimals, day, data.debtsCollected,
                                                 data.debtsPaid, data.expenses, data.revenue);
}

} // namespace tamvoria
