// The checkout's state, figures and keys, and the completion of the sale.
#include "presentation/screens/pos/checkout_sheet.h"

#include "core/config/currencies.h"
#include "core/localization/app_text.h"
#include "core/utils/app_logger.h"
#include "core/utils/friendly_error.h"
#include "core/utils/future_coro.h"
#include "decimal_utils/amount_parse.h"
#include "decimal_utils/decimal_parse.h"
#include "decimal_utils/display_number.h"
#include "presentation/screens/pos/checkout_insurer_selector.h"
#include "presentation/screens/pos/checkout_price_dialog.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/common/toggle_switch.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/business_profile_provider.h"
#include "providers/party_providers.h"
#include "providers/pos_provider.h"
#include "providers/provider_await.h"
#include "providers/providers.h"
#include "providers/startup_providers.h"
#include "tables/invoice_rules.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace tamvoria::pos {

namespace checkout_sheet_detail {

// Turns an empty id into no id, so the rest of the sheet can ask simply whether an insurer is set.
std::optional<QString> presentId(const std::optional<QString>& id) {
    return id && !id->isEmpty() ? id : std::nullopt;
}

// Qt reports the main Enter key as Return and the keypad's as Enter; both count here.
bool isEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace checkout_sheet_detail

// The sheet is as high as its content: at a fixed share of a laptop's
// 720-pixel window the change due sat under the completion button, out of sight.
CheckoutSheet::CheckoutSheet(const ScreenContext& context, QWidget* over, PosCartState cart,
                             OnComplete onComplete)
    : BottomSheet(over, QStringLiteral("checkoutSheet"), {.lowest = 0.5, .highest = 0.9, .fitContent = true}),
      _container(context.container),
      _router(&context.router), _locale(context.locale), _cart(std::move(cart)),
      _onComplete(std::move(onComplete)) {
    using namespace checkout_sheet_detail;
    setAttribute(Qt::WA_DeleteOnClose);
    _paymentMethod = _cart.paymentMethod();
    _selectedInsurerId = presentId(_cart.insurerContactId());
    // Insurance starts switched on only if the cart names an insurer and covers more than 0%. An
    // insurer alone, or a percentage alone, leaves it off.
    _insuranceEnabled = _selectedInsurerId && _cart.insuranceCoveragePercent() > 0.0;
    _coveragePercent = _cart.insuranceCoveragePercent();
    // Read before the layout is built and the amount filled in, because decimals() depends on it.
    // If the currency is not loaded yet, the listener below brings it through setCurrency().
    if (const auto& loaded = _container.read(companyCurrencyProvider); loaded.hasValue())
        _currency = loaded.value();
    // The figures at the sheet's currency, even before the live cart has heard of it.
    _cart = _cart.copyWith({.currencyDecimals = decimals()});

    buildLayout();
    // A scan's run into the amount (or onto a chip) is a code: the amount stays, and the sheet says so.
    _scanGuard = new ScanGuard(
        this, _amountField,
        [this](const QString& code) {
            _scanNotAdded->setText(looked("لم يُضف الصنف الممسوح أثناء الدفع: ") + code);
            _scanNotAdded->show();
        },
        false);
    _coverageField->setText(formatDisplayNumber(_coveragePercent));
    _claimField->setText(_cart.claimReference().value_or(QString()));
    // Comes after insurance, payment method and decimals are settled, since all three decide the
    // amount. For a credit sale it is zero.
    fillAmountField(moneyInput(requiredImmediateAmount()));

    _subscriptions.push_back(_container.listen(
        companyCurrencyProvider,
        [this](const AsyncValue<QString>& currency) {
            if (currency.hasValue())
                setCurrency(currency.value());
        },
        true));
    _subscriptions.push_back(_container.listen(businessProfileProvider, [this](const auto&) { refresh(); }));
    _subscriptions.push_back(_container.listen(
        allContactsProvider,
        [this](const AsyncValue<std::vector<Contact>>& contacts) { _insurers->setContacts(contacts); },
        true));
    // Once the sheet is finished its listeners are dropped, so a later change of currency, profile
    // or contacts no longer calls into it.
    connect(this, &QDialog::finished, this, [this] {
        _ended = true;
        _subscriptions.clear();
    });
    // A filter on the application sees a key before the focused field does. eventFilter()
    // therefore has to narrow the events to this window itself.
    qApp->installEventFilter(this);
    // The completion button names the key that works from where the focus is.
    connect(qApp, &QApplication::focusChanged, this, [this] {
        if (!_ended)
            refresh();
    });
    refresh();
}

CheckoutSheet::~CheckoutSheet() = default;

// ---- figures --------------------------------------------------------------------

int CheckoutSheet::decimals() const {
    return currencyFor(_currency).decimals;
}

QString CheckoutSheet::money(double amount) const {
    return formatMoney(_currency, amount);
}

QString CheckoutSheet::moneyInput(double amount) const {
    return formatFixedNumber(amount, decimals());
}

QString CheckoutSheet::insuranceAmountText() const {
    return formatDisplayNumber(requiredImmediateAmount(), decimals());
}

QString CheckoutSheet::looked(const char* text) const {
    return AppText::of(_locale, QString::fromUtf8(text));
}

// The switch alone does not make an insurance sale. Until an insurer is chosen and the coverage is
// above zero, the full total is due and the sale is recorded without insurance.
bool CheckoutSheet::isInsuranceSale() const {
    return _insuranceEnabled && _selectedInsurerId && _coveragePercent > 0.0;
}

// Stays true while insurance is on, whatever the profile offers, so a cart that came with
// insurance can still be seen and switched off.
bool CheckoutSheet::insuranceAvailable() const {
    return _insuranceEnabled ||
           _container.read(businessProfileProvider).hasScreen(ExtraScreen::insuranceClaimsReport);
}

double CheckoutSheet::coverageAmount() const {
    // Split as the invoice will split it, so the patient is asked for what the sale records.
    const auto split = insuranceSplit(_coveragePercent, _cart.grandTotal(), decimals());
    // No split means nothing is covered, so the patient is asked for the whole total.
    return split ? split->coverageAmount : 0.0;
}

double CheckoutSheet::patientCopay() const {
    const double grand = _cart.grandTotal();
    // The share stays between zero and the total. With a total of 100 and 80 covered the patient
    // pays 20; if 100 or more were covered the result would be 0, not a negative amount.
    return std::max(std::min(grand - coverageAmount(), grand), 0.0);
}

// The figure the prefill, change, shortfall and completion check are built on: nothing for credit,
// the patient's share for an insurance sale, otherwise the whole total. Credit is tested first, so
// it also wins over insurance.
double CheckoutSheet::requiredImmediateAmount() const {
    if (_paymentMethod == pos_payment::credit)
        return 0.0;
    return isInsuranceSale() ? patientCopay() : _cart.grandTotal();
}

double CheckoutSheet::receivedAmount() const {
    // Empty and unreadable text both count as 0 here. Where the difference matters, ask
    // amountUnreadable(), which is false for an empty field.
    return tryParseAmount(_amountField->text()).value_or(0.0);
}

bool CheckoutSheet::amountUnreadable() const {
    return !_amountField->text().trimmed().isEmpty() && !tryParseAmount(_amountField->text());
}

double CheckoutSheet::calculateChange() const {
    // The amount due is rounded to the currency first, so that the change matches what can be
    // paid. With 47.5 due and 50 received it is 2.5. The small tolerance stops floating-point
    // noise from showing as change when the exact amount is given.
    const double due = dueAtPrecision(requiredImmediateAmount(), decimals());
    const double received = receivedAmount();
    return received > due + 1e-9 ? received - due : 0.0;
}

double CheckoutSheet::shortfall() const {
    // A shortfall is shown for a readable cash amount alone. An empty field is someone about to
    // type, and unreadable text is a different problem. With 50 due and 45 typed the result is 5.
    if (_paymentMethod != pos_payment::cash || _amountField->text().trimmed().isEmpty() || amountUnreadable())
        return 0.0;
    const double due = dueAtPrecision(requiredImmediateAmount(), decimals());
    const double received = receivedAmount();
    return received < due - 1e-9 ? due - received : 0.0;
}

// Credit may complete whatever is in the amount field. For other methods unreadable text counts as
// 0, so it blocks the sale unless nothing is due.
bool CheckoutSheet::canComplete() const {
    if (_isProcessing)
        return false;
    if (_paymentMethod == pos_payment::credit)
        return true;
    return coversAmountDue(receivedAmount(), requiredImmediateAmount(), decimals());
}

// ---- changes --------------------------------------------------------------------

void CheckoutSheet::fillAmountField(const QString& text) {
    // Remembers the text the sheet itself put in, which is how setCurrency() tells a prefill from
    // a typed amount. Filling the field by setText() directly would break that comparison.
    _lastFilled = text;
    _amountField->setText(text);
}

void CheckoutSheet::choosePaymentMethod(const QString& code) {
    _paymentMethod = code;
    // The method is set first because the amount due depends on it: credit fills in zero, and
    // going back to cash fills in the amount again. An amount typed before the change is replaced.
    fillAmountField(moneyInput(requiredImmediateAmount()));
    refresh();
    if (code == pos_payment::cash) {
        // Back to cash: the amount is typed at once, as when the sheet opened.
        _amountField->setFocus(Qt::OtherFocusReason);
        _amountField->selectAll();
    }
    // The chip writes the cart at once: closing the sheet keeps the choice.
    _container.read(posCartProvider).setPaymentMethod(code);
}

void CheckoutSheet::setInsuranceEnabled(bool on) {
    _insuranceEnabled = on;
    // Switching off forgets insurer, coverage and claim reference, so switching on again starts
    // clean. It must come before the amount is filled in, which then returns to the full total.
    if (!on) {
        _selectedInsurerId.reset();
        _coveragePercent = 0.0;
        _coverageField->setText(QStringLiteral("0"));
        _claimField->clear();
    }
    fillAmountField(insuranceAmountText());
    refresh();
}

void CheckoutSheet::tapInsurer(const QString& insurerId) {
    // A second tap on the chosen insurer takes the choice back. The percentage is left in its
    // field but no longer counts, because isInsuranceSale() needs an insurer.
    if (_selectedInsurerId == insurerId) {
        _selectedInsurerId.reset();
    } else {
        _selectedInsurerId = insurerId;
        const auto& contacts = _container.read(allContactsProvider);
        if (contacts.hasValue()) {
            for (const Contact& c : contacts.value()) {
                // Only a default above zero replaces the percentage. An insurer without one keeps
                // the figure already in the field.
                if (c.id == insurerId && c.defaultCoveragePercent && *c.defaultCoveragePercent > 0.0) {
                    _coveragePercent = std::clamp(*c.defaultCoveragePercent, 0.0, 100.0);
                    _coverageField->setText(formatDisplayNumber(_coveragePercent));
                }
            }
        }
    }
    fillAmountField(insuranceAmountText());
    refresh();
}

void CheckoutSheet::coverageEdited(const QString& text) {
    // Text that is not a number counts as 0, and the rest is held between 0 and 100, so 150 counts
    // as 100. The field itself is not rewritten, which leaves the typing undisturbed.
    _coveragePercent = std::clamp(tryParsePlainDecimal(text).value_or(0.0), 0.0, 100.0);
    fillAmountField(insuranceAmountText());
    refresh();
}

void CheckoutSheet::setCurrency(const QString& code) {
    if (code == _currency)
        return;
    // A text equal to the last prefill counts as untouched and is filled in again with the new
    // decimals. If 12.50 was filled in and 20 typed over it, the 20 stays.
    const bool untouched = _amountField->text() == _lastFilled;
    _currency = code;
    // The new code must be stored first, because decimals() looks it up. The totals used for the
    // prefill and quick amounts below then follow the new currency.
    _cart = _cart.copyWith({.currencyDecimals = decimals()});
    if (untouched)
        fillAmountField(moneyInput(requiredImmediateAmount()));
    rebuildQuickAmounts();
    refresh();
}

// ---- keys -----------------------------------------------------------------------

void CheckoutSheet::showEvent(QShowEvent* event) {
    BottomSheet::showEvent(event);
    // Only the first showing moves the focus and selects the amount. A later one leaves the focus
    // and what was typed as they were.
    if (!_shownOnce) {
        _shownOnce = true;
        // Typing replaces the prefilled amount.
        _amountField->setFocus(Qt::OtherFocusReason);
        _amountField->selectAll();
    }
}

void CheckoutSheet::completeIfReady() {
    // _completing is true while the questions before the sale are open, and canComplete() refuses
    // once the sale is running. Together they keep a repeated key or click from starting a second
    // sale.
    if (canComplete() && !_completing)
        _completeSale();
}

bool CheckoutSheet::eventFilter(QObject* watched, QEvent* event) {
    using namespace checkout_sheet_detail;
    // Keys for another window, such as a dialog opened over the sheet, are passed on, so that
    // Enter there answers the dialog and does not complete the sale.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && isVisible() &&
        static_cast<QWidget*>(watched)->window() == this) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The guard is asked before the Enter tests, so a key it takes as part of a scan cannot go
        // on to complete the sale.
        if (_scanGuard->takes(watched, *key))
            return true;
        // The keypad's Enter carries a keypad modifier. Masking it out lets that key pass the
        // tests for plain Enter and Ctrl+Enter.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() == Qt::Key_F12 && mods == Qt::NoModifier) {
            completeIfReady();
            return true;
        }
        // Ctrl+Enter, like F12, works from wherever the focus is in the sheet; plain Enter below
        // depends on the field.
        if (isEnter(key->key()) && mods == Qt::ControlModifier) {
            completeIfReady();
            return true;
        }
        // Plain Enter is swallowed even where it does not complete the sale, so it cannot press a
        // focused or default button by accident.
        if (isEnter(key->key()) && mods == Qt::NoModifier) {
            if (enterCompletesFrom(watched))
                completeIfReady();
            return true;
        }
    }
    return BottomSheet::eventFilter(watched, event);
}

