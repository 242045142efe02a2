// The collection dialog's load, content and confirmation.
#include "presentation/widgets/contacts/collect_dialog.h"

#include "core/config/currencies.h"
#include "core/localization/app_message.h"
#include "core/localization/app_text.h"
#include "core/models/role_permissions.h"
#include "core/theme/app_theme.h"
#include "core/utils/friendly_error.h"
#include "core/utils/future_coro.h"
#include "database/app_database.h"
#include "decimal_utils/amount_parse.h"
#include "decimal_utils/decimal_parse.h"
#include "decimal_utils/display_number.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/chip_group.h"
#include "presentation/widgets/common/dialog_room.h"
#include "presentation/widgets/common/later_rebuild.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/contacts/contact_refresh.h"
#include "providers/invoice_providers.h"
#include "providers/provider_await.h"
#include "providers/providers.h"
#include "providers/startup_providers.h"
#include "services/currency_rates.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tamvoria {

namespace {

// Runs one payment dialog from loading to saving. load() reads the company currency and the open
// totals, then selectCurrency() picks one, fetches a rate if it is foreign, redraws the content
// and fills the fields. confirm() lets a payment through only when something is owed and no save
// is running; runConfirm() then checks the input and hands it to the collection service. The
// members _loaded, _selected and _saving decide what is drawn and allowed, so they are set before
// rebuildContent() or refreshSaving() is called.
constexpr double kOfferedAbove = 0.0005;

// Commas are dropped as thousands separators, so "1,500" is read as 1500. Unreadable text, zero
// and negative figures all come back empty, so callers need only one test.
std::optional<double> readTypedAmount(const QString& text) {
    QString t = text.trimmed();
    t.remove(u',');
    const auto value = tryParseAmount(t);
    if (!value || *value <= 0)
        return std::nullopt;
    return value;
}

} // namespace

QString CollectDialog::resultText(bool receivable, const std::vector<AppliedPayment>& applied, const QLocale& l) {
    int invoices = 0;
    for (const AppliedPayment& p : applied)
        invoices += p.invoiceNumber ? 1 : 0;
    QString text = countText(
        l, receivable ? QStringLiteral("تم التحصيل ✓ — %1 دين") : QStringLiteral("تم السداد ✓ — %1 دين"),
        qint64(applied.size()));
    // The bracketed part is left out when none of the settled debts carries an invoice number.
    if (invoices > 0)
        text += countText(l, QStringLiteral(" (منها %1 فاتورة)"), invoices);
    return text;
}

CollectDialog::CollectDialog(const ScreenContext& context, QWidget* over, Contact contact, QString debtType)
    : QObject(nullptr), _context(context), _over(over), _contact(std::move(contact)), _debtType(std::move(debtType)) {
    setObjectName(QStringLiteral("collectDialogState"));
    buildShell();
    // The dialog exists only after buildShell(), so the parent is set here. From then on this
    // object is deleted together with the dialog.
    setParent(_dialog);
    rebuildContent();
    load();
}

