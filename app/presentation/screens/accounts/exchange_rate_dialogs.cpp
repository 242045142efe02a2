// The rate dialogs and the history sheet. Rates are written with a point and a
// fixed number of decimals, dates with Western digits in either language.
#include "presentation/screens/accounts/exchange_rate_dialogs.h"
#include "date_format/date_pattern.h"

#include "core/utils/bidi_text.h"

#include "core/platform/date_picker.h"
#include "core/utils/friendly_error.h"
#include "core/widgets/outside_press_dismissal.h"
#include "database/app_database.h"
#include "decimal_utils/decimal_parse.h"
#include "decimal_utils/display_number.h"
#include "presentation/screens/accounts/books_async.h"
#include "presentation/screens/accounts/books_style.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/bottom_sheet.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/dialog_backdrop.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/ledger_providers.h"
#include "providers/platform_providers.h"
#include "providers/providers.h"
#include "repositories/currency_repository.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamvoria {

namespace {

// Builds three views of exchange rates: a modal form that records one, a dialog with the details
// of one, and a sheet with the past rates of a currency pair. The form keeps the chosen pair in
// _from and _to; the pickers are filled from them and change them when the user chooses, and
// saving reads them rather than the pickers. Recording and reading the history both run a
// repository call through the database's run, and whenSettled brings the answer back to the
// widgets. While a save is under way, _saving holds off a second one.
QString dayText(const QDateTime& date) {
    return formatDisplayDate(date.toLocalTime().date());
}

} // namespace

// Built at the first call and kept for the life of the program, so the reference stays valid. Its
// order is the order in which the pickers begin.
const std::vector<FixedCurrency>& fixedCurrencies() {
    static const std::vector<FixedCurrency> list = {
        {"SDG", u"جنيه سوداني"}, {"USD", u"دولار أمريكي"}, {"SAR", u"ريال سعودي"},  {"AED", u"درهم إماراتي"},
        {"EUR", u"يورو"},        {"EGP", u"جنيه مصري"},    {"KWD", u"دينار كويتي"},
    };
    return list;
}

// The fixed codes come first, then the listed ones not yet present. With USD and GBP listed, USD
// keeps its place among the seven fixed codes and GBP follows as the eighth. The check is made
// against the growing list, so a code listed twice is also offered once.
QStringList offeredCurrencyCodes(const std::vector<Currency>& listed) {
    QStringList codes;
    for (const FixedCurrency& c : fixedCurrencies())
        codes << QString::fromLatin1(c.code);
    for (const Currency& c : listed)
        if (!codes.contains(c.code))
            codes << c.code;
    return codes;
}

// ---- recording a rate --------------------------------------------------------

