// The account forms and the classification picker.
#include "presentation/screens/accounts/account_forms.h"
#include "core/widgets/desktop_widgets.h"
#include "core/widgets/key_hint.h"

#include "core/utils/friendly_error.h"
#include "database/app_database.h"
#include "presentation/screens/accounts/account_display.h"
#include "presentation/screens/accounts/books_async.h"
#include "presentation/screens/accounts/books_style.h"
#include "presentation/widgets/common/busy_button.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/form_field.h"
#include "presentation/widgets/common/screen_app_bar.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/common/typed_record_watch.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/ledger_providers.h"
#include "providers/providers.h"
#include "repositories/account_repository.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tamvoria {

namespace {

// Builds the forms for a new account and for an existing one on a shared frame. The frame opens on
// a loading page; once the providers have delivered, the form fills the column with its fields,
// shows them and starts watching what is typed. Saving checks the fields, copies them into an
// input and passes it to submit, which runs the write on the database and then either leaves for
// the account list or reports the error. The classification picker serves both forms and tells
// them of a change only when the user makes it.
const QString kCurrent = QStringLiteral("current");
const QString kNonCurrent = QStringLiteral("non_current");

// Turns blank text into no value: "  " gives none and " Cash " gives "Cash". An optional field
// left blank is thus saved as absent and not as empty text.
std::optional<QString> blankToNone(const QString& text) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
}

// A validator that refuses empty text and text of spaces only. The message is captured by value
// because the field keeps the validator after this call has ended.
FormField::Validator required(const QString& error) {
    return [error](const QString& text) -> std::optional<QString> {
        return text.trimmed().isEmpty() ? std::optional(error) : std::nullopt;
    };
}

} // namespace

// ---- the classification picker ---------------------------------------------