void CollectDialog::buildShell() {
    const QLocale& l = _context.locale;
    const QString title = AppText::of(l, isReceivable() ? QStringLiteral("تحصيل من العميل") : QStringLiteral("سداد للمورد")) +
                          QStringLiteral(": ") + _contact.name;
    _dialog = new AppDialog(_over ? _over->window() : nullptr, QStringLiteral("collectDialog"), title, QString());
    _dialog->setAttribute(Qt::WA_DeleteOnClose);
    _content = new QWidget(_dialog);
    _content->setObjectName(QStringLiteral("collectContent"));
    _content->setFixedWidth(dialogRoom(_over, 420));
    new QVBoxLayout(_content);
    _content->layout()->setContentsMargins(0, 0, 0, 0);
    _dialog->body()->addWidget(_content);
    QPointer<AppDialog> shown = _dialog;
    _cancel = _dialog->addActionButton(AppText::of(l, QStringLiteral("إلغاء")), QStringLiteral("collectCancel"), [shown] {
        if (shown)
            shown->reject();
    });
    _cancel->setProperty("variant", QStringLiteral("text"));
    // Enter in the amount confirms through its own signal, not as the dialog's default button.
    _confirm = _dialog->addActionButton(AppText::of(l, QStringLiteral("تأكيد")), QStringLiteral("collectConfirm"),
                                        [this] { confirm(); });
    _confirm->setProperty("variant", QStringLiteral("filled"));
    _confirm->setIcon(AppIcons::icon(AppIcon::check, 18, AppTheme::current().colors.onPrimary));
    _confirmSpinner = new BusySpinner(16, AppTheme::current().colors.onPrimary, _confirm);
    _confirmSpinner->move(10, 8);
    _confirmSpinner->hide();
    // Stays hidden until rebuildContent() draws a form with something owed.
    _confirm->hide();
}

// The open total of the chosen currency, or of the company's before one is chosen. Zero while
// loading and when the currency has no total; rebuildContent() and confirm() both take that as
// nothing to pay.
double CollectDialog::owed() const {
    if (!_loaded)
        return 0.0;
    const QString shown = _selected.value_or(_companyCurrency);
    for (const CurrencyTotal& t : _totals)
        if (t.currency == shown)
            return t.total;
    return 0.0;
}

bool CollectDialog::isForeign() const {
    return _selected && *_selected != _companyCurrency;
}

QString CollectDialog::errorText() const {
    return _errorText.value_or(QString());
}

// The text is kept even when no label exists, so that rebuildContent() can put it on the next
// label it makes.
void CollectDialog::setError(const std::optional<QString>& error) {
    _errorText = error;
    if (_error) {
        _error->setText(error.value_or(QString()));
        _error->setVisible(error.has_value());
    }
}

