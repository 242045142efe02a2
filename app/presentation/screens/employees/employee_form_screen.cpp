// The employee form: its fields, loading an employee, the checks and saving.
#include "presentation/screens/employees/employee_form_screen.h"
#include "core/widgets/desktop_widgets.h"
#include "core/widgets/key_hint.h"
#include "presentation/widgets/common/screen_layouts.h"

#include "core/config/currencies.h"
#include "core/theme/app_theme.h"
#include "core/ui_thread_future.h"
#include "core/utils/future_coro.h"
#include "database/app_database.h"
#include "decimal_utils/amount_parse.h"
#include "decimal_utils/decimal_parse.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/chip_group.h"
#include "presentation/widgets/common/form_field.h"
#include "presentation/widgets/common/screen_app_bar.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/common/typed_record_watch.h"
#include "providers/people_providers.h"
#include "providers/providers.h"
#include "providers/startup_providers.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace tamvoria {

namespace {

// The trimmed text, or none when that leaves nothing.
std::optional<QString> trimmedOrNone(const FormField* field) {
    const QString t = field->text().trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

} // namespace

// Takes one of two paths. Without an id the empty form is shown at once. With an id the loading
// page stays up, since ScreenPages makes it the first page, until follow() finds the employee and
// fill() switches to the form. _pages has to exist before buildForm(), which uses it as parent,
// and the fields have to exist before the watch, whose callback reads them.
EmployeeFormScreen::EmployeeFormScreen(ProviderContainer& container, ScreenNavigation navigation,
                                       const QLocale& locale, const std::optional<QString>& employeeId,
                                       QWidget* parent)
    : QWidget(parent), _container(container), _navigation(std::move(navigation)), _locale(locale),
      _employeeId(employeeId) {
    setObjectName(QStringLiteral("employeeFormScreen"));
    // A plain QWidget subclass does not paint a style sheet background unless this attribute is
    // set.
    setAttribute(Qt::WA_StyledBackground);
    // A new employee is hired at the moment the form opened, unless a day is chosen.
    _hireDate = container.read(clockProvider).now();
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    _pages = new ScreenPages(this);
    root->addWidget(_pages);
    buildForm();
    tabInLayoutOrder(this);
    // The callback is the snapshot that decides what counts as typed work: the hire date, the
    // chosen method and the nine texts. A field added to the form but left out here could be
    // changed without the form counting as unsaved.
    _watch = new TypedRecordWatch(this, _locale, [this] {
        QVariantList shown{_hireDate, _method->selectedKey().value_or(QString())};
        for (const FormField* f : {_name, _civilId, _jobTitle, _department, _phone, _basicSalary, _allowances,
                                   _bankAccount, _notes})
            shown << f->text();
        return QVariant(shown);
    });
    // The defaults, the opening moment as hire date and "cash" as method, become the baseline, so
    // a new form nobody touched has nothing unsaved. The early return also keeps follow() from
    // dereferencing an id that is not there.
    if (!_employeeId) {
        _pages->show(_form);
        _watch->takeAsStored();
        return;
    }
    _loadSubscription = container.listen(
        employeeProvider(*_employeeId), [this](const auto&) { follow(); }, true);
    // Picks up a value the provider already holds. Further calls from the subscription do no harm,
    // because follow() returns once _loaded is set.
    follow();
}

EmployeeFormScreen::~EmployeeFormScreen() = default;

QString EmployeeFormScreen::text(const QString& arabic) const {
    return employeesText(_locale, arabic);
}

// Builds the whole form inside _form, top to bottom in reading order. refreshHireDate() and
// refreshMethod() are called only after the widgets they touch have been made, as neither checks
// for null.
void EmployeeFormScreen::buildForm() {
    _form = new QWidget(_pages);
    _pages->addWidget(_form);
    auto* column = new QVBoxLayout(_form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    std::function<void()> back;
    // With no screen below, `back` stays an empty function. Otherwise it goes through the watch,
    // so typed values are asked about. _watch is still null while the form is built; the lambda
    // reads it only on the click, when the constructor has set it.
    if (_navigation.canGoBack)
        back = [this] { _watch->closeAsking(_navigation.close); };
    column->addWidget(new ScreenAppBar(
        text(isEditing() ? QStringLiteral(u"تعديل موظف") : QStringLiteral(u"موظف جديد")), back, _form));

    auto* scroll = new QScrollArea(_form);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget(scroll);
    auto* fields = new QVBoxLayout(content);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(14);
    // Makes a labelled field and appends it to the column, so the order of the calls below is the
    // order on the screen. The name is the field's object name, not something the user sees.
    const auto field = [&](const char16_t* label, const char* name) {
        auto* f = new FormField(text(QString::fromUtf16(label)), QString::fromLatin1(name), content);
        fields->addWidget(f);
        return f;
    };
    _name = field(u"الاسم *", "employeeName");
    _civilId = field(u"الرقم المدني", "employeeCivilId");
    _jobTitle = field(u"الوظيفة", "employeeJobTitle");
    _department = field(u"القسم", "employeeDepartment");
    _phone = field(u"الهاتف", "employeePhone");
    // A hint for on-screen keyboards only. It does not filter what a hardware keyboard types, and
    // validate() does not check the phone.
    _phone->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);

    fields->addWidget(styledLabel(text(QStringLiteral(u"تاريخ التعيين")), TextStyle::labelLarge, content));
    _hireDateButton = new QPushButton(content);
    _hireDateButton->setObjectName(QStringLiteral("employeeHireDate"));
    _hireDateButton->setMinimumHeight(40);
    _hireDateButton->setCursor(Qt::PointingHandCursor);
    styleHireDate();
    connect(_hireDateButton, &QPushButton::clicked, this, [this] { pickHireDate(); });
    fields->addWidget(_hireDateButton);
    refreshHireDate();

    _basicSalary = field(u"الراتب الأساسي *", "employeeBasicSalary");
    _basicSalary->setNumeric(true);
    _allowances = field(u"البدلات الشهرية (سكن، مواصلات...)", "employeeAllowances");
    _allowances->setNumeric(true);

    _method = new ChipGroup(ChipGroup::Mode::single, content);
    _method->setObjectName(QStringLiteral("employeePaymentMethod"));
    // These keys are also the values fields() hands over as paymentMethod, and fill() and
    // refreshMethod() compare with "bank". Changing a key means changing all of them and dealing
    // with the rows already stored.
    _method->setChips(
        {{QStringLiteral("cash"), text(QStringLiteral(u"نقداً")), AppIcon::payments},
         {QStringLiteral("bank"), text(QStringLiteral(u"تحويل بنكي")), AppIcon::accountBalance}});
    // Chosen before the signal is connected, so refreshMethod() cannot run while _bankAccount is
    // still null. The call after the fields are made sets the first visibility by hand.
    _method->setSelectedKey(QStringLiteral("cash"));
    connect(_method, &ChipGroup::selectionChanged, this, [this] { refreshMethod(); });
    fields->addWidget(_method);
    _bankAccount = field(u"رقم الحساب البنكي / IBAN", "employeeBankAccount");
    _notes = field(u"ملاحظات", "employeeNotes");
    refreshMethod();

    _saveButton = new QPushButton(text(QStringLiteral(u"حفظ")), content);
    _saveButton->setObjectName(QStringLiteral("saveEmployeeButton"));
    showKeyHint(_saveButton, text(QStringLiteral(u"حفظ")), QString::fromLatin1(kSaveKey));
    _saveButton->setProperty("variant", QStringLiteral("filled"));
    _saveButton->setMinimumHeight(48);
    _saveButton->setCursor(Qt::PointingHandCursor);
    // The ring lives in a layout inside the button, so it appears in place of the label that
    // setSaving() blanks.
    auto* ringRow = new QVBoxLayout(_saveButton);
    ringRow->setContentsMargins(0, 0, 0, 0);
    _saveSpinner = new BusySpinner(20, QColor(), _saveButton);
    ringRow->addWidget(_saveSpinner, 0, Qt::AlignCenter);
    _saveSpinner->hide();
    connect(_saveButton, &QPushButton::clicked, this, [this] { save(); });
    fields->addSpacing(8);
    fields->addWidget(_saveButton);
    fields->addStretch(1);

    scroll->setWidget(centredColumn(content, 640, scroll));
    column->addWidget(scroll, 1);
}

// Runs on provider changes until the form has been filled once, and leaves the page on show alone
// until the status is data. In the not-found case _loaded stays false and the subscription stays
// open, so an employee who turns up later still fills the form.
void EmployeeFormScreen::follow() {
    if (_loaded)
        return;
    const auto& value = _container.read(employeeProvider(*_employeeId));
    if (value.status() != AsyncStatus::data)
        return;
    if (!value.value()) {
        // An unknown id would otherwise leave the form loading for ever.
        _pages->showText(text(QStringLiteral(u"الموظف غير موجود")), QStringLiteral("employeeNotFound"));
        return;
    }
    fill(*value.value());
}

// Copies the employee into the widgets, then makes that the baseline. `e` refers into the
// provider's value, so keep reads of it above the closing of the subscription.
void EmployeeFormScreen::fill(const Employee& e) {
    _name->setText(e.name);
    _civilId->setText(e.civilId.value_or(QString()));
    _jobTitle->setText(e.jobTitle.value_or(QString()));
    _department->setText(e.department.value_or(QString()));
    _phone->setText(e.phone.value_or(QString()));
    // The pay is the company's money, at its currency's decimals.
    const QString currency = knownCompanyCurrency(_container).value_or(QString());
    _basicSalary->setText(moneyAsTyped(currency, e.basicSalary));
    _allowances->setText(moneyAsTyped(currency, e.allowances));
    _bankAccount->setText(e.bankAccount.value_or(QString()));
    _notes->setText(e.notes.value_or(QString()));
    _hireDate = e.hireDate;
    refreshHireDate();
    // Any stored method other than "bank" is shown as cash, and a later save then writes "cash".
    _method->setSelectedKey(e.paymentMethod == u"bank" ? QStringLiteral("bank") : QStringLiteral("cash"));
    _loaded = true;
    // What is typed from here on is the user's: later versions of the row do not replace it.
    _loadSubscription.close();
    _pages->show(_form);
    // Has to come after every widget is filled; taken earlier, the loaded values themselves would
    // count as unsaved typing.
    _watch->takeAsStored();
}

// Drawn like the text boxes around it, the date at the reading start (style
// sheets mirror "left" on a right-to-left page); drawn again in a new theme.
void EmployeeFormScreen::styleHireDate() {
    // A palette change can reach changeEvent() before buildForm() has made the button.
    if (!_hireDateButton)
        return;
    _hireDateButton->setIcon(AppIcons::icon(AppIcon::calendarToday, 20, primaryColor(this)));
    const ThemeColors& colors = AppTheme::current().colors;
    // The colours are written into the style text as fixed values, as the icon's is into the icon,
    // so neither follows a new theme until this runs again.
    _hireDateButton->setStyleSheet(
        QStringLiteral(
            "QPushButton { text-align: left; padding: 0 12px; background: %1; border: 1px solid %2;"
            " border-radius: 12px; color: %3; min-height: 40px; }")
            .arg(cssColor(colors.inputFill), cssColor(colors.inputBorder), cssColor(colors.onSurface)));
}

void EmployeeFormScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        styleHireDate();
}