bool CheckoutSheet::enterCompletesFrom(const QObject* focus) const {
    if (focus == _amountField)
        return true;
    // With the amount field hidden there is no natural place for Enter, so it works from anywhere
    // except another text field, where someone may still be typing.
    return !_amountField->isVisibleTo(this) && !qobject_cast<const QLineEdit*>(focus);
}

QString CheckoutSheet::completeKeyHint() const {
    const QWidget* focus = QApplication::focusWidget();
    // If the focus is outside the sheet, the hint is worked out as if the sheet itself had it: F12
    // while the amount field is shown, Enter when it is hidden.
    if (!focus || focus->window() != this)
        focus = this;
    return enterCompletesFrom(focus) ? QStringLiteral("Enter") : QStringLiteral("F12");
}

// ---- the sale -------------------------------------------------------------------

QFuture<bool> CheckoutSheet::_confirmAmount() {
    const double received = receivedAmount();
    const double due = requiredImmediateAmount();
    // Asks only about cash far above the amount due, the usual sign of a slipped digit. Other
    // cases go straight on.
    if (_paymentMethod != pos_payment::cash || !farAboveAmountDue(received, due, decimals()))
        co_return true;
    const QString message = looked("المبلغ المستلم") + QStringLiteral(": ") + moneyOnScreen(_locale, _currency, received) +
                            u'\n' + looked("المبلغ المطلوب") + QStringLiteral(": ") +
                            moneyOnScreen(_locale, _currency, due) + u'\n' + looked("هل المبلغ المستلم صحيح؟");
    auto* dialog = new AppDialog(this, QStringLiteral("largeAmountDialog"),
                                 looked("المبلغ المستلم أكبر بكثير من المطلوب"), message);
    // The keys start on the safe answer: Enter there changes the amount.
    dialog->makeQuestion(dialog->addButton(looked("تعديل المبلغ"), 0, QStringLiteral("changeAmountButton")));
    dialog->addButton(looked("متابعة البيع"), 1, QStringLiteral("keepAmountButton"));
    QFuture<int> answer = dialogAnswer(dialog);
    int chosen = 0;
    try {
        chosen = co_await answer;
    } catch (const std::exception&) {
        chosen = 0; // closed any other way
    }
    if (chosen == 1)
        co_return true;
    // After a refusal the amount is focused and selected, so the next digits typed replace it.
    if (!_ended) {
        _amountField->setFocus(Qt::OtherFocusReason);
        _amountField->selectAll();
    }
    co_return false;
}

