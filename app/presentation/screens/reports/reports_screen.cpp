// The screen's frame, the date header, and the tab hosts that follow their
// report's family for the current key.
#include "presentation/screens/reports/reports_screen.h"

#include "core/clock.h"
#include "core/localization/app_text.h"
#include "core/theme/app_theme.h"
#include "core/utils/friendly_error.h"
#include "presentation/screens/reports/report_date_sheet.h"
#include "presentation/screens/reports/report_style.h"
#include "presentation/screens/reports/statement_contents.h"
#include "presentation/screens/reports/trial_balance_content.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/screen_parts.h"
#include "providers/ledger_providers.h"
#include "providers/platform_providers.h"
#include "providers/providers.h"
#include "providers/startup_providers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamvoria {

// One tab's page: a spinner until its report's first value for the key, the
// report, "لا توجد بيانات متاحة" without a company, or the error with a retry
// that discards the cached report. While a write has the report computed
// again, the last one stays on screen.
class ReportsScreen::TabHost : public QStackedWidget {
  public:
    // Builds the three fixed pages in an order the rest of the class relies on: 0 loading, 1
    // error, 2 no data. Index 3 is kept for the report and exists only while one is laid out, so a
    // new fixed page would shift the indexes used in follow(), content(), setPage(), setContent()
    // and dropContent().
    TabHost(const QString& name, const QLocale& locale, QWidget* parent)
        : QStackedWidget(parent), _locale(locale) {
        setObjectName(name);
        auto* loading = new QWidget(this);
        loading->setObjectName(QStringLiteral("reportLoading"));
        auto* column = new QVBoxLayout(loading);
        column->addStretch(1);
        column->addWidget(new BusySpinner(40, QColor(), loading), 0, Qt::AlignHCenter);
        column->addStretch(1);
        addWidget(loading);

        auto* error = new QWidget(this);
        error->setObjectName(QStringLiteral("reportError"));
        auto* errorColumn = new QVBoxLayout(error);
        errorColumn->setContentsMargins(24, 24, 24, 24);
        errorColumn->addStretch(1);
        errorColumn->addWidget(iconLabel(AppIcon::error, 48, errorColor(), error), 0, Qt::AlignHCenter);
        _errorText =
            styledLabel(QString(), TextStyle::bodyLarge, error, QColor(), QStringLiteral("reportErrorText"));
        _errorText->setAlignment(Qt::AlignCenter);
        errorColumn->addWidget(_errorText);
        auto* retry = new QPushButton(AppText::of(locale, QStringLiteral("إعادة المحاولة")), error);
        retry->setObjectName(QStringLiteral("reportRetryButton"));
        retry->setProperty("variant", QStringLiteral("filled"));
        // `_retry` is looked up at the click, not captured, so the button acts on the key followed
        // last and does nothing after stop().
        connect(retry, &QPushButton::clicked, this, [this] {
            if (_retry)
                _retry();
        });
        errorColumn->addWidget(retry, 0, Qt::AlignHCenter);
        errorColumn->addStretch(1);
        addWidget(error);

        QLabel* none =
            styledLabel(AppText::of(locale, QStringLiteral("لا توجد بيانات متاحة")), TextStyle::bodyLarge,
                        this, mutedTextColor(this), QStringLiteral("reportNoData"));
        none->setAlignment(Qt::AlignCenter);
        addWidget(none);
    }

