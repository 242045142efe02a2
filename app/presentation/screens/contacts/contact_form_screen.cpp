// The contact form: fields, layouts, load and save.
#include "presentation/screens/contacts/contact_form_screen.h"
#include "core/widgets/key_hint.h"
#include "presentation/widgets/common/screen_layouts.h"

#include "core/business/business_profile.h"
#include "core/config/currencies.h"
#include "core/localization/app_message.h"
#include "core/localization/app_text.h"
#include "core/localization/stored_texts.h"
#include "core/models/role_permissions.h"
#include "core/platform/date_picker.h"
#include "core/theme/app_theme.h"
#include "core/utils/friendly_error.h"
#include "core/utils/future_coro.h"
#include "core/widgets/adaptive_layout.h"
#include "core/widgets/desktop_widgets.h"
#include "decimal_utils/decimal_parse.h"
#include "presentation/screens/contacts/contact_type_selector.h"
#include "presentation/screens/contacts/contacts_chrome.h"
#include "presentation/screens/contacts/form_fields.h"
#include "presentation/screens/contacts/previous_balance_card.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/common/toggle_switch.h"
#include "presentation/widgets/common/typed_record_watch.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/business_profile_provider.h"
#include "providers/contacts/contact_refresh.h"
#include "providers/party_providers.h"
#include "providers/platform_providers.h"
#include "providers/providers.h"
#include "providers/startup_providers.h"
#include "services/debt_service.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamvoria {

namespace {

// Caps the column in the desktop layout only; the narrow layout wraps the form in 12 pixel margins
// and uses the width it gets.
constexpr int kFormMaxWidth = 900;

// The style rule selects by object name, so the border and background reach this frame and not the
// labels and inputs inside it. Two cards on one form therefore need different names, and a name
// has to be usable in a style sheet selector.
QFrame* formCard(const QString& name, QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(name);
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
                            .arg(name, cssColor(AppTheme::current().colors.card),
                                 cssColor(AppTheme::current().colors.divider)));
    return card;
}

} // namespace

// Builds the form in dependent steps: the parking widget first, since buildFields parents
// everything to it, then the currency and the fields, since refreshForType reads both, and the
// layout after that. The watch comes last, when the starting values are in place. A form with a
// contact id then loads its record; one without takes what it holds now as its baseline.
ContactFormScreen::ContactFormScreen(const ScreenContext& context, std::optional<QString> contactId,
                                     std::optional<QString> type, QWidget* parent)
    : QWidget(parent), _context(context), _contactId(std::move(contactId)) {
    setObjectName(QStringLiteral("contactFormScreen"));
    setAttribute(Qt::WA_StyledBackground);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("contactFormScroll"));
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    root->addWidget(_scroll, 1);
    // Hidden home of the widgets that outlive a layout: fields, type selector, price level,
    // balance card and active row. They sit here whenever no card holds them, so typed text
    // survives a switch of layout or type.
    _parking = new QWidget(this);
    _parking->hide();
    _currency = std::make_unique<FollowedCompanyCurrency>(_context.container, [this] { refreshForType(); });
    buildFields();
    // A type handed in counts only for a new contact and only when not empty. An existing contact
    // gets its type from the stored record in load.
    if (isNew() && type && !type->isEmpty())
        _type = *type;
    _types->setSelected(_type);
    if (_balance)
        _balance->setContactType(_type);

    ProviderContainer& c = _context.container;
    // The business profile decides whether the insurer type is offered, so a change of profile
    // while the form is open has to run refreshForType again.
    _subscriptions.push_back(c.listen(businessProfileProvider, [this](const auto&) { refreshForType(); }));
    refreshForType();
    followLayout();
    tabInLayoutOrder(this);
    // The watched record is the whole input plus the previous balance. A form without the balance
    // card contributes a default PreviousBalanceInput, so the list has two entries in either case.
    _watch = new TypedRecordWatch(this, _context.locale, [this] {
        return QVariant(QVariantList{QVariant::fromValue(input()),
                                     QVariant::fromValue(_balance ? _balance->input() : PreviousBalanceInput{})});
    });
    if (isNew())
        _watch->takeAsStored();
    else
        load();
}

