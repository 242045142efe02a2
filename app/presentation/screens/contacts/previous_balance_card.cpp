// The previous-balance card.
#include "presentation/screens/contacts/previous_balance_card.h"

#include "core/clock.h"
#include "core/localization/app_text.h"
#include "core/platform/date_picker.h"
#include "core/theme/app_icons.h"
#include "presentation/screens/contacts/contact_visuals.h"
#include "presentation/screens/contacts/form_fields.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/common/tappable_frame.h"
#include "presentation/widgets/common/toggle_switch.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamvoria {


// Lets the user enter an old debt along with a new contact. The state lives in _input: the switch,
// side and date handlers change it and then call refresh(), which redraws the card from it. The
// amount and description are the exception, staying in their fields until input() collects them.
// The constructor ends with refresh() so that the first display already matches the state. The
// picker and the clock are held by reference and must outlive the card.
PreviousBalanceCard::PreviousBalanceCard(DatePicker& picker, const Clock& clock, const QLocale& l, QWidget* parent)
    : QFrame(parent), _picker(picker), _clock(clock), _locale(l) {
    setObjectName(QStringLiteral("previousBalanceCard"));
    _input.openingDate = clock.now();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 12, 16, 12);
    col->setSpacing(8);
    auto* head = new QHBoxLayout();
    auto* texts = new QVBoxLayout();
    auto* title = styledLabel(AppText::of(l, QStringLiteral("لديه رصيد سابق")), TextStyle::titleSmall, this);
    QFont bold = title->font();
    bold.setWeight(QFont::Bold);
    title->setFont(bold);
    texts->addWidget(title);
    texts->addWidget(styledLabel(AppText::of(l, QStringLiteral("استخدمه لإدخال دين قديم عند إنشاء جهة الاتصال")),
                                 TextStyle::bodySmall, this, mutedTextColor(this)));
    head->addLayout(texts, 1);
    _switch = new ToggleSwitch(this);
    _switch->setObjectName(QStringLiteral("previousBalanceSwitch"));
    head->addWidget(_switch, 0, Qt::AlignVCenter);
    col->addLayout(head);
    // toggled fires for a click and for setChecked() alike, so both ways of turning the switch end
    // in setEnabledSwitch().
    connect(_switch, &QAbstractButton::toggled, this, [this](bool on) { setEnabledSwitch(on); });

    _body = new QWidget(this);
    _body->setObjectName(QStringLiteral("previousBalanceBody"));
    auto* body = new QVBoxLayout(_body);
    body->setContentsMargins(0, 4, 0, 0);
    body->setSpacing(10);
    _sideChoice = new QWidget(_body);
    auto* sideCol = new QVBoxLayout(_sideChoice);
    sideCol->setContentsMargins(0, 0, 0, 0);
    sideCol->addWidget(styledLabel(AppText::of(l, QStringLiteral("نوع الرصيد السابق")), TextStyle::labelLarge,
                                   _sideChoice));
    _side = new QComboBox(_sideChoice);
    _side->setObjectName(QStringLiteral("openingSide"));
    // The item data holds the untranslated code stored in debtType, while the label follows the
    // language. The order matters too: refresh() selects receivable as index 0 and payable as
    // index 1.
    _side->addItem(AppText::of(l, QStringLiteral("هو مدين لك")), QStringLiteral("receivable"));
    _side->addItem(AppText::of(l, QStringLiteral("أنت مدين له")), QStringLiteral("payable"));
    // activated fires only on the user's choice. The setCurrentIndex() in refresh() therefore does
    // not come back here and start another refresh.
    connect(_side, &QComboBox::activated, this, [this](int i) {
        _input.debtType = _side->itemData(i).toString();
        refresh();
    });
    sideCol->addWidget(_side);
    body->addWidget(_sideChoice);
    _sideLine = styledLabel(QString(), TextStyle::bodyMedium, _body, QColor(), QStringLiteral("openingSideLine"));
    body->addWidget(_sideLine);
    _amount = new LabelledField(QStringLiteral("openingAmount"), AppText::of(l, QStringLiteral("المبلغ الافتتاحي")),
                                QStringLiteral("0"), 1, _body);
    // The hint only suggests a keyboard to the input method. It rejects nothing, so the field can
    // still hold text that is not a number.
    _amount->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    body->addWidget(_amount);
    _description = new LabelledField(QStringLiteral("openingDescription"),
                                     AppText::of(l, QStringLiteral("بيان الرصيد السابق")),
                                     AppText::of(l, QStringLiteral("مثال: رصيد افتتاحي قبل استخدام النظام")), 2, _body);
    body->addWidget(_description);
    auto* opening = dateRow(AppIcon::calendarToday, AppText::of(l, QStringLiteral("تاريخ الرصيد")),
                            QStringLiteral("openingDateRow"), &_openingText, _body);
    connect(opening, &TappableFrame::tapped, this, [this] { pickOpeningDate(); });
    body->addWidget(opening);
    auto* due = dateRow(AppIcon::event, AppText::of(l, QStringLiteral("تاريخ الاستحقاق")), QStringLiteral("dueDateRow"),
                        &_dueText, _body);
    _dueClear = new QToolButton(due);
    _dueClear->setObjectName(QStringLiteral("dueDateClear"));
    _dueClear->setAutoRaise(true);
    _dueClear->setIcon(AppIcons::icon(AppIcon::close, 18, mutedTextColor(due)));
    connect(_dueClear, &QToolButton::clicked, this, [this] { clearDueDate(); });
    // Added after dateRow() has placed the value label, so the clear button stands last in the
    // row.
    due->layout()->addWidget(_dueClear);
    connect(due, &TappableFrame::tapped, this, [this] { pickDueDate(); });
    body->addWidget(due);
    col->addWidget(_body);
    refresh();
}