QFuture<bool> CheckoutSheet::_confirmPrices() {
    // The warnings come from the live cart, which is what will be sold, and not from the sheet's
    // own copy.
    const std::vector<PriceWarning> warnings = _container.read(posCartProvider).state().priceWarnings();
    if (warnings.empty())
        co_return true;
    QFuture<int> answer = askAboutPrices(this, _locale, _currency, warnings);
    try {
        const int chosen = co_await answer;
        co_return chosen == PriceAnswer::proceed;
    } catch (const std::exception&) {
        co_return false; // closed any other way
    }
}

// Runs in three steps: the questions, writing the sheet's choices into the live cart, and the sale
// itself. The cart must be written before processSale(), which is given no arguments and so cannot
// be told them directly.
QFuture<void> CheckoutSheet::_completeSale() {
    _completing = true;
    QFuture<bool> amountConfirmed = _confirmAmount();
    bool proceed = co_await amountConfirmed;
    // The price question follows only if the amount was accepted and the sheet is still open, so
    // one refusal is enough to stop.
    if (proceed && !_ended) {
        QFuture<bool> confirmed = _confirmPrices();
        proceed = co_await confirmed;
    }
    _completing = false;
    if (!proceed || _ended)
        co_return;

    // Takes over from _completing as the bar to a second sale. There is no wait between the two
    // flags, so no key can slip in. The sheet is also held open until the result is known.
    _isProcessing = true;
    setHeldOpen(true);
    refresh();
    PosCartNotifier& cart = _container.read(posCartProvider);
    cart.setPaymentMethod(_paymentMethod);
    // A credit sale records nothing received, even if the amount field still has text in it.
    cart.setAmountReceived(_paymentMethod == pos_payment::credit ? 0.0 : receivedAmount());

    std::exception_ptr error;
    try {
        if (isInsuranceSale()) {
            QFuture<std::vector<Contact>> contacts = loadedValue(_container, allContactsProvider);
            // The contacts are awaited for the insurer's name. If the id is not in the list the
            // name stays empty and the sale goes on with the id.
            const std::vector<Contact> list = co_await contacts;
            std::optional<QString> name;
            for (const Contact& c : list)
                if (c.id == *_selectedInsurerId)
                    name = CheckoutInsurerSelector::displayName(c);
            cart.setInsurance(_claimField->text().trimmed(), _selectedInsurerId, name, _coveragePercent);
        } else {
            // Removes insurance the cart may still hold from before, so switching it off in the
            // sheet also takes it off the sale.
            cart.clearInsurance();
        }
        QFuture<PosSaleResult> sale = _container.read(posSaleProcessorProvider).processSale();
        const PosSaleResult result = co_await sale;
        _onComplete(result);
    } catch (...) {
        error = std::current_exception();
    }
    // An exception is turned into a failed result, so the screen learns of success and failure
    // through the same callback.
    if (error) {
        try {
            _onComplete(PosSaleResult::failure(friendlyError(error)));
        } catch (...) {
            // If the callback itself throws, the sheet is released before the exception goes on;
            // otherwise it would stay held open and refuse to complete.
            if (!_ended) {
                _isProcessing = false;
                setHeldOpen(false);
                refresh();
            }
            throw;
        }
    }
    // The callback may have closed the sheet, so it is unlocked and redrawn only if it is still in
    // use. After a failure this lets the cashier try again.
    if (!_ended) {
        _isProcessing = false;
        setHeldOpen(false);
        refresh();
    }
}