ContactFormScreen::~ContactFormScreen() = default;

// Creates each lasting widget once, under the parking widget; rebuildBody later moves them into
// cards. The keys given here are the ones that input, load, showErrors and rebuildBody look up, so
// renaming one means changing it in those places too.
void ContactFormScreen::buildFields() {
    const QLocale& l = _context.locale;
    const auto add = [&](const char* key, const char16_t* label, const QString& hint, int lines = 1) {
        auto* f = new LabelledField(QStringLiteral("field_") + QString::fromLatin1(key),
                                    AppText::of(l, QString::fromUtf16(label)), hint, lines, _parking);
        _fields[QString::fromLatin1(key)] = f;
        return f;
    };
    const auto hint = [&](const char16_t* text) { return AppText::of(l, QString::fromUtf16(text)); };
    add("name", u"الاسم", hint(u"الاسم العام أو الإنجليزي"));
    add("nameAr", u"الاسم بالعربية", hint(u"اختياري إذا تم إدخال الاسم أعلاه"));
    add("code", u"الكود", hint(u"يُنشأ تلقائياً"));
    add("phone", u"الهاتف", QStringLiteral("0123456789"))->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    add("mobile", u"الجوال", QStringLiteral("0912345678"))->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    add("email", u"البريد الإلكتروني", QStringLiteral("name@example.com"))->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    add("address", u"العنوان", hint(u"العنوان التفصيلي"), 2);
    add("city", u"المدينة", hint(u"الخرطوم"));
    add("country", u"الدولة", hint(u"السودان"));
    add("taxNumber", u"الرقم الضريبي", hint(u"رقم التسجيل الضريبي"));
    add("creditLimit", u"حد الائتمان", QStringLiteral("0.00"))->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    LabelledField* terms = add("paymentTerms", u"مدة السداد", QStringLiteral("30"));
    terms->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // The noun follows the number typed before it; an empty field stands for its hint's 30.
    const auto termsNoun = [terms, l](const QString& typed) {
        // A fraction is cut off, so 12.7 counts as 12 days, and text that does not parse counts as
        // 0. Only the noun depends on this number; input hands on the text as typed.
        const qint64 days = typed.trimmed().isEmpty() ? 30 : qint64(tryParseDecimal(typed).value_or(0.0));
        terms->setSuffix(countNoun(l, QStringLiteral("%1 يوم"), days));
    };
    // textChanged has not fired for a field nobody has touched, so the first suffix is set by
    // hand.
    termsNoun(QString());
    // The field is the context object, so the connection ends with it. The lambda holds its own
    // copy of the locale because it runs long after this method has returned.
    connect(terms->lineEdit(), &QLineEdit::textChanged, terms, termsNoun);
    add("coverage", u"نسبة التغطية الافتراضية %", QStringLiteral("80"))->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    add("notes", u"ملاحظات", hint(u"ملاحظات إضافية..."), 3);

    _types = new ContactTypeSelector(l, _parking);
    connect(_types, &ContactTypeSelector::typeChosen, this, [this](const QString& t) { chooseType(t); });

    _priceLevelHolder = new QWidget(_parking);
    _priceLevelHolder->setObjectName(QStringLiteral("priceLevelField"));
    auto* priceCol = new QVBoxLayout(_priceLevelHolder);
    priceCol->setContentsMargins(0, 0, 0, 0);
    priceCol->setSpacing(4);
    priceCol->addWidget(styledLabel(AppText::of(l, QStringLiteral("مستوى السعر")), TextStyle::labelLarge,
                                    _priceLevelHolder));
    _priceLevel = new QComboBox(_priceLevelHolder);
    _priceLevel->setObjectName(QStringLiteral("priceLevel"));
    // The label is translated, while the item data is the stored value that input reads. The order
    // matters as well: load selects index 1 for wholesale and index 0 for anything else.
    _priceLevel->addItem(AppText::of(l, QStringLiteral("تجزئة")), QStringLiteral("retail"));
    _priceLevel->addItem(AppText::of(l, QStringLiteral("جملة")), QStringLiteral("wholesale"));
    priceCol->addWidget(_priceLevel);
    priceCol->addStretch(1);

    if (isNew()) {
        // An old balance is a debt booked by hand, owed to a supplier as often
        // as by a customer: not the counter's to write, so not offered to it.
        if (RolePermissions::canWriteStockAndPayables(_context.container.read(activeRoleProvider)))
            _balance = new PreviousBalanceCard(_context.container.read(datePickerProvider),
                                               _context.container.read(clockProvider), l, _parking);
    } else {
        // Only an existing contact gets this row. For a new one _activeRow, _active and
        // _activeLine stay unset, which is why the other methods test them before use.
        _activeRow = new QWidget(_parking);
        _activeRow->setObjectName(QStringLiteral("activeRow"));
        auto* row = new QHBoxLayout(_activeRow);
        row->setContentsMargins(16, 8, 16, 8);
        auto* texts = new QVBoxLayout();
        texts->addWidget(styledLabel(AppText::of(l, QStringLiteral("نشط")), TextStyle::titleSmall, _activeRow));
        _activeLine = styledLabel(AppText::of(l, QStringLiteral("تعطيل جهة الاتصال يخفيها من القوائم")),
                                  TextStyle::bodySmall, _activeRow, mutedTextColor(_activeRow));
        texts->addWidget(_activeLine);
        row->addLayout(texts, 1);
        _active = new ToggleSwitch(_activeRow);
        _active->setObjectName(QStringLiteral("activeSwitch"));
        // Holds until load puts the stored state in its place.
        _active->setChecked(true);
        row->addWidget(_active, 0, Qt::AlignVCenter);
    }
}

