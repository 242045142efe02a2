// The counterparty and insurance cards.
#include "presentation/screens/invoices/invoice_party_cards.h"

#include "core/config/currencies.h"
#include "core/utils/bidi_text.h"
#include "core/theme/app_theme.h"

#include "decimal_utils/display_number.h"
#include "presentation/screens/invoices/invoice_form_parts.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/screen_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tamvoria {

using invoice_form::formText;

namespace invoice_party_cards_detail {

// The loading, error and content pages of a card's body.
QStackedWidget* statePages(QWidget* content, const QString& error, bool thinBar, QWidget* parent) {
    // The order of the addWidget calls is a contract with showState: 0 is loading, 1 the error, 2
    // the content.
    auto* pages = new QStackedWidget(parent);
    if (thinBar) {
        // A range of 0 to 0 puts the bar in Qt's busy mode, since the load has no known length.
        auto* bar = new QProgressBar(pages);
        bar->setRange(0, 0);
        bar->setTextVisible(false);
        bar->setMaximumHeight(4);
        pages->addWidget(bar);
    } else {
        pages->addWidget(new BusySpinner(28, QColor(), pages));
    }
    pages->addWidget(styledLabel(error, TextStyle::bodyMedium, pages, errorColor()));
    // Adding the content hands it to the stack, which becomes its parent and deletes it.
    pages->addWidget(content);
    return pages;
}

void showState(QStackedWidget* pages, const AsyncValue<std::vector<Contact>>& contacts) {
    // The error is tested first, so it wins if a value is held as well; with neither, the loading
    // page stays.
    pages->setCurrentIndex(contacts.hasError() ? 1 : contacts.hasValue() ? 2 : 0);
    // A page holds the height of the tallest one: the shown one decides.
    for (int i = 0; i < pages->count(); ++i)
        pages->widget(i)->setSizePolicy(QSizePolicy::Preferred, i == pages->currentIndex()
                                                                    ? QSizePolicy::Preferred
                                                                    : QSizePolicy::Ignored);
    // The card's layout sizes the pages; resizing them by hand would leave
    // them at their hint's width until something else lays the card out.
    pages->updateGeometry();
}

// Keys stand for contacts throughout: the field deals in qint64 keys, and choices.at(k) turns one
// back into a contact. The lambdas hold choices by reference, so it must outlive the field that is
// given this source.
AutocompleteField::Source contactSource(const InvoiceContactChoices& choices, const QLocale& locale) {
    // The captions are looked up once and copied into the subtitle lambda, so they keep the
    // language the source was built with.
    const QString code = formText(locale, "الكود");
    const QString mobile = formText(locale, "الجوال");
    const QString phone = formText(locale, "الهاتف");
    return {.options = [&choices](const QString& text) { return choices.options(text); },
            .best = [&choices](const QString& text) { return choices.best(text); },
            .title = [&choices](qint64 k) { return InvoiceContactChoices::titleOf(choices.at(k)); },
            .subtitle =
                [&choices, code, mobile, phone](qint64 k) {
                    return buildContactSearchSubtitle(InvoiceContactChoices::fieldsOf(choices.at(k)), code,
                                                      mobile, phone);
                }};
}

} // namespace invoice_party_cards_detail

using namespace invoice_party_cards_detail;

// ---- the counterparty card ------------------------------------------------------

QString InvoiceContactCard::pick(const char* sales, const char* purchase) const {
    // The form's type is asked at every call, so a form that changes between sale and purchase
    // gets its new wording at the next refresh().
    return formText(_locale, _form.isSales() ? sales : purchase);
}

