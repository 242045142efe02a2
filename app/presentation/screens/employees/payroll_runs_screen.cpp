// The payroll runs list, its end-of-service switch and the new-run dialog.
#include "presentation/screens/employees/payroll_runs_screen.h"

#include "core/utils/friendly_error.h"
#include "core/utils/future_coro.h"
#include "database/app_database.h"
#include "presentation/screens/employees/payroll_presentation.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/card_list_delegate.h"
#include "presentation/widgets/common/dialog_backdrop.h"
#include "presentation/widgets/common/floating_action_button.h"
#include "presentation/widgets/common/screen_app_bar.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/snack_bar.h"

#include "core/ui_thread_future.h"
#include "providers/people_providers.h"
#include "providers/providers.h"
#include <QLabel>

#include <QComboBox>
#include <QHBoxLayout>
#include <QListView>
#include <QMenu>
#include <QVBoxLayout>

namespace tamvoria {

namespace {

// Lists the payroll runs as cards and keeps the list and the end-of-service mark in step with two
// providers. The constructor builds the widgets first, then subscribes, then calls followRuns and
// followEos once, since both write to widgets that must already exist. Writes go to the database
// worker: toggleEos stores the opposite of the current setting, and newRun collects a month and
// year that createRun turns into a run. A chosen card and a successful creation both end in a push
// of the run's own route.
constexpr AppIcon kPaymentsIcon = AppIcon::payments;
constexpr int kFabRoom = 72;

// Answers one role of a run's card. Icon and chip share the status colour, so they cannot
// disagree. QString::number writes the year as 2025, where number formatting by locale could group
// it as 2,025.
QVariant payrollRunCardData(const PayrollRun& run, int role, const QLocale& locale) {
    const PayrollStatusInfo status = payrollStatusInfo(run.status);
    switch (role) {
    case card_roles::title:
        return employeesText(locale, payrollMonthName(int(run.periodMonth))) + u' ' +
               QString::number(run.periodYear);
    case card_roles::subtitle:
        return run.runNumber;
    case card_roles::icon:
        return int(kPaymentsIcon);
    case card_roles::iconColor:
    case card_roles::chipColor:
        return status.color;
    case card_roles::chip:
        return employeesText(locale, status.label);
    default:
        return {};
    }
}

} // namespace

PayrollRunsScreen::PayrollRunsScreen(ProviderContainer& container, ScreenNavigation navigation,
                                     const QLocale& locale, QWidget* parent)
    : QWidget(parent), _container(container), _navigation(std::move(navigation)), _locale(locale) {
    setObjectName(QStringLiteral("payrollRunsScreen"));
    setAttribute(Qt::WA_StyledBackground);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Without a way back the bar gets an empty function in place of close.
    auto* bar = new ScreenAppBar(text(QStringLiteral(u"مسيرات الرواتب")),
                                 _navigation.canGoBack ? _navigation.close : std::function<void()>(), this);
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("payrollSettingsMenu"));
    _eosAction = menu->addAction(text(QStringLiteral(u"احتساب مخصص نهاية الخدمة (قانون العمل الكويتي)")));
    _eosAction->setObjectName(QStringLiteral("payrollEosAction"));
    _eosAction->setCheckable(true);
    _eosAction->setChecked(true);
    // Listens to triggered, not toggled: Qt does not emit triggered for setChecked, so followEos
    // and toggleEos can set the mark without starting another write.
    connect(_eosAction, &QAction::triggered, this, [this] { toggleEos(); });
    bar->addMenuAction(AppIcon::settings, QString(), QStringLiteral("payrollSettingsButton"), menu);
    root->addWidget(bar);

