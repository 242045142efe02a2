// The debts screen's dialogs.
#include "presentation/screens/contacts/debt_dialogs.h"

#include "core/config/currencies.h"
#include "core/localization/app_text.h"
#include "core/models/role_permissions.h"
#include "core/platform/date_picker.h"
#include "core/utils/bidi_text.h"
#include "core/utils/friendly_error.h"
#include "core/utils/future_coro.h"
#include "database/app_database.h"
#include "decimal_utils/amount_parse.h"
#include "decimal_utils/decimal_parse.h"
#include "decimal_utils/display_number.h"
#include "presentation/screens/contacts/contact_visuals.h"
#include "presentation/screens/contacts/debt_card_delegate.h"
#include "presentation/screens/contacts/form_fields.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/common/tappable_frame.h"
#include "presentation/widgets/common/typed_record_watch.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/contacts/contact_refresh.h"
#include "providers/contacts/contact_saving.h"
#include "providers/invoice_providers.h"
#include "providers/party_providers.h"
#include "providers/platform_providers.h"
#include "providers/provider_await.h"
#include "providers/providers.h"
#include "providers/startup_providers.h"
#include "repositories/debt_repository.h"
#include "repositories/invoice_repository.h"
#include "services/debt_service.h"
#include "services/invoice_service.h"
#include "tables/debt_rules.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamvoria {

namespace {

// Builds the debt dialogs and carries out their saves. Each derived constructor lays its fields
// into formColumn and ends with watchTyped; the save button calls save, which hands over to the
// dialog's runSave. A runSave marks field errors first, then checks tenant and role, locks the
// dialog with setSaving, and runs the write as a database job. Success goes through finish, which
// refreshes the debt lists and closes the dialog, and failure through fail, which unlocks it for
// another try. The dialog object owns its controller, so both end together.
QComboBox* choice(const QString& label, const QString& name, const std::vector<std::pair<QString, QString>>& items,
                  QVBoxLayout* into, QWidget* parent) {
    into->addWidget(styledLabel(label, TextStyle::labelLarge, parent));
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    for (const auto& [text, value] : items)
        box->addItem(text, value);
    into->addWidget(box);
    return box;
}

// "مطلوب", "رقم غير صحيح" or "المبلغ يجب أن يكون أكبر من صفر"; none when fine.
std::optional<QString> debtAmountProblem(const QString& text) {
    // Blank input is tested before parsing so that it is reported as required and not as a wrong
    // number. The result is untranslated; the caller passes it through AppText.
    if (text.trimmed().isEmpty())
        return QStringLiteral("مطلوب");
    const auto value = tryParseAmount(text);
    if (!value)
        return QStringLiteral("رقم غير صحيح");
    if (*value <= 0)
        return QStringLiteral("المبلغ يجب أن يكون أكبر من صفر");
    return std::nullopt;
}

QString originText(DebtOrigin origin, bool receivable) {
    // Cash and bank read as lent or borrowed depending on the direction, while an opening balance
    // reads the same for both. The text returned is the untranslated source that refreshOrigins
    // looks up.
    switch (origin) {
    case DebtOrigin::openingBalance:
        return QStringLiteral("رصيد سابق (من الدفتر القديم)");
    case DebtOrigin::cash:
        return receivable ? QStringLiteral("سلّفته نقداً من الصندوق") : QStringLiteral("استلفت نقداً للصندوق");
    case DebtOrigin::bank:
        return receivable ? QStringLiteral("سلّفته بتحويل بنكي") : QStringLiteral("استلفت بتحويل بنكي");
    }
    return {};
}

} // namespace

// ---- shared -----------------------------------------------------------------

