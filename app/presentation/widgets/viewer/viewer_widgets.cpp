// The pairing flow as an object owned by the calling screen (gone with it,
// its coroutine abandoned at the next wait), and the banner, whose refresh is
// a coroutine of the banner itself for the same reason.
#include "presentation/widgets/viewer/viewer_widgets.h"
#include "date_format/date_pattern.h"

#include "core/clock.h"
#include "core/localization/app_text.h"
#include "core/providers/locale_provider.h"
#include "core/services/backup_service.h"
#include "core/services/cloud_api_client.h"
#include "core/services/viewer_service.h"
#include "core/theme/app_icons.h"
#include "core/utils/app_logger.h"
#include "core/utils/future_coro.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/import/import_progress_dialog.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/cloud_providers.h"
#include "providers/providers.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPromise>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamvoria {

namespace viewer_widgets_detail {

// Links a device to a shop, keeps its data current and unlinks it, all through ViewerService.
// PairingRun asks for the code, pairs, loads the data once, then either undoes the pairing or
// shows a dialog that ends the application. ViewerBanner has one refresh path for its button and
// its first automatic run; it rewrites the banner's text and, when new data came, invalidates the
// database provider. Unlinking waits for the service before the application exits.
constexpr int kMessageMs = 5000;

// The shop's code as typed, or none when cancelled.
QFuture<std::optional<QString>> askCode(QWidget* window, const QLocale& locale) {
    auto* dialog = new AppDialog(window, QStringLiteral("viewerCodeDialog"),
                                 AppText::of(locale, QStringLiteral("رمز جهاز المحل")), QString());
    auto* field = new QLineEdit(dialog);
    field->setObjectName(QStringLiteral("viewerCodeField"));
    field->setPlaceholderText(AppText::of(locale, QStringLiteral("الصق الرمز (")) + ltrIsolated(QStringLiteral("QZV1:...")) +
                              QLatin1Char(')'));
    field->setMinimumWidth(320);
    dialog->body()->addWidget(field);
    dialog->addButton(AppText::of(locale, QStringLiteral("إلغاء")), QDialog::Rejected,
                      QStringLiteral("cancelButton"));
    dialog->addButton(AppText::of(locale, QStringLiteral("ربط")), QDialog::Accepted, QStringLiteral("confirmButton"), true);
    // QPromise can only be moved, so it is shared between this function and the slot, which keeps
    // it alive after the return. Should the dialog be destroyed unanswered, the last reference
    // goes with it and the future is cancelled instead of waiting forever.
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    promise->start();
    // The field is a child of the dialog, so its text can still be read when finished is emitted.
    // Accepting an empty field gives an empty string, not nullopt; the caller tests for both.
    QObject::connect(dialog, &QDialog::finished, dialog, [promise, field](int answer) {
        promise->addResult(answer == QDialog::Accepted ? std::optional(field->text()) : std::nullopt);
        promise->finish();
    });
    dialogAnswer(dialog);
    field->setFocus();
    return promise->future();
}

// A dialog whose only button ends the application.
void showClosingDialog(QWidget* window, const QString& objectName, const QString& title,
                       const QString& text, const QLocale& locale) {
    auto* dialog = new AppDialog(window, objectName, title, text, false);
    dialog->addButton(AppText::of(locale, QStringLiteral("إغلاق التطبيق")), QDialog::Accepted, QStringLiteral("closeAppButton"),
                      true);
    // Connected to finished rather than accepted, so the application also ends when the dialog is
    // dismissed without the button. The slot captures nothing and does not depend on the pairing
    // object, which may be gone by then.
    QObject::connect(dialog, &QDialog::finished, [] { exitApplication(0); });
    dialogAnswer(dialog);
}

// One pairing attempt, a child of the context widget. That parentage is why a plain _context
// pointer suffices: the object does not outlive the widget. The container is held by reference and
// must outlive the attempt; the locale is read once, at the start.
class PairingRun final : public QObject {
  public:
    PairingRun(QWidget* context, ProviderContainer& container)
        : QObject(context), _context(context), _container(container),
          _locale(container.read(localeProvider).state()) {}
    // The busy dialog belongs to the window, not to the context widget, so it would stay open if
    // the screen went away in the middle of a wait. The guard is null when the window has already
    // deleted the dialog.
    ~PairingRun() override {
        if (_busy)
            _busy->finish();
    }