    _pages = new ScreenPages(this);
    // Rows are keyed by run id. The card function copies the locale because it outlives the
    // constructor's reference parameter.
    _model = new KeyedListModel<PayrollRun>(
        [](const PayrollRun& r) { return r.id; },
        {{QString(),
          [locale](const PayrollRun& r, int role) { return payrollRunCardData(r, role, locale); }}},
        this);
    _list = cardListView(
        _model, QStringLiteral("payrollRunsList"),
        [this](int row) {
            if (_navigation.push)
                _navigation.push(QStringLiteral("/payroll/") + _model->rowAt(row).id);
        },
        _pages, kFabRoom);
    _pages->addWidget(_list);
    root->addWidget(_pages, 1);

    _fab = new FloatingActionButton(AppIcon::add, text(QStringLiteral(u"مسير جديد")), this);
    _fab->setObjectName(QStringLiteral("newPayrollRunButton"));
    connect(_fab, &QPushButton::clicked, this, [this] { newRun(); });

    // Both listeners ignore the value they are handed; the follow methods read the provider again,
    // so the same code serves a change and the first fill.
    _subscriptions.push_back(container.listen(
        payrollRunsProvider, [this](const auto&) { followRuns(); }, true));
    _subscriptions.push_back(container.listen(
        payrollEosEnabledProvider, [this](const auto&) { followEos(); }, true));
    // Shows what the providers hold at this moment, without waiting for a change.
    followRuns();
    followEos();
}

PayrollRunsScreen::~PayrollRunsScreen() = default;

QString PayrollRunsScreen::text(const QString& arabic) const {
    return employeesText(_locale, arabic);
}

// The given year has to stay third, because newRun preselects index 2. For 2025 the list is 2023,
// 2024, 2025, 2026.
std::vector<int> PayrollRunsScreen::offeredYears(int year) {
    return {year - 2, year - 1, year, year + 1};
}

// When follow returns false the method stops before value() is read, and the rows of the model
// stay as they were.
void PayrollRunsScreen::followRuns() {
    const auto& value = _container.read(payrollRunsProvider);
    if (!_pages->follow(value, QStringLiteral("payrollRunsError")))
        return;
    // The rows are replaced before the page is chosen, so an empty result also clears the cards
    // behind the empty text.
    _model->replaceRows(value.value());
    if (value.value().empty())
        _pages->showText(text(QStringLiteral(u"لا توجد مسيرات رواتب بعد.")),
                         QStringLiteral("payrollRunsEmptyText"), true);
    else
        _pages->show(_list);
}

void PayrollRunsScreen::followEos() {
    // On while the setting is not known (or could not be read).
    const auto& value = _container.read(payrollEosEnabledProvider);
    _eosAction->setChecked(value.status() == AsyncStatus::data ? value.value() : true);
}

// Qt has already flipped the mark when this runs, so it is first put back. With a stored true, the
// click shows false, setChecked restores true, and the worker stores false; followEos moves the
// mark when the provider reports the new value.
void PayrollRunsScreen::toggleEos() {
    const auto& value = _container.read(payrollEosEnabledProvider);
    const bool current = value.status() == AsyncStatus::data ? value.value() : true;
    // The mark follows the stored setting, not the click.
    _eosAction->setChecked(current);
    const std::optional<QString> tenant = _container.read(currentTenantIdProvider);
    if (!tenant)
        return;
    // The closure holds the service itself and captures no `this`, so it does not depend on the
    // screen still existing when the worker reaches it.
    auto db = holdValue(_container, databaseProvider);
    auto payroll = holdValue(_container, payrollServiceProvider);
    db->run([payroll, id = *tenant, enabled = !current] { payroll->setEndOfServiceEnabled(id, enabled); });
}