// Gives null for an unknown key. The callers in this class use the result straight away, so they
// may pass only keys that buildFields has added.
LabelledField* ContactFormScreen::field(const QString& key) const {
    const auto it = _fields.find(key);
    return it == _fields.end() ? nullptr : it->second;
}

// Collects the form as typed, with no parsing or checking; checkContactForm judges it when saving.
// The watch calls this too, so a field left out here would also go unnoticed as a change. Fields
// that the present layout hides are read like the others.
ContactFormInput ContactFormScreen::input() const {
    ContactFormInput in;
    const auto text = [&](const char* key) { return field(QString::fromLatin1(key))->text(); };
    in.name = text("name");
    in.nameAr = text("nameAr");
    in.code = text("code");
    in.phone = text("phone");
    in.mobile = text("mobile");
    in.email = text("email");
    in.address = text("address");
    in.city = text("city");
    in.country = text("country");
    in.taxNumber = text("taxNumber");
    in.notes = text("notes");
    in.creditLimit = text("creditLimit");
    in.paymentTerms = text("paymentTerms");
    in.coverage = text("coverage");
    in.contactType = _type;
    in.priceLevel = _priceLevel->currentData().toString();
    // A form without the switch is for a new contact, which starts active.
    in.active = _active ? _active->isChecked() : true;
    return in;
}

// Used both for a click on the selector and for the type that load finds. The body has to be
// rebuilt because the type decides which finance fields appear. Before the first layout is known
// rebuildBody does nothing, and followLayout builds the body with the type set here.
void ContactFormScreen::chooseType(const QString& type) {
    _type = type;
    _types->setSelected(type);
    if (_balance)
        _balance->setContactType(type);
    refreshForType();
    rebuildBody();
}