QFuture<void> CheckoutSheet::_addInsurerQuickly() {
    if (!_router)
        co_return;
    // The contact form opens over the sheet's window; the sheet waits aside.
    stepAside();
    QFuture<QVariant> created = _router->push(QStringLiteral("/contacts/new?type=insurer"));
    const QVariant answer = co_await created;
    if (_ended)
        co_return;
    // Comes before the answer is looked at, so the sheet also returns when the form was left
    // without saving.
    comeBack();
    const QString id = answer.toString();
    if (!answer.isValid() || id.isEmpty())
        co_return;
    // The loaded contacts do not hold the new insurer yet; invalidating them makes the tiles load
    // again with it.
    _container.invalidate(allContactsProvider);
    std::optional<Contact> contact;
    try {
        AppDatabase& db = _container.read(databaseProvider);
        // The pointer is copied into the work given to the database, which keeps the repository
        // alive until the read is done.
        const std::shared_ptr<ContactRepository> contacts = holdValue(_container, contactRepositoryProvider);
        QFuture<std::optional<Contact>> read = db.run([contacts, id] { return contacts->getContact(id); });
        contact = co_await read;
    } catch (const std::exception& e) {
        // A failed read is not fatal: the insurer is still selected by its id below, and the
        // coverage keeps its present figure.
        AppLogger::w(QStringLiteral("Checkout: reading the new insurer failed"), e);
    }
    if (_ended)
        co_return;
    _selectedInsurerId = id;
    if (contact && contact->defaultCoveragePercent && *contact->defaultCoveragePercent > 0.0) {
        _coveragePercent = std::clamp(*contact->defaultCoveragePercent, 0.0, 100.0);
        _coverageField->setText(formatDisplayNumber(_coveragePercent));
    }
    fillAmountField(insuranceAmountText());
    refresh();
    SnackBar::show(this, {.text = looked("تمت إضافة شركة التأمين"), .tone = MessageTone::success});
}

} // namespace tamvoria::pos