// Builds the widgets mostly without text and leaves wording, colours and visibility to refresh().
// The mobile layout makes the badge and the hint, the wide one the status strip, and refresh()
// tests those pointers before using them.
InvoiceContactCard::InvoiceContactCard(const QLocale& locale, InvoiceFormController& form, bool mobile,
                                       QWidget* parent)
    : QFrame(parent), _locale(locale), _form(form), _mobile(mobile) {
    setObjectName(mobile ? QStringLiteral("mobileContactCard") : QStringLiteral("contactCard"));
    setProperty("card", true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 16);
    layout->setSpacing(10);
    auto* head = new QHBoxLayout();
    head->setSpacing(8);
    auto* icon = new QLabel(this);
    // refresh() looks the icon up by this name and uses the result at once, so both strings must
    // change together.
    icon->setObjectName(QStringLiteral("contactCardIcon"));
    head->addWidget(icon);
    _title =
        styledLabel(QString(), TextStyle::titleSmall, this, QColor(), QStringLiteral("contactCardTitle"));
    _title->setWordWrap(false);
    QFont bold = _title->font();
    bold.setBold(true);
    _title->setFont(bold);
    head->addWidget(_title, 1);
    if (mobile) {
        _badge =
            styledLabel(QString(), TextStyle::labelSmall, this, QColor(), QStringLiteral("contactBadge"));
        _badge->setWordWrap(false);
        // No margins here, because the style sheet set in refresh() already gives the badge its
        // padding.
        head->addWidget(padded(_badge, {0, 0, 0, 0}, this));
    }
    layout->addLayout(head);

    auto* content = new QWidget(this);
    auto* body = new QVBoxLayout(content);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(8);
    if (mobile) {
        _hint = styledLabel(QString(), TextStyle::bodySmall, content, mutedTextColor(this),
                            QStringLiteral("contactHint"));
        body->addWidget(_hint);
    } else {
        _status =
            styledLabel(QString(), TextStyle::bodySmall, content, QColor(), QStringLiteral("contactStatus"));
        // The padding belongs to the wrapper, not the label, which is why refresh() colours the
        // label's parent to fill the whole strip.
        body->addWidget(padded(_status, {10, 6, 10, 6}, content));
    }
    _field = new AutocompleteField(locale, content);
    _field->setObjectName(QStringLiteral("contactField"));
    _field->setCompact(mobile);
    // Set once: the source reads the form's list through a reference, and the choicesChanged
    // connection below makes the field ask again when that list changes.
    _field->setSource(contactSource(_form.counterparties(), locale));
    body->addWidget(_field);
    _missing =
        styledLabel(QString(), TextStyle::bodySmall, content, errorColor(), QStringLiteral("contactMissing"));
    body->addWidget(_missing);
    _add = new QPushButton(content);
    _add->setObjectName(QStringLiteral("addContactButton"));
    _add->setProperty("variant", QStringLiteral("outlined"));
    _add->setIcon(AppIcons::icon(AppIcon::personAdd, 18, primaryColor(this)));
    body->addWidget(_add, 0, Qt::AlignLeading);
    _summary = new QFrame(content);
    _summary->setObjectName(QStringLiteral("contactSummary"));
    // The selector names this one frame, so the background and rounded corners do not spread to
    // the labels inside it.
    _summary->setStyleSheet(QStringLiteral("QFrame#contactSummary { background: %1; border-radius: 10px; }")
                                .arg(cssColor(AppTheme::current().colors.primaryContainer)));
    auto* summary = new QVBoxLayout(_summary);
    summary->setContentsMargins(12, 8, 12, 8);
    _summaryName = styledLabel(QString(), TextStyle::bodyMedium, _summary, QColor(),
                               QStringLiteral("contactSummaryName"));
    QFont nameFont = _summaryName->font();
    nameFont.setBold(true);
    _summaryName->setFont(nameFont);
    _summaryLines = styledLabel(QString(), TextStyle::bodySmall, _summary, mutedTextColor(this),
                                QStringLiteral("contactSummaryLines"));
    summary->addWidget(_summaryName);
    summary->addWidget(_summaryLines);
    body->addWidget(_summary);
    // Only the content goes into the pages, so the card's title stays in view while contacts load
    // or after they fail.
    _state = statePages(content, formText(locale, "خطأ في تحميل جهات الاتصال"), false, this);
    layout->addWidget(_state);

    // The signal carries a list key, not a contact id, so it is resolved through the list before
    // the form is told.
    connect(_field, &AutocompleteField::chosen, this,
            [this](qint64 key) { _form.onContactChanged(_form.counterparties().at(key).id); });
    // The form hears of a clearing only when it holds a contact, so emptying an already empty
    // choice causes no change.
    connect(_field, &AutocompleteField::cleared, this, [this] {
        if (_form.contactId())
            _form.onContactChanged(std::nullopt);
    });
    connect(_add, &QPushButton::clicked, this, [this] { _form.addContact(); });
    connect(&_form, &InvoiceFormController::choicesChanged, _field, &AutocompleteField::refreshOptions);
    // Must come last, as it writes to nearly every widget made above.
    refresh();
}

