// The quick expense dialog, its save on the database worker and the undo
// message it leaves on the window beneath.
#include "presentation/widgets/expense/expense_dialog.h"

#include "core/config/currencies.h"
#include "core/localization/app_text.h"
#include "core/theme/app_theme.h"
#include "core/utils/friendly_error.h"
#include "core/widgets/outside_press_dismissal.h"
#include "database/app_database.h"
#include "decimal_utils/amount_parse.h"
#include "decimal_utils/decimal_parse.h"
#include "presentation/screens/accounts/account_display.h"
#include "presentation/screens/accounts/books_async.h"
#include "presentation/screens/accounts/books_style.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/busy_button.h"
#include "presentation/widgets/common/chip_group.h"
#include "presentation/widgets/common/dialog_backdrop.h"
#include "presentation/widgets/common/dialog_room.h"
#include "presentation/widgets/common/form_field.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/common/typed_record_watch.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/providers.h"
#include "providers/startup_providers.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tamvoria {

namespace {

// Marks the keys of the company's own accounts, so they share one chip group with the bare
// category codes: account id 42 becomes "account:42". chosenKey() adds it, and the chip handler
// tests for it and strips it.
const QString kAccountKey = QStringLiteral("account:");
constexpr int kWidth = 460;

// The map is built once, on the first call; a code it does not hold gets the plain label icon.
AppIcon categoryIcon(const QString& code) {
    static const QHash<QString, AppIcon> icons = {
        {QStringLiteral("5300"), AppIcon::homeWork},     {QStringLiteral("5310"), AppIcon::bolt},
        {QStringLiteral("5320"), AppIcon::localShipping}, {QStringLiteral("5330"), AppIcon::build},
        {QStringLiteral("5340"), AppIcon::wifi},         {QStringLiteral("5350"), AppIcon::localCafe},
        {QStringLiteral("5200"), AppIcon::groups},       {QStringLiteral("5390"), AppIcon::moreHoriz}};
    return icons.value(code, AppIcon::label);
}

QString looked(const QString& arabic) {
    return AppText::of(QLocale(), arabic);
}

QLabel* heading(const QString& text, QWidget* parent) {
    return styledLabel(looked(text), TextStyle::titleSmall, parent);
}

} // namespace

