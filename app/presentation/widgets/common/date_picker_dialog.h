// QtDatePicker: the product's date pickers, a calendar card for one day and
// two side by side ("من", "إلى") for a period, laid out right to left in
// Arabic with the month names of the language and Western digits. Each
// dialog is window-modal over the request's parent and answers through a
// future; closing it any other way than its confirm button answers none.
#pragma once

#include "core/platform/date_picker.h"

#include <QCalendarWidget>

namespace tamvoria {

class QtDatePicker final : public DatePicker {
  public:
    QFuture<std::optional<QDate>> pickDate(const DatePickRequest& request) override;
    QFuture<std::optional<DateRange>> pickDateRange(const DateRangePickRequest& request) override;
};

// The month calendar the dialogs show: days between first and last only,
// numbers in Western digits in both languages (the Arabic month names of the
// Gulf locale, which writes its days so).
class DayCalendar final : public QCalendarWidget {
    Q_OBJECT
  public:
    DayCalendar(const QLocale& language, const std::optional<QDate>& first, const std::optional<QDate>& last,
                QWidget* parent = nullptr);
};

// A box to stand over `calendar` holding its day as text, which takes a day
// typed as year, month and day: a day the calendar offers is selected at
// once, Enter on it chooses it (the calendar's activated), and text that
// names no offered day says so under the box. Digits typed while the
// calendar's days have the keys go to the box.
QWidget* typedDayBox(DayCalendar* calendar, const QString& name, const QLocale& locale, QWidget* parent);

} // namespace tamvoria