AddRateDialog::AddRateDialog(const ScreenContext& context, const QString& from, const QString& to,
                             QWidget* parent)
    : QDialog(parent), _context(context), _from(from), _to(to),
      _date(context.container.read(clockProvider).now()) {
    setObjectName(QStringLiteral("addRateDialog"));
    setWindowTitle(lookedUp(context.locale, QStringLiteral(u"تسجيل سعر صرف")));
    setModal(true);
    // A press outside closes it, never while the rate is saved.
    dismissOnPressOutside(this, [this] { return _saving; });
    setMinimumWidth(420);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(12);
    column->addWidget(styledLabel(lookedUp(context.locale, QStringLiteral(u"تسجيل سعر صرف")),
                                  TextStyle::titleMedium, this));

    auto* pair = new QHBoxLayout();
    _fromChoice = new QComboBox(this);
    _fromChoice->setObjectName(QStringLiteral("rateFromChoice"));
    _toChoice = new QComboBox(this);
    _toChoice->setObjectName(QStringLiteral("rateToChoice"));
    pair->addWidget(captionedField(QStringLiteral(u"من"), _fromChoice, this), 1);
    // The row runs from right to left in a right-to-left layout, so the arrow is chosen to point
    // from the first picker to the second in either direction. Aligned to the bottom, it stands
    // beside the pickers and not beside their captions.
    pair->addWidget(
        iconLabel(layoutDirection() == Qt::RightToLeft ? AppIcon::arrowBack : AppIcon::arrowForward, 20,
                  mutedTextColor(this), this),
        0, Qt::AlignBottom);
    pair->addWidget(captionedField(QStringLiteral(u"إلى"), _toChoice, this), 1);
    column->addLayout(pair);
    _pickersState =
        styledLabel(QString(), TextStyle::bodySmall, this, QColor(), QStringLiteral("ratePickersState"));
    _pickersState->hide();
    column->addWidget(_pickersState);
    // activated reports a choice made by the user, not a change made in code. With
    // currentIndexChanged, refilling the picker would select the first entry on the way and
    // overwrite a _from of USD with SDG.
    connect(_fromChoice, &QComboBox::activated, this, [this](int i) {
        _from = _fromChoice->itemText(i);
        refreshHint();
    });
    connect(_toChoice, &QComboBox::activated, this, [this](int i) {
        _to = _toChoice->itemText(i);
        refreshHint();
    });

    _rate = new QLineEdit(this);
    _rate->setObjectName(QStringLiteral("rateField"));
    // This hint shapes an on-screen keyboard and checks nothing; the text is parsed when it is
    // saved.
    _rate->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    column->addWidget(captionedField(QStringLiteral(u"السعر *"), _rate, this));
    // Return on the rate records it, as the save button does; a scanner's
    // Enter never gets here (the number fields' guard keeps it).
    connect(_rate, &QLineEdit::returnPressed, this, [this] { save(); });
    _hint =
        styledLabel(QString(), TextStyle::bodySmall, this, mutedTextColor(this), QStringLiteral("rateHint"));
    column->addWidget(_hint);

    _dateButton = new QPushButton(this);
    _dateButton->setObjectName(QStringLiteral("rateDateButton"));
    _dateButton->setProperty("variant", QStringLiteral("outlined"));
    _dateButton->setIcon(AppIcons::icon(AppIcon::calendarToday, 18, primaryColor(this)));
    _dateButton->setText(dayText(_date));
    // Never the dialog's default: Return in a field does not open the calendar.
    _dateButton->setAutoDefault(false);
    // The clock is read again at each press, so the last day on offer is today even when the
    // dialog has stayed open past midnight. Days after today and before 2020 lie outside the range
    // given to the picker.
    connect(_dateButton, &QPushButton::clicked, this, [this] {
        const QDateTime now = _context.container.read(clockProvider).now();
        _context.container.read(datePickerProvider)
            .pickDate({.initial = _date.date(),
                       .first = QDate(2020, 1, 1),
                       .last = now.date(),
                       .title = QStringLiteral(u"تاريخ السعر"),
                       .locale = _context.locale,
                       .parent = this})
            .then(this, [this](std::optional<QDate> day) {
                // No day means that nothing was picked, and the date chosen before stays.
                if (!day)
                    return;
                // A picked day counts from its local midnight, while an untouched date keeps the
                // time at which the dialog was made. Opened at 14:30 and left alone, the rate
                // takes effect at 14:30; after picking the same day it takes effect at 00:00.
                _date = day->startOfDay();
                _dateButton->setText(dayText(_date));
            });
    });
    column->addWidget(captionedField(QStringLiteral(u"تاريخ السعر"), _dateButton, this));

    _notes = new QPlainTextEdit(this);
    _notes->setObjectName(QStringLiteral("rateNotes"));
    // Tab moves on to the buttons instead of writing a tab into the notes.
    _notes->setTabChangesFocus(true);
    _notes->setFixedHeight(60);
    column->addWidget(captionedField(QStringLiteral(u"ملاحظات (اختياري)"), _notes, this));

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral(u"إلغاء"), this);
    cancel->setObjectName(QStringLiteral("rateCancel"));
    cancel->setProperty("variant", QStringLiteral("text"));
    // Buttons in a QDialog are auto-default unless told otherwise, and Return in the rate field
    // also reaches the dialog. It would then press such a button besides saving.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    auto* save = new QPushButton(QStringLiteral(u"حفظ"), this);
    save->setObjectName(QStringLiteral("rateSave"));
    save->setProperty("variant", QStringLiteral("filled"));
    // Return already saves through the rate field's own signal; as an auto-default button this one
    // could start the save a second time.
    save->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, [this] { this->save(); });
    buttons->addWidget(save);
    column->addLayout(buttons);

    // Comes after the widgets are made, because fillPickers uses both pickers and the state text.
    // The subscription stays with the dialog, so currencies that arrive or change while it is open
    // fill the pickers again.
    _subscriptions.push_back(_context.container.listen(
        currenciesProvider, [this](const auto&) { fillPickers(); }, true));
    refreshHint();
}