// Redraws the card from the form's present state, and keeps no copy of it. Two separate facts
// steer it: whether an id is set, and whether that id is found in the list of counterparties.
void InvoiceContactCard::refresh() {
    const bool sales = _form.isSales();
    auto* icon = findChild<QLabel*>(QStringLiteral("contactCardIcon"));
    icon->setPixmap(AppIcons::pixmap(sales ? AppIcon::person : AppIcon::shop, 20, primaryColor(this)));
    _title->setText(_mobile ? pick("بيانات العميل", "بيانات المورد") : pick("العميل", "المورد"));
    // True as soon as an id is set, even one the list no longer holds. The badge, status strip and
    // hint follow this, while the field label and summary need the contact itself.
    const bool chosen = _form.contactId().has_value();
    const ThemeColors& c = AppTheme::current().colors;
    if (_badge) {
        _badge->setText(chosen ? formText(_locale, "محدد") : formText(_locale, "مطلوب"));
        _badge->setStyleSheet(
            QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 2px 8px;")
                .arg(cssColor(chosen ? c.primaryContainer : c.error.lighter(185)),
                     cssColor(chosen ? c.onPrimaryContainer : c.errorText)));
    }
    if (_status) {
        _status->setText(
            (chosen ? QStringLiteral("✓ ") : QStringLiteral("⚠ ")) +
            (chosen ? pick("تم اختيار العميل", "تم اختيار المورد")
                    : pick("اختيار العميل مطلوب قبل حفظ الفاتورة", "اختيار المورد مطلوب قبل حفظ الفاتورة")));
        // An alpha of 36 out of 255 is about 14% opacity, so the error colour is only a tint
        // behind the error text.
        _status->parentWidget()->setStyleSheet(
            QStringLiteral("background: %1; border-radius: 8px;")
                .arg(cssColor(chosen ? c.primaryContainer
                                     : QColor(c.error.red(), c.error.green(), c.error.blue(), 36))));
        setTextColor(_status, chosen ? c.onPrimaryContainer : c.errorText);
    }
    if (_hint)
        _hint->setText(chosen ? pick("العميل المختار سيظهر في الفاتورة ويُستخدم في متابعة الرصيد",
                                     "المورد المختار سيظهر في الفاتورة ويُستخدم في متابعة الرصيد")
                              : pick("حدد العميل أولاً حتى تكون الفاتورة واضحة ويمكن متابعة الرصيد",
                                     "حدد المورد أولاً حتى تكون الفاتورة واضحة ويمكن متابعة الرصيد"));
    // Set here rather than in the constructor, because the wording depends on whether the form is
    // a sale or a purchase.
    _field->lineEdit()->setPlaceholderText(
        pick("ابحث باسم العميل أو كوده أو جواله", "ابحث باسم المورد أو كوده أو جواله"));
    _field->setToolTip(pick("اختر العميل", "اختر المورد"));
    // Null both when no id is set and when the id is not in the list; the lines below tell the two
    // apart with chosen.
    const Contact* selected = _form.counterparties().find(_form.contactId());
    // The code in brackets keeps them inside an Arabic name's line.
    _field->setChosenLabel(selected ? isolatedLtrRuns(InvoiceContactChoices::labelOf(*selected)) : QString());
    // Shown only for an id without a contact. In that case the badge still reads as chosen, while
    // the field label is empty and the summary hidden.
    _missing->setVisible(chosen && !selected);
    _missing->setText(_mobile ? pick("العميل المحدد لم يعد متاحاً، اختره من القائمة مرة أخرى",
                                     "المورد المحدد لم يعد متاحاً، اختره من القائمة مرة أخرى")
                              : pick("العميل المحدد لم يعد متاحاً في القائمة، الرجاء اختياره مرة أخرى",
                                     "المورد المحدد لم يعد متاحاً في القائمة، الرجاء اختياره مرة أخرى"));
    _add->setText(invoice_form::buttonText(pick("إضافة عميل جديد", "إضافة مورد جديد")));
    _summary->setVisible(selected != nullptr);
    // With no contact the labels keep their former text, which does no harm to the display since
    // the whole summary frame is hidden.
    if (selected) {
        _summaryName->setText(InvoiceContactChoices::titleOf(*selected));
        QStringList lines;
        // An empty string counts as absent, so no caption or symbol is left standing with nothing
        // after it.
        const auto has = [](const std::optional<QString>& v) { return v && !v->isEmpty(); };
        if (_mobile) {
            if (has(selected->phone))
                lines << formText(_locale, "الهاتف:") + u' ' + *selected->phone;
            if (has(selected->mobile))
                lines << formText(_locale, "الجوال:") + u' ' + *selected->mobile;
            if (has(selected->code))
                lines << formText(_locale, "الكود:") + u' ' + ltrIsolated(*selected->code);
        } else {
            // The wide card shows the email in place of the mobile number and code, and marks its
            // lines with symbols instead of captions.
            if (has(selected->phone))
                lines << QStringLiteral("📞 ") + *selected->phone;
            if (has(selected->email))
                lines << QStringLiteral("✉️ ") + *selected->email;
        }
        _summaryLines->setText(lines.join(u'\n'));
        // Hidden when there is nothing to list, so that an empty label takes no room under the
        // name.
        _summaryLines->setVisible(!lines.isEmpty());
    }
    // The state of the whole contacts load decides the page, not that of the counterparties alone;
    // the insurance card passes the same value.
    showState(_state, _form.contacts());
}

