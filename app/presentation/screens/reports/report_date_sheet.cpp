// The two date dialogs of the period fields come from the shared picker, so
// tests answer them; the calendar of a single date is part of the sheet.
#include "presentation/screens/reports/report_date_sheet.h"

#include "core/localization/app_text.h"
#include "date_format/date_pattern.h"
#include "presentation/screens/reports/report_style.h"
#include "presentation/widgets/common/chip_group.h"
#include "presentation/widgets/common/date_picker_dialog.h"
#include "presentation/widgets/common/screen_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamvoria {

namespace {

// Builds the sheet in which a report date or period is chosen, and hands the result to the screen
// through two callbacks. The constructor lays out both panes once; refresh() then shows one of
// them by _periodMode and has to follow every change to the mode, _start or _end, since the
// widgets do not track these fields themselves. A calendar day ends the sheet through applyDate,
// and a quick choice usually ends it too, while the two period fields only fill the working ends
// until the apply button is pressed.
const QDate kReportsFirstDay(2020, 1, 1);

// An end that is not set yet shows as dashes, so its button still has a text.
QString fieldText(const std::optional<QDate>& day) {
    return day ? formatDisplayDate(*day) : QStringLiteral("---");
}

// The key is the enum's number, which the chip handler turns back with toInt(): lastMonth gives
// "2" and the object name "quickDate_2". Reordering QuickDate therefore renames these objects.
QString chipKey(QuickDate chip) {
    return QString::number(int(chip));
}

} // namespace

ReportDateSheet::ReportDateSheet(QWidget* over, const ReportDates& dates, const QDate& today,
                                 DatePicker& picker, const QLocale& locale, Callbacks callbacks)
    : BottomSheet(over), _today(today), _selected(dates.selected), _start(dates.rangeStart),
      _end(dates.rangeEnd), _periodMode(dates.rangeMode), _picker(picker), _locale(locale),
      _callbacks(std::move(callbacks)) {
    setObjectName(QStringLiteral("reportDateSheet"));
    // Holds the caller's locale by reference, so it may only be used while the constructor runs;
    // the slots that run later look texts up with the _locale copy.
    const auto looked = [&locale](const QString& arabic) { return AppText::of(locale, arabic); };

    auto* top = new QHBoxLayout();
    top->addWidget(reportLabel(looked(QStringLiteral("اختر التاريخ")), 18, QFont::Bold, QColor(), {}, this),
                   1);
    _modes = new ChipGroup(ChipGroup::Mode::single, this);
    _modes->setObjectName(QStringLiteral("dateModeSwitch"));
    _modes->setChips({{QStringLiteral("single"), looked(QStringLiteral("تاريخ")), AppIcon::calendarToday},
                      {QStringLiteral("period"), looked(QStringLiteral("فترة")), AppIcon::dateRange}});
    connect(_modes, &ChipGroup::chipActivated, this,
            [this](const QString& key) { setPeriodMode(key == QLatin1String("period")); });
    top->addWidget(_modes);
    body()->addLayout(top);

    auto* quick = new ChipGroup(ChipGroup::Mode::action, this);
    quick->setObjectName(QStringLiteral("quickDates"));
    std::vector<ChipItem> chips;
    for (const auto& [chip, label] : quickDateChips())
        chips.push_back(
            {chipKey(chip), looked(label), std::nullopt, QStringLiteral("quickDate_") + chipKey(chip)});
    quick->setChips(std::move(chips));
    connect(quick, &ChipGroup::chipActivated, this,
            [this](const QString& key) { tapQuickDate(QuickDate(key.toInt())); });
    body()->addWidget(quick);

    _calendar = new DayCalendar(locale, kReportsFirstDay, today, this);
    _calendar->setObjectName(QStringLiteral("reportCalendar"));
    _calendar->setFixedHeight(300);
    // A date after today (the end of this month, say) opens on the last day offered.
    _calendar->setSelectedDate(datePickerStartDay(_selected, kReportsFirstDay, today, today));
    connect(_calendar, &QCalendarWidget::clicked, this, [this](const QDate& day) { applyDate(day); });
    body()->addWidget(_calendar);

    _periodPane = new QWidget(this);
    auto* pane = new QVBoxLayout(_periodPane);
    pane->setContentsMargins(0, 0, 0, 0);
    auto* fields = new QHBoxLayout();
    // Adds one captioned button to the row and returns it for the connections below. Everything is
    // parented to _periodPane, so hiding the pane hides both fields.
    const auto field = [&](const QString& caption, const QString& name) {
        auto* column = new QVBoxLayout();
        column->addWidget(
            reportLabel(caption, 13, QFont::Medium, mutedTextColor(_periodPane), {}, _periodPane));
        auto* button = new QPushButton(_periodPane);
        button->setObjectName(name);
        button->setIcon(AppIcons::icon(AppIcon::calendarToday, 18, mutedTextColor(_periodPane)));
        button->setMinimumHeight(44);
        column->addWidget(button);
        fields->addLayout(column, 1);
        return button;
    };
    _from = field(looked(QStringLiteral("من")), QStringLiteral("periodFromField"));
    _to = field(looked(QStringLiteral("إلى")), QStringLiteral("periodToField"));
    connect(_from, &QPushButton::clicked, this, &ReportDateSheet::pickStart);
    connect(_to, &QPushButton::clicked, this, &ReportDateSheet::pickEnd);
    pane->addLayout(fields);
    _apply = new QPushButton(looked(QStringLiteral("تطبيق")), _periodPane);
    _apply->setObjectName(QStringLiteral("applyPeriodButton"));
    _apply->setProperty("variant", QStringLiteral("filled"));
    _apply->setMinimumHeight(44);
    // Tests both ends again although refresh() disables the button without them, because reading
    // an empty optional is undefined behaviour.
    connect(_apply, &QPushButton::clicked, this, [this] {
        if (_start && _end)
            applyPeriod(*_start, *_end);
    });
    pane->addWidget(_apply);
    body()->addWidget(_periodPane);
    // Brings the freshly built widgets in line with the choice copied from the screen; until here
    // both panes count as visible and the fields have no text.
    refresh();
}

