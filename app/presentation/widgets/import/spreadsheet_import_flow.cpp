// One run of the spreadsheet import, as a small object that lives from the
// file dialog to the last message and then deletes itself. Its states, in
// order (any of them may end the run):
//   1. choosing the file;        2. reading the tenant and the currency;
//   3. inspecting (progress);    4. the preview, or the refusal message;
//   5. importing (progress);     6. the callback and the success message.
// After every wait it checks that the calling screen is still there before
// it shows anything on it; the work a service did stands either way.
#include "presentation/widgets/import/spreadsheet_import_flow.h"

#include "core/localization/app_text.h"
#include "core/ui_thread_future.h"
#include "core/utils/friendly_error.h"
#include "database/app_database.h"
#include "presentation/widgets/import/import_progress_dialog.h"
#include "presentation/widgets/import/spreadsheet_import_preview_dialog.h"

#include <QPromise>
#include <QThreadPool>
#include <QTimer>

namespace tamvoria {

namespace import_flow_detail {

// The run's texts are in the interface's language.
QString say(const QString& arabic) {
    // A default-constructed QLocale is the application's default locale, looked up on each call,
    // so the text follows a later QLocale::setDefault().
    return AppText::of(QLocale(), arabic);
}

constexpr int kTenantMessageMs = 4000;
constexpr int kErrorMessageMs = 6000;
constexpr int kSuccessMessageMs = 8000;

// f on a thread of the global pool; its result or its exception comes back as a future.
template <class F> auto onWorkerThread(F f) -> QFuture<std::invoke_result_t<F&>> {
    using R = std::invoke_result_t<F&>;
    // A QPromise can be moved but not copied; the shared pointer lets the pool's task keep it
    // alive while the future is taken from it below.
    auto promise = std::make_shared<QPromise<R>>();
    // Started before the task is queued, so the returned future counts as running however late the
    // pool gets to it.
    promise->start();
    QThreadPool::globalInstance()->start([promise, f = std::move(f)]() mutable {
        try {
            promise->addResult(f());
        } catch (...) {
            // The exception is kept in the future and thrown again on the caller's side by
            // result(), where runBlocking() catches it.
            promise->setException(std::current_exception());
        }
        // Reached after a result and after an exception alike; the continuations of the future run
        // once it is finished.
        promise->finish();
    });
    return promise->future();
}

// Drives one import as a chain of callbacks: start() leads to chosen(), build(), previewed(),
// import() and imported(), with runBlocking() around the two long steps. A step stores what later
// ones need in the fields, then either starts the next wait or calls finish(). The object is the
// context of its continuations, so they run on its thread and are dropped once it is gone. It must
// be made with new, because finish() deletes it.
class ImportRun final : public QObject {
  public:
    // The arguments are copied, but the dependencies hold references, so the database, the clock
    // and the repositories must outlive the run.
    ImportRun(const SpreadsheetImportHost& host, const SpreadsheetImportDependencies& deps,
              const SpreadsheetImportTarget& target, std::function<void()> onImported)
        : _host(host), _deps(deps), _target(target), _onImported(std::move(onImported)) {
        _promise.start();
    }

    QFuture<void> start() {
        // A cancelled future skips chosen(); without the onCanceled handler the run would neither
        // finish its own future nor delete itself.
        SpreadsheetImportService::pickSpreadsheetFile(_deps.fileDialogs)
            .then(this, [this](const std::optional<QString>& path) { chosen(path); })
            .onCanceled(this, [this] { finish(); });
        return _promise.future();
    }

  private:
    // Asks only whether the widget still exists: the guarded pointer turns null on destruction, so
    // a hidden screen still counts.
    bool screenShown() const { return !_host.screen.isNull(); }

    // The screen's message area, or a snack bar over its window.
    std::function<void(const ScreenMessage&)> messageArea() const {
        if (_host.showMessage)
            return _host.showMessage;
        // Guarded as well, since the returned function may be called after a wait during which the
        // window was destroyed.
        QPointer<QWidget> window = _host.screen ? _host.screen->window() : nullptr;
        return [window](const ScreenMessage& m) {
            if (window)
                SnackBar::show(window, m);
        };
    }

    void chosen(const std::optional<QString>& path) {
        if (!path || !screenShown())
            return finish();
        _path = *path;
        // Calling an empty std::function throws, so a missing callback is treated as no tenant.
        const auto tenant = _deps.currentTenantId ? _deps.currentTenantId() : std::nullopt;
        if (!tenant) {
            messageArea()(
                {say(QStringLiteral("لا يوجد نشاط محدد حالياً.")), MessageTone::warning, kTenantMessageMs});
            return finish();
        }
        // Kept for the whole run: import() uses this id even if the current tenant changes while
        // the preview is open.
        _tenantId = *tenant;
        // The currency is optional. Without a loader, or when loading fails or is cancelled, the
        // service is built without a default currency and the run goes on.
        if (!_deps.companyCurrency)
            return build(std::nullopt);
        _deps.companyCurrency()
            .then(this, [this](const QString& code) { build(code); })
            .onFailed(this, [this] { build(std::nullopt); })
            .onCanceled(this, [this] { build(std::nullopt); });
    }