    // Follows `family(key)` and lays its record out with `build`.
    template <class Record, class Key, class Build>
    void follow(ProviderContainer& container, const FutureFamily<std::optional<Record>, Key>& family,
                const Key& key, Build build) {
        // The family's member for this key; listening, reading and retrying all have to use the
        // same one.
        const auto member = family(key);
        // The container is captured by reference and must outlive this host.
        _retry = [&container, member] { container.invalidate(member); };
        // Forgetting the last record forces a new layout even when the same cached record comes
        // back, which is needed when only the currency has changed, since `build` carries it.
        _shown = nullptr;
        // The order of the tests matters. An error wins even if the state also holds a value, and
        // the missing value is ruled out before value() is read. The last test compares addresses,
        // not contents, so a repeated notification with the same record does not rebuild the page.
        const auto show = [this, build](const AsyncValue<std::optional<Record>>& state) {
            if (state.hasError()) {
                _errorText->setText(AppText::of(_locale, QStringLiteral("تعذر تحميل التقرير")) + u'\n' +
                                    friendlyError(state.error()));
                setPage(1);
            } else if (!state.hasValue()) {
                // No value yet, which is different from the next case, where a value has arrived
                // but holds no report.
                setPage(0);
            } else if (!state.value()) {
                setPage(2);
            } else if (state.valueOrNull() != _shown || currentIndex() != 3) {
                // The same record again (a write started its recomputation) keeps its page.
                _shown = state.valueOrNull();
                // The first dereference takes the state's value and the second opens the optional
                // inside it, which the branch before has shown to be filled.
                setContent(build(*state.value()));
            }
        };
        // The subscription brings later changes; the direct call after it shows the state there is
        // now, so a report already cached appears at once and not after a spinner.
        _subscription = container.listen(member, show);
        show(container.read(member));
    }
    // Leaves the current page as it is. A hidden tab keeps its last report, and follow() or wait()
    // replaces it when the tab is opened again.
    void stop() {
        _subscription.close();
        _retry = nullptr;
    }
    // Follows nothing and shows the loading page: what it waits for is not
    // the report's (the company's currency).
    void wait() {
        // The subscription is closed first, so a late report cannot replace the loading page.
        stop();
        _shown = nullptr;
        setPage(0);
    }
    // The report shown, null while none is.
    QWidget* content() const { return currentIndex() == 3 ? currentWidget() : nullptr; }

  private:
    // Switches to a fixed page and then drops the report. The switch comes first so that the
    // widget being removed is no longer the current one, and Qt does not have to pick a successor
    // itself.
    void setPage(int page) {
        setCurrentIndex(page);
        if (page != 3 && count() > 3)
            dropContent();
    }
    // Takes ownership of `content`. The old report must go first: addWidget appends, so the new
    // one would otherwise land at index 4 while index 3 still showed the old one.
    void setContent(QWidget* content) {
        dropContent();
        content->setParent(this);
        addWidget(content);
        setCurrentIndex(3);
    }
    // Does nothing when only the fixed pages are there, so it can be called without a check.
    void dropContent() {
        if (count() <= 3)
            return;
        QWidget* old = widget(3);
        removeWidget(old);
        // removeWidget leaves the host as parent, so the old report is still freed if the host
        // goes first. Deleting later lets a call that began inside the old report return before
        // the widget is destroyed.
        old->deleteLater();
    }

    QLocale _locale;
    // Address of the record laid out last, kept for comparison and never dereferenced, as the
    // record may be gone by then.
    const void* _shown = nullptr;
    QLabel* _errorText = nullptr;
    // Discards the report being followed; empty while nothing is followed.
    std::function<void()> _retry;
    ProviderSubscription _subscription;
};

// The strip above the tabs: what the reports are computed for, and the
// switch between one date and the period.
class ReportsScreen::DateHeader final : public QFrame {
  public:
    // Reads the screen's context and keeps a reference to the screen for the click, so it is
    // created in the screen's constructor body, after `_context` is set.
    DateHeader(ReportsScreen& screen, QWidget* parent) : QFrame(parent), _locale(screen._context.locale) {
        setObjectName(QStringLiteral("reportDateHeader"));
        setAttribute(Qt::WA_StyledBackground);
        const ThemeColors& colors = AppTheme::current().colors;
        setStyleSheet(
            QStringLiteral("#reportDateHeader { background: %1; border-bottom: 1px solid %2; }")
                .arg(cssColor(report_colors::tint(colors.primary, 0.06)), cssColor(colors.divider)));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 8, 12, 8);
        row->setSpacing(8);
        row->addWidget(iconLabel(AppIcon::calendarToday, 20, primaryColor(this), this));
        _text = reportLabel(QString(), 14, QFont::Medium, QColor(), QStringLiteral("reportDateText"), this);
        _text->setWordWrap(true);
        row->addWidget(_text, 1);
        _toggle = new QPushButton(this);
        _toggle->setObjectName(QStringLiteral("rangeModeToggle"));
        _toggle->setProperty("variant", QStringLiteral("text"));
        _toggle->setCursor(Qt::PointingHandCursor);
        connect(_toggle, &QPushButton::clicked, this, [&screen] { screen.toggleRangeMode(); });
        row->addWidget(_toggle);
    }
    // The button names the mode a click leads to, not the one in use: in period mode it offers the
    // single date, otherwise the period.
    void show(const ReportDates& dates) {
        _text->setText(dates.headerText(_locale));
        _toggle->setText(
            AppText::of(_locale, dates.rangeMode ? QStringLiteral("تاريخ واحد") : QStringLiteral("فترة")));
        _toggle->setIcon(AppIcons::icon(dates.rangeMode ? AppIcon::dateRange : AppIcon::calendarToday, 18,
                                        primaryColor(this)));
    }

  private:
    QLocale _locale;
    QLabel* _text = nullptr;
    QPushButton* _toggle = nullptr;
};