DebtDialogBase::DebtDialogBase(const ScreenContext& context, QWidget* over, const QString& objectName,
                               const QString& title, const QString& saveText)
    : QObject(nullptr), _context(context), _over(over) {
    // Without `over` the dialog has no parent window.
    _dialog = new AppDialog(over ? over->window() : nullptr, objectName, title, QString());
    _dialog->setAttribute(Qt::WA_DeleteOnClose);
    _dialog->setMinimumWidth(420);
    // The controller becomes the dialog's child, and the dialog deletes itself on closing.
    // Pointers to this object are therefore good only while the dialog lives.
    setParent(_dialog);
    QPointer<AppDialog> shown = _dialog;
    QPushButton* cancel = _dialog->addActionButton(AppText::of(_context.locale, QStringLiteral("إلغاء")),
                                                   QStringLiteral("dialogCancel"), [shown] {
                                                       if (shown)
                                                           shown->reject();
                                                   });
    cancel->setProperty("variant", QStringLiteral("text"));
    // The handler may hold a plain `this` because the button belongs to the dialog that owns this
    // object.
    _save = _dialog->addActionButton(saveText, QStringLiteral("dialogSave"), [this] { save(); }, true);
    _save->setProperty("variant", QStringLiteral("filled"));
}

// The column sits on a widget of its own inside the dialog body; constructors fetch that widget
// with parentWidget() to use as the parent of their fields.
QVBoxLayout* DebtDialogBase::formColumn() {
    auto* body = new QWidget(_dialog);
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    _dialog->body()->addWidget(body);
    return col;
}

// `values` reads the dialog's fields, so the constructors call this last, when the fields exist
// and hold their starting values.
void DebtDialogBase::watchTyped(std::function<QVariant()> values) {
    (new TypedRecordWatch(_dialog, _context.locale, std::move(values)))->takeAsStored();
}

QFuture<void> DebtDialogBase::save() {
    // Saving stays on after a success: the dialog is closing.
    if (_saving)
        return QtFuture::makeReadyFuture();
    // runSave sets _saving only after its checks have passed, so a form turned back with field
    // errors can be saved again straight away.
    return runSave();
}

void DebtDialogBase::setSaving(bool saving) {
    _saving = saving;
    _save->setEnabled(!saving);
    // Dismissal is blocked during a save because closing deletes the dialog and, with it, this
    // object, while runSave is still waiting to resume on it.
    _dialog->setDismissible(!saving);
}

void DebtDialogBase::fail(std::exception_ptr error) {
    // The dialog stays open with what was typed, and the button comes back on, so the user can try
    // again.
    setSaving(false);
    SnackBar::show(_dialog,
                   {.text = AppText::of(_context.locale, QStringLiteral("خطأ: ")) + friendlyError(error),
                    .tone = MessageTone::error,
                    .durationMs = 4000});
}

void DebtDialogBase::finish(const QString& message) {
    refreshDebtLists(_context.container);
    // Closing the dialog leads to the deletion of this object, so the pointer needed afterwards is
    // copied out first. The QPointer also covers `over` itself going away in the meantime.
    QPointer<QWidget> over = _over;
    // Lifts the block set by setSaving before closing. _saving itself stays true, so a further
    // press on save does nothing.
    _dialog->setDismissible(true);
    _dialog->accept();
    // The message appears on the widget beneath, since the dialog is going away; an empty message
    // shows nothing.
    if (over && !message.isEmpty())
        SnackBar::show(over, {.text = message, .tone = MessageTone::success, .durationMs = 4000});
}

// ---- new debt ---------------------------------------------------------------

