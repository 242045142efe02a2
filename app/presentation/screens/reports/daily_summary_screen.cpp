// The screen's frame, its date band and what it follows.
#include "presentation/screens/reports/daily_summary_screen.h"

#include "core/clock.h"
#include "core/localization/app_text.h"
#include "core/platform/date_picker.h"
#include "core/utils/friendly_error.h"
#include "date_format/date_pattern.h"
#include "presentation/screens/reports/daily_summary_content.h"
#include "presentation/screens/reports/daily_summary_export.h"
#include "presentation/screens/reports/report_style.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/common/tappable_frame.h"
#include "providers/platform_providers.h"
#include "providers/providers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamvoria {

namespace {

// Frames one day's summary and keeps it up to date. The arrows and the calendar both go through
// setSelectedDay(), which hands a new valid day to followDay(); that moves the subscription to the
// day's provider and draws its present state. showState() turns each state into one of three
// stacked pages: 0 the spinner, 1 the error, 2 the content. `_data` is emptied by a change of day
// or a failure and filled with each value shown; the export and the sharing read it and do nothing
// while it is empty.
const QDate kFirstPickableDay(2020, 1, 1);

// English goes through QLocale, whose pattern letters differ from those of formatDatePattern():
// "dddd" there is "EEEE" here. 1 January 2020 reads "Wednesday, 1 January 2020" in English.
QString fullDayText(const QDate& day, const QLocale& locale) {
    if (languageCode(locale) == QStringLiteral("en"))
        return QLocale(QLocale::English).toString(day, QStringLiteral("dddd, d MMMM yyyy"));
    return formatDatePattern(day, u"EEEE، d MMMM yyyy");
}

} // namespace

// The band under the title bar: a day forward at its right edge (">"), the
// day in the middle (tapped: the calendar), a day back at its left edge
// ("<"). In Arabic that is its leading edge forward, as the Arabic screen has
// always had it; an English reader takes the left arrow for the earlier day,
// as the calendar beside it shows the days. Steps are calendar days, so a
// change to summer time neither skips a day nor shows one twice.
class DailySummaryScreen::DateSelector final : public QFrame {
  public:
    // Runs inside the screen's constructor, before the pages exist, so it only keeps the reference
    // and leaves the texts empty until show() is called. As a child of the screen it does not
    // outlive the reference.
    DateSelector(DailySummaryScreen& screen, QWidget* parent) : QFrame(parent), _screen(screen) {
        setObjectName(QStringLiteral("dateSelector"));
        setAttribute(Qt::WA_StyledBackground);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(8, 8, 8, 8);
        _next = arrow(AppIcon::chevronRight, QStringLiteral("nextDayButton"));
        _previous = arrow(AppIcon::chevronLeft, QStringLiteral("previousDayButton"));
        // The day is read at the click and not when connecting, so repeated clicks go on from the
        // day shown last. Nothing here stops at the calendar's limits.
        connect(_next, &QToolButton::clicked, this,
                [this] { _screen.setSelectedDay(_screen._day.addDays(1)); });
        connect(_previous, &QToolButton::clicked, this,
                [this] { _screen.setSelectedDay(_screen._day.addDays(-1)); });

        _title = new TappableFrame(this);
        _title->setObjectName(QStringLiteral("dayTitle"));
        _title->setCursor(Qt::PointingHandCursor);
        auto* column = new QVBoxLayout(_title);
        column->setContentsMargins(8, 4, 8, 4);
        column->setSpacing(2);
        _main = reportLabel(QString(), 20, QFont::Bold, QColor(), QStringLiteral("dayTitleText"), _title);
        _main->setAlignment(Qt::AlignCenter);
        _sub = styledLabel(QString(), TextStyle::bodyMedium, _title, mutedTextColor(_title),
                           QStringLiteral("dayTitleDate"));
        _sub->setAlignment(Qt::AlignCenter);
        column->addWidget(_main);
        column->addWidget(_sub);
        _title->passClicksThroughChildren();
        connect(_title, &TappableFrame::tapped, this, [this] { pickDay(); });

        // A row is laid out from its leading edge: the right in Arabic.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // A right-to-left row puts its first widget at the right, so swapping the two keeps ">" at
        // the right edge in both directions.
        row->addWidget(rtl ? _next : _previous);
        row->addWidget(_title, 1);
        row->addWidget(rtl ? _previous : _next);
    }

