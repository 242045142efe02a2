// The date sheet of the financial reports: a switch between one date and a
// period, the quick choices, and either a calendar under its typed date box
// (a tapped day, or Enter on a day or on a typed date, is applied at once) or
// the two fields "من" and "إلى" with "تطبيق". The sheet works on its own copy
// of the screen's choice; only the two callbacks reach the screen, and the
// sheet closes after either. Closed any other way, it changes nothing.
#pragma once

#include "presentation/screens/reports/report_dates.h"
#include "presentation/widgets/common/bottom_sheet.h"

#include <functional>

class QPushButton;

namespace tamvoria {

class ChipGroup;
class DatePicker;
class DayCalendar;

class ReportDateSheet final : public BottomSheet {
    Q_OBJECT
  public:
    struct Callbacks {
        std::function<void(QDate)> onDate;
        std::function<void(QDate, QDate)> onPeriod;
    };

    ReportDateSheet(QWidget* over, const ReportDates& dates, const QDate& today, DatePicker& picker,
                    const QLocale& locale, Callbacks callbacks);

    bool periodMode() const { return _periodMode; }
    const std::optional<QDate>& workingStart() const { return _start; }
    const std::optional<QDate>& workingEnd() const { return _end; }
    void setPeriodMode(bool period);
    void tapQuickDate(QuickDate chip);
    void pickStart();
    void pickEnd();

  private:
    void refresh();
    void applyDate(const QDate& day);
    void applyPeriod(const QDate& start, const QDate& end);

    QDate _today;
    QDate _selected;
    std::optional<QDate> _start;
    std::optional<QDate> _end;
    bool _periodMode = false;
    DatePicker& _picker;
    QLocale _locale;
    Callbacks _callbacks;
    ChipGroup* _modes = nullptr;
    DayCalendar* _calendar = nullptr;
    QWidget* _typedDay = nullptr;
    QWidget* _periodPane = nullptr;
    QPushButton* _from = nullptr;
    QPushButton* _to = nullptr;
    QPushButton* _apply = nullptr;
};

} // namespace tamvoria