AddDebtDialog::AddDebtDialog(const ScreenContext& context, QWidget* over, const QString& debtType)
    : DebtDialogBase(context, over, QStringLiteral("addDebtDialog"),
                     AppText::of(context.locale, QStringLiteral("دين جديد")),
                     AppText::of(context.locale, QStringLiteral("حفظ"))) {
    QVBoxLayout* col = formColumn();
    QWidget* body = col->parentWidget();
    col->setSpacing(6);
    // The contact picker has its own area so that fillContacts can tear it down and rebuild it
    // without disturbing the fields below.
    _contactArea = new QWidget(body);
    new QVBoxLayout(_contactArea);
    _contactArea->layout()->setContentsMargins(0, 0, 0, 0);
    col->addWidget(_contactArea);
    _type =
        choice(AppText::of(_context.locale, QStringLiteral("نوع الدين")), QStringLiteral("debtType"),
               {{AppText::of(_context.locale, QStringLiteral("لك (مدين لك)")), QStringLiteral("receivable")},
                {AppText::of(_context.locale, QStringLiteral("عليك (أنت مدين)")), QStringLiteral("payable")}},
               col, body);
    // Any value other than "payable" opens the dialog on the receivable side.
    _type->setCurrentIndex(debtType == u"payable" ? 1 : 0);
    _origin = choice(AppText::of(_context.locale, QStringLiteral("مصدر الدين")), QStringLiteral("debtOrigin"),
                     {}, col, body);
    // Needs both boxes to exist and the type to be chosen, as the wording of the origins depends
    // on it. Later changes of type come through the connection below.
    refreshOrigins();
    connect(_type, &QComboBox::currentIndexChanged, this, [this] { refreshOrigins(); });
    _amount = new LabelledField(QStringLiteral("debtAmount"),
                                AppText::of(_context.locale, QStringLiteral("المبلغ")), QString(), 1, body);
    // A hint steers input methods and rejects nothing; runSave does the checking of the amount.
    _amount->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    col->addWidget(_amount);
    _description =
        new LabelledField(QStringLiteral("debtDescription"),
                          AppText::of(_context.locale, QStringLiteral("الوصف")), QString(), 1, body);
    col->addWidget(_description);
    // Starts as the present moment, time of day included.
    _debtDate = context.container.read(clockProvider).now();
    auto* debtRow =
        dateRow(AppIcon::calendarToday, AppText::of(_context.locale, QStringLiteral("تاريخ الدين")),
                QStringLiteral("debtDateRow"), &_debtDateText, body);
    connect(debtRow, &TappableFrame::tapped, this, [this] { pickDebtDate(); });
    col->addWidget(debtRow);
    auto* dueRow =
        dateRow(AppIcon::event, AppText::of(_context.locale, QStringLiteral("تاريخ الاستحقاق (اختياري)")),
                QStringLiteral("dueDateRow"), &_dueDateText, body);
    connect(dueRow, &TappableFrame::tapped, this, [this] { pickDueDate(); });
    col->addWidget(dueRow);
    // Writes into both date labels, so it can run only after the two rows have been made.
    refreshDates();
    ProviderContainer& c = context.container;
    // Contacts may arrive or change while the dialog is open; each change rebuilds the picker. The
    // direct call to fillContacts further down shows what is known already.
    _subscriptions.push_back(c.listen(contactsProvider, [this](const auto&) { fillContacts(); }));
    // The amount's label is the company's currency, none until it is known.
    const auto label = [this](const AsyncValue<QString>& value) {
        const std::optional<QString> code = knownCompanyCurrency(value);
        _amount->setSuffix(code ? currencySymbolIn(_context.locale, *code) : QString());
    };
    _subscriptions.push_back(c.listen(companyCurrencyProvider, label));
    // The subscription serves later changes, this call the value at hand.
    label(c.read(companyCurrencyProvider));
    fillContacts();
    watchTyped([this] {
        // A missing due date goes in as an invalid QDateTime, which keeps the list the same length
        // and still differs from a chosen date.
        return QVariant(QVariantList{_amount->text(), _description->text(), _type->currentIndex(), _debtDate,
                                     _dueDate.value_or(QDateTime())});
    });
}