// Brings hints, labels, suffixes and the insurer choice in line with the type, layout, business
// profile and company currency. It touches only lasting widgets and rebuilds nothing, so it can
// run at any time once the fields and _currency exist.
void ContactFormScreen::refreshForType() {
    const bool profileOffers =
        _context.container.read(businessProfileProvider).hasScreen(ExtraScreen::insuranceClaimsReport);
    // A contact that is already an insurer keeps that choice even when the profile does not offer
    // it. With such a profile the choice is withdrawn as soon as another type is picked, because
    // chooseType sets _type before coming here.
    _types->setInsurerOffered(profileOffers || _type == u"insurer");
    // The constructor calls this before any layout has been chosen; the desktop texts stand in
    // until followLayout calls again.
    const bool desktop = _desktop.value_or(true);
    const QLocale& l = _context.locale;
    field(QStringLiteral("code"))
        ->setHint(AppText::of(l, desktop ? QStringLiteral("يُنشأ تلقائياً") : QStringLiteral("يُنشأ تلقائياً إذا تُرك فارغاً")));
    field(QStringLiteral("city"))->setHint(desktop ? AppText::of(l, QStringLiteral("الخرطوم")) : QString());
    field(QStringLiteral("taxNumber"))->setHint(desktop ? AppText::of(l, QStringLiteral("رقم التسجيل الضريبي")) : QString());
    field(QStringLiteral("notes"))->setHint(desktop ? AppText::of(l, QStringLiteral("ملاحظات إضافية...")) : QString());
    const QString symbol = currencySymbolIn(l, _currency->code());
    LabelledField* credit = field(QStringLiteral("creditLimit"));
    // The currency symbol appears once: in brackets after the label on the narrow form, as a
    // suffix inside the field on the desktop.
    credit->setLabel(desktop ? AppText::of(l, QStringLiteral("حد الائتمان"))
                             : AppText::of(l, QStringLiteral("حد الائتمان")) + QStringLiteral(" (") + symbol +
                                   u')');
    credit->setHint(desktop ? moneyAsTyped(_currency->code(), 0) : QString());
    credit->setSuffix(desktop ? symbol : QString());
    LabelledField* coverage = field(QStringLiteral("coverage"));
    // The percent sign is a suffix on the desktop only; the narrow form has a worded example as
    // its hint instead.
    coverage->setHint(desktop ? QStringLiteral("80") : AppText::of(l, QStringLiteral("مثال: 80")));
    coverage->setSuffix(desktop ? QStringLiteral("%") : QString());
    if (_activeLine)
        _activeLine->setVisible(desktop);
    if (_balance)
        _balance->setCurrencySymbol(symbol);
}

// The constructor chose a layout before the screen had its final place and size, so the choice is
// checked again when it is shown.
void ContactFormScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    followLayout();
}

void ContactFormScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    followLayout();
}

// Rebuilds only when the layout kind changes, so ordinary resizing costs one comparison. The order
// counts: _desktop is set before the three calls that read it, and rebuildChrome runs before
// rebuildBody because the latter keeps the first entry of _saveControls, which must be the save
// button of the bar.
void ContactFormScreen::followLayout() {
    const bool desktop = useDesktopLayout(this);
    // An empty _desktop equals neither true nor false, so the first call gets past this line in
    // either layout.
    if (_desktop == desktop)
        return;
    _desktop = desktop;
    refreshForType();
    rebuildChrome();
    rebuildBody();
}

// Replaces the top bar and starts _saveControls afresh with the bar's save button. The list then
// lacks the bottom button until rebuildBody adds a new one, so a call to this method has to be
// followed by rebuildBody.
void ContactFormScreen::rebuildChrome() {
    const QLocale& l = _context.locale;
    delete _top;
    // The list would otherwise still point at the button that was just deleted with the old bar.
    _saveControls.clear();
    if (*_desktop) {
        auto* cancel = new ToolbarButton(AppIcon::close, AppText::of(l, QStringLiteral("إلغاء")),
                                         [this] { _watch->closeAsking([this] { close({}); }); });
        cancel->setObjectName(QStringLiteral("toolbarCancel"));
        auto* title = styledLabel(AppText::of(l, isNew() ? QStringLiteral("إضافة جهة اتصال جديدة")
                                                         : QStringLiteral("تعديل جهة الاتصال")),
                                  TextStyle::titleMedium, nullptr, QColor(), QStringLiteral("formTitle"));
        title->setWordWrap(false);
        // Within this initializer the plain name save already means the button being declared, so
        // the method has to be called through this.
        auto* save = new ToolbarButton(AppIcon::save, AppText::of(l, QStringLiteral("حفظ")), [this] { this->save(); },
                                       QString::fromLatin1(kSaveKey));
        save->setObjectName(QStringLiteral("toolbarSave"));
        _saveControls.push_back(save);
        _top = new DesktopToolbar({cancel}, title, {save}, this);
    } else {
        auto* back = barIconButton(AppIcon::arrowBack, onSurfaceColor(this), QStringLiteral("formBack"),
                                   AppText::of(l, QStringLiteral("رجوع")), nullptr);
        // Back points to the right in a right-to-left layout, so the icon given above is replaced
        // to suit the direction.
        back->setIcon(AppIcons::icon(layoutDirection() == Qt::RightToLeft ? AppIcon::chevronRight : AppIcon::arrowBack,
                                     24, onSurfaceColor(this)));
        connect(back, &QToolButton::clicked, this, [this] { _watch->closeAsking([this] { close({}); }); });
        auto* save = barIconButton(AppIcon::save, primaryColor(this), QStringLiteral("narrowSave"),
                                   AppText::of(l, QStringLiteral("حفظ")), nullptr);
        showKeyHint(save, AppText::of(l, QStringLiteral("حفظ")), QString::fromLatin1(kSaveKey));
        connect(save, &QToolButton::clicked, this, [this] { this->save(); });
        _saveControls.push_back(save);
        _top = narrowTitleBar(AppText::of(l, isNew() ? QStringLiteral("إضافة جهة اتصال") : QStringLiteral("تعديل جهة الاتصال")),
                              back, {save}, this);
    }
    // The constructor installed a QVBoxLayout, which makes the cast valid. Index 0 puts the bar
    // above the scroll area.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, _top);
    // A new button starts enabled. If the window crosses the layout limit during a save, this
    // disables it again.
    refreshSaving();
}