// ---- the insurance card ---------------------------------------------------------

InvoiceInsuranceCard::InvoiceInsuranceCard(const QLocale& locale, InvoiceFormController& form,
                                           QWidget* parent)
    : QFrame(parent), _locale(locale), _form(form) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Filled in by invoice_form::card through its reference parameter, so it can be used only
    // after that call.
    QVBoxLayout* body = nullptr;
    QFrame* frame = invoice_form::card(AppIcon::healthAndSafety, formText(locale, "التأمين"),
                                       QStringLiteral("insuranceCard"), body, this);
    outer->addWidget(frame);

    // Only the insurer search depends on the contacts load. The add button, coverage, claim
    // reference and amounts go straight into the card and stay in view during loading or an error.
    auto* content = new QWidget(frame);
    auto* pick = new QVBoxLayout(content);
    pick->setContentsMargins(0, 0, 0, 0);
    pick->addWidget(
        styledLabel(formText(locale, "شركة التأمين"), TextStyle::bodySmall, content, mutedTextColor(frame)));
    _field = new AutocompleteField(locale, content);
    _field->setObjectName(QStringLiteral("insurerField"));
    _field->setPlaceholder(formText(locale, "ابحث باسم شركة التأمين أو كودها أو رقمها"));
    _field->setClearButton(formText(locale, "بدون تأمين"));
    _field->setSource(contactSource(_form.insurers(), locale));
    pick->addWidget(_field);
    _state = statePages(content, formText(locale, "خطأ في تحميل شركات التأمين"), true, frame);
    body->addWidget(_state);

    auto* add = new QPushButton(AppIcons::icon(AppIcon::addBusiness, 18, primaryColor(frame)),
                                invoice_form::buttonText(formText(locale, "إضافة شركة تأمين")), frame);
    add->setObjectName(QStringLiteral("addInsurerButton"));
    add->setProperty("variant", QStringLiteral("text"));
    body->addWidget(add, 0, Qt::AlignLeading);

    body->addWidget(
        styledLabel(formText(locale, "نسبة التغطية %"), TextStyle::bodySmall, frame, mutedTextColor(frame)));
    _coverage = new QLineEdit(frame);
    _coverage->setObjectName(QStringLiteral("coverageField"));
    _coverage->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    body->addWidget(_coverage);
    body->addWidget(styledLabel(formText(locale, "مرجع المطالبة / الموافقة"), TextStyle::bodySmall, frame,
                                mutedTextColor(frame)));
    _claim = new QLineEdit(frame);
    _claim->setObjectName(QStringLiteral("claimReferenceField"));
    body->addWidget(_claim);

    auto* split = new QFrame(frame);
    split->setObjectName(QStringLiteral("insuranceSplit"));
    split->setStyleSheet(QStringLiteral("QFrame#insuranceSplit { background: %1; border-radius: 10px; }")
                             .arg(cssColor(AppTheme::current().colors.fieldFill)));
    auto* rows = new QVBoxLayout(split);
    rows->setContentsMargins(12, 8, 12, 8);
    // The label is taken as a reference to a pointer, so each call also sets the member that
    // refresh() later writes the amount to.
    const auto row = [&](const char* caption, QLabel*& amount, const char* name) {
        auto* line = new QHBoxLayout();
        QLabel* label = styledLabel(formText(locale, caption), TextStyle::bodyMedium, split);
        label->setWordWrap(false);
        line->addWidget(label);
        line->addStretch(1);
        amount = styledLabel(QString(), TextStyle::bodyMedium, split, QColor(), QString::fromLatin1(name));
        amount->setWordWrap(false);
        line->addWidget(amount);
        rows->addLayout(line);
    };
    row("تغطية التأمين", _coverageAmount, "coverageAmountText");
    row("مساهمة المريض", _patientAmount, "patientShareText");
    body->addWidget(split);

    // The form gets the whole contact here, not just its id as in the counterparty card.
    connect(_field, &AutocompleteField::chosen, this,
            [this](qint64 key) { _form.applyInsurerSelection(_form.insurers().at(key)); });
    // As in the counterparty card, a clearing is passed on only if an insurer is set; the explicit
    // button below passes it on without that test.
    connect(_field, &AutocompleteField::cleared, this, [this] {
        if (_form.insurerContactId())
            _form.clearInsurer();
    });
    connect(_field, &AutocompleteField::clearPressed, this, [this] { _form.clearInsurer(); });
    connect(add, &QPushButton::clicked, this, [this] { _form.addInsurerQuickly(); });
    connect(&_form, &InvoiceFormController::choicesChanged, _field, &AutocompleteField::refreshOptions);
    // textEdited fires for the user's typing and not for setText, so text put in by the program is
    // not sent back to the form as an edit.
    connect(_coverage, &QLineEdit::textEdited, this, [this](const QString& t) { _form.setCoverageText(t); });
    connect(_claim, &QLineEdit::textEdited, this,
            [this](const QString& t) { _form.setClaimReferenceText(t); });
    // Must follow the row calls and the fields, since it writes to all of them.
    refresh();
}

// Shows what the form holds. Both amounts are worked out by the form, and this card does no
// arithmetic of its own.
void InvoiceInsuranceCard::refresh() {
    const Contact* insurer = _form.insurers().find(_form.insurerContactId());
    // An insurer id that is not in the list gives an empty label, just as no insurer does; this
    // card has no line that tells them apart.
    _field->setChosenLabel(insurer ? isolatedLtrRuns(InvoiceContactChoices::labelOf(*insurer)) : QString());
    invoice_form::showText(_coverage, _form.coverageText());
    invoice_form::showText(_claim, _form.claimReferenceText());
    // Both amounts are formatted in the form's currency at the time of the call, so a change of
    // currency shows only after another refresh().
    _coverageAmount->setText(moneyOnScreen(_locale, _form.currency(), _form.coverageAmount()));
    _patientAmount->setText(moneyOnScreen(_locale, _form.currency(), _form.patientShare()));
    showState(_state, _form.contacts());
}

} // namespace tamvoria