void AddDebtDialog::fillContacts() {
    const auto& value = _context.container.read(contactsProvider);
    // Read before the old box is deleted below, so that the choice can be restored by id in the
    // new one.
    const QString chosen = _contact ? _contact->currentData().toString() : QString();
    QLayout* layout = _contactArea->layout();
    // takeAt hands over the layout item but does not delete its widget, so both are deleted here.
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Cleared because the widgets are gone. While the contacts are loading or have failed these
    // stay null, which runSave checks for.
    _contact = nullptr;
    _contactError = nullptr;
    // An error replaces the picker only when there are no contacts at all; after a failed reload
    // with an earlier list still held, that list stays usable.
    if (value.hasError() && !value.hasValue()) {
        layout->addWidget(styledLabel(friendlyError(value.error()), TextStyle::bodyMedium, _contactArea, errorColor(),
                                      QStringLiteral("contactsFailed")));
        return;
    }
    if (!value.hasValue()) {
        auto* bar = new QProgressBar(_contactArea);
        // A range of 0 to 0 makes the bar a busy indicator with no percentage.
        bar->setRange(0, 0);
        bar->setTextVisible(false);
        bar->setFixedHeight(4);
        layout->addWidget(bar);
        return;
    }
    layout->addWidget(styledLabel(AppText::of(_context.locale, QStringLiteral("جهة الاتصال")),
                                  TextStyle::labelLarge, _contactArea));
    _contact = new QComboBox(_contactArea);
    _contact->setObjectName(QStringLiteral("debtContact"));
    // The blank first entry has an empty id, which runSave treats as no contact chosen. Nobody is
    // picked for the user by default.
    _contact->addItem(QString(), QString());
    for (const Contact& c : value.value())
        _contact->addItem(c.name, c.id);
    // A contact no longer in the list gives -1 and falls back to the blank entry; with nothing
    // chosen before, the empty id finds that same entry.
    const int at = _contact->findData(chosen);
    _contact->setCurrentIndex(at >= 0 ? at : 0);
    layout->addWidget(_contact);
    _contactError = styledLabel(QString(), TextStyle::bodySmall, _contactArea, errorColor(), QStringLiteral("fieldError"));
    _contactError->hide();
    layout->addWidget(_contactError);
}

void AddDebtDialog::refreshOrigins() {
    const bool receivable = _type->currentData().toString() == u"receivable";
    // An empty box reports -1, which becomes 0 on the first fill. Later the index is enough to
    // keep the choice, because the origins are always added in the same order: index 1 is cash
    // both as lent and as borrowed.
    const int chosen = std::max(0, _origin->currentIndex());
    // Clearing and refilling would otherwise send index changes for states that exist only halfway
    // through.
    const QSignalBlocker quiet(_origin);
    _origin->clear();
    for (DebtOrigin o : {DebtOrigin::openingBalance, DebtOrigin::cash, DebtOrigin::bank})
        _origin->addItem(AppText::of(_context.locale, originText(o, receivable)), int(o));
    _origin->setCurrentIndex(chosen);
}

void AddDebtDialog::refreshDates() {
    _debtDateText->setText(contactDateText(_debtDate));
    _dueDateText->setText(_dueDate ? contactDateText(*_dueDate)
                                   : AppText::of(_context.locale, QStringLiteral("غير محدد")));
}

void AddDebtDialog::pickDebtDate() {
    const QDateTime now = _context.container.read(clockProvider).now();
    // The picker answers later, possibly after the dialog has closed. Giving `this` as context and
    // testing the pointer both keep the answer from reaching a deleted object.
    QPointer<AddDebtDialog> self(this);
    _context.container.read(datePickerProvider)
        .pickDate({.initial = _debtDate.date(),
                   .first = QDate(2020, 1, 1),
                   .last = now.date().addDays(365),
                   .title = AppText::of(_context.locale, QStringLiteral("تاريخ الدين")),
                   .locale = _context.locale,
                   .parent = _dialog})
        .then(this, [self](std::optional<QDate> day) {
            if (!self || !day)
                return; // a cancelled picker keeps the date
            // Only the day changes. A debt dated 3 March 14:30 moved to 1 March becomes 1 March
            // 14:30.
            self->_debtDate = QDateTime(*day, self->_debtDate.time());
            self->refreshDates();
        });
}

void AddDebtDialog::pickDueDate() {
    const QDateTime now = _context.container.read(clockProvider).now();
    QPointer<AddDebtDialog> self(this);
    _context.container.read(datePickerProvider)
        .pickDate({.initial = _dueDate ? _dueDate->date() : now.date().addDays(30),
                   .first = now.date(),
                   .last = now.date().addDays(730),
                   .title = AppText::of(_context.locale, QStringLiteral("تاريخ الاستحقاق")),
                   .locale = _context.locale,
                   .parent = _dialog})
        .then(this, [self](std::optional<QDate> day) {
            if (!self)
                return;
            // The picker's answer replaces the due date: a cancel clears it.
            self->_dueDate = day ? std::optional<QDateTime>(QDateTime(*day, QTime(0, 0))) : std::nullopt;
            // Runs after a cancel too, so that the label goes back to "غير محدد".
            self->refreshDates();
        });
}