// Takes the lasting widgets out of the old form, drops that form and lays out new cards for the
// present layout and type. Values are never copied, since the same field widgets move from card to
// card. It runs from followLayout after the bar is rebuilt, and alone from chooseType.
void ContactFormScreen::rebuildBody() {
    if (!_desktop)
        return;
    const bool desktop = *_desktop;
    const QLocale& l = _context.locale;
    // The lasting widgets go to the side; the old arrangement goes.
    for (auto& [key, f] : _fields)
        f->setParent(_parking);
    // A parent deletes its children in Qt, so whatever is still inside the old form when it goes
    // is lost. A new lasting widget has to be added to one of these two loops. The balance card
    // and the active row may be null.
    for (QWidget* w : {static_cast<QWidget*>(_types), _priceLevelHolder, static_cast<QWidget*>(_balance), _activeRow})
        if (w)
            w->setParent(_parking);
    // takeWidget hands the old form over to the caller, who has to delete it. Deletion waits for
    // the event loop because a type click reaches this point while the signal from the selector is
    // still being handled.
    if (QWidget* old = _scroll->takeWidget())
        old->deleteLater();
    // Both belong to the form that is going away. The narrow layout makes no bottom button, so
    // there they stay null and refreshSaving skips them.
    _submit = nullptr;
    _submitSpinner = nullptr;
    // Keeps the bar's save button and drops the old bottom one. After a type change on the desktop
    // the list goes from bar and old button to bar alone, and the new button is appended below.
    // The minimum keeps an empty list empty instead of growing it by a null entry.
    _saveControls.resize(std::min<size_t>(_saveControls.size(), 1));

    auto* form = new QWidget();
    form->setObjectName(QStringLiteral("contactForm"));
    auto* col = new QVBoxLayout(form);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);
    const auto f = [&](const char* key) -> QWidget* { return field(QString::fromLatin1(key)); };
    const auto section = [&](const char16_t* title, const std::vector<QWidget*>& rows) {
        // The count gives each card its own name: the type card is already in the column, so the
        // first section is section_1 and the notes end up as section_5 in both layouts.
        auto* card = formCard(QStringLiteral("section_%1").arg(col->count()), form);
        auto* cardCol = new QVBoxLayout(card);
        cardCol->setContentsMargins(16, 16, 16, 16);
        cardCol->setSpacing(12);
        cardCol->addWidget(sectionHeading(AppText::of(l, QString::fromUtf16(title)), card));
        for (QWidget* r : rows) {
            r->setParent(card);
            cardCol->addWidget(r);
        }
        col->addWidget(card);
    };
    const bool vendor = _type == u"vendor";
    const bool insurer = _type == u"insurer";
    // A lasting part inside a card of its own.
    const auto framed = [&](QWidget* part, const QString& name) {
        auto* card = formCard(name, form);
        auto* cardCol = new QVBoxLayout(card);
        cardCol->setContentsMargins(0, 0, 0, 0);
        part->setParent(card);
        cardCol->addWidget(part);
        col->addWidget(card);
    };
    framed(_types, QStringLiteral("typeCardFrame"));
    // A vendor has no price level in either layout. An insurer has one on the desktop but not on
    // the narrow form.
    _priceLevelHolder->setVisible(desktop ? !vendor : !vendor && !insurer);
    f("coverage")->setVisible(insurer);
    f("country")->setVisible(desktop);
    f("paymentTerms")->setVisible(desktop);
    if (desktop) {
        section(u"المعلومات الأساسية", {fieldRow({{f("name"), 2}, {f("nameAr"), 2}, {f("code"), 1}}, form)});
        section(u"معلومات الاتصال", {fieldRow({{f("phone"), 1}, {f("mobile"), 1}, {f("email"), 1}}, form)});
        section(u"العنوان", {f("address"), fieldRow({{f("city"), 1}, {f("country"), 1}}, form)});
        // The row is put together by type. A vendor gets tax number, credit limit and payment
        // terms; an insurer gets tax number, price level, credit limit, payment terms and
        // coverage. A field left out stays parked and keeps its text.
        std::vector<std::pair<QWidget*, int>> finance{{f("taxNumber"), 1}};
        if (!vendor)
            finance.emplace_back(_priceLevelHolder, 1);
        finance.emplace_back(f("creditLimit"), 1);
        finance.emplace_back(f("paymentTerms"), 1);
        if (insurer)
            finance.emplace_back(f("coverage"), 1);
        section(u"المعلومات المالية", {fieldRow(finance, form)});
    } else {
        section(u"المعلومات الأساسية", {f("name"), f("nameAr"), f("code")});
        section(u"معلومات الاتصال", {f("phone"), f("mobile"), f("email")});
        section(u"العنوان", {f("address"), f("city")});
        // All four are placed whatever the type, and visibility alone hides coverage or the price
        // level. Country and payment terms are not placed on the narrow form; they stay parked,
        // and input still reads them, so values loaded for them are not lost on saving.
        section(u"المعلومات المالية", {f("taxNumber"), f("creditLimit"), f("coverage"), _priceLevelHolder});
    }
    section(u"ملاحظات", {f("notes")});
    if (_balance)
        framed(_balance, QStringLiteral("balanceCardFrame"));
    if (_activeRow)
        framed(_activeRow, QStringLiteral("activeCardFrame"));
    // Changing the parent hides a widget in Qt, so each field has to be shown again. For a field
    // still parked this shows nothing, since the parking widget is hidden.
    for (auto& [key, w] : _fields)
        w->show();
    // Has to follow the loop above, which has just shown the conditional fields as well.
    f("coverage")->setVisible(insurer);
    f("country")->setVisible(desktop);
    f("paymentTerms")->setVisible(desktop);
    _priceLevelHolder->setVisible(desktop ? !vendor : !vendor && !insurer);
    for (QWidget* w : {static_cast<QWidget*>(_types), static_cast<QWidget*>(_balance), _activeRow})
        if (w)
            w->show();
    // The narrow form has no buttons at the bottom; there the bar holds both back and save.
    if (desktop) {
        auto* buttons = new QHBoxLayout();
        buttons->addStretch(1);
        auto* cancel = new QPushButton(AppText::of(l, QStringLiteral("إلغاء")), form);
        cancel->setObjectName(QStringLiteral("bottomCancel"));
        cancel->setProperty("variant", QStringLiteral("outlined"));
        connect(cancel, &QPushButton::clicked, this, [this] { _watch->closeAsking([this] { close({}); }); });
        buttons->addWidget(cancel);
        _submit = new QPushButton(AppText::of(l, isNew() ? QStringLiteral("إضافة") : QStringLiteral("حفظ التعديلات")), form);
        _submit->setObjectName(QStringLiteral("bottomSave"));
        _submit->setProperty("variant", QStringLiteral("filled"));
        connect(_submit, &QPushButton::clicked, this, [this] { save(); });
        // A child of the button, so it is deleted with it and is placed in the button's own
        // coordinates by refreshSaving.
        _submitSpinner = new BusySpinner(18, AppTheme::current().colors.onPrimary, _submit);
        _submitSpinner->hide();
        buttons->addWidget(_submit);
        _saveControls.push_back(_submit);
        col->addLayout(buttons);
    }
    col->addStretch(1);
    _scroll->setWidget(desktop ? centredColumn(form, kFormMaxWidth) : padded(form, QMargins(12, 12, 12, 24), nullptr));
    // A type change or resize during a save makes a new bottom button, which has to come up
    // disabled and with its spinner.
    refreshSaving();
}