// Draws one of three contents: the spinner while loading, a single line when nothing is owed, or
// the payment form. The first two hide the confirm button and return early.
void CollectDialog::rebuildContent() {
    const QLocale& l = _context.locale;
    QLayout* layout = _content->layout();
    // Read before the pointers are reset below, so that typed text carries over into the new
    // fields.
    const QString typedAmount = _amount ? _amount->text() : QString();
    const QString typedRate = _rate ? _rate->text() : QString();
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // These stay null when no form is drawn; selectCurrency() and setError() test for that before
    // writing.
    _amount = nullptr;
    _rate = nullptr;
    _error = nullptr;
    auto* col = static_cast<QVBoxLayout*>(layout);
    col->setSpacing(10);
    if (!_loaded) {
        auto* box = new QWidget(_content);
        box->setFixedHeight(100);
        auto* centre = new QVBoxLayout(box);
        centre->addWidget(new BusySpinner(32, QColor(), box), 0, Qt::AlignCenter);
        col->addWidget(box);
        _confirm->hide();
        return;
    }
    if (owed() <= 0) {
        col->addWidget(styledLabel(AppText::of(l, isReceivable() ? QStringLiteral("لا يوجد عليه شيء")
                                                                 : QStringLiteral("لا يوجد له شيء")),
                                   TextStyle::bodyLarge, _content, QColor(), QStringLiteral("nothingOwed")));
        _confirm->hide();
        return;
    }
    const QString currency = _selected.value_or(_companyCurrency);
    const AppCurrency info = currencyFor(currency);
    // With a single total there is nothing to choose, so the chips are left out.
    if (_totals.size() > 1) {
        auto* currencies = new ChipGroup(ChipGroup::Mode::single, _content);
        currencies->setObjectName(QStringLiteral("currencySegments"));
        std::vector<ChipItem> chips;
        for (const CurrencyTotal& t : _totals)
            chips.push_back({t.currency, t.currency});
        currencies->setChips(std::move(chips));
        currencies->setSelectedKey(currency);
        // The chips are made again with the currency: after the tap's signal has returned.
        connect(currencies, &ChipGroup::chipActivated, this, [this](const QString& key) {
            afterHandler(_content, [this, key] { selectCurrency(key); });
        });
        col->addWidget(currencies);
    }
    col->addWidget(styledLabel(
        AppText::of(l, isReceivable() ? QStringLiteral("المستحق عليه") : QStringLiteral("المستحق له")) +
            QStringLiteral(": ") + moneyOnScreen(l, currency, owed()),
        TextStyle::titleSmall, _content, QColor(), QStringLiteral("owedLine")));
    col->addWidget(styledLabel(AppText::of(l, QStringLiteral("المبلغ")), TextStyle::labelLarge, _content));
    auto* amountRow = new QHBoxLayout();
    _amount = new QLineEdit(typedAmount, _content);
    _amount->setObjectName(QStringLiteral("collectAmount"));
    _amount->setValidator(amountCharacters(_amount));
    _amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    QFont large = AppFonts::font(TextStyle::titleLarge);
    _amount->setFont(large);
    connect(_amount, &QLineEdit::returnPressed, this, [this] { confirm(); });
    amountRow->addWidget(_amount, 1);
    amountRow->addWidget(styledLabel(symbolInLanguage(l, info.symbol), TextStyle::bodyLarge, _content,
                                     mutedTextColor(_content)));
    col->addLayout(amountRow);
    _error = styledLabel(QString(), TextStyle::bodySmall, _content, errorColor(), QStringLiteral("collectError"));
    col->addWidget(_error);
    // Shows a kept message on the new label, or hides the label when there is none.
    setError(_errorText);
    if (isForeign()) {
        // With USD chosen and SDG as the company currency, the label ends in "(1 USD = ? SDG)":
        // the rate is company money for one foreign unit.
        col->addWidget(styledLabel(AppText::of(l, QStringLiteral("سعر الصرف اليوم")) + QStringLiteral(" (1 ") + currency +
                                       QStringLiteral(" = ? ") + _companyCurrency + u')',
                                   TextStyle::labelLarge, _content, QColor(), QStringLiteral("rateLabel")));
        _rate = new QLineEdit(typedRate, _content);
        _rate->setObjectName(QStringLiteral("collectRate"));
        _rate->setValidator(amountCharacters(_rate));
        col->addWidget(_rate);
        auto* hint = styledLabel(AppText::of(l, QStringLiteral("الفرق عن سعر الفاتورة يُسجَّل في فروقات أسعار الصرف")),
                                 TextStyle::bodySmall, _content, mutedTextColor(_content));
        // Room for two lines and 4 pixels more: a line spacing of 16 gives 36.
        hint->setMaximumHeight(hint->fontMetrics().lineSpacing() * 2 + 4);
        col->addWidget(hint);
    }
    col->addWidget(styledLabel(AppText::of(l, QStringLiteral("يُخصم من أقدم الديون أولاً")), TextStyle::bodySmall,
                               _content, mutedTextColor(_content)));
    auto* methods = new ChipGroup(ChipGroup::Mode::single, _content);
    methods->setObjectName(QStringLiteral("paymentMethods"));
    methods->setChips({{QStringLiteral("cash"), AppText::of(l, QStringLiteral("نقداً")), AppIcon::payments},
                       {QStringLiteral("mobile"), AppText::of(l, QStringLiteral("بنكك")), AppIcon::phoneAndroid},
                       {QStringLiteral("bank"), AppText::of(l, QStringLiteral("تحويل بنكي")), AppIcon::accountBalance}});
    // The method is held in a member, so a choice made earlier survives the redraw on a change of
    // currency.
    methods->setSelectedKey(_method);
    connect(methods, &ChipGroup::chipActivated, this, [this](const QString& key) { _method = key; });
    col->addWidget(methods);
    _confirm->show();
    // Brings the buttons in line with _saving after every redraw of the form.
    refreshSaving();
}