    // Hides QWidget::show(), so a plain show() on this class does not compile. For today the large
    // line says "اليوم" and the small one gives the date; for other days the large line gives the
    // date and the small one is hidden.
    void show(const QDate& day, const QDate& today) {
        const bool isToday = day == today;
        const QLocale& locale = _screen._context.locale;
        _main->setText(isToday ? AppText::of(locale, QStringLiteral("اليوم")) : fullDayText(day, locale));
        _sub->setText(fullDayText(day, locale));
        _sub->setVisible(isToday);
    }

  private:
    QToolButton* arrow(AppIcon icon, const QString& name) {
        auto* button = new QToolButton(this);
        button->setObjectName(name);
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setIcon(AppIcons::icon(icon, 28, onSurfaceColor(this)));
        button->setIconSize(QSize(28, 28));
        button->setFixedSize(48, 48);
        return button;
    }

    // From 1 January 2020 to tomorrow; a day the arrows took outside that
    // opens the calendar on the nearest day it offers.
    void pickDay() {
        ProviderContainer& container = _screen._context.container;
        // Read at each tap, so a screen left open past midnight offers the new day's tomorrow.
        const QDate today = container.read(clockProvider).now().date();
        // The calendar stays open for as long as the user likes, and the screen may be gone when
        // the answer comes.
        QPointer<DailySummaryScreen> screen(&_screen);
        container.read(datePickerProvider)
            .pickDate({.initial = _screen._day,
                       .first = kFirstPickableDay,
                       .last = today.addDays(1),
                       .title = QString(),
                       .locale = _screen._context.locale,
                       .parent = window()})
            .then(this, [screen](std::optional<QDate> chosen) {
                // No chosen day leaves the selected one as it is; choosing the same day again is
                // ignored by setSelectedDay().
                if (screen && chosen)
                    screen->setSelectedDay(*chosen);
            });
    }

    DailySummaryScreen& _screen;
    QToolButton* _next = nullptr;
    QToolButton* _previous = nullptr;
    TappableFrame* _title = nullptr;
    QLabel* _main = nullptr;
    QLabel* _sub = nullptr;
};