AccountClassificationPicker::AccountClassificationPicker(const QLocale& locale, QWidget* parent)
    : QWidget(parent), _locale(locale) {
    setObjectName(QStringLiteral("classificationPicker"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(styledLabel(lookedUp(locale, QStringLiteral(u"التصنيف")), TextStyle::labelLarge, this));
    auto* row = new QHBoxLayout();
    row->setSpacing(0);
    auto* group = new QButtonGroup(this);
    // One of the two is always the chosen one: clicking the checked segment does not uncheck it.
    group->setExclusive(true);
    // Makes one of the two buttons. Its text is left to relabel, since it depends on the account
    // type.
    const auto segment = [&](const QString& value, const QString& name) {
        auto* b = new QPushButton(this);
        b->setObjectName(name);
        b->setCheckable(true);
        b->setProperty("variant", QStringLiteral("chip"));
        b->setCursor(Qt::PointingHandCursor);
        group->addButton(b);
        // clicked comes from the user and not from setChecked, so setClassification and relabel
        // move the mark without emitting changed.
        connect(b, &QPushButton::clicked, this, [this, value] {
            // A click on the segment already chosen is no change; without this check the
            // new-account form would ask for a code again.
            if (_classification == value)
                return;
            // Set before the signal, so a receiver that reads the picker already finds the new
            // value.
            _classification = value;
            emit changed(value);
        });
        row->addWidget(b, 1);
        return b;
    };
    _current = segment(kCurrent, QStringLiteral("classificationCurrent"));
    _nonCurrent = segment(kNonCurrent, QStringLiteral("classificationNonCurrent"));
    column->addLayout(row);
    relabel();
}

// Changes the labels only; the chosen classification stays until setClassification is called.
void AccountClassificationPicker::setTypeCode(const QString& typeCode) {
    _typeCode = typeCode;
    relabel();
}

void AccountClassificationPicker::setClassification(const QString& classification) {
    // Any value other than "non_current" becomes "current", so the picker holds one of the two and
    // one segment is marked.
    _classification = classification == kNonCurrent ? kNonCurrent : kCurrent;
    relabel();
}

// Writes both labels and the mark from the current state. Each setter and the constructor end
// here, so the buttons cannot drift from _typeCode and _classification.
void AccountClassificationPicker::relabel() {
    // Only liabilities have labels of their own; any other type, and none at all, is labelled as
    // an asset.
    const QString type = _typeCode == u"liability" ? QStringLiteral("liability") : QStringLiteral("asset");
    _current->setText(lookedUp(_locale, accountClassificationLabel(type, kCurrent)));
    _nonCurrent->setText(lookedUp(_locale, accountClassificationLabel(type, kNonCurrent)));
    // An exclusive group does not let its checked button be unchecked directly. Going from current
    // to non-current, this line changes nothing and the next one moves the mark.
    _current->setChecked(_classification == kCurrent);
    _nonCurrent->setChecked(_classification == kNonCurrent);
}

// ---- the shared frame --------------------------------------------------------

AccountFormBase::AccountFormBase(const ScreenContext& context, const QString& objectName,
                                 const QString& title)
    : _context(context) {
    setObjectName(objectName);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // The back action is given only when the router has a page to return to.
    root->addWidget(new ScreenAppBar(title,
                                     _context.router.canPop()
                                         ? std::function<void()>([this] { _context.router.pop(); })
                                         : std::function<void()>(),
                                     this));
    _pages = new QStackedWidget(this);
    root->addWidget(_pages, 1);
    // The scrolled fields are added first and so become page 0, which showFields relies on. The
    // loading and failure pages come after them.
    auto* scroll = new QScrollArea(_pages);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    _fields = new QWidget();
    _fields->setObjectName(QStringLiteral("accountFormFields"));
    _column = new QVBoxLayout(_fields);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(14);
    // Keeps the form in a centred column with 640 as its width, however wide the window is.
    scroll->setWidget(centredColumn(_fields, 640));
    _pages->addWidget(scroll);
    // The form opens on the spinner because its fields are built only when the providers have
    // delivered.
    showLoading();
}

void AccountFormBase::showLoading() {
    _pages->setCurrentIndex(_pages->addWidget(spinnerPage(32, QStringLiteral("accountFormLoading"))));
}

void AccountFormBase::showFailure(const QString& text, const QString& name) {
    _pages->setCurrentIndex(_pages->addWidget(centredTextPage(text, name)));
}

// Page 0 is the scroll area the constructor added before any other page.
void AccountFormBase::showFields() {
    _pages->setCurrentIndex(0);
}

// Adds the label, the list and a hidden error line to the form as one block. It also sets
// _typeError, so it must be called before showTypeError.
QComboBox* AccountFormBase::typeChoice(const QString& label) {
    auto* box = new QWidget(_fields);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(styledLabel(label, TextStyle::labelLarge, box));
    auto* choice = new QComboBox(box);
    choice->setObjectName(QStringLiteral("accountTypeField"));
    column->addWidget(choice);
    _typeError =
        styledLabel(QString(), TextStyle::bodySmall, box, errorColor(), QStringLiteral("accountTypeError"));
    _typeError->hide();
    column->addWidget(_typeError);
    _column->addWidget(box);
    return choice;
}

// An empty text hides the line, which is how typeChanged clears the error once a type is chosen.
void AccountFormBase::showTypeError(const QString& error) {
    _typeError->setText(error);
    _typeError->setVisible(!error.isEmpty());
}

// Shown on the window and not on the form, because submit leaves the form right after the message
// of success.
void AccountFormBase::message(const QString& text, bool error) {
    SnackBar::show(window(), {text, error ? MessageTone::error : MessageTone::success, 4000});
}

QString AccountFormBase::looked(const QString& arabic) const {
    return lookedUp(_context.locale, arabic);
}

// Creates the button that submit disables and frees again, so a form must call this before it can
// save.
void AccountFormBase::addSaveButton(const QString& text, std::function<void()> onSave) {
    _saveButton = new BusyButton(text, _fields);
    _saveButton->setObjectName(QStringLiteral("saveAccountButton"));
    showKeyHint(_saveButton, text, QString::fromLatin1(kSaveKey));
    _saveButton->setProperty("variant", QStringLiteral("filled"));
    connect(_saveButton, &QPushButton::clicked, this, std::move(onSave));
    _column->addWidget(_saveButton);
}

// Starts following the fields for unsaved typing. It is called at the end of building, when the
// fields hold their first values: those are taken as stored, and only what differs from them later
// counts as typed.
void AccountFormBase::watchTyped(std::function<QVariant()> values) {
    delete _typed; // the fields were built again
    _typed = new TypedRecordWatch(this, _context.locale, std::move(values));
    _typed->takeAsStored();
}

// Runs the write and handles both outcomes for the two forms. The write runs through the database
// and not in this call, so it must carry its own copy of the input and not read the fields.
void AccountFormBase::submit(std::function<Account(AccountRepository&)> write, const QString& done,
                             const QString& codeTaken) {
    // Set before the write starts; save returns at once while it is true, so a second press cannot
    // write the account twice.
    _saving = true;
    _saveButton->setBusy(true);
    auto repo = holdValue(_context.container, accountRepositoryProvider);
    auto db = holdValue(_context.container, databaseProvider);
    whenSettled(
        this, db->run([repo, write = std::move(write)] { return write(*repo); }),
        [this, done](const Account&) {
            _saving = false;
            _saveButton->setBusy(false);
            message(done, false);
            // The values just saved become the stored ones before the form is left, so they no
            // longer count as unsaved work when it closes.
            if (_typed)
                _typed->takeAsStored();
            _context.router.leave(this, QStringLiteral("/accounts"));
        },
        [this, codeTaken](std::exception_ptr error) {
            _saving = false;
            _saveButton->setBusy(false);
            // The database's own error text tells a code already in use from other failures. With
            // an empty codeTaken the general message is shown instead.
            if (!codeTaken.isEmpty() && errorMessage(error).contains(QStringLiteral("UNIQUE")))
                message(codeTaken, true);
            else
                message(looked(QStringLiteral(u"خطأ: ")) + friendlyError(error), true);
        });
}

// ---- the new account ---------------------------------------------------------

NewAccountScreen::NewAccountScreen(const ScreenContext& context)
    : AccountFormBase(context, QStringLiteral("newAccountScreen"),
                      lookedUp(context.locale, QStringLiteral(u"حساب جديد"))) {
    // Waits for the account types, without which there is nothing to choose from.
    _subscriptions.push_back(_context.container.listen(
        accountTypesProvider,
        [this](const AsyncValue<std::vector<AccountType>>& types) {
            // The form is built once; a later change of the types must not build it again over
            // what the user has typed.
            if (_built)
                return;
            // A value is used only when its status is data, so types still being refreshed leave
            // the spinner up. After a failure _built is still false, and types that arrive later
            // build the form after all.
            if (types.hasValue() && types.status() == AsyncStatus::data)
                build(types.value());
            else if (types.hasError())
                showFailure(friendlyError(types.error()), QStringLiteral("accountFormError"));
        },
        true));
}

NewAccountScreen::~NewAccountScreen() = default;

void NewAccountScreen::build(const std::vector<AccountType>& types) {
    _built = true;
    // A copy in the same order as the entries of the list, because typeChanged uses the entry's
    // index to find the type.
    _types = types;
    _typeChoice = typeChoice(looked(QStringLiteral(u"نوع الحساب")));
    _typeChoice->setPlaceholderText(looked(QStringLiteral(u"نوع الحساب")));
    for (const AccountType& type : _types)
        _typeChoice->addItem(accountTypeName(type, _context.locale), type.id);
    // No type is preselected: the placeholder shows and save asks for a choice, so an account does
    // not end up under the first type by oversight.
    _typeChoice->setCurrentIndex(-1);
    // activated comes only from the user's choice, so setting the index in code does not start
    // typeChanged.
    connect(_typeChoice, &QComboBox::activated, this, [this](int index) { typeChanged(index); });

    _picker = new AccountClassificationPicker(_context.locale, _fields);
    // Stays hidden until typeChanged meets a type that has a classification.
    _picker->hide();
    // The suggested code depends on the classification as well as on the type, so a change asks
    // for a new one.
    connect(_picker, &AccountClassificationPicker::changed, this, [this](const QString& value) {
        _classification = value;
        suggestCode();
    });
    _column->addWidget(_picker);

    _nameAr =
        new FormField(looked(QStringLiteral(u"اسم الحساب (عربي)")), QStringLiteral("accountNameAr"), _fields);
    _nameAr->setHint(looked(QStringLiteral(u"مثال: النقدية")));
    _nameAr->setValidator(required(looked(QStringLiteral(u"أدخل اسم الحساب بالعربي"))));
    _column->addWidget(_nameAr);
    _code = new FormField(looked(QStringLiteral(u"رقم الحساب")), QStringLiteral("accountCode"), _fields);
    _code->setHint(looked(QStringLiteral(u"مثال: 1010")));
    _code->setHelpText(looked(QStringLiteral(u"يُقترح تلقائياً حسب النوع ويمكن تعديله")));
    // The automatic postings find their accounts by these codes: a new
    // account holding one would take over the system's postings.
    _code->setValidator([empty = looked(QStringLiteral(u"أدخل رقم الحساب")),
                         reserved = looked(QStringLiteral(u"هذا الرقم محجوز لحسابات النظام، اختر رقماً آخر"))](
                            const QString& text) -> std::optional<QString> {
        // Both checks work on the trimmed text, the form in which save stores it, so spaces around
        // a reserved code do not get it through.
        if (text.trimmed().isEmpty())
            return empty;
        if (isSystemAccountCode(text.trimmed()))
            return reserved;
        return std::nullopt;
    });
    // From the first edit by hand suggestCode neither asks for a code nor fills one in. Clearing
    // the field does not bring the suggestions back.
    connect(_code, &FormField::textEdited, this, [this] { _codeEdited = true; });
    _column->addWidget(_code);
    // The only name without a validator: left blank, it is filled from the Arabic name in save.
    _nameEn = new FormField(looked(QStringLiteral(u"اسم الحساب (إنجليزي - اختياري)")),
                            QStringLiteral("accountNameEn"), _fields);
    _nameEn->setHint(QStringLiteral("Example: Cash"));
    _column->addWidget(_nameEn);
    _description = new FormField(looked(QStringLiteral(u"الوصف (اختياري)")),
                                 QStringLiteral("accountDescription"), _fields, 3);
    _column->addWidget(_description);
    addSaveButton(looked(QStringLiteral(u"حفظ الحساب")), [this] { save(); });
    _column->addStretch(1);
    showFields();
    // Lists each value the user can change. A field added to the form has to be added here too, or
    // typing in it alone would not count as unsaved work.
    watchTyped([this] {
        return QVariant(QVariantList{_typeChoice->currentIndex(), _picker->classification(), _nameAr->text(),
                                     _code->text(), _nameEn->text(), _description->text()});
    });
}

// Takes over the chosen type: clears the error, resets the classification and asks for a code that
// fits.
void NewAccountScreen::typeChanged(int index) {
    // The index comes from the list on screen and is checked before it is used on _types.
    if (index < 0 || index >= int(_types.size()))
        return;
    _type = _types[size_t(index)];
    showTypeError(QString());
    // A new type starts again at current, whatever was chosen before.
    _classification = accountTypeHasClassification(_type->code) ? std::optional(kCurrent) : std::nullopt;
    _picker->setTypeCode(_type->code);
    _picker->setClassification(kCurrent);
    // Types without a classification hide the picker, and _classification stays empty for them, so
    // none is saved whatever the hidden picker holds.
    _picker->setVisible(_classification.has_value());
    suggestCode();
}

// Asks the repository for the next code of the chosen type and classification and puts it in the
// field. A failure is passed over in silence, because the suggestion is only a help and the code
// can be typed.
void NewAccountScreen::suggestCode() {
    const auto tenant = _context.container.read(currentTenantIdProvider);
    // Without a type or a tenant there is nothing to ask for, and a code typed by hand is left
    // alone. The same flag is checked again when the answer arrives, since the user may have
    // started typing meanwhile.
    if (!_type || !tenant || _codeEdited)
        return;
    auto repo = holdValue(_context.container, accountRepositoryProvider);
    auto db = holdValue(_context.container, databaseProvider);
    whenSettled(
        this, db->run([repo, tenantId = *tenant, typeCode = _type->code, classification = _classification] {
            return repo->suggestNextCode(tenantId, typeCode, classification);
        }),
        [this](const QString& code) {
            // Every answer is taken as it arrives, until the code is typed by hand.
            if (!_codeEdited)
                _code->setText(code);
        },
        [](std::exception_ptr) {});
}

void NewAccountScreen::save() {
    if (_saving)
        return;
    // Every check runs even after one has failed, so all errors show at once. That is why validate
    // stands before "&& valid": the other way round, the first failure would skip the rest.
    bool valid = true;
    if (!_type) {
        showTypeError(looked(QStringLiteral(u"اختر نوع الحساب")));
        valid = false;
    }
    valid = _nameAr->validate() && valid;
    valid = _code->validate() && valid;
    if (!valid)
        return;
    // Checked after the fields, as no field can put it right; the form stays open with what was
    // typed.
    const auto tenant = _context.container.read(currentTenantIdProvider);
    if (!tenant) {
        message(looked(QStringLiteral(u"خطأ: لم يتم تحديد المستأجر")), true);
        return;
    }
    const QString nameAr = _nameAr->text().trimmed();
    const QString nameEn = _nameEn->text().trimmed();
    // A blank English name takes the Arabic one, so the account has a name in both languages. The
    // type is certain to be set here, as its absence has already ended the save.
    const CreateAccountInput input{.accountTypeId = _type->id,
                                   .code = _code->text().trimmed(),
                                   .nameAr = nameAr,
                                   .nameEn = nameEn.isEmpty() ? nameAr : nameEn,
                                   .tenantId = *tenant,
                                   .classification = _classification,
                                   .description = blankToNone(_description->text())};
    // The input is captured by copy, so the write does not depend on the form. The last text is
    // the message for a code another account already holds.
    submit([input](AccountRepository& repo) { return repo.createAccount(input); },
           looked(QStringLiteral(u"تم إنشاء الحساب بنجاح")),
           looked(QStringLiteral(u"رقم الحساب مستخدم بالفعل")));
}

// ---- the edit form -----------------------------------------------------------

EditAccountScreen::EditAccountScreen(const ScreenContext& context, const QString& accountId)
    : AccountFormBase(context, QStringLiteral("editAccountScreen"),
                      lookedUp(context.locale, QStringLiteral(u"تعديل الحساب"))),
      _id(accountId) {
    // The form needs both the account and the types, and either may come first. Both lead to
    // refresh, which fills the form on the call that finds the two of them present.
    _subscriptions.push_back(_context.container.listen(
        accountProvider(_id), [this](const auto&) { refresh(); }, true));
    _subscriptions.push_back(_context.container.listen(
        accountTypesProvider, [this](const auto&) { refresh(); }, true));
}

EditAccountScreen::~EditAccountScreen() = default;

// Decides what the form shows until it is filled: a failure, the spinner still standing, or the
// fields.
void EditAccountScreen::refresh() {
    // Once filled, later changes to the account or the types are passed over, so they cannot
    // overwrite what the user is typing.
    if (_filled)
        return;
    const auto& account = _context.container.read(accountProvider(_id));
    const auto& types = _context.container.read(accountTypesProvider);
    // Goes through the two possible errors, the account's first, with null standing for none. An
    // error is shown even when an older value is at hand, so the form is not filled from a read
    // that failed.
    for (const std::exception_ptr* error :
         {account.hasError() ? &account.error() : nullptr, types.hasError() ? &types.error() : nullptr})
        if (error) {
            showFailure(friendlyError(*error), QStringLiteral("accountFormError"));
            return;
        }
    // One of the two is still being read: the loading page stays and the next call tries again.
    if (!account.hasValue() || !types.hasValue())
        return;
    // The read succeeded but found no account, which is told apart from a failure by its own
    // message.
    if (!*account.valueOrNull()) {
        showFailure(looked(QStringLiteral(u"الحساب غير موجود")), QStringLiteral("accountNotFound"));
        return;
    }
    fill(**account.valueOrNull(), types.value());
}

// Builds the fields with the account's values already in them. watchTyped comes last, so those
// values are the ones later typing is measured against.
void EditAccountScreen::fill(const Account& account, const std::vector<AccountType>& types) {
    _filled = true;
    // Keeps a copy; save refuses to run until it is there.
    _account = account;
    QString typeCode;
    QComboBox* choice = typeChoice(looked(QStringLiteral(u"نوع الحساب")));
    for (const AccountType& type : types) {
        choice->addItem(accountTypeName(type, _context.locale), type.id);
        if (type.id == account.accountTypeId)
            typeCode = type.code;
    }
    // findData gives -1 when the account's type is not among those read; no entry is then selected
    // and the error line below the list is shown.
    choice->setCurrentIndex(choice->findData(account.accountTypeId));
    // The type is shown but cannot be changed here, and accordingly it is not part of what save
    // sends.
    choice->setEnabled(false);
    if (choice->currentIndex() < 0)
        showTypeError(looked(QStringLiteral(u"اختر نوع الحساب")));
    // An account stored without a classification opens as current.
    _classification = account.classification.value_or(QStringLiteral("current"));
    // The picker is created only for types that have a classification, so _picker may stay null
    // and must be checked before use.
    if (accountTypeHasClassification(typeCode)) {
        _picker = new AccountClassificationPicker(_context.locale, _fields);
        _picker->setTypeCode(typeCode);
        _picker->setClassification(_classification);
        // Connected after the starting value is set; only the user's own change arrives here.
        connect(_picker, &AccountClassificationPicker::changed, this,
                [this](const QString& value) { _classification = value; });
        _column->addWidget(_picker);
    }
    _code = new FormField(looked(QStringLiteral(u"رقم الحساب")), QStringLiteral("accountCode"), _fields);
    _code->setText(account.code);
    _code->setValidator(required(looked(QStringLiteral(u"أدخل رقم الحساب"))));
    if (isSystemAccountCode(account.code)) {
        // The automatic postings find this account by its code.
        _code->setReadOnly(true);
        _code->setHelpText(looked(QStringLiteral(u"لا يمكن تغيير رقم حساب من حسابات النظام")));
    }
    _column->addWidget(_code);
    _nameAr =
        new FormField(looked(QStringLiteral(u"اسم الحساب (عربي)")), QStringLiteral("accountNameAr"), _fields);
    _nameAr->setText(account.nameAr.value_or(QString()));
    _nameAr->setValidator(required(looked(QStringLiteral(u"أدخل اسم الحساب بالعربي"))));
    _column->addWidget(_nameAr);
    // Required here, unlike on the new-account form, because save does not fill it from the Arabic
    // name.
    _nameEn = new FormField(looked(QStringLiteral(u"اسم الحساب (إنجليزي)")), QStringLiteral("accountNameEn"),
                            _fields);
    _nameEn->setText(account.nameEn);
    _nameEn->setValidator(required(looked(QStringLiteral(u"أدخل اسم الحساب بالإنجليزي"))));
    _column->addWidget(_nameEn);
    _description = new FormField(looked(QStringLiteral(u"الوصف (اختياري)")),
                                 QStringLiteral("accountDescription"), _fields, 3);
    _description->setText(account.description.value_or(QString()));
    _column->addWidget(_description);
    addSaveButton(looked(QStringLiteral(u"حفظ التغييرات")), [this] { save(); });
    _column->addStretch(1);
    showFields();
    watchTyped([this] {
        // Without a picker an empty text takes its place, so the list keeps the same length and
        // order at each reading.
        return QVariant(QVariantList{_picker ? _picker->classification() : QString(), _code->text(),
                                     _nameAr->text(), _nameEn->text(), _description->text()});
    });
}

void EditAccountScreen::save() {
    // Ignores a second press while a write is running, and any press before the account has been
    // filled in.
    if (_saving || !_account)
        return;
    // As on the new-account form, each field is validated even when an earlier one has failed, so
    // all errors show together.
    bool valid = _code->validate();
    valid = _nameAr->validate() && valid;
    valid = _nameEn->validate() && valid;
    if (!valid)
        return;
    // Names and code are sent trimmed, and a description cleared by the user goes as no value.
    const UpdateAccountInput input{.classification = _classification,
                                   .code = _code->text().trimmed(),
                                   .description = blankToNone(_description->text()),
                                   .id = _id,
                                   .nameAr = _nameAr->text().trimmed(),
                                   .nameEn = _nameEn->text().trimmed(),
                                   .tenantId = _context.container.read(currentTenantIdProvider)};
    submit([input](AccountRepository& repo) { return repo.updateAccount(input); },
           looked(QStringLiteral(u"تم تحديث الحساب بنجاح")));
}

} // namespace tamvoria