void AddRateDialog::fillPickers() {
    const auto& currencies = _context.container.read(currenciesProvider);
    // An error counts as not ready even when a value is still held beside it, so the pickers give
    // way to the error text.
    const bool ready = currencies.hasValue() && !currencies.hasError();
    // The pickers alone are hidden; their captions stay, and the state text below the row says why
    // there is nothing to choose.
    _fromChoice->setVisible(ready);
    _toChoice->setVisible(ready);
    _pickersState->setVisible(!ready);
    if (!ready) {
        _pickersState->setText(currencies.hasError() ? QStringLiteral(u"خطأ") : QStringLiteral("..."));
        return;
    }
    const QStringList codes = offeredCurrencyCodes(currencies.value());
    for (QComboBox* choice : {_fromChoice, _toChoice}) {
        // This runs again whenever the currencies change, and without clearing, the codes would be
        // added a second time.
        choice->clear();
        choice->addItems(codes);
    }
    // The selection comes back from _from and _to, which the refill has left alone, so a choice
    // made before the list changed is kept.
    _fromChoice->setCurrentIndex(codes.indexOf(_from));
    _toChoice->setCurrentIndex(codes.indexOf(_to));
}

void AddRateDialog::refreshHint() {
    // For USD and SDG this reads "1 USD = ? SDG". The isolation keeps that order inside a
    // right-to-left interface, where the parts could otherwise change places.
    _hint->setText(ltrIsolated(QStringLiteral("1 ") + _from + QStringLiteral(" = ? ") + _to));
}

void AddRateDialog::message(const QString& text, bool error) {
    // Shown over the parent's window, the message outlasts the dialog, which closes right after a
    // successful save. Without a parent the dialog itself has to carry it.
    QWidget* over = parentWidget() ? parentWidget()->window() : this;
    SnackBar::show(over, {text, error ? MessageTone::error : MessageTone::success, 4000});
}

// Return and the save button both end here. The checks run in order and leave at the first
// failure, with the form as it was; past them the work goes to the database job and one of the two
// handlers below finishes it.
void AddRateDialog::save() {
    if (_saving)
        return;
    // The rate is checked before the two currencies are compared.
    const auto rate = tryParsePlainDecimal(_rate->text());
    // Written as a negated comparison so that a NaN is refused too, together with zero, negative
    // numbers and text that is no number.
    if (!rate || !(*rate > 0)) {
        message(QStringLiteral(u"الرجاء إدخال سعر صحيح"), true);
        return;
    }
    if (_from == _to) {
        message(QStringLiteral(u"لا يمكن تحويل من نفس العملة"), true);
        return;
    }
    const auto tenant = _context.container.read(currentTenantIdProvider);
    // Leaves before _saving is set; set earlier, it would stay on with no job to clear it, and the
    // form could not save again.
    if (!tenant)
        return;
    // Set before the job starts and cleared by both handlers, so a failed save can be tried again.
    _saving = true;
    const QString notes = _notes->toPlainText();
    // Everything the job needs is gathered here, on the UI thread, because the widgets may not be
    // touched from a worker. Empty notes are passed as no notes at all.
    const RecordRateInput input{.effectiveDate = _date,
                                .fromCurrency = _from,
                                .notes = notes.isEmpty() ? std::nullopt : std::optional(notes),
                                .tenantId = *tenant,
                                .toCurrency = _to,
                                .rate = *rate};
    auto repo = holdValue(_context.container, currencyRepositoryProvider);
    auto db = holdValue(_context.container, databaseProvider);
    // The job has its own copies of the repository handle and the input and does not use the
    // dialog. The dialog is the context of the answer, so neither handler runs once it is gone.
    whenSettled(
        this, db->run([repo, input] { return repo->recordRate(input); }),
        [this](const ExchangeRate&) {
            _saving = false;
            message(QStringLiteral(u"تم تسجيل سعر الصرف"), false);
            accept();
        },
        [this](std::exception_ptr error) {
            // The dialog stays open with its entries, ready for another try.
            _saving = false;
            message(QStringLiteral(u"خطأ: ") + friendlyError(error), true);
        });
}