// The chips exist only while the form is drawn. Without them the method is still stored, and
// rebuildContent() selects it later.
void CollectDialog::chooseMethod(const QString& method) {
    _method = method;
    if (auto* methods = _content->findChild<ChipGroup*>(QStringLiteral("paymentMethods")))
        methods->setSelectedKey(method);
}

QFuture<void> CollectDialog::load() {
    const std::optional<QString> tenant = _context.container.read(currentTenantIdProvider);
    if (!tenant)
        co_return; // stays on its spinner
    QFuture<QString> currency = loadedValue(_context.container, companyCurrencyProvider);
    const QString company = co_await currency;
    AppDatabase& db = _context.container.read(databaseProvider);
    const std::shared_ptr<CollectionService> service = holdValue(_context.container, collectionServiceProvider);
    // The lambda takes copies of the ids and shares ownership of the service, so the read uses no
    // member of the dialog.
    QFuture<std::vector<CurrencyTotal>> read =
        db.run([service, tenantId = *tenant, contactId = _contact.id, type = _debtType] {
            return service->totalsByCurrency(tenantId, contactId, type);
        });
    std::vector<CurrencyTotal> totals = co_await read;
    // Drops settled currencies and rounding remainders: a total of 0.0004 goes, 0.001 stays.
    std::erase_if(totals, [](const CurrencyTotal& t) { return t.total <= kOfferedAbove; });
    _companyCurrency = company;
    _totals = std::move(totals);
    // Must be set before selectCurrency(), whose redraw would otherwise show the spinner again.
    _loaded = true;
    QString first = company;
    const bool companyHasTotal =
        std::any_of(_totals.begin(), _totals.end(), [&](const CurrencyTotal& t) { return t.currency == company; });
    // If the company uses SDG and the totals are USD and EUR, USD comes first. With no totals the
    // company currency stays selected and the dialog says that nothing is owed.
    if (!companyHasTotal && !_totals.empty())
        first = _totals.front().currency;
    QFuture<void> selected = selectCurrency(first);
    co_await selected;
}

// The rate is fetched before anything changes, so the old content stays up during the wait. Then
// the content is redrawn and the new fields are filled, replacing the text that rebuildContent()
// carried over.
QFuture<void> CollectDialog::selectCurrency(QString currency) {
    QString rateText;
    const std::optional<QString> tenant = _context.container.read(currentTenantIdProvider);
    // The company's own currency needs no rate and skips the database.
    if (currency != _companyCurrency && tenant) {
        AppDatabase& db = _context.container.read(databaseProvider);
        const QDateTime now = _context.container.read(clockProvider).now();
        QFuture<double> rate = db.run([&db, tenantId = *tenant, currency, now] {
            return CurrencyRates(db).rateFor(tenantId, currency, now);
        });
        try {
            // With the digits it is kept to, as typed.
            rateText = formatDisplayNumber(co_await rate, 4);
        } catch (...) {
            rateText.clear(); // no stored rate: the user types it
        }
    }
    // Set before the redraw, because owed() and isForeign() read it to decide which fields appear.
    _selected = currency;
    // The message was about the amount or rate of the previous currency.
    _errorText.reset();
    rebuildContent();
    const double due = owed();
    if (_amount) {
        _amount->setText(due > 0 ? moneyAsTyped(currency, due) : QString());
        // The amount filled in is the one to look at and change.
        focusFilledAmount(_amount);
    }
    if (_rate)
        _rate->setText(rateText);
}

void CollectDialog::confirm() {
    // Enter in the amount field stays connected while the button is disabled, so a running save is
    // checked here too. While load() waits for the rate of a foreign first currency, _loaded is
    // already true but no field exists yet; owed() is then zero, because a foreign currency comes
    // first only when the company's has no total.
    if (_saving || !_loaded || owed() <= 0)
        return;
    runConfirm();
}