void EmployeeFormScreen::refreshHireDate() {
    // Only the day is shown. A form opened on 2025/03/31 at 14:20 reads "2025/03/31" while
    // _hireDate still carries 14:20; choosing a day replaces that time with midnight.
    _hireDateButton->setText(employeeDateText(_hireDate));
}

void EmployeeFormScreen::refreshMethod() {
    // The bank account keeps its text while hidden, and is saved either way.
    _bankAccount->setVisible(_method->selectedKey() == QStringLiteral("bank"));
}

// Offers 1980/01/01 up to 365 days ahead: on 2025/03/31 the last day is 2026/03/31. The range
// binds the chooser alone, so a loaded date outside it stays as it is until another day is chosen.
// With `this` as context, the answer is dropped if the form is destroyed while the chooser is
// open.
void EmployeeFormScreen::pickHireDate() {
    const QDate today = _container.read(clockProvider).now().date();
    pickEmployeesDate(_container, this, _locale, _hireDate.date(), QDate(1980, 1, 1), today.addDays(365),
                      text(QStringLiteral(u"تاريخ التعيين")))
        .then(this, [this](std::optional<QDate> day) {
            if (!day)
                return;
            _hireDate = QDateTime(*day, QTime(0, 0));
            refreshHireDate();
        });
}