// ---- a rate's details ----------------------------------------------------------

void showRateDetails(const ExchangeRate& rate, QWidget* parent) {
    auto* dialog = new AppDialog(parent, QStringLiteral("rateDetailsDialog"),
                                 rate.fromCurrency + QStringLiteral(" → ") + rate.toCurrency, QString());
    // The fixed caption width lines the values up in one column, and the value takes the rest of
    // the row.
    const auto row = [&](const QString& label, const QString& value, const QString& name) {
        auto* line = new QHBoxLayout();
        QLabel* caption = styledLabel(label, TextStyle::bodyMedium, dialog, mutedTextColor(dialog));
        caption->setFixedWidth(80);
        line->addWidget(caption);
        line->addWidget(styledLabel(value, TextStyle::bodyMedium, dialog, QColor(), name), 1);
        dialog->body()->addLayout(line);
    };
    // Four decimals whatever the size of the rate: 601.5 shows as 601.5000.
    row(QStringLiteral(u"السعر"), formatFixedNumber(rate.rate, 4), QStringLiteral("detailRate"));
    row(QStringLiteral(u"التاريخ"),
        formatDisplayDateTime(rate.effectiveDate.toLocalTime()),
        QStringLiteral("detailDate"));
    // A rate stored without a source is shown as entered by hand.
    row(QStringLiteral(u"المصدر"), rate.source.value_or(QStringLiteral(u"يدوي")),
        QStringLiteral("detailSource"));
    // Missing and empty notes are treated alike: the row is left out.
    if (rate.notes && !rate.notes->isEmpty())
        row(QStringLiteral(u"ملاحظات"), *rate.notes, QStringLiteral("detailNotes"));
    dialog->addButton(QStringLiteral(u"إغلاق"), 0, QStringLiteral("dialogClose"), true);
    attachDialogBackdrop(dialog);
    dialogAnswer(dialog);
}

// ---- a pair's history ------------------------------------------------------------