    QFuture<void> run();

  private:
    void showError(const QString& message) {
        SnackBar::show(_context, {message, MessageTone::error, kMessageMs});
    }

    QWidget* _context;
    ProviderContainer& _container;
    QLocale _locale;
    QPointer<ImportProgressDialog> _busy;
};

QFuture<void> PairingRun::run() {
    // A dialog that ends without a result counts as cancelled, through the fallback given here.
    QFuture<std::optional<QString>> asking =
        future_coro::resultOr(askCode(_context->window(), _locale), std::optional<QString>());
    const std::optional<QString> code = co_await asking;
    // Blank input stops the flow just like cancelling, before the busy dialog opens. The trimming
    // serves this test only: three spaces end here, while a code with a space around it is passed
    // to pair as typed.
    if (!code || code->trimmed().isEmpty())
        co_return;

    _busy = new ImportProgressDialog(_context->window(),
                                     AppText::of(_locale, QStringLiteral("جاري ربط الجوال وتحميل بيانات المحل...")));
    _busy->setObjectName(QStringLiteral("viewerPairingBusyDialog"));
    _busy->open();
    ViewerService& viewer = _container.read(viewerServiceProvider);
    std::optional<QString> failure;
    try {
        QFuture<void> pairing = viewer.pair(*code);
        co_await pairing;
    } catch (const CloudApiException& e) {
        failure = e.message();
    } catch (const std::exception& e) {
        AppLogger::w(QStringLiteral("Viewer pairing failed"), e);
        failure = AppText::of(_locale, QStringLiteral("تعذر الربط. تحقق من الإنترنت."));
    }
    // The handlers only record the text, so that the busy dialog is closed before the message bar
    // appears. The pairing did not succeed, so leave() is not called on this path.
    if (failure) {
        _busy->finish();
        showError(*failure);
        co_return;
    }

    BackupService& backups = _container.read(backupServiceProvider);
    // From here on the device is paired, and an outcome without data has to be undone by leave()
    // below. Both other outcomes go on to the closing dialog.
    QFuture<ViewerRefresh> loading = viewer.refresh(backups, true);
    const ViewerRefresh result = co_await loading;
    _busy->finish();
    if (result == ViewerRefresh::failed || result == ViewerRefresh::noBackup) {
        // Never left half-paired: the device stays a shop of its own.
        const QString message =
            result == ViewerRefresh::noBackup
                ? AppText::of(_locale, QStringLiteral("جهاز المحل لم يرفع نسخة بعد. اضغط «نسخ احتياطي الآن» عليه ثم "
                                                      "أعد المحاولة."))
                : AppText::of(_locale, viewer.lastError().value_or(QStringLiteral("تعذر تحميل البيانات")));
        QFuture<void> leaving = viewer.leave();
        co_await leaving;
        showError(message);
        co_return;
    }
    // The dialog's answer is not awaited: the coroutine ends here and the pairing object is
    // deleted, while the dialog lives on under the window.
    showClosingDialog(_context->window(), QStringLiteral("viewerPairedDialog"),
                      AppText::of(_locale, QStringLiteral("تم ربط الجوال ✓")),
                      AppText::of(_locale, QStringLiteral("سيُغلق التطبيق الآن. افتحه مرة أخرى لعرض بيانات ")) +
                          viewer.shopName().value_or(AppText::of(_locale, QStringLiteral("المحل"))) +
                          QStringLiteral("."),
                      _locale);
}

} // namespace viewer_widgets_detail

QFuture<void> startViewerPairing(QWidget* context, ProviderContainer& container) {
    if (!context)
        return QtFuture::makeReadyFuture();
    auto* run = new viewer_widgets_detail::PairingRun(context, container);
    // The coroutine runs at once up to its first wait, so the code dialog is requested before this
    // call returns.
    QFuture<void> done = run->run();
    // Deletes the pairing object after success and after an exception alike; otherwise each
    // attempt would leave one behind until the screen closes. With `run` as the context, the
    // continuations are dropped if the screen has already destroyed it.
    done.then(run, [run] { run->deleteLater(); }).onFailed(run, [run] { run->deleteLater(); });
    return done;
}

