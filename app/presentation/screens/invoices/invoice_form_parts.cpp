// The card frame, the date rows, the information card, totals and notes.
#include "presentation/screens/invoices/invoice_form_parts.h"
#include "date_format/date_pattern.h"

#include "core/utils/bidi_text.h"

#include "core/config/currencies.h"
#include "core/localization/app_text.h"
#include "core/models/role_permissions.h"
#include "core/platform/date_picker.h"
#include "core/utils/future_coro.h"
#include "presentation/widgets/common/screen_parts.h"
#include "providers/platform_providers.h"
#include "providers/providers.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamvoria {

namespace invoice_form {

// The Arabic text itself is the lookup key. It must be a UTF-8 literal, and changing its wording
// changes the key.
QString formText(const QLocale& locale, const char* arabic) {
    return AppText::of(locale, QString::fromUtf8(arabic));
}

// Qt buttons take a single ampersand as the mark of a shortcut key and hide it. Doubled, it is
// shown: "A & B" becomes "A && B" and reads "A & B" on the button.
QString buttonText(const QString& text) {
    QString escaped = text;
    return escaped.replace(u'&', QStringLiteral("&&"));
}

// Builds the framed card with icon, bold title and divider. The frame is the return value, and
// body hands back its layout, so what the caller adds lands under the divider.
QFrame* card(AppIcon icon, const QString& title, const QString& objectName, QVBoxLayout*& body,
             QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(objectName);
    // A dynamic property rather than a style in code: the look is left to style sheet rules that
    // select on it. The divider below works the same way.
    frame->setProperty("card", true);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(16, 12, 16, 16);
    layout->setSpacing(10);
    auto* head = new QHBoxLayout();
    head->setSpacing(8);
    head->addWidget(iconLabel(icon, 20, primaryColor(frame), frame));
    QLabel* heading =
        styledLabel(title, TextStyle::titleSmall, frame, QColor(), objectName + QStringLiteral("Title"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    heading->setWordWrap(false);
    head->addWidget(heading, 1);
    layout->addLayout(head);
    auto* divider = new QFrame(frame);
    divider->setProperty("divider", true);
    layout->addWidget(divider);
    body = layout;
    return frame;
}

// Formats in the currency the form has at this moment, so shown amounts must be set again after a
// currency change.
QString money(const InvoiceFormController& form, double amount) {
    return moneyOnScreen(form.locale(), form.currency(), amount);
}

// Reads the role once, at the time of the call, and does not follow later changes. The information
// card asks only while it is being built.
bool offersTypeChoice(const InvoiceFormController& form, const ScreenContext& context) {
    return form.isNew() &&
           RolePermissions::canWriteStockAndPayables(context.container.read(activeRoleProvider));
}

// Two checkable buttons that mirror the form: a click goes to the form, and the form's changed
// signal sets the checks. The form is captured by reference and must outlive the buttons.
QWidget* typeSwitch(InvoiceFormController& form, const QString& sales, const QString& purchase,
                    QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("invoiceTypeSwitch"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const auto part = [&](const QString& value, const QString& text, AppIcon icon, const char* name) {
        auto* b = new QPushButton(text, box);
        b->setObjectName(QString::fromLatin1(name));
        b->setProperty("variant", QStringLiteral("chip"));
        b->setCheckable(true);
        b->setIcon(AppIcons::icon(icon, 18, primaryColor(box)));
        QObject::connect(b, &QPushButton::clicked, box, [&form, value] { form.setInvoiceType(value); });
        row->addWidget(b, 1);
        return b;
    };
    QPushButton* s = part(QStringLiteral("sales"), sales, AppIcon::trendingUp, "salesTypeButton");
    QPushButton* p = part(QStringLiteral("purchase"), purchase, AppIcon::trendingDown, "purchaseTypeButton");
    // Both checks are derived from isSales(), so exactly one button is checked after each run,
    // whatever the click itself toggled.
    const auto sync = [&form, s, p] {
        s->setChecked(form.isSales());
        p->setChecked(!form.isSales());
    };
    // box is the connection's context, so the connection ends with the buttons and the lambda
    // never sees deleted ones.
    QObject::connect(&form, &InvoiceFormController::changed, box, sync);
    // The signal has not fired yet, so the first state must be set by hand.
    sync();
    return box;
}

// Setting a text moves the cursor to the end, even if it is the same text. The comparison keeps a
// refresh during typing from disturbing the cursor.
void showText(QLineEdit* field, const QString& text) {
    if (field->text() != text)
        field->setText(text);
}

// Here setPlainText() would also clear the undo history and emit textChanged, so an unchanged text
// must not be set again.
void showText(QPlainTextEdit* field, const QString& text) {
    if (field->toPlainText() != text)
        field->setPlainText(text);
}

// Connects the autocomplete field to the product search. The field handles only numeric keys, and
// title and subtitle are looked up from the key when needed.
AutocompleteField::Source productSource(InvoiceProductSearch& search, const QLocale& locale) {
    const QString code = formText(locale, "الكود");
    const QString barcode = formText(locale, "الباركود");
    // The callbacks may outlive the search object. The guarded pointer then reads as null, and
    // they answer with no suggestions or an empty text.
    QPointer<InvoiceProductSearch> s(&search);
    return {.options = [s](const QString& text) { return s ? s->suggestions(text) : std::vector<qint64>(); },
            .best = [s](const QString& text) { return s ? s->firstSuggestion(text) : std::nullopt; },
            .title =
                [s](qint64 k) {
                    // A key without a product gives an empty title instead of a null access. The
                    // subtitle below does the same.
                    const auto p = s ? s->product(k) : nullptr;
                    return p ? InvoiceProductSearch::titleOf(*p) : QString();
                },
            .subtitle =
                [s, code, barcode](qint64 k) {
                    const auto p = s ? s->product(k) : nullptr;
                    return p ? InvoiceProductSearch::subtitleOf(*p, code, barcode) : QString();
                }};
}

} // namespace invoice_form

using invoice_form::formText;

namespace invoice_form_parts_detail {

QString dayText(const QDate& d) {
    return formatDisplayDate(d);
}

// A row with an icon, a title and the value under it.
QHBoxLayout* iconRow(QFrame* row, QLabel*& icon, QLabel*& title, QLabel*& value) {
    // The three labels go back through the reference parameters, still empty, for the caller to
    // fill. The layout is returned so that a caller can append to the row, as the due date does
    // with its clear button.
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 6, 4, 6);
    layout->setSpacing(12);
    icon = new QLabel(row);
    layout->addWidget(icon);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    title = styledLabel(QString(), TextStyle::bodyMedium, row);
    value = styledLabel(QString(), TextStyle::bodySmall, row, mutedTextColor(row));
    texts->addWidget(title);
    texts->addWidget(value);
    layout->addLayout(texts, 1);
    return layout;
}

// Returns the row so that it can be hidden as a whole, and hands back the amount label, which
// stays empty until the card's refresh().
QWidget* totalRow(const QString& label, QLabel*& amount, const QString& name, QWidget* parent,
                  bool big = false) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel* caption = styledLabel(label, big ? TextStyle::titleMedium : TextStyle::bodyMedium, row);
    caption->setWordWrap(false);
    amount =
        styledLabel(QString(), big ? TextStyle::titleMedium : TextStyle::bodyMedium, row, QColor(), name);
    amount->setWordWrap(false);
    // AlignTrailing follows the layout direction: the right edge in a left-to-right form, the left
    // edge in a right-to-left one.
    amount->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    if (big) {
        // The amount gets the caption's adjusted font, so both have the same weight and the same
        // 18 pixel size.
        QFont f = caption->font();
        f.setBold(true);
        f.setPixelSize(18);
        caption->setFont(f);
        amount->setFont(f);
    }
    layout->addWidget(caption);
    layout->addStretch(1);
    layout->addWidget(amount);
    return row;
}

} // namespace invoice_form_parts_detail

using namespace invoice_form_parts_detail;

// ---- the invoice date row -------------------------------------------------------

InvoiceDateRow::InvoiceDateRow(const ScreenContext& context, InvoiceFormController& form, QWidget* parent)
    : TappableFrame(parent), _context(context), _form(form) {
    setObjectName(QStringLiteral("invoiceDateRow"));
    iconRow(this, _icon, _title, _value);
    _value->setObjectName(QStringLiteral("invoiceDateText"));
    // Comes after iconRow(), when the labels that cover the frame exist. Their clicks have to
    // reach the frame for a tap anywhere on the row to count.
    passClicksThroughChildren();
    // The type is checked at each tap, not once here, because the form can switch between sale and
    // purchase while the row exists. On a sale a tap does nothing.
    connect(this, &TappableFrame::tapped, this, [this] {
        if (!_form.isSales())
            pick();
    });
    refresh();
}

// Switches the row between its two forms. It must run after each change of type or date, since the
// row does not listen to the form itself.
void InvoiceDateRow::refresh() {
    const bool sales = _form.isSales();
    _icon->setPixmap(
        AppIcons::pixmap(sales ? AppIcon::lockClock : AppIcon::calendarToday, 22, mutedTextColor(this)));
    _title->setText(sales ? formText(_context.locale, "تاريخ الإصدار")
                          : formText(_context.locale, "تاريخ فاتورة المورد"));
    // A sale shows the current day with a note that the date is fixed on posting, not the date
    // held by the form. A purchase shows the chosen supplier date.
    _value->setText(sales ? dayText(_form.now().date()) + QStringLiteral(" — ") +
                                formText(_context.locale, "يُثبَّت تلقائياً عند الترحيل")
                          : dayText(_form.invoiceDate().date()));
    // The pointing hand appears only where a tap opens the calendar.
    setCursor(sales ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

// Asks for the supplier's invoice date. The days offered run from 1 January 2020 to today, so a
// future date can't be picked.
QFuture<void> InvoiceDateRow::pick() {
    const QDate today = _form.now().date();
    const QDate chosen = _form.invoiceDate().date();
    DatePicker& picker = _context.container.read(datePickerProvider);
    // A stored date outside the offered days (a draft dated before 2020)
    // still opens the calendar, on the nearest offered day.
    QFuture<std::optional<QDate>> answer =
        picker.pickDate({.initial = datePickerStartDay(chosen, QDate(2020, 1, 1), today, today),
                         .first = QDate(2020, 1, 1),
                         .last = today,
                         .title = formText(_context.locale, "تاريخ فاتورة المورد"),
                         .locale = _context.locale,
                         .parent = window()});
    // The coroutine pauses here without blocking the interface and goes on once the picker has
    // answered.
    const std::optional<QDate> day = co_await answer;
    // No answer leaves the date as it was.
    if (day)
        _form.setInvoiceDate(*day);
}

// ---- the information card -------------------------------------------------------

InvoiceInfoCard::InvoiceInfoCard(const ScreenContext& context, InvoiceFormController& form, QWidget* parent)
    : QFrame(parent), _context(context), _form(form) {
    const QLocale& l = context.locale;
    // Filled by card() below through its reference parameter, so it must not be used before that
    // call.
    QVBoxLayout* body = nullptr;
    QFrame* frame = invoice_form::card(AppIcon::receipt, formText(l, "معلومات الفاتورة"),
                                       QStringLiteral("invoiceInfoCard"), body, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    // Decided once, at construction. If the choice is not offered, _type stays null, which
    // refresh() has to check.
    if (invoice_form::offersTypeChoice(form, context)) {
        auto* caption =
            styledLabel(formText(l, "نوع الفاتورة"), TextStyle::bodySmall, frame, mutedTextColor(frame));
        body->addWidget(caption);
        _type = invoice_form::typeSwitch(form, formText(l, "فاتورة بيع"), formText(l, "فاتورة شراء"), frame);
        body->addWidget(_type);
    }
    _date = new InvoiceDateRow(context, form, frame);
    body->addWidget(_date);

    _dueRow = new TappableFrame(frame);
    _dueRow->setObjectName(QStringLiteral("dueDateRow"));
    _dueRow->setCursor(Qt::PointingHandCursor);
    QLabel* dueIcon = nullptr;
    QLabel* dueTitle = nullptr;
    // Only the value label is kept as a member. Icon and title are set once below and never
    // change.
    QHBoxLayout* dueLayout = iconRow(_dueRow, dueIcon, dueTitle, _dueValue);
    dueIcon->setPixmap(AppIcons::pixmap(AppIcon::calendarToday, 22, mutedTextColor(this)));
    dueTitle->setText(formText(l, "تاريخ الاستحقاق"));
    _dueValue->setObjectName(QStringLiteral("dueDateText"));
    _dueClear = new QToolButton(_dueRow);
    _dueClear->setObjectName(QStringLiteral("dueDateClear"));
    _dueClear->setIcon(AppIcons::icon(AppIcon::close, 18, mutedTextColor(this)));
    dueLayout->addWidget(_dueClear);
    // The clear button is left out of the pass-through. Otherwise pressing it would count as a tap
    // on the row and open the calendar instead of only removing the date.
    _dueRow->passClicksThroughChildren({_dueClear});
    connect(_dueClear, &QToolButton::clicked, this, [this] { _form.setDueDate(std::nullopt); });
    connect(_dueRow, &TappableFrame::tapped, this, [this] { pickDueDate(); });
    body->addWidget(_dueRow);

    body->addWidget(styledLabel(formText(l, "العملة"), TextStyle::bodySmall, frame, mutedTextColor(frame)));
    _currency = new QComboBox(frame);
    _currency->setObjectName(QStringLiteral("currencyCombo"));
    body->addWidget(_currency);
    // activated is emitted for a user's choice and not for changes made in code, so filling the
    // list does not come back here. Choosing the current currency again is ignored.
    connect(_currency, &QComboBox::activated, this, [this](int index) {
        const QString code = _currency->itemData(index).toString();
        if (code != _form.currency())
            _form.onCurrencyChanged(code);
    });

    // Label, field, error and hint share one box, so refresh() can hide them together when the
    // invoice is in the company's currency.
    _rateBox = new QWidget(frame);
    auto* rateLayout = new QVBoxLayout(_rateBox);
    rateLayout->setContentsMargins(0, 0, 0, 0);
    rateLayout->setSpacing(4);
    _rateLabel = styledLabel(QString(), TextStyle::bodySmall, _rateBox, mutedTextColor(frame),
                             QStringLiteral("exchangeRateLabel"));
    rateLayout->addWidget(_rateLabel);
    _rate = new QLineEdit(_rateBox);
    _rate->setObjectName(QStringLiteral("exchangeRateField"));
    // Only a hint to on-screen keyboards. It does not stop other text, so the rate still has to be
    // checked in refresh().
    _rate->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Digits and decimal point keep their order in a right-to-left form too.
    _rate->setLayoutDirection(Qt::LeftToRight);
    rateLayout->addWidget(_rate);
    _rateError = styledLabel(formText(l, "أدخل سعر الصرف"), TextStyle::bodySmall, _rateBox, errorColor(),
                             QStringLiteral("exchangeRateError"));
    rateLayout->addWidget(_rateError);
    rateLayout->addWidget(styledLabel(formText(l, "تُسجَّل القيود بعملة المحل بهذا السعر"), TextStyle::bodySmall,
                                      _rateBox, mutedTextColor(frame)));
    // textEdited reports typing only, not setText(), so showing the form's text in refresh() does
    // not feed it back to the form.
    connect(_rate, &QLineEdit::textEdited, this, [this](const QString& text) { _form.setRateText(text); });
    body->addWidget(_rateBox);
    body->addStretch(1);
    // Date, currencies, rate and visibility are still unset at this point, and this call fills
    // them from the form.
    refresh();
}

// Rebuilds the currency list only when the codes or the selection have changed. It is called at
// each refresh, so the early return is the usual way out.
void InvoiceInfoCard::fillCurrencies() {
    QStringList codes;
    for (const AppCurrency& c : appCurrencies())
        codes << c.code;
    // The form's or the company's currency may be missing from the app's list. With USD and EUR
    // listed, a form in GBP and a company in USD give USD, EUR, GBP.
    for (const QString& extra : {_form.currency(), _form.companyCurrency()})
        if (!codes.contains(extra))
            codes << extra;
    // The current currency is part of the key, so a new selection alone also triggers the rebuild:
    // "USD,EUR|USD" becomes "USD,EUR|EUR".
    const QString identity = codes.join(u',') + u'|' + _form.currency();
    if (identity == _shownCurrencies)
        return;
    _shownCurrencies = identity;
    // Clearing and filling would emit index changes for selections nobody made. The signals come
    // back when the function returns.
    const QSignalBlocker quiet(_currency);
    _currency->clear();
    for (const QString& code : codes) {
        const AppCurrency c = currencyFor(code);
        _currency->addItem(c.label(_context.locale), code);
    }
    // The code is always found, because the form's own currency was added above if it was missing.
    _currency->setCurrentIndex(int(codes.indexOf(_form.currency())));
}

// Brings the whole card in line with the form. It can run at any time and as often as needed,
// since it only reads the form.
void InvoiceInfoCard::refresh() {
    _date->refresh();
    // The switch may exist from a time when the invoice was new. It disappears once the form no
    // longer is.
    if (_type)
        _type->setVisible(_form.isNew());
    _dueValue->setText(_form.dueDate() ? dayText(_form.dueDate()->date())
                                       : formText(_context.locale, "غير محدد"));
    _dueClear->setVisible(_form.dueDate().has_value());
    fillCurrencies();
    _rateBox->setVisible(_form.isForeign());
    // The equation is isolated as left-to-right text. Inside an Arabic label its number, codes and
    // equals sign could otherwise change places.
    _rateLabel->setText(formText(_context.locale, "سعر الصرف") + QStringLiteral(" (") +
                        ltrIsolated(QStringLiteral("1 ") + _form.currency() + QStringLiteral(" = ? ") +
                                    _form.companyCurrency()) +
                        u')');
    invoice_form::showText(_rate, _form.rateText());
    // The error needs three things: it was asked for, the currency is foreign, and the rate is not
    // above zero. Written as a negated comparison, the test also catches a rate that is not a
    // number.
    const bool bad = _rateErrorShown && _form.isForeign() && !(_form.rate() > 0.0);
    _rateError->setVisible(bad);
    _rate->setProperty("error", bad);
    // Qt does not evaluate style sheet rules again when a dynamic property changes. Unpolishing
    // and polishing makes the new "error" value visible.
    _rate->style()->unpolish(_rate);
    _rate->style()->polish(_rate);
}

// Stores the wish rather than the result. While it is on, each refresh checks the rate anew, so
// the error goes away once the rate is positive and returns if it becomes invalid.
void InvoiceInfoCard::showRateError(bool show) {
    _rateErrorShown = show;
    refresh();
}

// Asks for the due date, from the invoice date up to 365 days after today. A due date before the
// invoice date is therefore not offered.
QFuture<void> InvoiceInfoCard::pickDueDate() {
    const QDate first = _form.invoiceDate().date();
    const QDate last = _form.now().date().addDays(365);
    DatePicker& picker = _context.container.read(datePickerProvider);
    // The calendar opens on the due date already set, else 30 days after the invoice date: an
    // invoice of 1 March starts on 31 March. datePickerStartDay() also gets the limits, as the
    // wish may lie outside them.
    QFuture<std::optional<QDate>> answer = picker.pickDate(
        {.initial = datePickerStartDay(_form.dueDate() ? _form.dueDate()->date() : first.addDays(30), first,
                                       last, _form.now().date()),
         .first = first,
         .last = last,
         .title = formText(_context.locale, "تاريخ الاستحقاق"),
         .locale = _context.locale,
         .parent = window()});
    const std::optional<QDate> day = co_await answer;
    // Dismissing the calendar keeps the due date. Removing it is the job of the clear button.
    if (day)
        _form.setDueDate(*day);
}

// ---- totals and notes -----------------------------------------------------------

InvoiceTotalsCard::InvoiceTotalsCard(const QLocale& l, InvoiceFormController& form, bool narrow,
                                     QWidget* parent)
    : QFrame(parent), _form(form) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout* body = nullptr;
    QFrame* frame = nullptr;
    // The narrow form has a plain card without a heading, the wide one the titled card. Both carry
    // the same object name and set body, so the rows below are added the same way.
    if (narrow) {
        frame = new QFrame(this);
        frame->setObjectName(QStringLiteral("invoiceTotalsCard"));
        frame->setProperty("card", true);
        body = new QVBoxLayout(frame);
        body->setContentsMargins(16, 12, 16, 12);
    } else {
        frame = invoice_form::card(AppIcon::calculate, formText(l, "الإجماليات"),
                                   QStringLiteral("invoiceTotalsCard"), body, this);
    }
    outer->addWidget(frame);
    body->addWidget(
        totalRow(formText(l, "المجموع الفرعي"), _subtotal, QStringLiteral("subtotalText"), frame));
    // Kept as a member, unlike the subtotal row, because refresh() hides it when there is no
    // discount. The tax row is kept for the same reason.
    _discountRow = totalRow(formText(l, "الخصم"), _discount, QStringLiteral("discountTotalText"), frame);
    setTextColor(_discount, errorColor());
    body->addWidget(_discountRow);
    _taxRow = totalRow(formText(l, "الضريبة"), _tax, QStringLiteral("taxTotalText"), frame);
    body->addWidget(_taxRow);
    auto* divider = new QFrame(frame);
    divider->setProperty("divider", true);
    body->addWidget(divider);
    body->addWidget(totalRow(formText(l, "الإجمالي"), _total, QStringLiteral("grandTotalText"), frame, true));
    refresh();
}

// Sets the amounts anew from the form, which does the calculation. Texts are also set in hidden
// rows, so a row is correct as soon as it appears.
void InvoiceTotalsCard::refresh() {
    using invoice_form::money;
    _subtotal->setText(money(_form, _form.subtotal()));
    _discountRow->setVisible(_form.totalDiscount() > 0.0);
    // The form gives the discount as a positive number, and the sign is turned only for display:
    // 12.5 shows as minus 12.5.
    _discount->setText(money(_form, -_form.totalDiscount()));
    _taxRow->setVisible(_form.totalTax() > 0.0);
    _tax->setText(money(_form, _form.totalTax()));
    _total->setText(money(_form, _form.total()));
}

InvoiceNotesField::InvoiceNotesField(const QLocale& l, InvoiceFormController& form, bool narrow,
                                     QWidget* parent)
    : QFrame(parent), _form(form) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _notes = new QPlainTextEdit(this);
    _notes->setObjectName(QStringLiteral("notesField"));
    const int lines = narrow ? 3 : 4;
    // The height follows the font, with 24 pixels added. At a line spacing of 18 pixels, three
    // lines give 78 pixels and four give 96.
    _notes->setFixedHeight(_notes->fontMetrics().lineSpacing() * lines + 24);
    if (narrow) {
        outer->addWidget(
            styledLabel(formText(l, "ملاحظات"), TextStyle::bodySmall, this, mutedTextColor(this)));
        outer->addWidget(_notes);
    } else {
        QVBoxLayout* body = nullptr;
        QFrame* frame = invoice_form::card(AppIcon::notes, formText(l, "ملاحظات"),
                                           QStringLiteral("invoiceNotesCard"), body, this);
        _notes->setPlaceholderText(formText(l, "أضف ملاحظات للفاتورة..."));
        // Adding the editor to the card's layout also moves it from this frame to the card as its
        // parent.
        body->addWidget(_notes);
        outer->addWidget(frame);
    }
    // textChanged also fires when refresh() sets the text. The comparison ends that round trip, as
    // the form then already holds the same notes.
    connect(_notes, &QPlainTextEdit::textChanged, this, [this] {
        if (_notes->toPlainText() != _form.notesText())
            _form.setNotesText(_notes->toPlainText());
    });
    refresh();
}

// Goes through showText(), so a refresh caused by the user's own typing leaves cursor and undo
// history alone.
void InvoiceNotesField::refresh() {
    invoice_form::showText(_notes, _form.notesText());
}

} // namespace tamvoria
