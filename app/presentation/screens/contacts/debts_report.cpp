// The debts report flow.
#include "presentation/screens/contacts/debts_report.h"

#include "core/config/currencies.h"
#include "core/localization/app_text.h"
#include "core/services/pdf_service/pdf_service.h"
#include "core/utils/future_coro.h"
#include "database/app_database.h"
#include "presentation/screens/contacts/contact_visuals.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/common/document_progress_dialog.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/pdf_delivery_provider.h"
#include "providers/providers.h"
#include "providers/startup_providers.h"
#include "tables/base_amount.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamvoria {

namespace {

// Owned by the screen: gone with it, it stops at its next wait.
class DebtsReportJob final : public QObject {
  public:
    // The screen is both the QObject parent and the guarded `_screen`: the first ends the job with
    // the widget, the second lets `run()` see after the question whether there is still a screen
    // to report on.
    DebtsReportJob(const ScreenContext& context, QWidget* screen) : QObject(screen), _context(context), _screen(screen) {}

    QFuture<void> run() {
        const QLocale l = _context.locale;
        auto* ask = new AppDialog(_screen, QStringLiteral("debtsReportDialog"),
                                  AppText::of(l, QStringLiteral("تصدير تقرير الديون")),
                                  AppText::of(_context.locale, QStringLiteral("اختر نوع التقرير للتصدير")));
        // The number given with each button is what `chosen` is compared with below: 0 makes no
        // report, 1 is receivable, 2 is payable. Keep the three calls and the mapping in step.
        ask->addButton(AppText::of(_context.locale, QStringLiteral("إلغاء")), 0,
                       QStringLiteral("reportCancel"));
        ask->addButton(AppText::of(_context.locale, QStringLiteral("ديون عليك (دائنون)")), 2,
                       QStringLiteral("reportPayable"))
            ->setStyleSheet(
                QStringLiteral("QPushButton { color: %1; }").arg(cssColor(contact_colors::red())));
        ask->addButton(AppText::of(_context.locale, QStringLiteral("ديون لك (مدينون)")), 1,
                       QStringLiteral("reportReceivable"))
            ->setStyleSheet(
                QStringLiteral("QPushButton { color: %1; }").arg(cssColor(contact_colors::green())));
        QFuture<int> answer = dialogAnswer(ask);
        int chosen = 0;
        // An answer that fails is swallowed and leaves `chosen` at 0, so it ends the same way as
        // cancel.
        try {
            chosen = co_await answer;
        } catch (...) {
        }
        if (chosen == 0 || !_screen) {
            // Deferred, because the coroutine is still running inside this object; without it the
            // finished job would stay a child of the screen until the screen closes.
            deleteLater();
            co_return;
        }
        const QString type = chosen == 1 ? QStringLiteral("receivable") : QStringLiteral("payable");
        ProviderContainer& c = _context.container;
        // What the work needs is read from the container here and captured by value, so the maker
        // touches neither the container nor this job. The tenant is therefore the one current once
        // the type was chosen.
        QFuture<void> made = makeLongDocument(
            {.progressName = QStringLiteral("reportWaitDialog"),
             .actions = {.screen = _screen, .platform = holdValue(c, pdfDeliveryPlatformProvider).get(), .locale = l},
             .make =
                 [db = &c.read(databaseProvider), debts = holdValue(c, debtRepositoryProvider),
                  tenant = c.read(currentTenantIdProvider), type](std::shared_ptr<PdfJob> job) {
                     // The file name is worked out when the continuation is built and waits in its
                     // capture until the bytes arrive.
                     return buildDebtsReportPdf(db, debts, tenant, type, std::move(job))
                         .then([name = debtsReportFileName(type)](const QByteArray& bytes) {
                             return MadeDocument{bytes, name};
                         });
                 }});
        co_await made;
        deleteLater();
    }

  private:
    ScreenContext _context;
    QPointer<QWidget> _screen;
};

} // namespace

DebtsReportPdfInput debtsReportInput(const std::vector<DebtWithContact>& debts, const QString& type,
                                     const QString& currencyCode) {
    const AppCurrency currency = currencyFor(currencyCode);
    DebtsReportPdfInput input;
    input.currencySymbol = currency.symbol;
    input.decimals = currency.decimals;
    input.type = type;
    input.debts.reserve(debts.size());
    // A debt whose contact is absent keeps its row under a placeholder name, so the rows and the
    // total cover the same debts.
    for (const DebtWithContact& d : debts) {
        input.debts.push_back({.contactName = d.contact ? d.contact->name : QStringLiteral("غير معروف"),
                               .debtAmount = d.debt.originalAmount,
                               .remainingAmount = d.debt.remainingAmount,
                               .dueDate = d.debt.dueDate ? std::optional<QDate>(d.debt.dueDate->date()) : std::nullopt,
                               .status = d.debt.status});
        // Each remainder goes through its own debt's rate before it is added, so debts booked in
        // different currencies are not summed raw.
        input.total += baseAmount(d.debt.remainingAmount, d.debt.exchangeRate);
    }
    return input;
}

// Every type other than "receivable" gets the payable name.
QString debtsReportFileName(const QString& type) {
    return type == u"receivable" ? QStringLiteral("تقرير_الديون_المستحقة_لك.pdf") : QStringLiteral("تقرير_الديون_المستحقة_عليك.pdf");
}

// The arguments are taken by value since the coroutine outlives the call; `db` is a bare pointer
// and must stay valid until the read is done.
QFuture<QByteArray> buildDebtsReportPdf(AppDatabase* db, std::shared_ptr<DebtRepository> debts,
                                        std::optional<QString> tenantId, QString type,
                                        std::shared_ptr<PdfJob> job) {
    using Input = std::shared_ptr<DebtsReportPdfInput>;
    // Debts and currency are read in one job on the worker. Without a tenant the input still
    // carries type and currency, only with no rows.
    QFuture<Input> read = db->run([db, debts, tenantId, type] {
        return std::make_shared<DebtsReportPdfInput>(
            debtsReportInput(tenantId ? debts->getDebts(*tenantId, type) : std::vector<DebtWithContact>(),
                             type, readCompanyCurrency(*db)));
    });
    Input input = co_await read;
    // A finished future keeps its own copy of the shared pointer, which would hold the rows in
    // memory for as long as this coroutine lives.
    read = QFuture<Input>(); // the rows are the layout's alone from here
    // `mutable` lets the exchange empty the capture, so destroying the closure later, on whichever
    // thread, frees no rows.
    QFuture<QByteArray> pdf = PdfService::inBackground(
        [input = std::move(input)]() mutable {
            // Freed on the pool's thread, not the UI's, also when the report is cancelled.
            const Input rows = std::exchange(input, nullptr);
            return PdfService::generateDebtsReportPdf(*rows);
        },
        job);
    // A failed or cancelled layout throws here and passes through to the returned future.
    const QByteArray bytes = co_await pdf;
    co_return bytes;
}

// Nobody deletes the job here: it removes itself at the end of `run()` or goes with the screen. It
// holds its own copy of the context.
QFuture<void> exportDebtsReport(const ScreenContext& context, QWidget* screen) {
    auto* job = new DebtsReportJob(context, screen);
    return job->run();
}

} // namespace tamvoria
