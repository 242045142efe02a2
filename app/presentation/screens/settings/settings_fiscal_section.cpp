// The fiscal periods pane and its dialogs.
#include "presentation/screens/settings/settings_fiscal_section.h"
#include "date_format/date_pattern.h"

#include "core/clock.h"
#include "core/utils/friendly_error.h"
#include "core/utils/future_coro.h"
#include "database/app_database.h"
#include "presentation/screens/settings/settings_panes.h"
#include "presentation/screens/settings/settings_parts.h"
#include "presentation/screens/settings/settings_screen.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/platform_providers.h"
#include "providers/providers.h"
#include "services/fiscal_period_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamvoria {

namespace settings_fiscal_detail {

// Bounds for the date picker. Both dates of a new period come from that picker alone, so these
// also limit which periods can be created here.
const QDate kFirstDay(2020, 1, 1);
const QDate kLastDay(2040, 1, 1);

// Converts to local time before taking the date, because a period's days are stored as local
// midnights. At UTC+2 the start of 1 January 2026 is 22:00 on 31 December 2025 in UTC, and without
// the conversion the card could show the day before.
QString dayText(const QDateTime& when) {
    return formatDisplayDate(when.toLocalTime().date());
}

// Only the exact text "closed" counts; any other status is shown as open and gets the close
// button.
bool isClosed(const FiscalPeriod& period) {
    return period.status == QStringLiteral("closed");
}

} // namespace settings_fiscal_detail

// The date range is isolated as left-to-right so that the start stays before the end in Arabic
// text. The status is added outside the isolate and follows the direction of its surroundings; its
// two leading spaces are part of the text that is looked up.
QString fiscalPeriodSubtitle(const FiscalPeriod& period, const SettingsScreen& screen) {
    using namespace settings_fiscal_detail;
    return ltrIsolated(dayText(period.startDate) + QStringLiteral(" - ") + dayText(period.endDate)) +
           screen.lookedUp(isClosed(period) ? QStringLiteral("  (مغلقة)") : QStringLiteral("  (مفتوحة)"));
}

QWidget* buildFiscalPeriodsPane(SettingsScreen& screen) {
    return settingsPaneScroll(new FiscalPeriodsPane(screen), QStringLiteral("fiscalPeriodsPane"));
}

