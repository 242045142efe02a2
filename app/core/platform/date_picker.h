// The date pickers behind a small interface, so that tests answer them with a
// recording fake; the product uses QtDatePicker (a calendar dialog). Answers
// come as futures: a picker never runs an event loop of its own inside the
// caller. Screens take the picker from datePickerProvider (platform_providers.h),
// which gives the process-wide one unless a container overrides it.
#pragma once

#include <QDate>
#include <QFuture>
#include <QLocale>
#include <QString>

#include <optional>

class QWidget;

namespace tamvoria {

struct DateRange {
    QDate start;
    QDate end;
    bool operator==(const DateRange&) const = default;
};

struct DatePickRequest {
    QDate initial;              // the day the calendar opens on; invalid: today
    std::optional<QDate> first; // earliest day offered
    std::optional<QDate> last;  // latest day offered
    QString title;              // the heading, already in the user's language; empty: a default
    QLocale locale = QLocale();
    QWidget* parent = nullptr; // the window the dialog is modal over
};

struct DateRangePickRequest {
    std::optional<DateRange> initial;
    std::optional<QDate> first;
    std::optional<QDate> last;
    QString title;
    QLocale locale = QLocale();
    QWidget* parent = nullptr;
};

class DatePicker {
  public:
    virtual ~DatePicker() = default;
    // The chosen day, or none when cancelled.
    virtual QFuture<std::optional<QDate>> pickDate(const DatePickRequest& request) = 0;
    // The chosen period (start on or before end), or none when cancelled.
    virtual QFuture<std::optional<DateRange>> pickDateRange(const DateRangePickRequest& request) = 0;
};

// The day a calendar opens on: `initial` (today when invalid) moved into the
// offered days, so a stored date outside them still opens a usable calendar.
// A last day before the first is ignored.
QDate datePickerStartDay(const QDate& initial, const std::optional<QDate>& first,
                         const std::optional<QDate>& last, const QDate& today);

// The process-wide picker (the calendar dialog unless replaced).
DatePicker& appDatePicker();
// Replaces it (null: back to the calendar dialog); returns the previous one.
DatePicker* setAppDatePicker(DatePicker* picker);

} // namespace tamvoria