// Works in two passes when the switch disagrees with the argument. Calling it with true while the
// switch is off checks the switch and returns; the toggled signal has by then called it again with
// true, and that inner call did the work. A click arrives with the switch already changed and goes
// straight to the second part.
void PreviousBalanceCard::setEnabledSwitch(bool on) {
    if (_switch->isChecked() != on) {
        _switch->setChecked(on); // comes back here through toggled
        return;
    }
    _input.enabled = on;
    // Turning it on takes the type's side, except for "both", which keeps the side chosen.
    if (on && _type != u"both")
        _input.debtType = defaultOpeningDebtType(_type);
    refresh();
}

// The side is updated even while the card is switched off, so it is right when the body appears.
// Changing to "both" keeps the side of the previous type as the starting choice in the drop-down.
void PreviousBalanceCard::setContactType(const QString& type) {
    _type = type;
    if (type != u"both")
        _input.debtType = defaultOpeningDebtType(type);
    refresh();
}

// Copies the two texts at the moment of the call, so call it again after further typing. The
// amount is passed on as typed, without parsing. The reference points at the card's own state: it
// changes with the card and must not be kept beyond its life.
const PreviousBalanceInput& PreviousBalanceCard::input() {
    _input.amount = _amount->text();
    _input.description = _description->text();
    return _input;
}

void PreviousBalanceCard::setAmountError(const std::optional<QString>& error) {
    _amount->setError(error);
}

void PreviousBalanceCard::setCurrencySymbol(const QString& symbol) {
    // The debt is recorded in the company's currency, so its symbol stands here.
    _amount->setSuffix(symbol);
}

// Brings the widgets in line with _input and _type without changing either, so it can be called
// after any change, as often as needed.
void PreviousBalanceCard::refresh() {
    _body->setVisible(_input.enabled);
    const bool both = _type == u"both";
    _sideChoice->setVisible(both);
    _sideLine->setVisible(!both);
    // Set even while the drop-down is hidden, so a change of type to "both" shows the side already
    // in force.
    _side->setCurrentIndex(_input.debtType == u"payable" ? 1 : 0);
    _sideLine->setText(AppText::of(_locale, _input.debtType == u"receivable" ? QStringLiteral("هذا العميل مدين لك")
                                                                             : QStringLiteral("أنت مدين لهذا المورد")));
    _openingText->setText(contactDateText(_input.openingDate));
    _dueText->setText(_input.dueDate ? contactDateText(*_input.dueDate)
                                     : AppText::of(_locale, QStringLiteral("غير محدد")));
    _dueClear->setVisible(_input.dueDate.has_value());
}

void PreviousBalanceCard::pickOpeningDate() {
    // Today is read again for each pick and not taken from when the card was built, so a form left
    // open past midnight offers the new day.
    const QDate today = _clock.now().date();
    // The day arrives later, when the card may already be gone. The guarded pointer turns null in
    // that case, and the continuation checks it before touching any member.
    QPointer<PreviousBalanceCard> self(this);
    _picker
        .pickDate({.initial = _input.openingDate.date(),
                   .first = QDate(2000, 1, 1),
                   .last = today,
                   .title = AppText::of(_locale, QStringLiteral("تاريخ الرصيد")),
                   .locale = _locale,
                   .parent = window()})
        .then(this, [self](std::optional<QDate> day) {
            // No day means nothing was chosen, and the date shown before stays.
            if (!self || !day)
                return;
            // A picked day is stored as local midnight, which replaces the time of day taken from
            // the clock in the constructor.
            self->_input.openingDate = QDateTime(*day, QTime(0, 0));
            self->refresh();
        });
}

// The earliest day offered is the opening date, so a due date picked here does not come before it.
// With an opening date of 5 March and no due date yet, the picker opens on 5 March and offers
// nothing earlier.
void PreviousBalanceCard::pickDueDate() {
    const QDate first = _input.openingDate.date();
    QPointer<PreviousBalanceCard> self(this);
    _picker
        .pickDate({.initial = _input.dueDate ? _input.dueDate->date() : first,
                   .first = first,
                   .last = _clock.now().date().addDays(3650),
                   .title = AppText::of(_locale, QStringLiteral("تاريخ الاستحقاق")),
                   .locale = _locale,
                   .parent = window()})
        .then(this, [self](std::optional<QDate> day) {
            if (!self || !day)
                return;
            self->_input.dueDate = QDateTime(*day, QTime(0, 0));
            self->refresh();
        });
}

void PreviousBalanceCard::clearDueDate() {
    // An empty optional is the "no due date" state: refresh() then writes the "not set" text and
    // hides the clear button.
    _input.dueDate.reset();
    refresh();
}

} // namespace tamvoria