ReportsScreen::ReportsScreen(const ScreenContext& context, QWidget* parent)
    : QWidget(parent), _context(context) {
    setObjectName(QStringLiteral("reportsScreen"));
    // Reports open on today's date as the clock provider gives it, so a replaced clock also moves
    // the opening date.
    _dates.selected = context.container.read(clockProvider).now().date();
    const QLocale& locale = context.locale;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar =
        new ReportAppBar(AppText::of(locale, QStringLiteral("التقارير المالية")), &context.router, this);
    QToolButton* calendar =
        bar->addAction(AppIcon::calendarMonth, AppText::of(locale, QStringLiteral("تاريخ التقرير")),
                       QStringLiteral("reportDateButton"));
    connect(calendar, &QToolButton::clicked, this, &ReportsScreen::showDateSheet);
    QToolButton* exporting = bar->addAction(
        AppIcon::fileDownload, AppText::of(locale, QStringLiteral("تصدير")), QStringLiteral("exportButton"));
    auto* menu = new QMenu(exporting);
    menu->setObjectName(QStringLiteral("exportMenu"));
    const std::pair<const char*, QString> items[] = {{"excel", QStringLiteral("تصدير Excel")},
                                                     {"pdf", QStringLiteral("تصدير PDF")},
                                                     {"share", QStringLiteral("مشاركة واتساب")}};
    for (const auto& [value, label] : items) {
        QAction* action = menu->addAction(AppText::of(locale, label));
        action->setObjectName(QStringLiteral("export_") + QString::fromLatin1(value));
        // The handler keeps its own QString, since `value` and the array end with the constructor.
        connect(action, &QAction::triggered, this,
                [this, choice = QString::fromLatin1(value)] { handleExport(choice); });
    }
    exporting->setMenu(menu);
    // The menu opens on the press itself; the button has no action of its own.
    exporting->setPopupMode(QToolButton::InstantPopup);
    exporting->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    column->addWidget(bar);

    _tabs = new QTabBar(this);
    _tabs->setObjectName(QStringLiteral("reportTabs"));
    _tabs->setExpanding(true);
    _tabs->setDrawBase(false);
    _tabs->setUsesScrollButtons(true);
    _tabs->setElideMode(Qt::ElideNone);
    // The order has to match the values of ReportTab and the order of the hosts below, because the
    // tab index is cast to the enum and also picks the host and the page.
    const std::pair<AppIcon, QString> tabs[] = {{AppIcon::balance, QStringLiteral("ميزان المراجعة")},
                                                {AppIcon::trendingUp, QStringLiteral("قائمة الدخل")},
                                                {AppIcon::pieChart, QStringLiteral("الميزانية")}};
    for (const auto& [icon, label] : tabs)
        _tabs->addTab(AppIcons::icon(icon, 20, primaryColor(this)), AppText::of(locale, label));
    column->addWidget(_tabs);

    _header = new DateHeader(*this, this);
    column->addWidget(_header);

    _pages = new QStackedWidget(this);
    const char* names[] = {"trialBalanceTab", "incomeStatementTab", "balanceSheetTab"};
    for (int i = 0; i < 3; ++i) {
        _hosts[size_t(i)] = new TabHost(QString::fromLatin1(names[i]), locale, _pages);
        _pages->addWidget(_hosts[size_t(i)]);
    }
    column->addWidget(_pages, 1);
    // Connected only now because QTabBar already emits currentChanged when its first tab is added,
    // and datesChanged() needs the header, the pages and the hosts, none of which existed then.
    connect(_tabs, &QTabBar::currentChanged, this, [this](int) { datesChanged(); });
    // When the currency becomes known or changes, datesChanged() runs again and takes the open tab
    // from waiting to its report, or lays it out in the new currency.
    _currency = std::make_unique<FollowedCompanyCurrency>(context.container, [this] { datesChanged(); });
    // The first run: fills the header and starts the opening tab, as no signal has done so yet.
    datesChanged();
}

ReportsScreen::~ReportsScreen() = default;

ReportTab ReportsScreen::currentTab() const {
    return ReportTab(_tabs->currentIndex());
}