    void build(const std::optional<QString>& currency) {
        _service = std::make_shared<SpreadsheetImportService>(SpreadsheetImportServices{
            .database = _deps.database,
            .clock = _deps.clock,
            .stockService = _deps.stockService,
            .inventoryRepository = _deps.inventoryRepository,
            .defaultCurrency = currency,
            .accountRepository = _deps.accountRepository,
            .contactRepository = _deps.contactRepository,
            .productRepository = _deps.productRepository,
            .transactionRepository = _deps.transactionRepository,
        });
        // The screen may have gone while the currency loaded, and runBlocking() reads
        // _host.screen->window() without a test of its own.
        if (!screenShown())
            return finish();
        // The worker gets copies of the path and target and a share in the service, so it does not
        // touch this object from another thread and the service lives until the inspection ends.
        auto service = _service;
        const QString path = _path;
        const SpreadsheetImportTarget target = _target;
        runBlocking<SpreadsheetImportPreview>(
            [service, path, target] {
                return onWorkerThread([service, path, target] { return service->inspectFile(path, target); });
            },
            say(QStringLiteral("جاري فحص ملف الجدول...")),
            [this](const std::optional<SpreadsheetImportPreview>& preview) { previewed(preview); });
    }

    void previewed(const std::optional<SpreadsheetImportPreview>& preview) {
        // None means that runBlocking() has already dealt with the failure, so no second message
        // is shown.
        if (!preview || !screenShown())
            return finish();
        if (!preview->canImport()) {
            messageArea()({spreadsheetImportRefusal(*preview), MessageTone::error, kErrorMessageMs});
            return finish();
        }
        auto* dialog = new SpreadsheetImportPreviewDialog(_host.screen->window(), _target, *preview);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // Accepting and rejecting both arrive here; any answer but Accepted ends the run without a
        // message.
        connect(dialog, &QDialog::finished, this, [this](int answer) {
            if (answer != QDialog::Accepted || !screenShown())
                return finish();
            import();
        });
        // open() returns at once; the run goes on in the handler above.
        dialog->open();
    }

    void import() {
        auto service = _service;
        // Capturing this reference by reference binds to the database itself and not to the local
        // name, so it stays valid after import() has returned.
        AppDatabase& db = _deps.database;
        const QString path = _path;
        const QString tenant = _tenantId;
        const SpreadsheetImportTarget target = _target;
        runBlocking<SpreadsheetImportResult>(
            [&db, service, path, target, tenant] {
                return db.run(
                    [service, path, target, tenant] { return service->importFile(path, target, tenant); });
            },
            say(QStringLiteral("جاري استيراد بيانات الجدول...")),
            [this](const std::optional<SpreadsheetImportResult>& result) { imported(result); });
    }

    void imported(const std::optional<SpreadsheetImportResult>& result) {
        if (!result)
            return finish();
        // Called before finish(), so the future from runSpreadsheetImport() finishes only after
        // the callback has returned.
        if (_onImported)
            _onImported();
        if (screenShown())
            messageArea()({spreadsheetImportSuccess(*result), MessageTone::success, kSuccessMessageMs});
        finish();
    }

    // Shows a progress dialog that the user cannot close over the screen's
    // window, lets one turn of the event loop pass so it is drawn, runs the
    // action and closes the dialog when it ends. A failure is shown in red
    // and reaches `done` as none.
    template <class T>
    void runBlocking(std::function<QFuture<T>()> action, const QString& text,
                     std::function<void(const std::optional<T>&)> done) {
        // The window and the message function are taken now, while the screen exists; the
        // continuation works with these copies.
        QPointer<QWidget> window = _host.screen->window();
        const auto showMessage = messageArea();
        // The dialog is a child of the window and is destroyed with it, hence the guarded pointer
        // and the test before finish().
        QPointer<ImportProgressDialog> dialog = new ImportProgressDialog(window, text);
        dialog->open();
        QTimer::singleShot(0, this, [=, this] {
            // Taking the QFuture instead of its value makes this run after a failure too; result()
            // then throws the stored exception inside the try.
            onUiThread(action()).then(this, [=](QFuture<T> finished) {
                // Closed before `done` is called, since that may open the preview over the same
                // window.
                if (dialog)
                    dialog->finish();
                try {
                    done(finished.result());
                } catch (...) {
                    const QString error = spreadsheetImportFailure(std::current_exception());
                    if (window)
                        showMessage({error, MessageTone::error, kErrorMessageMs});
                    done(std::nullopt);
                }
            });
        });
    }