// The pane's own layout holds a single child, the body, which rebuild replaces as a whole whenever
// the signed-in company changes. The screen is kept by reference and so has to outlive the pane.
FiscalPeriodsPane::FiscalPeriodsPane(SettingsScreen& screen, QWidget* parent)
    : QWidget(parent), _screen(screen) {
    setObjectName(QStringLiteral("fiscalPeriods"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The callback captures the pane, so the subscription is stored in the pane. The first content
    // comes from the direct call to rebuild below, not from this listener.
    _subscriptions.push_back(
        screen.container().listen(currentTenantIdProvider, [this](const auto&) { rebuild(); }));
    rebuild();
}

void FiscalPeriodsPane::rebuild() {
    // A list still being read for the old body compares its own number with this one, so raising
    // it first makes that answer stale before the body is taken away.
    ++_generation;
    // The old body is hidden at once, so that it never shows beside the new one, but deleted only
    // when control is back in the event loop, as one of its own widgets may still be handling an
    // event. _cards points into that body and has to be cleared with it.
    if (_body) {
        layout()->removeWidget(_body);
        _body->hide();
        _body->deleteLater();
        _body = nullptr;
        _cards = nullptr;
    }
    _body = new QWidget(this);
    auto* column = new QVBoxLayout(_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    layout()->addWidget(_body);
    // Without a company the body holds just this note, and _cards stays null, which is what makes
    // reload return early.
    if (!_screen.container().read(currentTenantIdProvider)) {
        QLabel* none = styledLabel(_screen.lookedUp(QStringLiteral("لم يتم تسجيل الدخول")),
                                   TextStyle::bodyLarge, _body, QColor(), QStringLiteral("fiscalNoCompany"));
        none->setAlignment(Qt::AlignCenter);
        column->addWidget(none);
        return;
    }
    column->addWidget(paneHeading(_screen.lookedUp(QStringLiteral("الفترات المالية")), _body));
    column->addWidget(styledLabel(
        _screen.lookedUp(QStringLiteral("إدارة الفترات المحاسبية - إغلاق فترة يمنع الترحيل إليها")),
        TextStyle::bodyMedium, _body, mutedTextColor(_body)));
    QPushButton* create = filledButton(_screen.lookedUp(QStringLiteral("إنشاء فترة مالية")),
                                       QStringLiteral("createPeriodButton"), _body, AppIcon::add);
    connect(create, &QPushButton::clicked, this, [this] { openCreateDialog(); });
    // Keeps the button at its natural width on the side where the text starts, so it changes sides
    // with the layout direction.
    column->addWidget(create, 0, Qt::AlignLeading);
    // The cards get a host and a layout of their own, so that a reload can clear the list while
    // the heading and the create button stay.
    auto* cards = new QWidget(_body);
    cards->setObjectName(QStringLiteral("periodCards"));
    _cards = new QVBoxLayout(cards);
    _cards->setContentsMargins(0, 0, 0, 0);
    _cards->setSpacing(8);
    column->addWidget(cards);
    reload();
}

// Reads the list again without touching the rest of the body. Called by rebuild and after every
// write, whether it succeeded or not.
void FiscalPeriodsPane::reload() {
    const std::optional<QString> tenantId = _screen.container().read(currentTenantIdProvider);
    if (!tenantId || !_cards)
        return;
    // The newest read wins. If this call gets number 6 and another reload starts before the answer
    // arrives, the counter is 7, the check below is false for 6, and the older list is not shown
    // over the newer one.
    const quint64 generation = ++_generation;
    _loading = true;
    // The company id is copied into the reading closure because the read can finish long after
    // this method and its locals are gone.
    readPaneList(
        this, _screen.container(), fiscalPeriodServiceProvider, _cards, QStringLiteral("periodsLoading"),
        [id = *tenantId](FiscalPeriodService& periods) { return periods.getPeriods(id); },
        [this, generation] { return generation == _generation; },
        [this](const std::vector<FiscalPeriod>& list) { showPeriods(list); });
}

// Runs as the callback of reload's read. It uses _cards without a null test because rebuild, which
// clears that pointer, also raises the generation and so turns a late answer away.
void FiscalPeriodsPane::showPeriods(const std::vector<FiscalPeriod>& periods) {
    _loading = false;
    // Removes whatever the layout holds at this point, the loading indicator or the cards of an
    // earlier read, before the new content goes in.
    clearLayout(_cards);
    QWidget* host = _cards->parentWidget();
    if (periods.empty()) {
        QFrame* empty = settingsCard(host, QStringLiteral("periodsEmpty"), 24);
        QLabel* text = styledLabel(_screen.lookedUp(QStringLiteral("لا توجد فترات مالية بعد")),
                                   TextStyle::bodyLarge, empty, mutedTextColor(empty));
        text->setAlignment(Qt::AlignCenter);
        cardLayout(empty)->addWidget(text);
        _cards->addWidget(empty);
        return;
    }
    // The cards keep the order in which the service returns the periods; nothing is sorted here.
    for (const FiscalPeriod& p : periods)
        _cards->addWidget(periodCard(p));
}

QWidget* FiscalPeriodsPane::periodCard(const FiscalPeriod& period) {
    using namespace settings_fiscal_detail;
    const bool closed = isClosed(period);
    QFrame* card = settingsCard(_cards->parentWidget(), QStringLiteral("periodCard"), 4);
    card->setProperty("periodId", period.id);
    // Red (211, 47, 47) for a closed period, green (46, 125, 50) for an open one.
    const QColor lock = closed ? QColor(0xD3, 0x2F, 0x2F) : QColor(0x2E, 0x7D, 0x32);
    auto* row = new SettingsListRow({.icon = closed ? AppIcon::lock : AppIcon::lockOpen,
                                     .title = period.name,
                                     .subtitle = fiscalPeriodSubtitle(period, _screen),
                                     .showTrailing = false},
                                    QStringLiteral("periodRow"), card);
    // Sets the same icon a second time for the sake of its colour, since the options above name
    // only the icon.
    row->setIcon(closed ? AppIcon::lock : AppIcon::lockOpen, lock);
    QPushButton* action = closed ? textButton(_screen.lookedUp(QStringLiteral("إعادة فتح")),
                                              QStringLiteral("reopenPeriodButton"), row)
                                 : textButton(_screen.lookedUp(QStringLiteral("إغلاق")),
                                              QStringLiteral("closePeriodButton"), row, true);
    // The period is captured by value because the list it came from is gone by the time of a
    // click. The button acts on the state the card was drawn with; after the write the reload
    // draws a new card with the opposite button.
    connect(action, &QPushButton::clicked, this, [this, period, closed] {
        if (closed)
            reopenPeriod(period);
        else
            closePeriod(period);
    });
    row->setTrailingWidget(action);
    cardLayout(card)->addWidget(row);
    return card;
}

// The common path of closing, reopening and creating: it runs the write as a database job, reports
// a failure on the screen and reads the list again. Callers pass closures that own all they use,
// because the job runs after the caller has suspended.
QFuture<void> FiscalPeriodsPane::runWrite(std::function<void()> write) {
    auto db = holdValue(_screen.container(), databaseProvider);
    _writing = true;
    // The job captures the database handle as well as the write, so the handle lives at least as
    // long as the job that uses it.
    QFuture<void> writing = db->run([db, write] { write(); });
    std::exception_ptr failure;
    try {
        co_await writing;
    } catch (...) {
        // The exception is stored and not handled on the spot, so that success and failure share
        // the steps that follow: the flag is cleared first, then the error is shown, then the list
        // is reloaded.
        failure = std::current_exception();
    }
    _writing = false;
    if (failure)
        _screen.showMessage(
            ScreenMessage{.text = _screen.lookedUp(QStringLiteral("خطأ: ")) + friendlyError(failure),
                          .tone = MessageTone::error,
                          .durationMs = 4000});
    // Also after a failure, so that the cards show what the database holds and not what was asked
    // for.
    reload();
}

// Takes the period by value: the coroutine waits for the dialog, and the card whose handler
// started it may be replaced meanwhile.
QFuture<void> FiscalPeriodsPane::closePeriod(FiscalPeriod period) {
    QFuture<bool> asking = askConfirmation(
        window(),
        {.objectName = QStringLiteral("closePeriodDialog"),
         .title = _screen.lookedUp(QStringLiteral("إغلاق الفترة المالية")),
         .message = _screen.lookedUp(QStringLiteral("هل أنت متأكد من إغلاق فترة \"")) + period.name +
                    _screen.lookedUp(QStringLiteral("\"؟\nلن يكون ممكناً ترحيل قيود لهذه الفترة.")),
         .confirmText = _screen.lookedUp(QStringLiteral("إغلاق")),
         .danger = true});
    if (!co_await asking)
        co_return;
    // The service is fetched only after the user agrees, so the write uses the one that is current
    // then, not one held while the dialog was open.
    auto periods = holdValue(_screen.container(), fiscalPeriodServiceProvider);
    const QString id = period.id;
    QFuture<void> writing = runWrite([periods, id] { periods->closePeriod(id); });
    co_await writing;
}

// Follows the same path as closePeriod, but its dialog is not marked as dangerous, since reopening
// can be undone by closing again.
QFuture<void> FiscalPeriodsPane::reopenPeriod(FiscalPeriod period) {
    QFuture<bool> asking = askConfirmation(
        window(), {.objectName = QStringLiteral("reopenPeriodDialog"),
                   .title = _screen.lookedUp(QStringLiteral("إعادة فتح الفترة المالية")),
                   .message = _screen.lookedUp(QStringLiteral("هل أنت متأكد من إعادة فتح فترة \"")) +
                              period.name + _screen.lookedUp(QStringLiteral("\"؟")),
                   .confirmText = _screen.lookedUp(QStringLiteral("إعادة فتح"))});
    if (!co_await asking)
        co_return;
    auto periods = holdValue(_screen.container(), fiscalPeriodServiceProvider);
    const QString id = period.id;
    QFuture<void> writing = runWrite([periods, id] { periods->reopenPeriod(id); });
    co_await writing;
}

QFuture<void> FiscalPeriodsPane::pickDay(QPointer<QWidget> button, bool start) {
    using namespace settings_fiscal_detail;
    const int year = _screen.container().read(clockProvider).now().date().year();
    const std::optional<QDate> chosen = start ? _start : _end;
    // Opens on the day chosen earlier in this dialog, if there is one. Otherwise the start opens
    // on 1 January and the end on 31 December of the clock's year: in 2026 that proposes
    // 2026-01-01 and 2026-12-31.
    DatePickRequest request{.initial = chosen.value_or(start ? QDate(year, 1, 1) : QDate(year, 12, 31)),
                            .first = kFirstDay,
                            .last = kLastDay,
                            .title = start ? _screen.lookedUp(QStringLiteral("تاريخ البداية"))
                                           : _screen.lookedUp(QStringLiteral("تاريخ النهاية")),
                            .locale = _screen.locale(),
                            .parent = button ? button->window() : window()};
    QFuture<std::optional<QDate>> picking = _screen.container().read(datePickerProvider).pickDate(request);
    const std::optional<QDate> day = co_await picking;
    // A cancelled picker keeps the day chosen before. If the button is gone, its create dialog is
    // gone too, and the day is dropped so that it is not stored for a form that no longer exists.
    if (!day || !button)
        co_return;
    (start ? _start : _end) = *day;
    // The cast holds because both callers pass a guard around a QPushButton; another kind of
    // widget must not be passed here.
    static_cast<QPushButton*>(button.data())->setText(formatDisplayDate(*day));
}

QFuture<void> FiscalPeriodsPane::openCreateDialog() {
    const std::optional<QString> tenantId = _screen.container().read(currentTenantIdProvider);
    if (!tenantId)
        co_return;
    // The form's values live in the pane, where pickDay can write them and where they survive the
    // dialog. They must be emptied before each opening, or the dates of the last period would
    // silently count as chosen.
    _start.reset();
    _end.reset();
    _name.clear();
    auto* dialog = new AppDialog(window(), QStringLiteral("createPeriodDialog"),
                                 _screen.lookedUp(QStringLiteral("إنشاء فترة مالية")), QString());
    dialog->setMinimumWidth(400);
    auto* name = new QLineEdit(dialog);
    name->setObjectName(QStringLiteral("periodNameField"));
    name->setPlaceholderText(_screen.lookedUp(QStringLiteral("اسم الفترة (مثال: 2026)")));
    dialog->body()->addWidget(name);
    auto* dates = new QHBoxLayout();
    QPushButton* from = textButton(_screen.lookedUp(QStringLiteral("تاريخ البداية")),
                                   QStringLiteral("periodStartButton"), dialog);
    QPushButton* to = textButton(_screen.lookedUp(QStringLiteral("تاريخ النهاية")),
                                 QStringLiteral("periodEndButton"), dialog);
    for (QPushButton* b : {from, to}) {
        b->setIcon(AppIcons::icon(AppIcon::calendarToday, 16, primaryColor(dialog)));
        dates->addWidget(b, 1);
    }
    QPointer<QWidget> fromGuard(from), toGuard(to);
    connect(from, &QPushButton::clicked, this, [this, fromGuard] { pickDay(fromGuard, true); });
    connect(to, &QPushButton::clicked, this, [this, toGuard] { pickDay(toGuard, false); });
    dialog->body()->addLayout(dates);
    QLabel* error =
        styledLabel(QString(), TextStyle::bodySmall, dialog, errorColor(), QStringLiteral("dialogError"));
    error->hide();
    dialog->body()->addWidget(error);
    // Cancel finishes with 2 and create with 1; the code after the wait accepts nothing but 1, so
    // every other way of closing creates nothing.
    dialog->addButton(_screen.lookedUp(QStringLiteral("إلغاء")), 2, QStringLiteral("cancelButton"));
    QPointer<AppDialog> d(dialog);
    QPointer<QLineEdit> n(name);
    QPointer<QLabel> e(error);
    dialog
        ->addActionButton(
            _screen.lookedUp(QStringLiteral("إنشاء")), QStringLiteral("createButton"),
            [this, d, n, e] {
                // An end before the start shows the error and keeps the dialog open: 1 February to
                // 31 January of the same year is refused, while one and the same day for both
                // passes. The order is tested only when the name and both days are there.
                if (!d)
                    return;
                // A period that ends before it starts would never hold an entry.
                if (n && !n->text().isEmpty() && _start && _end && *_end < *_start) {
                    e->setText(
                        _screen.lookedUp(QStringLiteral("لا يمكن أن ينتهي تاريخ الفترة قبل تاريخ بدايتها.")));
                    e->show();
                    return;
                }
                // Copied before the dialog finishes, since the text field may already be deleted
                // when the coroutine resumes.
                _name = n ? n->text() : QString();
                d->done(1);
            },
            true)
        ->setProperty("variant", QStringLiteral("filled"));
    QFuture<int> asking = dialogAnswer(dialog);
    const int answer = co_await asking;
    // Nothing is created without a name or either day; the name as typed.
    if (answer != 1 || _name.isEmpty() || !_start || !_end)
        co_return;
    // Both days are stored as local midnight, so the end date marks the beginning of the last day,
    // not its close. The company is the one read before the dialog opened, even if another has
    // been signed in since.
    const NewFiscalPeriod period{.tenantId = *tenantId,
                                 .name = _name,
                                 .startDate = _start->startOfDay(),
                                 .endDate = _end->startOfDay()};
    auto periods = holdValue(_screen.container(), fiscalPeriodServiceProvider);
    QFuture<void> writing = runWrite([periods, period] { periods->createPeriod(period); });
    co_await writing;
}

} // namespace tamvoria