// Checks every field without stopping at the first failure, so all errors show together. The error
// texts double as the result: an empty QString clears an old error and means valid, so the two
// messages must never be empty.
bool EmployeeFormScreen::validate() {
    const QString required = text(QStringLiteral(u"مطلوب"));
    const QString invalid = text(QStringLiteral(u"رقم غير صالح"));
    _name->setErrorText(_name->text().trimmed().isEmpty() ? required : QString());
    const QString basic = _basicSalary->text().trimmed();
    // Blank gives "required", text the parser refuses gives "invalid". The parser returns an
    // optional, so a parsed 0 passes: what counts is that a number came out, not its size.
    _basicSalary->setErrorText(basic.isEmpty() ? required
                                               : (tryParsePlainAmount(basic) ? QString() : invalid));
    const QString allowances = _allowances->text().trimmed();
    // Allowances may be left blank; fields() then passes 0.0.
    _allowances->setErrorText(allowances.isEmpty() || tryParsePlainAmount(allowances) ? QString() : invalid);
    return _name->errorText().isEmpty() && _basicSalary->errorText().isEmpty() &&
           _allowances->errorText().isEmpty();
}

EmployeeFields EmployeeFormScreen::fields() const {
    // Designated initialisers have to follow the order in which EmployeeFields declares its
    // members, so a new entry goes in at its declared place.
    return {.name = _name->text(),
            .hireDate = _hireDate,
            .basicSalary = tryParsePlainAmount(_basicSalary->text()).value_or(0.0),
            .allowances = tryParsePlainAmount(_allowances->text()).value_or(0.0),
            .paymentMethod = _method->selectedKey().value_or(QStringLiteral("cash")),
            .civilId = trimmedOrNone(_civilId),
            .jobTitle = trimmedOrNone(_jobTitle),
            .department = trimmedOrNone(_department),
            .phone = trimmedOrNone(_phone),
            .bankAccount = trimmedOrNone(_bankAccount),
            .notes = trimmedOrNone(_notes)};
}