QString viewerDataTimeText(const std::optional<QDateTime>& time, const QDateTime& now, const QLocale& locale) {
    if (!time)
        return QStringLiteral("—");
    // Both times are made local before their dates are compared. At UTC+3, 23:30 UTC on the 1st is
    // 02:30 on the 2nd, which counts as today when `now` is on the 2nd. The calendar day decides,
    // not the age: data from 23:50 seen at 00:10 gets its full date.
    const QDateTime local = time->toLocalTime();
    if (local.date() == now.toLocalTime().date())
        return AppText::of(locale, QStringLiteral("اليوم ")) + local.toString(QStringLiteral("HH:mm"));
    return formatDisplayDateTime(local);
}

// One flag shared by every banner in the process, returned by reference so that the constructor
// can set it.
bool& ViewerBanner::automaticRefreshDone() {
    static bool done = false;
    return done;
}

ViewerBanner::ViewerBanner(ProviderContainer& container, QWidget* parent)
    : QFrame(parent), _container(container), _locale(container.read(localeProvider).state()) {
    setObjectName(QStringLiteral("viewerBanner"));
    setStyleSheet(QStringLiteral("#viewerBanner { background: rgba(63, 81, 181, 0.12); }"));
    const QColor indigo(0x3F, 0x51, 0xB5);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 4, 8, 4);
    row->setSpacing(8);
    row->addWidget(iconLabel(AppIcon::visibility, 18, indigo, this));
    _text = styledLabel(QString(), TextStyle::bodySmall, this, QColor(0x28, 0x35, 0x93),
                        QStringLiteral("viewerBannerText"));
    _text->setWordWrap(false);
    // The label must not ask for the width of its text, or a long shop name would widen the whole
    // strip. It takes whatever the row leaves over, and elide fits the text to that.
    _text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The label's width also changes without a resize of the banner, as when the spinner and the
    // button swap, so the label itself is watched.
    _text->installEventFilter(this);
    row->addWidget(_text, 1);

    _spinner = new BusySpinner(16, indigo, this);
    _spinner->setObjectName(QStringLiteral("viewerRefreshSpinner"));
    _spinner->hide();
    row->addWidget(_spinner);
    _refresh = new QToolButton(this);
    _refresh->setObjectName(QStringLiteral("viewerRefreshButton"));
    _refresh->setAutoRaise(true);
    _refresh->setIcon(AppIcons::icon(AppIcon::refresh, 18, indigo));
    _refresh->setToolTip(AppText::of(_locale, QStringLiteral("تحديث")));
    connect(_refresh, &QToolButton::clicked, this, [this] { refresh(); });
    row->addWidget(_refresh);

    _menu = new QToolButton(this);
    _menu->setObjectName(QStringLiteral("viewerMenuButton"));
    _menu->setAutoRaise(true);
    _menu->setIcon(AppIcons::icon(AppIcon::moreVert, 18, indigo));
    _menu->setPopupMode(QToolButton::InstantPopup);
    _menu->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    auto* menu = new QMenu(_menu);
    QAction* unlink = menu->addAction(AppText::of(_locale, QStringLiteral("إلغاء ربط الجوال")));
    unlink->setObjectName(QStringLiteral("viewerLeaveAction"));
    connect(unlink, &QAction::triggered, this, [this] { leave(); });
    _menu->setMenu(menu);
    row->addWidget(_menu);
    updateText();

    // Quietly once per run, by whichever banner is shown first.
    if (!automaticRefreshDone()) {
        // Set before the timer fires, so a second banner built in the meantime does not start
        // another refresh.
        automaticRefreshDone() = true;
        // Waits for the event loop, so the refresh starts after construction is complete. With
        // `this` as context, the call is dropped if the banner is destroyed first.
        QTimer::singleShot(0, this, [this] { refresh(true); });
    }
}

void ViewerBanner::updateText() {
    ViewerService& viewer = _container.read(viewerServiceProvider);
    // The date and time are isolated as left-to-right, which keeps their digits in order inside an
    // Arabic line. Without a shop name the text between the dash and the bullet is empty.
    const QString full =
        AppText::of(_locale, QStringLiteral("عرض فقط")) + QStringLiteral(" — ") +
        viewer.shopName().value_or(QString()) + QStringLiteral(" • ") +
        AppText::of(_locale, QStringLiteral("بيانات")) + QLatin1Char(' ') +
        ltrIsolated(viewerDataTimeText(viewer.dataFrom(), _container.read(clockProvider).now(), _locale));
    // The full text is kept apart from the label because elide shortens what is displayed. Cutting
    // the label's own text again would lose the ending for good, even after the strip grows wider.
    _fullText = full;
    _text->setToolTip(full);
    elide();
}

