// The calendar dialogs of QtDatePicker and the process-wide picker.
#include "presentation/widgets/common/date_picker_dialog.h"

#include "core/localization/app_text.h"
#include "date_format/date_pattern.h"
#include "date_format/typed_date.h"
#include "decimal_utils/decimal_parse.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/screen_parts.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPromise>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTextCharFormat>

#include <functional>
#include <memory>

namespace tamvoria {

QDate datePickerStartDay(const QDate& initial, const std::optional<QDate>& first,
                         const std::optional<QDate>& last, const QDate& today) {
    QDate day = initial.isValid() ? initial : today;
    const bool lastUsable = last && last->isValid() && (!first || !first->isValid() || *last >= *first);
    if (lastUsable && day > *last)
        day = *last;
    if (first && first->isValid() && day < *first)
        day = *first;
    return day;
}

namespace date_picker_detail {

DatePicker*& installedPicker() {
    static DatePicker* picker = nullptr;
    return picker;
}

bool isArabic(const QLocale& locale) {
    return languageCode(locale) == QStringLiteral("ar");
}

// Arabic month and day names with Western digits, as the rest of the interface writes dates.
QLocale calendarLocale(const QLocale& language) {
    return isArabic(language) ? QLocale(QLocale::Arabic, QLocale::UnitedArabEmirates)
                              : QLocale(QLocale::English, QLocale::UnitedKingdom);
}

// The card with the request's heading, or the default one in the request's language.
AppDialog* makeDialog(QWidget* parent, const QString& name, const QString& title, const QString& defaultTitle,
                      const QLocale& locale) {
    auto* dialog =
        new AppDialog(parent, name, title.isEmpty() ? AppText::of(locale, defaultTitle) : title, QString());
    dialog->setLayoutDirection(isArabic(locale) ? Qt::RightToLeft : Qt::LeftToRight);
    dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    return dialog;
}

// The dialog's answer: `read()` when it ends with 1, none otherwise, also
// when it is destroyed unanswered.
template <class T> QFuture<std::optional<T>> answerOf(QDialog* dialog, std::function<T()> read) {
    auto promise = std::make_shared<QPromise<std::optional<T>>>();
    promise->start();
    const auto finish = [promise](std::optional<T> value) {
        if (promise->future().isFinished())
            return;
        promise->addResult(std::move(value));
        promise->finish();
    };
    QObject::connect(dialog, &QDialog::finished, dialog, [finish, read = std::move(read)](int answer) {
        finish(answer == 1 ? std::optional<T>(read()) : std::nullopt);
    });
    QObject::connect(dialog, &QObject::destroyed, [finish] { finish(std::nullopt); });
    dialog->open();
    return promise->future();
}

// The keys of a calendar's date box: digits typed while the calendar has the
// keys go to the box, which takes them from there (the calendar's own editor
// would read them into the sections of another date form), and Enter in the
// box is the box's own: it never reaches the dialog's default button.
class TypedDayKeys final : public QObject {
  public:
    TypedDayKeys(QLineEdit* box, std::function<void()> enter, QObject* parent)
        : QObject(parent), _box(box), _enter(std::move(enter)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (watched == _box) {
            if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
                return false;
            _enter();
            return true;
        }
        const QString text = key->text();
        if (text.size() != 1 || !QChar(asciiDigit(text.front().unicode())).isDigit() ||
            (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        _box->setFocus(Qt::OtherFocusReason);
        _box->selectAll();
        _box->insert(text);
        emit _box->textEdited(_box->text());
        return true;
    }

  private:
    QLineEdit* _box;
    std::function<void()> _enter;
};

} // namespace date_picker_detail

QWidget* typedDayBox(DayCalendar* calendar, const QString& name, const QLocale& locale, QWidget* parent) {
    using namespace date_picker_detail;
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* edit = new QLineEdit(box);
    edit->setObjectName(name);
    // A day, not a number: the guard of the number fields leaves it alone.
    edit->setInputMethodHints(Qt::ImhDate);
    // The digits start where the dialog's text starts.
    edit->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter | (isArabic(locale) ? Qt::AlignRight : Qt::AlignLeft));
    edit->setToolTip(AppText::of(locale, QStringLiteral("اكتب التاريخ: سنة/شهر/يوم")));
    edit->setText(formatDisplayDate(calendar->selectedDate()));
    column->addWidget(edit);
    QLabel* error = styledLabel(QString(), TextStyle::bodySmall, box, errorColor(), name + QStringLiteral("Error"));
    error->hide();
    column->addWidget(error);
    const auto offered = [calendar](const std::optional<QDate>& day) {
        return day && *day >= calendar->minimumDate() && *day <= calendar->maximumDate();
    };
    const auto show = [edit, error](const QString& problem) {
        error->setText(problem);
        error->setVisible(!problem.isEmpty());
        edit->setProperty("error", !problem.isEmpty());
        edit->style()->unpolish(edit);
        edit->style()->polish(edit);
    };
    QObject::connect(calendar, &QCalendarWidget::selectionChanged, edit, [edit, calendar, show] {
        if (!edit->hasFocus()) {
            edit->setText(formatDisplayDate(calendar->selectedDate()));
            show(QString());
        }
    });
    QObject::connect(edit, &QLineEdit::textEdited, calendar, [calendar, offered, show](const QString& text) {
        const std::optional<QDate> day = readTypedDate(text);
        if (offered(day)) {
            calendar->setSelectedDate(*day);
            show(QString());
        }
    });
    const auto enter = [edit, calendar, offered, show, locale] {
        const std::optional<QDate> day = readTypedDate(edit->text());
        if (!offered(day)) {
            show(AppText::of(locale, day ? QStringLiteral("التاريخ خارج المدى المسموح")
                                         : QStringLiteral("تاريخ غير صالح")));
            return;
        }
        show(QString());
        calendar->setSelectedDate(*day);
        emit calendar->activated(*day);
    };
    // The calendar's own editor is not offered: digits typed on the days come here.
    calendar->setDateEditEnabled(false);
    auto* keys = new TypedDayKeys(edit, enter, calendar);
    edit->installEventFilter(keys);
    if (auto* days = calendar->findChild<QTableView*>())
        days->installEventFilter(keys);
    return box;
}

DayCalendar::DayCalendar(const QLocale& language, const std::optional<QDate>& first,
                         const std::optional<QDate>& last, QWidget* parent)
    : QCalendarWidget(parent) {
    setLocale(date_picker_detail::calendarLocale(language));
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Arabic day names are whole words even in their short form; the one-letter
    // forms (ح ن ث ر خ ج س) keep seven columns narrow enough for a phone.
    setHorizontalHeaderFormat(date_picker_detail::isArabic(language) ? QCalendarWidget::SingleLetterDayNames
                                                                     : QCalendarWidget::ShortDayNames);
    // No weekend in red: which days are the weekend differs from shop to shop.
    QTextCharFormat plain;
    plain.setForeground(palette().color(QPalette::Text));
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        setWeekdayTextFormat(Qt::DayOfWeek(day), plain);
    setGridVisible(false);
    if (first && first->isValid())
        setMinimumDate(*first);
    if (last && last->isValid() && (!first || !first->isValid() || *last >= *first))
        setMaximumDate(*last);
    // The view's columns may not be narrower than the widest glyph of the font
    // by default, which for the Arabic font makes the month wider than a phone.
    if (auto* days = findChild<QTableView*>())
        days->horizontalHeader()->setMinimumSectionSize(32);
    setMinimumSize(300, 260);
}

QFuture<std::optional<QDate>> QtDatePicker::pickDate(const DatePickRequest& request) {
    using namespace date_picker_detail;
    const QLocale& l = request.locale;
    AppDialog* dialog = makeDialog(request.parent, QStringLiteral("datePickerDialog"), request.title,
                                   QStringLiteral("اختر التاريخ"), l);
    auto* calendar = new DayCalendar(l, request.first, request.last, dialog);
    calendar->setObjectName(QStringLiteral("datePickerCalendar"));
    calendar->setSelectedDate(
        datePickerStartDay(request.initial, request.first, request.last, QDate::currentDate()));
    dialog->body()->addWidget(typedDayBox(calendar, QStringLiteral("datePickerTyped"), l, dialog));
    dialog->body()->addWidget(calendar);
    dialog->addButton(AppText::of(l, QStringLiteral("إلغاء")), 0, QStringLiteral("datePickerCancel"));
    dialog->addButton(AppText::of(l, QStringLiteral("تم")), 1, QStringLiteral("datePickerConfirm"), true);
    // A double click or Enter on a day chooses it.
    QObject::connect(calendar, &QCalendarWidget::activated, dialog, [dialog] { dialog->done(1); });
    calendar->setFocus();
    return answerOf<QDate>(dialog, [calendar] { return calendar->selectedDate(); });
}

QFuture<std::optional<DateRange>> QtDatePicker::pickDateRange(const DateRangePickRequest& request) {
    using namespace date_picker_detail;
    const QLocale& l = request.locale;
    AppDialog* dialog = makeDialog(request.parent, QStringLiteral("dateRangePickerDialog"), request.title,
                                   QStringLiteral("اختر الفترة"), l);
    const QDate today = QDate::currentDate();
    const QDate start = datePickerStartDay(request.initial ? request.initial->start : QDate(), request.first,
                                           request.last, today);
    const QDate end = datePickerStartDay(request.initial ? request.initial->end : QDate(), request.first,
                                         request.last, today);
    // Side by side when the window is wide enough, one over the other on a phone.
    const bool narrow = request.parent && request.parent->window()->width() < 720;
    auto* row = new QBoxLayout(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    row->setSpacing(16);
    DayCalendar* calendars[2] = {};
    const QString names[2] = {QStringLiteral("dateRangeStartCalendar"),
                              QStringLiteral("dateRangeEndCalendar")};
    const QString labels[2] = {QStringLiteral("من"), QStringLiteral("إلى")};
    for (int i = 0; i < 2; ++i) {
        auto* column = new QVBoxLayout();
        auto* label = new QLabel(AppText::of(l, labels[i]), dialog);
        label->setObjectName(names[i] + QStringLiteral("Label"));
        calendars[i] = new DayCalendar(l, request.first, request.last, dialog);
        calendars[i]->setObjectName(names[i]);
        column->addWidget(label);
        column->addWidget(typedDayBox(calendars[i], names[i] + QStringLiteral("Typed"), l, dialog));
        column->addWidget(calendars[i]);
        row->addLayout(column);
    }
    calendars[0]->setSelectedDate(start);
    calendars[1]->setSelectedDate(std::max(start, end));
    // Enter on the first day goes on to the last, Enter on the last chooses the period.
    QObject::connect(calendars[0], &QCalendarWidget::activated, dialog, [to = calendars[1]] { to->setFocus(); });
    QObject::connect(calendars[1], &QCalendarWidget::activated, dialog, [dialog] { dialog->done(1); });
    dialog->body()->addLayout(row);
    dialog->addButton(AppText::of(l, QStringLiteral("إلغاء")), 0, QStringLiteral("datePickerCancel"));
    dialog->addButton(AppText::of(l, QStringLiteral("تطبيق")), 1, QStringLiteral("datePickerConfirm"), true);
    // The period never ends before it starts: the end's first day follows the start.
    DayCalendar* from = calendars[0];
    DayCalendar* to = calendars[1];
    const auto follow = [from, to] { to->setMinimumDate(from->selectedDate()); };
    follow();
    QObject::connect(from, &QCalendarWidget::selectionChanged, dialog, follow);
    from->setFocus();
    return answerOf<DateRange>(dialog, [from, to] {
        return DateRange{from->selectedDate(), to->selectedDate()};
    });
}

DatePicker& appDatePicker() {
    static QtDatePicker calendarDialogs;
    DatePicker* installed = date_picker_detail::installedPicker();
    return installed ? *installed : calendarDialogs;
}

DatePicker* setAppDatePicker(DatePicker* picker) {
    return std::exchange(date_picker_detail::installedPicker(), picker);
}

} // namespace tamvoria