// Puts _saving on the buttons, the spinner and the dialog; call it after each change of that flag.
void CollectDialog::refreshSaving() {
    _cancel->setEnabled(!_saving);
    _confirm->setEnabled(!_saving);
    _confirm->setIcon(_saving ? QIcon() : AppIcons::icon(AppIcon::check, 18, AppTheme::current().colors.onPrimary));
    _confirmSpinner->setVisible(_saving);
    _dialog->setDismissible(!_saving);
}

// Checks the amount first, then the rate, and stops at the first problem with its message under
// the amount. Only input that passes both starts a save.
QFuture<void> CollectDialog::runConfirm() {
    const QLocale l = _context.locale;
    const auto amount = readTypedAmount(_amount->text());
    if (!amount) {
        // A figure it cannot read (one beyond what the books hold) is named as such.
        const bool figure = tryParseAmount(QString(_amount->text()).remove(u',')).has_value() ||
                            _amount->text().trimmed().isEmpty();
        // An empty field, or a readable figure of zero or less, asks for an amount; text that does
        // not parse is called an invalid number.
        setError(AppText::of(l, figure ? QStringLiteral("أدخل المبلغ") : QStringLiteral("رقم غير صالح")));
        co_return;
    }
    std::optional<double> rate;
    if (isForeign()) {
        // A foreign payment cannot go on without a positive rate. For the company currency the
        // rate stays empty.
        rate = _rate ? readTypedAmount(_rate->text()) : std::nullopt;
        if (!rate) {
            setError(AppText::of(l, QStringLiteral("أدخل سعر الصرف")));
            co_return;
        }
    }
    ProviderContainer& c = _context.container;
    const std::optional<QString> tenant = c.read(currentTenantIdProvider);
    // A viewer, or a session without a company, is turned away before _saving is set, so the
    // buttons remain as they were.
    if (!tenant || c.read(activeRoleProvider) == AppRole::viewer)
        co_return;
    // Set before the job starts, so that a second Enter is stopped in confirm().
    _saving = true;
    setError(std::nullopt);
    refreshSaving();
    AppDatabase& db = c.read(databaseProvider);
    const std::shared_ptr<CollectionService> service = holdValue(c, collectionServiceProvider);
    const Collection collection{.tenantId = *tenant,
                                .contactId = _contact.id,
                                .debtType = _debtType,
                                .amount = *amount,
                                .currency = _selected,
                                .exchangeRate = rate,
                                .paymentMethod = _method};
    QFuture<std::vector<AppliedPayment>> job = db.run([service, collection] { return service->collect(collection); });
    try {
        // A refusal thrown by collect() comes out of this await and lands in the catch below.
        const std::vector<AppliedPayment> applied = co_await job;
        refreshDebtLists(c);
        // Closing the dialog leads to the deletion of this object, so the widget and the message
        // are taken into locals first and no member is used after accept().
        QPointer<QWidget> over = _over;
        const QString message = resultText(isReceivable(), applied, l);
        // Undoes what refreshSaving() switched off; the success path does not call that method
        // again.
        _dialog->setDismissible(true);
        _dialog->accept();
        if (over)
            SnackBar::show(over, {.text = message, .tone = MessageTone::success, .durationMs = 4000});
        co_return;
    } catch (...) {
        setError(friendlyError(std::current_exception()));
    }
    // Reached only after a failure. The form is not redrawn, so the typed amount and rate are
    // still there for another try.
    _saving = false;
    refreshSaving();
}

// The returned object belongs to its dialog, so the pointer is valid only until the dialog is
// deleted.
CollectDialog* showCollectDialog(const ScreenContext& context, QWidget* over, const Contact& contact,
                                 const QString& debtType) {
    auto* state = new CollectDialog(context, over, contact, debtType);
    state->dialog()->open();
    return state;
}

} // namespace tamvoria