// One line, cut with an ellipsis when the strip is too narrow.
void ViewerBanner::elide() {
    // The cut is never made for less than 40 pixels: a label 10 pixels wide gets text fitted to
    // 40, and the widget clips the rest.
    _text->setText(_text->fontMetrics().elidedText(_fullText, Qt::ElideRight, std::max(_text->width(), 40)));
}

bool ViewerBanner::eventFilter(QObject* watched, QEvent* event) {
    // Changing the text here does not alter the label's width, which ignores its content, so this
    // does not set off a chain of resizes. The event is still passed on for normal handling.
    if (watched == _text && event->type() == QEvent::Resize)
        elide();
    return QFrame::eventFilter(watched, event);
}

// The flag is what refresh() tests; the widgets follow it, with the spinner standing in for the
// button while work runs.
void ViewerBanner::setRefreshing(bool refreshing) {
    _refreshing = refreshing;
    _refresh->setVisible(!refreshing);
    _refresh->setEnabled(!refreshing);
    _spinner->setVisible(refreshing);
}

QFuture<void> ViewerBanner::refresh(bool quiet) {
    // A call made while a refresh runs gets a future that is already finished, not the running
    // one's. The flag is set before the first wait, so two quick clicks cannot both get through.
    if (_refreshing)
        co_return;
    setRefreshing(true);
    ViewerService& viewer = _container.read(viewerServiceProvider);
    QFuture<ViewerRefresh> refreshing = viewer.refresh(_container.read(backupServiceProvider));
    const ViewerRefresh result = co_await refreshing;
    setRefreshing(false);
    // Rewritten after every result, not only new data, because the wording depends on the current
    // day: data shown as today at 14:05 gets its full date at the first refresh after midnight.
    updateText();
    switch (result) {
    case ViewerRefresh::updated:
        // Every screen reloads over a handle on the replaced file.
        _container.invalidate(databaseProvider);
        SnackBar::show(this, {AppText::of(_locale, QStringLiteral("تم تحديث البيانات ✓")), MessageTone::success,
                              viewer_widgets_detail::kMessageMs});
        break;
    case ViewerRefresh::upToDate:
        if (!quiet)
            SnackBar::show(this, {AppText::of(_locale, QStringLiteral("البيانات محدّثة")), MessageTone::info,
                                  viewer_widgets_detail::kMessageMs});
        break;
    case ViewerRefresh::noBackup:
        if (!quiet)
            SnackBar::show(this, {AppText::of(_locale, QStringLiteral("لم يرفع جهاز المحل نسخة بعد")), MessageTone::warning,
                                  viewer_widgets_detail::kMessageMs});
        break;
    case ViewerRefresh::failed:
        if (!quiet)
            SnackBar::show(this, {AppText::of(_locale, viewer.lastError().value_or(QStringLiteral("تعذر التحديث"))),
                                  MessageTone::error, viewer_widgets_detail::kMessageMs});
        break;
    }
}

QFuture<void> ViewerBanner::leave() {
    auto* dialog = new AppDialog(window(), QStringLiteral("viewerLeaveDialog"),
                                 AppText::of(_locale, QStringLiteral("إلغاء ربط الجوال؟")),
                                 AppText::of(_locale, QStringLiteral("لن يتحدّث الجوال من جهاز المحل بعد الآن. سيُغلق التطبيق.")));
    dialog->makeQuestion(dialog->addButton(AppText::of(_locale, QStringLiteral("إلغاء")), QDialog::Rejected,
                                           QStringLiteral("cancelButton")));
    dialog->addButton(AppText::of(_locale, QStringLiteral("إلغاء الربط")), QDialog::Accepted,
                      QStringLiteral("confirmButton"));
    // A dialog that goes away without an answer counts as a refusal, so only an explicit yes
    // unlinks the device.
    QFuture<int> asking = future_coro::resultOr(dialogAnswer(dialog), int(QDialog::Rejected));
    if (co_await asking != QDialog::Accepted)
        co_return;
    QFuture<void> leaving = _container.read(viewerServiceProvider).leave();
    // The exit waits for the service to finish, so that the unlinking is not cut short by the
    // application closing.
    co_await leaving;
    exitApplication(0);
}

} // namespace tamvoria