// Puts the state of _saving on the buttons that exist now. It has to run after each change of the
// flag and after each rebuild, because new buttons know nothing of a save in progress.
void ContactFormScreen::refreshSaving() {
    for (QWidget* w : _saveControls)
        if (w)
            w->setEnabled(!_saving);
    if (_submit) {
        _submit->setIcon(_saving ? QIcon() : AppIcons::icon(AppIcon::save, 18, AppTheme::current().colors.onPrimary));
        _submitSpinner->setVisible(_saving);
        _submitSpinner->move(12, (_submit->height() - _submitSpinner->height()) / 2);
    }
}

// Sets all the messages on each attempt, including one without errors, so that what an earlier
// attempt reported is replaced.
void ContactFormScreen::showErrors(const ContactFormErrors& e) {
    field(QStringLiteral("name"))->setError(e.name);
    field(QStringLiteral("creditLimit"))->setError(e.creditLimit);
    field(QStringLiteral("paymentTerms"))->setError(e.paymentTerms);
    field(QStringLiteral("coverage"))->setError(e.coverage);
    if (_balance)
        _balance->setAmountError(e.openingAmount);
}

// Fills the form from the stored contact. Runs only for an existing contact, since it reads
// _contactId without a test. The job captures its own copies of the repository pointer and the id,
// so it does not reach into the screen while it runs.
QFuture<void> ContactFormScreen::load() {
    ProviderContainer& c = _context.container;
    AppDatabase& db = c.read(databaseProvider);
    const std::shared_ptr<ContactRepository> contacts = holdValue(c, contactRepositoryProvider);
    const std::optional<QString> tenant = c.read(currentTenantIdProvider);
    // The company's currency with it: the credit limit is written at its decimals.
    QFuture<std::pair<std::optional<Contact>, QString>> read = db.run([&db, contacts, id = *_contactId] {
        return std::pair(contacts->getContact(id), readCompanyCurrency(db));
    });
    std::optional<Contact> found;
    QString currency;
    try {
        std::tie(found, currency) = co_await read;
    } catch (...) {
        co_return;
    }
    // Another company's contact is not shown (an id in a link may name any).
    if (!found || !tenant || found->tenantId != *tenant)
        co_return;
    _loaded = found;
    const ContactFormInput in = contactFormInputFrom(*found, currency);
    // Pairs each field key with its text. A field added to the form needs an entry here and a line
    // in input, or its stored value will not show or will not be saved.
    const std::pair<const char*, QString> texts[] = {
        {"name", in.name},         {"nameAr", in.nameAr},         {"code", in.code},
        {"phone", in.phone},       {"mobile", in.mobile},         {"email", in.email},
        {"address", in.address},   {"city", in.city},             {"country", in.country},
        {"taxNumber", in.taxNumber}, {"notes", in.notes},         {"creditLimit", in.creditLimit},
        {"paymentTerms", in.paymentTerms}, {"coverage", in.coverage}};
    for (const auto& [key, value] : texts)
        field(QString::fromLatin1(key))->setText(value);
    _priceLevel->setCurrentIndex(in.priceLevel == u"wholesale" ? 1 : 0);
    if (_active)
        _active->setChecked(in.active);
    // Sets the type through the same path as a click, so the selector, the hints and the visible
    // finance fields all match the loaded record.
    chooseType(in.contactType);
    // Comes after the last value is set, so that filling the form does not itself count as typing.
    _watch->takeAsStored();
}