// The one place that changes the flag, the button, its label and the ring, so they cannot
// disagree.
void EmployeeFormScreen::setSaving(bool saving) {
    _saving = saving;
    _saveButton->setEnabled(!saving);
    _saveButton->setText(saving ? QString() : text(QStringLiteral(u"حفظ")));
    _saveSpinner->setVisible(saving);
}

// Checks, gathers the values, writes them on the database worker and comes back to the UI thread
// to report or close. A second call during a write returns at once.
void EmployeeFormScreen::save() {
    if (_saving || !validate())
        return;
    const std::optional<QString> tenant = _container.read(currentTenantIdProvider);
    // Tested before setSaving(true): returning after it would leave the button disabled with no
    // write to end that state.
    if (!tenant)
        return;
    setSaving(true);
    auto db = holdValue(_container, databaseProvider);
    auto repository = holdValue(_container, employeeRepositoryProvider);
    // fields() is evaluated here, on the UI thread, when the lambda is made. The worker gets
    // copies of the id, tenant and values and does not touch a widget or `this`.
    onUiThread(db->run([repository, id = _employeeId, tenant = *tenant, fields = fields()] {
        if (id)
            repository->updateEmployee(*id, fields);
        else
            repository->createEmployee(tenant, fields);
    })).then(this, [this](QFuture<void> done) {
        // The continuation takes the future itself, not a result, so it runs after a failed write
        // too, and the button comes back either way.
        setSaving(false);
        try {
            future_coro::resultOf(done);
        } catch (...) {
            showEmployeesError(this, employeesErrorText(std::current_exception()));
            // The form stays open with its old baseline, so what was typed is still there, still
            // counts as unsaved and can be saved again.
            return;
        }
        // Moves the baseline before leaving, so going away does not ask about values just written.
        _watch->takeAsStored();
        // Calling an empty std::function would throw.
        if (_navigation.close)
            _navigation.close();
    });
}

} // namespace tamvoria