void showRateHistory(const ScreenContext& context, const QString& from, const QString& to, QWidget* parent) {
    auto* sheet = new BottomSheet(parent, QStringLiteral("rateHistorySheet"),
                                  {.initial = 0.7, .lowest = 0.5, .highest = 0.95});
    sheet->body()->addWidget(styledLabel(QStringLiteral(u"سجل أسعار ") + from + QStringLiteral(" → ") + to,
                                         TextStyle::titleMedium, sheet, QColor(),
                                         QStringLiteral("historyTitle")));
    // Holds whatever the history turns out to be: the spinner, a note or the rows. It is also the
    // context of the query's answer, so an answer that comes after the sheet is gone touches no
    // deleted widget.
    auto* holder = new QWidget(sheet);
    auto* rows = new QVBoxLayout(holder);
    rows->setContentsMargins(0, 8, 0, 8);
    rows->setSpacing(6);
    sheet->body()->addWidget(holder);
    sheet->body()->addStretch(1);
    // Captures its pointers by value because a copy of it goes into the answer's handler, which
    // runs after this function has returned.
    const auto note = [rows, holder](AppIcon icon, const QString& text, const QString& name) {
        rows->addWidget(iconLabel(icon, 48, mutedTextColor(holder), holder), 0, Qt::AlignHCenter);
        QLabel* label = styledLabel(text, TextStyle::bodyLarge, holder, mutedTextColor(holder), name);
        label->setAlignment(Qt::AlignCenter);
        rows->addWidget(label);
    };
    const auto tenant = context.container.read(currentTenantIdProvider);
    // The history is read for one tenant, so without one no query is started and the sheet opens
    // with a note instead.
    if (!tenant) {
        note(AppIcon::person, QStringLiteral(u"لا يوجد مستخدم"), QStringLiteral("historyNoUser"));
    } else {
        auto* spinner = new BusySpinner(28, QColor(), holder);
        rows->addWidget(spinner, 0, Qt::AlignHCenter);
        auto repo = holdValue(context.container, currencyRepositoryProvider);
        auto db = holdValue(context.container, databaseProvider);
        // The pair and the tenant are copied into the job, since the references given to this
        // function may be gone before a worker gets to it.
        whenSettled(
            holder, db->run([repo, from, to, tenantId = *tenant] {
                return repo->getRateHistory(from, to, tenantId);
            }),
            [rows, holder, spinner, note](std::vector<ExchangeRate> history) {
                spinner->deleteLater();
                if (history.empty()) {
                    note(AppIcon::history, QStringLiteral(u"لا يوجد سجل لهذه العملات"),
                         QStringLiteral("historyEmpty"));
                    return;
                }
                for (size_t i = 0; i < history.size(); ++i) {
                    auto* card = booksCard(QStringLiteral("historyRow_%1").arg(i), holder);
                    auto* line = new QHBoxLayout(card);
                    line->setContentsMargins(14, 10, 14, 10);
                    auto* texts = new QVBoxLayout();
                    texts->addWidget(withWeightBold(styledLabel(formatFixedNumber(history[i].rate, 4),
                                                                TextStyle::titleMedium, card, QColor(),
                                                                QStringLiteral("historyRate"))));
                    texts->addWidget(styledLabel(dayText(history[i].effectiveDate), TextStyle::bodySmall,
                                                 card, mutedTextColor(card), QStringLiteral("historyDate")));
                    line->addLayout(texts, 1);
                    // Each rate is compared with the one in the next row, so the list has to run
                    // from newest to oldest for the difference to be a change over time. Rates of
                    // 600, 590.5 and 595 give +9.50 and -4.50, and the last row has no mark,
                    // having nothing to compare with.
                    if (i + 1 < history.size()) {
                        const double change = history[i].rate - history[i + 1].rate;
                        // An unchanged rate counts as up: it gets the green arrow and +0.00.
                        const bool up = change >= 0;
                        const QColor tone = readableColor(up ? books_colors::green : books_colors::red);
                        line->addWidget(
                            iconLabel(up ? AppIcon::arrowUpward : AppIcon::arrowDownward, 18, tone, card));
                        // A fall brings its own minus from the number, so a sign is added to a
                        // rise alone. The isolation keeps the sign in front of the digits in
                        // right-to-left text.
                        line->addWidget(
                            styledLabel(ltrIsolated((up ? QStringLiteral("+") : QString()) + formatFixedNumber(change, 2)),
                                        TextStyle::bodyMedium, card, tone, QStringLiteral("historyChange")));
                    }
                    rows->addWidget(card);
                }
            },
            [rows, holder, spinner](std::exception_ptr error) {
                // The spinner goes on failure as well, and the error takes its place in the sheet.
                spinner->deleteLater();
                rows->addWidget(
                    styledLabel(friendlyError(error), TextStyle::bodyMedium, holder, errorColor()));
            });
    }
    // Opens without waiting for the query. The answer comes later through the event loop, and
    // until then the sheet shows the spinner.
    sheet->open();
}

} // namespace tamvoria