    void finish() {
        // deleteLater() rather than delete, because finish() is called from this object's own
        // callbacks, which still have to return.
        _promise.finish();
        deleteLater();
    }

    SpreadsheetImportHost _host;
    SpreadsheetImportDependencies _deps;
    SpreadsheetImportTarget _target;
    std::function<void()> _onImported;
    QString _path;
    QString _tenantId;
    std::shared_ptr<SpreadsheetImportService> _service;
    QPromise<void> _promise;
};

} // namespace import_flow_detail

QString spreadsheetImportRefusal(const SpreadsheetImportPreview& preview) {
    using import_flow_detail::say;
    QString text = say(QStringLiteral("لا يمكن استيراد الملف."));
    // Only one reason is named: with columns missing and no rows as well, the text lists the
    // columns alone. Unread headers are added in either case.
    if (!preview.missingColumns.isEmpty())
        text += u'\n' + say(QStringLiteral("الأعمدة المطلوبة المفقودة: ")) +
                preview.missingColumns.join(QStringLiteral(", "));
    else if (preview.rowCount == 0)
        text += u'\n' + say(QStringLiteral("لا توجد صفوف بيانات تحت صف العناوين."));
    // A column the user meant may stand under a header the import does not know.
    if (const QString unread = SpreadsheetImportPreviewDialog::unreadText(preview); !unread.isEmpty())
        text += u'\n' + unread;
    return text;
}

QString spreadsheetImportFailure(const std::exception_ptr& error) {
    using import_flow_detail::say;
    try {
        // Only rethrowing reveals the type inside an exception_ptr; the pointer must not be null.
        std::rethrow_exception(error);
    } catch (const SpreadsheetImportStopped& stopped) {
        const int kept = stopped.importedBefore();
        QString told;
        // With rows kept, English gets the bare number and Arabic the number with its noun: 3
        // becomes "3 صفوف".
        if (kept == 0)
            told = say(QStringLiteral("لم يُستورد أي صف من الملف."));
        else if (languageCode(QLocale()) == QStringLiteral("en"))
            told = AppMessage{QStringLiteral("حُفظ من الصفوف قبل هذا الصف: %1، ولم يُستورد ما بعده."),
                              {QString::number(kept)}}
                       .in(QStringLiteral("en"));
        else
            told = QStringLiteral("حُفظ من الصفوف قبل هذا الصف: %1، ولم يُستورد ما بعده.")
                       .arg(arabicRowCount(kept));
        return say(friendlyError(stopped.failure())) + u'\n' + told;
    } catch (...) {
        return say(friendlyError(std::current_exception()));
    }
}

QString arabicRowCount(int count) {
    // Only the exact numbers 1 and 2 are written as words; 101 and 102 go on to the tail below.
    if (count == 1)
        return QStringLiteral("صف واحد");
    if (count == 2)
        return QStringLiteral("صفان");
    // The noun after a number goes by its last two digits.
    const int tail = count % 100;
    // 103 has the tail 3 and takes the plural, as 3 does.
    if (tail >= 3 && tail <= 10)
        return QString::number(count) + QStringLiteral(" صفوف");
    // Tails 11 to 99, so 111 reads like 11.
    if (tail >= 11)
        return QString::number(count) + QStringLiteral(" صفاً");
    // Left over are the tails 0, 1 and 2, such as 100, 101 and 202, and the count 0.
    return QString::number(count) + QStringLiteral(" صف");
}

QString spreadsheetImportSuccess(const SpreadsheetImportResult& result) {
    // Each arg() fills the lowest marker still open, so the calls must keep the order created,
    // updated, skipped.
    QString text = import_flow_detail::say(QStringLiteral("تم الاستيراد بنجاح. جديد: %1، محدث: %2، متخطى: %3"))
                       .arg(result.created)
                       .arg(result.updated)
                       .arg(result.skipped);
    if (!result.messages.isEmpty())
        text += u'\n' + inLanguage(result.messages, languageCode(QLocale())).join(u'\n');
    return text;
}

QFuture<void> runSpreadsheetImport(const SpreadsheetImportHost& host,
                                   const SpreadsheetImportDependencies& container,
                                   const SpreadsheetImportTarget& target, std::function<void()> onImported) {
    // The run owns itself and frees itself in finish(). The caller holds only the future, and
    // dropping that does not stop the run.
    auto* run = new import_flow_detail::ImportRun(host, container, target, std::move(onImported));
    return run->start();
}

} // namespace tamvoria