QFuture<void> AddDebtDialog::runSave() {
    std::optional<QString> problem = debtAmountProblem(_amount->text());
    if (problem)
        problem = AppText::of(_context.locale, *problem);
    // Set even when there is no problem, which clears the error of an earlier attempt. The contact
    // is checked before returning, so both errors can show at once.
    _amount->setError(problem);
    // While the contact list is loading or has failed there is no box, the id is empty and the
    // save stops below.
    const QString contactId = _contact ? _contact->currentData().toString() : QString();
    if (_contactError) {
        _contactError->setText(AppText::of(_context.locale, QStringLiteral("مطلوب")));
        _contactError->setVisible(contactId.isEmpty());
    }
    if (problem || contactId.isEmpty())
        co_return;
    ProviderContainer& c = _context.container;
    const std::optional<QString> tenant = c.read(currentTenantIdProvider);
    // A viewer, or a session without a tenant, writes nothing. The role is read at the moment of
    // saving, as it may have changed since the dialog opened.
    if (!tenant || c.read(activeRoleProvider) == AppRole::viewer)
        co_return;
    setSaving(true);
    try {
        // The currency may still be loading, so the save waits for it. The wait is inside the try,
        // and a failed load ends in fail like a failed write.
        QFuture<QString> currencyRead = loadedValue(c, companyCurrencyProvider);
        const QString currency = co_await currencyRead;
        // A description of blanks only is passed on as none.
        const QString description = _description->text().trimmed();
        const NewManualDebt debt{.terms = {.tenantId = *tenant,
                                           .contactId = contactId,
                                           .debtType = _type->currentData().toString(),
                                           .amount = *tryParseAmount(_amount->text()),
                                           .currency = currency,
                                           .debtDate = _debtDate,
                                           .description = description.isEmpty()
                                                              ? std::nullopt
                                                              : std::optional<QString>(description),
                                           .dueDate = _dueDate},
                                 .origin = DebtOrigin(_origin->currentData().toInt())};
        // The job holds its own shared pointer, so the service stays alive until the job is done.
        const std::shared_ptr<DebtService> debts = holdValue(c, debtServiceProvider);
        // The job captures values and no widgets: everything typed has been read out beforehand.
        QFuture<Debt> job = c.read(databaseProvider).run([debts, debt] { return debts->createManualDebt(debt); });
        co_await job;
        finish();
    } catch (...) {
        fail(std::current_exception());
    }
}

// ---- quick contact ------------------------------------------------------------

QuickContactDialog::QuickContactDialog(const ScreenContext& context, QWidget* over)
    : DebtDialogBase(context, over, QStringLiteral("quickContactDialog"),
                     AppText::of(context.locale, QStringLiteral("إضافة جهة اتصال")),
                     AppText::of(context.locale, QStringLiteral("حفظ"))) {
    QVBoxLayout* col = formColumn();
    QWidget* body = col->parentWidget();
    _name = new LabelledField(QStringLiteral("quickName"),
                              AppText::of(_context.locale, QStringLiteral("الاسم")), QString(), 1, body);
    col->addWidget(_name);
    _phone =
        new LabelledField(QStringLiteral("quickPhone"),
                          AppText::of(_context.locale, QStringLiteral("رقم الهاتف")), QString(), 1, body);
    _phone->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    col->addWidget(_phone);
    _type = choice(AppText::of(_context.locale, QStringLiteral("النوع")), QStringLiteral("quickType"),
                   {{AppText::of(_context.locale, QStringLiteral("عميل")), QStringLiteral("customer")},
                    {AppText::of(_context.locale, QStringLiteral("مورد")), QStringLiteral("vendor")},
                    {AppText::of(_context.locale, QStringLiteral("عميل ومورد")), QStringLiteral("both")}},
                   col, body);
    // Index 2 is "both", so a contact added in haste can be used on either side unless the user
    // narrows it.
    _type->setCurrentIndex(2);
    watchTyped([this] { return QVariant(QVariantList{_name->text(), _phone->text(), _type->currentIndex()}); });
}