// Builds the form, then fills the chips before measuring the height, since the chips decide how
// tall the content is. The category starts as other expenses, so a choice exists before any chip
// is pressed.
ExpenseDialog::ExpenseDialog(ProviderContainer& container, QWidget* parent, QWidget* screen)
    : QDialog(parent), _container(container), _screen(screen), _category(SystemAccount::otherExpenses) {
    setObjectName(QStringLiteral("expenseDialog"));
    // The table's English for "مصروف" is "Paid" (an invoice's state); the title means the expense.
    const QString title =
        isEnglishLocale(QLocale()) ? QStringLiteral("Expense") : QStringLiteral(u"مصروف");
    setWindowTitle(title);
    setModal(true);
    // A press outside closes it, never while the expense is saved.
    dismissOnPressOutside(this, [this] { return _saving; });
    // As wide as it was drawn, and never wider than a narrow window leaves.
    setFixedWidth(dialogRoom(parent, kWidth));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // Made without a parent: setWidget() below hands it to the scroll area, which then owns it.
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 20, 24, 12);
    column->setSpacing(14);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    auto* titleRow = new QHBoxLayout();
    titleRow->setSpacing(10);
    titleRow->addWidget(iconLabel(AppIcon::payments, 26, errorColor(), content));
    titleRow->addWidget(styledLabel(title, TextStyle::titleLarge, content, QColor(),
                                 QStringLiteral("expenseTitle")),
                     1);
    column->addLayout(titleRow);

    _amount = new FormField(looked(QStringLiteral(u"المبلغ")), QStringLiteral("expenseAmount"), content);
    _amount->setNumeric(true);
    QFont big = _amount->lineEdit()->font();
    big.setPixelSize(22);
    _amount->lineEdit()->setFont(big);
    // Read as every amount field reads it; nothing typed is dropped, a text
    // that is no amount is said so on saving.
    _amount->setValidator(FormField::amountOrBlank(QLocale()));
    // The company's currency, none before it is known.
    const std::optional<QString> currency = knownCompanyCurrency(_container);
    _amount->setSuffix(currency ? currencySymbolIn(QLocale(), *currency) : QString());
    connect(_amount->lineEdit(), &QLineEdit::returnPressed, this, [this] { save(); });
    column->addWidget(_amount);

    column->addWidget(heading(QStringLiteral(u"على ماذا؟"), content));
    _chips = new ChipGroup(ChipGroup::Mode::single, content);
    _chips->setObjectName(QStringLiteral("expenseChips"));
    // Turns the pressed key back into a choice. An account sets _custom and leaves _category as it
    // was, because _custom wins while it is set; a category must clear _custom first, or
    // chosenKey() would go on naming the account.
    connect(_chips, &ChipGroup::chipActivated, this, [this](const QString& key) {
        if (key.startsWith(kAccountKey)) {
            const QString id = key.mid(kAccountKey.size());
            // _custom keeps its own copy of the account, so replacing _customAccounts later cannot
            // leave the choice dangling.
            for (const Account& a : _customAccounts)
                if (a.id == id)
                    _custom = a;
        } else {
            _custom.reset();
            for (const SystemAccount& c : SystemAccount::expenseCategories)
                if (c.code == key)
                    _category = c;
        }
        // The mark is drawn again from chosenKey(), so a key that matched no account leaves the
        // earlier choice showing.
        refreshChips();
    });
    column->addWidget(_chips);

    column->addWidget(heading(QStringLiteral(u"دُفع من"), content));
    _paidFromChoice = new ChipGroup(ChipGroup::Mode::single, content);
    _paidFromChoice->setObjectName(QStringLiteral("expensePaidFrom"));
    _paidFromChoice->setChips({{QStringLiteral("cash"), looked(QStringLiteral(u"الصندوق")), AppIcon::pointOfSale},
                               {QStringLiteral("bank"), looked(QStringLiteral(u"البنك / بنكك")),
                                AppIcon::accountBalance}});
    _paidFromChoice->setSelectedKey(QStringLiteral("cash"));
    // value(0) gives an empty string for an empty selection, which counts as cash, the same as the
    // default of _paidFrom.
    connect(_paidFromChoice, &ChipGroup::selectionChanged, this, [this](const QStringList& keys) {
        _paidFrom = keys.value(0) == u"bank" ? ExpensePaidFrom::bank : ExpensePaidFrom::cash;
    });
    column->addWidget(_paidFromChoice);

    _note = new FormField(looked(QStringLiteral(u"ملاحظة (اختياري)")), QStringLiteral("expenseNote"), content);
    column->addWidget(_note);

    // The buttons go into the outer layout, not the scrolled content, so they stay in view when
    // the fields scroll.
    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(24, 8, 24, 16);
    buttons->addStretch(1);
    _cancel = new QPushButton(looked(QStringLiteral(u"إلغاء")), this);
    _cancel->setObjectName(QStringLiteral("expenseCancel"));
    _cancel->setProperty("variant", QStringLiteral("text"));
    _cancel->setAutoDefault(false); // Enter in the amount saves, never cancels
    // reject() is virtual, so this connection reaches the override below and its question about
    // typed values.
    connect(_cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(_cancel);
    _save = new BusyButton(looked(QStringLiteral(u"حفظ")), this);
    _save->setObjectName(QStringLiteral("expenseSave"));
    _save->setProperty("variant", QStringLiteral("filled"));
    _save->setIcon(AppIcons::icon(AppIcon::check, 18, AppTheme::current().colors.onPrimary));
    _save->setAutoDefault(false);
    connect(_save, &QPushButton::clicked, this, [this] { save(); });
    buttons->addWidget(_save);
    outer->addLayout(buttons);

    refreshChips();
    fitHeight();
    _amount->lineEdit()->setFocus();
    loadCustomAccounts();
    // The watch reads these four values, which together are everything the user can enter;
    // chosenKey() covers both _category and _custom in one string. A new input field must be added
    // here as well. The starting state is taken last, once the fields and chips hold their
    // defaults.
    _typed = new TypedRecordWatch(this, QLocale(), [this] {
        return QVariant(QVariantList{_amount->text(), _note->text(), chosenKey(), int(_paidFrom)});
    });
    _typed->takeAsStored();
}

// The closing itself is handed over as a callback, so the dialog stays open until the watch calls
// it. The qualified QDialog::reject() is needed there: a plain reject() would come back into this
// override.
void ExpenseDialog::reject() {
    _typed->closeAsking([this] { QDialog::reject(); });
}

// Called again whenever the set of chips grows. It looks up the scroll area by type, so the area
// must already exist and be the dialog's only one.
void ExpenseDialog::fitHeight() {
    // As tall as the content, up to what a small screen holds; beyond that it scrolls.
    auto* scroll = findChild<QScrollArea*>();
    QWidget* content = scroll->widget();
    content->adjustSize();
    // heightForWidth() is -1 when the content has no width-dependent height, and the size hint is
    // used then. A content height of 480 gives a minimum of 480, one of 700 gives 560.
    const int height = content->heightForWidth(width());
    scroll->setMinimumHeight(std::min(height > 0 ? height : content->sizeHint().height(), 560));
}

// An own account takes precedence over the category: with none chosen the key is the bare code,
// such as 5300. The form must match the keys built in refreshChips(), or no chip would be marked.
QString ExpenseDialog::chosenKey() const {
    return _custom ? kAccountKey + _custom->id : _category.code;
}