// The entry for all the save buttons. While a save is running, a further call gets a finished
// future and starts nothing.
QFuture<void> ContactFormScreen::save() {
    if (_saving)
        return QtFuture::makeReadyFuture();
    return runSave();
}

// Checks the input, writes it in one database job, then refreshes the lists, reports and closes.
// Input and balance are read once at the start, so typing during the wait does not change what is
// written or which message is shown.
QFuture<void> ContactFormScreen::runSave() {
    const ContactFormInput in = input();
    const PreviousBalanceInput balance = _balance ? _balance->input() : PreviousBalanceInput{};
    // The check gets a null balance when the form has no balance card, as opposed to a card that
    // is there but switched off.
    const ContactFormErrors errors = checkContactForm(in, _balance ? &balance : nullptr, _context.locale);
    showErrors(errors);
    if (errors.any())
        co_return;
    ProviderContainer& c = _context.container;
    // A viewer's save ends here, before anything is written and before the buttons are disabled.
    if (c.read(activeRoleProvider) == AppRole::viewer)
        co_return;
    // Set before the first wait, so that a click arriving during the database job is turned away
    // by save.
    _saving = true;
    refreshSaving();
    const QLocale l = _context.locale;
    // Looked up as the save starts, so an English interface stores English.
    const QString fallback = storedText(l, QStringLiteral("رصيد افتتاحي"));
    try {
        const std::optional<QString> tenant = c.read(currentTenantIdProvider);
        // Throwing leads to the handler below, which shows the error and makes the buttons usable
        // again.
        if (!tenant)
            throw AppException(QStringLiteral("Tenant ID not available"));
        AppDatabase& db = c.read(databaseProvider);
        const std::shared_ptr<ContactRepository> contacts = holdValue(c, contactRepositoryProvider);
        // Carries the new contact's id to whoever opened the form. After an edit it stays an
        // invalid QVariant, the same as on cancel.
        QVariant result;
        if (isNew()) {
            const std::shared_ptr<DebtService> debts = holdValue(c, debtServiceProvider);
            const NewContact contact = newContactFrom(in, *tenant);
            const std::optional<OpeningDebtRequest> opening = openingDebtFrom(in, balance, fallback);
            // Contact and opening debt go to the database in one job. Without a debt to book,
            // opening is empty and the same call serves.
            QFuture<Contact> job = db.run([&db, contacts, debts, contact, opening] {
                return createContactWithOpeningDebt(db, *contacts, *debts, contact, opening);
            });
            const Contact created = co_await job;
            result = created.id;
        } else {
            const std::optional<Contact> loaded = _loaded;
            const ContactChanges changes = contactChangesFrom(in, loaded.value_or(Contact()));
            QFuture<Contact> job =
                db.run([contacts, id = *_contactId, changes] { return contacts->updateContact(id, changes); });
            co_await job;
        }
        // Runs only after the write has succeeded, so the lists read the new state.
        refreshContactLists(c);
        const QString message = !isNew()            ? QStringLiteral("تم تحديث جهة الاتصال")
                                : balance.enabled ? QStringLiteral("تم إضافة جهة الاتصال مع الرصيد السابق")
                                                  : QStringLiteral("تم إضافة جهة الاتصال");
        SnackBar::show(this, {.text = AppText::of(l, message), .tone = MessageTone::success, .durationMs = 4000});
        // Saving stays on: the form is closing, and a save that finished at
        // once must not let a second one through.
        _watch->takeAsStored();
        // Leaves directly and not through closeAsking, since the input has just been stored.
        close(result);
        co_return;
    } catch (...) {
        SnackBar::show(this, {.text = AppText::of(l, QStringLiteral("خطأ")) + QStringLiteral(": ") +
                                      friendlyError(std::current_exception()),
                              .tone = MessageTone::error,
                              .durationMs = 4000});
    }
    // Reached only after a failure, as success returns above. The typed values are still in the
    // fields, so the user can correct them and save again.
    _saving = false;
    refreshSaving();
}

// The one way out for cancel, back and a finished save. Cancel and back come through the watch
// first and pass an empty result.
void ContactFormScreen::close(const QVariant& result) {
    _context.router.leave(this, QStringLiteral("/contacts"), result);
}

} // namespace tamvoria