void ReportDateSheet::setPeriodMode(bool period) {
    // Only the mode changes: _start and _end survive a switch to the single date and back.
    _periodMode = period;
    refresh();
}

void ReportDateSheet::tapQuickDate(QuickDate chip) {
    // At most one member of the action is set. A single date or a period is applied and closes the
    // sheet; an action with nothing set is ignored.
    const QuickDateAction action = quickDateAction(chip, _periodMode, _today);
    if (action.single) {
        applyDate(*action.single);
    } else if (action.period) {
        applyPeriod(action.period->start, action.period->end);
    } else if (action.fill) {
        // Filling keeps the sheet open, so either end can still be moved before the period is
        // applied.
        _start = action.fill->start;
        _end = action.fill->end;
        refresh();
    }
}

void ReportDateSheet::pickStart() {
    // The answer arrives later, when the sheet may already be gone; the guarded pointer is then
    // null and the answer is dropped.
    QPointer<ReportDateSheet> self(this);
    _picker
        .pickDate({.initial = _start.value_or(_today),
                   .first = kReportsFirstDay,
                   .last = _today,
                   .title = AppText::of(_locale, QStringLiteral("من")),
                   .locale = _locale,
                   .parent = this})
        .then(this, [self](std::optional<QDate> day) {
            // A picker that returns no day leaves the earlier start in place.
            if (self && day) {
                self->_start = *day;
                self->refresh();
            }
        });
}

void ReportDateSheet::pickEnd() {
    QPointer<ReportDateSheet> self(this);
    // The chosen start is the earliest day offered for the end: with a start of 5 March, the
    // picker is given 5 March to today. Without a start it reaches back to the first report day.
    _picker
        .pickDate({.initial = _end.value_or(_today),
                   .first = _start.value_or(kReportsFirstDay),
                   .last = _today,
                   .title = AppText::of(_locale, QStringLiteral("إلى")),
                   .locale = _locale,
                   .parent = this})
        .then(this, [self](std::optional<QDate> day) {
            if (self && day) {
                self->_end = *day;
                self->refresh();
            }
        });
}

void ReportDateSheet::refresh() {
    _modes->setSelectedKey(_periodMode ? QStringLiteral("period") : QStringLiteral("single"));
    _calendar->setVisible(!_periodMode);
    _periodPane->setVisible(_periodMode);
    _from->setText(fieldText(_start));
    _to->setText(fieldText(_end));
    _apply->setEnabled(_start && _end);
}

// Takes its own copy of the callback before accept(), so the call afterwards needs nothing from
// the sheet. The sheet closes first, and the screen reacts with it already out of the way.
void ReportDateSheet::applyDate(const QDate& day) {
    const auto onDate = _callbacks.onDate;
    accept();
    if (onDate)
        onDate(day);
}

// Same order as applyDate: copy, close, call. The two ends go out as given, without being compared
// or swapped.
void ReportDateSheet::applyPeriod(const QDate& start, const QDate& end) {
    const auto onPeriod = _callbacks.onPeriod;
    accept();
    if (onPeriod)
        onPeriod(start, end);
}

} // namespace tamvoria