// Rebuilds the whole row, fixed categories first and own accounts after them, then marks the
// choice again, since the mark has to be set on the new chips.
void ExpenseDialog::refreshChips() {
    std::vector<ChipItem> chips;
    // The categories are the interface's choices; the shop's own accounts read
    // as any account does.
    const bool english = languageCode(QLocale()) == u"en";
    for (const SystemAccount& c : SystemAccount::expenseCategories)
        chips.push_back({c.code, english ? c.nameEn : c.nameAr, categoryIcon(c.code)});
    for (const Account& a : _customAccounts)
        chips.push_back({kAccountKey + a.id, accountDisplayName(a, QLocale()), AppIcon::label,
                         QStringLiteral("chip_account_") + a.code});
    _chips->setChips(std::move(chips));
    _chips->setSelectedKey(chosenKey());
}

// The dialog is usable before this ends, with the fixed categories alone, and stays so when no
// tenant is set. The job captures the service and the tenant id by value and touches no member of
// the dialog.
void ExpenseDialog::loadCustomAccounts() {
    const auto tenant = _container.read(currentTenantIdProvider);
    if (!tenant)
        return;
    auto service = holdValue(_container, expenseServiceProvider);
    auto db = holdValue(_container, databaseProvider);
    whenSettled(
        this, db->run([service, tenantId = *tenant] { return service->customExpenseAccounts(tenantId); }),
        [this](std::vector<Account> accounts) {
            // The added chips can wrap onto more rows, so the height is measured again after they
            // are in place.
            _customAccounts = std::move(accounts);
            refreshChips();
            fitHeight();
        },
        [](std::exception_ptr) {}); // only the fixed chips are offered
}

// Reached from the button and from Enter in the amount, so a second call during a save must do
// nothing. The checks that can stop it all come before _saving is set, which leaves the dialog
// editable after each early return.
void ExpenseDialog::save() {
    if (_saving)
        return;
    if (!_amount->validate())
        return;
    const auto amount = tryParseAmount(_amount->text());
    // A blank field passes the validator and is caught here, as are 0 and negative amounts.
    if (!amount || !(*amount > 0)) {
        _amount->setErrorText(looked(QStringLiteral(u"أدخل المبلغ")));
        return;
    }
    const auto tenant = _container.read(currentTenantIdProvider);
    if (!tenant)
        return;
    // From here a press outside is ignored and another save() returns at once. Only the failure
    // branch clears the flag; after success the dialog closes with it still set.
    _saving = true;
    _amount->setErrorText(QString());
    _save->setBusy(true);
    _cancel->setEnabled(false);
    // Only one of accountId and category is filled in below, so a category chosen before an own
    // account is not sent with it.
    NewExpense expense{.tenantId = *tenant, .amount = *amount, .note = _note->text(), .paidFrom = _paidFrom};
    if (_custom)
        expense.accountId = _custom->id;
    else
        expense.category = _category;
    auto service = holdValue(_container, expenseServiceProvider);
    auto db = holdValue(_container, databaseProvider);
    whenSettled(
        this, db->run([service, expense] { return service->recordExpense(expense); }),
        [this](const QString& id) { recorded(id); },
        [this](std::exception_ptr error) {
            // Everything typed is kept, so the user can correct it or simply press save again.
            _saving = false;
            _save->setBusy(false);
            _cancel->setEnabled(true);
            _amount->setErrorText(friendlyError(error));
        });
}

// Closes with accept(), which does not pass through reject(), so no question is asked about the
// typed values. With no window beneath, the expense stays recorded but no undo is offered.
void ExpenseDialog::recorded(const QString& entryId) {
    // The message is shown on the window beneath: it stays after the dialog,
    // for the usual few seconds and while the screen that opened it stays.
    QPointer<QWidget> beneath = parentWidget() ? parentWidget()->window() : nullptr;
    auto service = holdValue(_container, expenseServiceProvider);
    auto db = holdValue(_container, databaseProvider);
    accept();
    if (!beneath)
        return;
    // The undo can be pressed after the dialog is gone, so it captures the window, the service,
    // the database and the entry id, and never this.
    const auto undo = [beneath, service, db, entryId] {
        whenSettled(
            beneath.data(), db->run([service, entryId] { service->undoExpense(entryId); }), [] {},
            [beneath](std::exception_ptr error) {
                // The window may have been destroyed while the undo ran; the QPointer is null then
                // and the error is dropped.
                if (beneath)
                    SnackBar::show(beneath, {friendlyError(error), MessageTone::error, 4000});
            });
    };
    SnackBar::show(beneath, {.text = looked(QStringLiteral(u"تم تسجيل المصروف ✓")),
                             .tone = MessageTone::success,
                             .durationMs = 4000,
                             .action = ScreenMessageAction{looked(QStringLiteral(u"تراجع")), undo},
                             .closesWith = _screen});
}

// The parent is used twice: its window carries the dialog and later the message, while the widget
// itself is the screen the message closes with. The dialog's result number is discarded, so
// callers learn only that it has closed.
QFuture<void> showExpenseDialog(QWidget* parent, ProviderContainer& container) {
    auto* dialog = new ExpenseDialog(container, parent ? parent->window() : nullptr, parent);
    attachDialogBackdrop(dialog);
    return dialogAnswer(dialog).then([](int) {});
}

} // namespace tamvoria