DailySummaryScreen::DailySummaryScreen(const ScreenContext& context, QWidget* parent)
    : QWidget(parent), _context(context), _day(context.container.read(clockProvider).now().date()) {
    setObjectName(QStringLiteral("dailySummaryScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    const QLocale& locale = context.locale;
    auto* bar = new ReportAppBar(AppText::of(locale, QStringLiteral("الكشف اليومي")), &context.router, this);
    QToolButton* shifts =
        bar->addAction(AppIcon::pointOfSale, AppText::of(locale, QStringLiteral("سجل الورديات")),
                       QStringLiteral("shiftsButton"));
    connect(shifts, &QToolButton::clicked, this, [this] { _context.router.push(QStringLiteral("/shifts")); });
    QToolButton* pdf = bar->addAction(AppIcon::pictureAsPdf, AppText::of(locale, QStringLiteral("تصدير PDF")),
                                      QStringLiteral("exportPdfButton"));
    connect(pdf, &QToolButton::clicked, this, &DailySummaryScreen::exportPdf);
    QToolButton* share = bar->addAction(AppIcon::share, AppText::of(locale, QStringLiteral("مشاركة")),
                                        QStringLiteral("shareButton"));
    connect(share, &QToolButton::clicked, this, &DailySummaryScreen::shareSummary);
    column->addWidget(bar);

    // Made before followDay() runs at the end of the constructor, as that writes the day into it.
    _selector = new DateSelector(*this, this);
    column->addWidget(_selector);

    // The order in which the pages are added below gives the indices showState() uses: loading 0,
    // error 1, content 2. A new page belongs at the end, or those numbers must change with it.
    _pages = new QStackedWidget(this);
    auto* loading = new QWidget(_pages);
    loading->setObjectName(QStringLiteral("dailySummaryLoading"));
    auto* loadingColumn = new QVBoxLayout(loading);
    loadingColumn->addStretch(1);
    loadingColumn->addWidget(new BusySpinner(40, QColor(), loading), 0, Qt::AlignHCenter);
    loadingColumn->addStretch(1);
    _pages->addWidget(loading);
    _error = styledLabel(QString(), TextStyle::bodyLarge, _pages, errorColor(),
                         QStringLiteral("dailySummaryError"));
    _error->setAlignment(Qt::AlignCenter);
    // The page is the padded wrapper and not the label itself, so showState() switches by index
    // and only sets the label's text.
    _pages->addWidget(padded(_error, QMargins(24, 24, 24, 24), _pages));
    _scroll = new QScrollArea(_pages);
    _scroll->setObjectName(QStringLiteral("dailySummaryScroll"));
    _scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content follow the width of the view instead of keeping its own size.
    _scroll->setWidgetResizable(true);
    _pages->addWidget(_scroll);
    column->addWidget(_pages, 1);

    // Comes last because it uses the date band, the scroll area and the stacked pages, and may
    // fill the content at once.
    followDay();
}

DailySummaryScreen::~DailySummaryScreen() = default;

void DailySummaryScreen::setSelectedDay(const QDate& day) {
    // An equal day returns early, so the figures on show are not dropped and read again for
    // nothing.
    if (!day.isValid() || day == _day)
        return;
    _day = day;
    followDay();
}

void DailySummaryScreen::followDay() {
    // Today is asked of the clock at each change of day, so the "اليوم" title is right after
    // midnight too.
    _selector->show(_day, _context.container.read(clockProvider).now().date());
    // Emptied before the new day is read: pressing export or share meanwhile does nothing, where
    // it would otherwise send the old day's figures under the new date.
    _data.reset();
    // A new day starts at the top. This has to happen here, because showState() keeps the scroll
    // position it finds.
    _scroll->verticalScrollBar()->setValue(0);
    // The previous day's member goes with its last listener: it is not computed
    // again after later writes.
    _subscription = _context.container.listen(
        dailySummaryProvider(_day), [this](const AsyncValue<DailySummaryData>& s) { showState(s); });
    // Draws the state as it is now, so the page of the previous day does not stay until the next
    // change.
    showState(_context.container.read(dailySummaryProvider(_day)));
}

// The error is tested first, so a state that holds both an error and an earlier value shows the
// error.
void DailySummaryScreen::showState(const AsyncValue<DailySummaryData>& state) {
    if (state.hasError()) {
        // Figures from before the failure can then no longer be exported or shared.
        _data.reset();
        _error->setText(QStringLiteral("خطأ: ") + friendlyError(state.error()));
        _pages->setCurrentIndex(1);
        return;
    }
    // Only a state without any value shows the spinner; one that is loading again but still has
    // its value goes on to the content, so a refresh does not blank the page.
    if (!state.hasValue()) {
        _pages->setCurrentIndex(0);
        return;
    }
    _data = state.value();
    // Read before the swap, because setWidget() deletes the old content and sends the scroll bars
    // back to zero.
    const int scrolled = _scroll->verticalScrollBar()->value();
    _scroll->setWidget(dailySummaryContent(*_data, _context.locale));
    _pages->setCurrentIndex(2);
    // Puts the reader back where they were after a refresh of the same day. The scroll bar limits
    // the value to its range, so shorter content ends at its last line.
    _scroll->verticalScrollBar()->setValue(scrolled);
}

void DailySummaryScreen::exportPdf() {
    if (!_data)
        return;
    // The figures and the day are copied into the export, so changing the day while the document
    // is made does not alter it. The returned future is not kept: the export shows its own result
    // or failure.
    exportDailySummaryPdf(_context, this, *_data, _day);
}

void DailySummaryScreen::shareSummary() {
    if (_data)
        shareDailySummary(*_data, _day);
}

} // namespace tamvoria