// Opens the dialog and returns at once; the answer arrives later in the continuation at the end.
// The clock provider supplies today's date, so the preselected period follows that clock rather
// than the system's.
void PayrollRunsScreen::newRun() {
    const QDate today = _container.read(clockProvider).now().date();
    auto* dialog = new AppDialog(window(), QStringLiteral("newPayrollRunDialog"),
                                 text(QStringLiteral(u"مسير رواتب جديد")), QString());
    // The dialog's parent is the window, so the screen's own direction is passed on explicitly.
    dialog->setLayoutDirection(layoutDirection());
    attachDialogBackdrop(dialog);
    auto* row = new QHBoxLayout();
    row->setSpacing(12);
    // Builds one labelled box. Both columns get stretch 1 and so share the width evenly; the
    // captures by reference are fine because it is called only inside newRun.
    const auto choice = [&](const QString& label, const QString& name) {
        auto* column = new QVBoxLayout();
        column->setSpacing(4);
        column->addWidget(styledLabel(label, TextStyle::labelMedium, dialog));
        auto* box = new QComboBox(dialog);
        box->setObjectName(name);
        column->addWidget(box);
        row->addLayout(column, 1);
        return box;
    };
    QComboBox* month = choice(text(QStringLiteral(u"الشهر")), QStringLiteral("newRunMonth"));
    // The month number travels as item data, so the shown name can be in either language. Items
    // start at January with index 0, which is why March (3) is selected as index 2 below.
    for (int m = 1; m <= 12; ++m)
        month->addItem(text(payrollMonthName(m)), m);
    month->setCurrentIndex(today.month() - 1);
    QComboBox* year = choice(text(QStringLiteral(u"السنة")), QStringLiteral("newRunYear"));
    for (int y : offeredYears(today.year()))
        year->addItem(QString::number(y), y);
    // Index 2 is the current year in the order offeredYears returns.
    year->setCurrentIndex(2);
    dialog->body()->addLayout(row);
    // The numbers are the dialog's answers: only 1 creates a run, any other answer changes
    // nothing.
    dialog->addButton(text(QStringLiteral(u"إلغاء")), 0, QStringLiteral("cancelButton"));
    dialog->addButton(text(QStringLiteral(u"إنشاء")), 1, QStringLiteral("createButton"), true);
    // A QPointer turns null when its box is destroyed, which lets the handler below test for it.
    QPointer<QComboBox> monthBox = month;
    QPointer<QComboBox> yearBox = year;
    // The choices are read as the dialog closes, before it goes away.
    auto chosen = std::make_shared<std::pair<int, int>>(today.month(), today.year());
    // Runs however the dialog is closed, but the pair is used only for answer 1. Both closures
    // share the pair, so it outlives newRun; it starts as the current month and keeps that if a
    // box is gone. Qt calls slots in connection order, so this stays ahead of the dialogAnswer
    // call.
    connect(dialog, &QDialog::finished, this, [monthBox, yearBox, chosen] {
        if (monthBox && yearBox)
            *chosen = {monthBox->currentData().toInt(), yearBox->currentData().toInt()};
    });
    dialogAnswer(dialog).then(this, [this, chosen](int answer) {
        if (answer == 1)
            createRun(chosen->first, chosen->second);
    });
}

// Creates the run on the worker and opens it from the continuation; without a tenant nothing is
// started.
void PayrollRunsScreen::createRun(int month, int year) {
    const std::optional<QString> tenant = _container.read(currentTenantIdProvider);
    if (!tenant)
        return;
    auto db = holdValue(_container, databaseProvider);
    auto payroll = holdValue(_container, payrollServiceProvider);
    // The continuation takes the future rather than the run, so it is also called when creation
    // failed. `this` as context ties it to the screen's thread and lifetime.
    onUiThread(db->run([payroll, id = *tenant, month, year] {
        return payroll->createRun(id, month, year);
    })).then(this, [this](QFuture<PayrollRun> made) {
        try {
            // Fetching the result rethrows a failure from the worker, so the push happens only for
            // a run that was made.
            const PayrollRun run = future_coro::resultOf(made);
            if (_navigation.push)
                _navigation.push(QStringLiteral("/payroll/") + run.id);
        } catch (...) {
            // std::current_exception has to be read inside the catch block; after it there is no
            // exception to describe.
            SnackBar::show(this, {.text = friendlyError(std::current_exception()), .durationMs = 4000});
        }
    });
}

} // namespace tamvoria