QFuture<void> QuickContactDialog::runSave() {
    const QString name = _name->text();
    // Sets or clears the error in one step. The name is the one required field here; the phone may
    // be left blank.
    _name->setError(name.trimmed().isEmpty()
                        ? std::optional<QString>(AppText::of(_context.locale, QStringLiteral("مطلوب")))
                        : std::nullopt);
    if (name.trimmed().isEmpty())
        co_return;
    ProviderContainer& c = _context.container;
    const std::optional<QString> tenant = c.read(currentTenantIdProvider);
    if (!tenant || c.read(activeRoleProvider) == AppRole::viewer)
        co_return;
    setSaving(true);
    // Trimmed first, so a phone of blanks only counts as none.
    const QString phone = _phone->text().trimmed();
    const QuickContact contact{.tenantId = *tenant,
                               .name = name,
                               .contactType = _type->currentData().toString(),
                               .phone = phone.isEmpty() ? std::nullopt : std::optional<QString>(phone)};
    const std::shared_ptr<DebtRepository> debts = holdValue(c, debtRepositoryProvider);
    QFuture<Contact> job = c.read(databaseProvider).run([debts, contact] { return debts->createContact(contact); });
    try {
        co_await job;
        // Makes the contacts load again so that the new one appears. An open AddDebtDialog listens
        // to this provider and rebuilds its picker.
        c.invalidate(contactsProvider);
        finish();
    } catch (...) {
        fail(std::current_exception());
    }
}

// ---- payment ------------------------------------------------------------------

QString RecordPaymentDialog::prefillText(const Debt& debt) {
    // The text lands in an editable field and is read back by tryParseAmount in runSave, so it has
    // to stay in a form that parser accepts.
    return moneyAsTyped(debt.currency, debt.remainingAmount);
}

RecordPaymentDialog::RecordPaymentDialog(const ScreenContext& context, QWidget* over, DebtListRow row)
    : DebtDialogBase(context, over, QStringLiteral("recordPaymentDialog"),
                     AppText::of(context.locale, QStringLiteral("تسجيل سداد")),
                     AppText::of(context.locale, QStringLiteral("تسجيل"))),
      _row(std::move(row)) {
    // `row` has been moved from by now; the constructor body must use _row.
    const Debt& d = _row.debt;
    QVBoxLayout* col = formColumn();
    QWidget* body = col->parentWidget();
    const QString remaining = moneyOnScreen(_context.locale, d.currency, d.remainingAmount);
    col->addWidget(styledLabel(AppText::of(_context.locale, QStringLiteral("المبلغ المتبقي: ")) + remaining,
                               TextStyle::titleSmall, body, QColor(), QStringLiteral("remainingLine")));
    _amount =
        new LabelledField(QStringLiteral("paymentAmount"),
                          AppText::of(_context.locale, QStringLiteral("مبلغ السداد")), QString(), 1, body);
    // Filled before focusFilledAmount is called, which works on the amount already in the field.
    _amount->setText(prefillText(d));
    _amount->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    col->addWidget(_amount);
    // The amount filled in is the one to look at and change: the keys start
    // there, and a scan there is no payment.
    focusFilledAmount(_amount->lineEdit());
    // The label shown is translated, while the second value of each pair is the fixed code that
    // runSave passes on as the payment method.
    _method =
        choice(AppText::of(_context.locale, QStringLiteral("طريقة الدفع")), QStringLiteral("paymentMethod"),
               {{AppText::of(_context.locale, QStringLiteral("نقدي")), QStringLiteral("cash")},
                {AppText::of(_context.locale, QStringLiteral("تحويل بنكي")), QStringLiteral("bank")},
                {AppText::of(_context.locale, QStringLiteral("موبايل موني")), QStringLiteral("mobile")}},
               col, body);
    _notes = new LabelledField(QStringLiteral("paymentNotes"),
                               AppText::of(_context.locale, QStringLiteral("ملاحظات")), QString(), 1, body);
    col->addWidget(_notes);
    watchTyped([this] { return QVariant(QVariantList{_amount->text(), _notes->text(), _method->currentIndex()}); });
}