// Goes through the tab bar, so its signal does the refresh; choosing the tab that is already open
// emits nothing and changes nothing.
void ReportsScreen::setCurrentTab(ReportTab tab) {
    _tabs->setCurrentIndex(int(tab));
}

// The period's two ends are left as they were, so switching back to period mode finds them again.
void ReportsScreen::applyDate(const QDate& day) {
    _dates.selected = day;
    _dates.rangeMode = false;
    datesChanged();
}

// `selected` is kept in the same way, for a later return to the single date.
void ReportsScreen::applyPeriod(const QDate& start, const QDate& end) {
    _dates.rangeStart = start;
    _dates.rangeEnd = end;
    _dates.rangeMode = true;
    datesChanged();
}

void ReportsScreen::toggleRangeMode() {
    _dates.rangeMode = !_dates.rangeMode;
    datesChanged();
}

void ReportsScreen::showDateSheet() {
    // Read at each opening, so a screen left open past midnight offers the new day as today, while
    // the selected date stays where it was.
    const QDate today = _context.container.read(clockProvider).now().date();
    // Turns null when the screen is destroyed, so a choice that arrives afterwards is dropped.
    QPointer<ReportsScreen> self(this);
    auto* sheet =
        new ReportDateSheet(this, _dates, today, _context.container.read(datePickerProvider), _context.locale,
                            {.onDate =
                                 [self](QDate day) {
                                     if (self)
                                         self->applyDate(day);
                                 },
                             .onPeriod =
                                 [self](QDate start, QDate end) {
                                     if (self)
                                         self->applyPeriod(start, end);
                                 }});
    sheet->show();
}

void ReportsScreen::handleExport(const QString& choice) {
    // The tab and the dates are read here and passed by value, so the export works on what was
    // chosen at the click. The returned future is not waited for, and an unknown choice does
    // nothing.
    const ReportTab tab = currentTab();
    if (choice == QLatin1String("excel"))
        exportReportExcel(_context, this, tab, _dates);
    else if (choice == QLatin1String("pdf") || choice == QLatin1String("share"))
        exportReportPdf(_context, this, tab, _dates);
}

// The one place that brings the screen in line with its tab, dates and currency; each change to
// one of them ends here. It updates the header, turns to the open tab's page, stops the other
// hosts, and lets the open one wait or follow its report. Running it again with nothing changed
// only lays the report out anew.
void ReportsScreen::datesChanged() {
    _header->show(_dates);
    const int current = _tabs->currentIndex();
    _pages->setCurrentIndex(current);
    ProviderContainer& container = _context.container;
    // The key is the start of the day, so two calls for the same date ask for the same cached
    // report; a time of day in it would make each call a different key.
    const QDateTime asOf = _dates.asOfDate().startOfDay();
    const IncomePeriod period = _dates.incomePeriod();
    // A period without a start passes nullopt on as an open beginning, and the end is always set.
    const IncomeStatementArgs income{period.from ? std::optional(period.from->startOfDay()) : std::nullopt,
                                     period.to.startOfDay()};
    const QLocale locale = _context.locale;
    // Copied into the build functions below, which run again whenever a new record arrives, long
    // after this call has returned.
    const QString currency = _currency->code();
    // A hidden tab follows nothing, so a write does not rebuild pages that nobody sees.
    for (int i = 0; i < 3; ++i)
        if (i != current)
            _hosts[size_t(i)]->stop();
    TabHost* host = _hosts[size_t(current)];
    // No report before the company's currency is known: its amounts are written in it.
    if (!_currency->isKnown()) {
        // Returning here is enough, because the currency's callback calls this method again.
        host->wait();
        return;
    }
    switch (ReportTab(current)) {
    case ReportTab::trialBalance:
        host->follow(container, trialBalanceReportProvider, asOf,
                     [currency, locale](const TrialBalance& tb) -> QWidget* {
                         return new TrialBalanceContent(tb, currency, locale);
                     });
        break;
    case ReportTab::incomeStatement:
        // Keyed by the period, unlike the other two reports, which are keyed by the single day
        // `asOf`.
        host->follow(container, incomeStatementProvider, income,
                     [currency, locale](const IncomeStatement& s) {
                         return incomeStatementContent(s, currency, locale);
                     });
        break;
    case ReportTab::balanceSheet:
        // Shares `asOf` with the trial balance, so both show the position on the same day, in
        // period mode too.
        host->follow(container, balanceSheetProvider, asOf,
                     [currency, locale](const BalanceSheet& b) { return balanceSheetContent(b, currency, locale); });
        break;
    }
}

} // namespace tamvoria