QFuture<void> RecordPaymentDialog::runSave() {
    const QString text = _amount->text();
    // The first matching case wins: blank, then unreadable or not above zero, then too much. With
    // 100 remaining, 100 passes, and so does an amount above it by no more than
    // kOpenAmountTolerance.
    std::optional<QString> problem;
    const auto amount = tryParseAmount(text);
    if (text.trimmed().isEmpty())
        problem = AppText::of(_context.locale, QStringLiteral("مطلوب"));
    else if (!amount || *amount <= 0)
        problem = AppText::of(_context.locale, QStringLiteral("مبلغ غير صحيح"));
    else if (*amount > _row.debt.remainingAmount + kOpenAmountTolerance)
        problem = AppText::of(_context.locale, QStringLiteral("أكبر من المتبقي"));
    _amount->setError(problem);
    if (problem)
        co_return;
    ProviderContainer& c = _context.container;
    const std::optional<QString> tenant = c.read(currentTenantIdProvider);
    // The row is the copy taken when the dialog opened; one that was neither open nor partial then
    // is not sent for payment.
    if (!tenant || c.read(activeRoleProvider) == AppRole::viewer || !DebtCardDelegate::offersPayment(_row.debt))
        co_return;
    setSaving(true);
    const QString notes = _notes->text().trimmed();
    // Carries the debt's id and the typed values, not the row, so the job does not depend on the
    // dialog's fields.
    const NewManualPayment payment{.tenantId = *tenant,
                                   .debtId = _row.debt.id,
                                   .amount = *amount,
                                   .paymentMethod = _method->currentData().toString(),
                                   .notes = notes.isEmpty() ? std::nullopt : std::optional<QString>(notes)};
    // Captured by reference below, so the database must outlive the job. The repository and
    // services are captured as shared pointers and are kept alive by the job itself.
    AppDatabase& db = c.read(databaseProvider);
    const std::shared_ptr<InvoiceRepository> invoices = holdValue(c, invoiceRepositoryProvider);
    const std::shared_ptr<InvoiceService> invoiceService = holdValue(c, invoiceServiceProvider);
    const std::shared_ptr<DebtService> debts = holdValue(c, debtServiceProvider);
    // The invoice side and the debt side are handed to a single job, so the dialog has one result
    // to wait for.
    QFuture<void> job = db.run([&db, invoices, invoiceService, debts, payment] {
        recordDebtPayment(db, *invoices, *invoiceService, *debts, payment);
    });
    try {
        co_await job;
        // Unlike the other two dialogs, a recorded payment is confirmed with a message.
        finish(AppText::of(_context.locale, QStringLiteral("تم تسجيل السداد")));
    } catch (...) {
        fail(std::current_exception());
    }
}

// The returned controller belongs to its dialog and is deleted with it, so a caller must not
// delete it, and should guard a pointer it keeps.
AddDebtDialog* showAddDebtDialog(const ScreenContext& context, QWidget* over, const QString& debtType) {
    auto* d = new AddDebtDialog(context, over, debtType);
    d->dialog()->open();
    return d;
}

QuickContactDialog* showQuickContactDialog(const ScreenContext& context, QWidget* over) {
    auto* d = new QuickContactDialog(context, over);
    d->dialog()->open();
    return d;
}

// The row is copied into the dialog, so the caller's list may change or reload while the payment
// is being typed.
RecordPaymentDialog* showRecordPaymentDialog(const ScreenContext& context, QWidget* over, const DebtListRow& row) {
    auto* d = new RecordPaymentDialog(context, over, row);
    d->dialog()->open();
    return d;
}

} // namespace tamvoria
