// The checkout's widgets, from the top: title, amount due, insurance, way of
// paying, cash received with its quick amounts and change, and the completion
// button at the foot; and how each follows the sheet's state.
#include "core/config/currencies.h"
#include "core/theme/app_theme.h"
#include "core/utils/quick_cash.h"
#include "decimal_utils/display_number.h"
#include "presentation/screens/pos/checkout_insurer_selector.h"
#include "presentation/screens/pos/checkout_sheet.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/chip_group.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/common/toggle_switch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tamvoria::pos {

namespace checkout_layout_detail {

// A row of the table in buildMethods(). The code is held by reference, so a row is usable only
// while the string it was built from lives; anything kept longer must copy it.
struct Method {
    const QString& code;
    const char* label;
    AppIcon icon;
    const char* objectName;
};

// The theme is read at the moment of the call and amountBox() writes the result into a style
// sheet, so a box keeps the color of the theme it was built under.
QColor goodColor() {
    return AppTheme::current().dark ? QColor(0x81, 0xC7, 0x84) : QColor(0x2E, 0x7D, 0x32);
}

QColor badColor() {
    return AppTheme::current().dark ? QColor(0xEF, 0x9A, 0x9A) : errorColor();
}

// A tinted box with a caption at the start and an amount at the end.
QFrame* amountBox(const QString& objectName, const QString& caption, const QColor& color, QLabel*& amount,
                  const QString& amountName, QWidget* parent) {
    auto* box = new QFrame(parent);
    box->setObjectName(objectName);
    // The #name selector limits the tint and border to this frame. A QLabel is a QFrame too, so a
    // selector by type would also draw a border around the caption and the amount. The alpha of 30
    // is out of 255, about 12 percent. The object name must therefore be valid as a style sheet
    // id.
    box->setStyleSheet(QStringLiteral("#%1 { background: rgba(%2, %3, %4, 30); border: 1px solid %5;"
                                      " border-radius: 8px; }")
                           .arg(objectName)
                           .arg(color.red())
                           .arg(color.green())
                           .arg(color.blue())
                           .arg(color.name()));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(14, 10, 14, 10);
    row->addWidget(styledLabel(caption, TextStyle::titleSmall, box, color));
    row->addStretch(1);
    // Handed back through the reference parameter, so the caller's member points at the label
    // while the box owns it. It starts empty; refresh() writes the figure.
    amount = styledLabel(QString(), TextStyle::titleLarge, box, color, amountName);
    amount->setWordWrap(false);
    QFont bold = amount->font();
    bold.setBold(true);
    amount->setFont(bold);
    row->addWidget(amount);
    return box;
}

// A part of the sheet: a named widget whose column of children it returns.
QVBoxLayout* section(QWidget*& widget, const QString& objectName, QWidget* parent) {
    // Set through the reference before anything else, so a caller can use the same variable as the
    // parent of its children as soon as this returns.
    widget = new QWidget(parent);
    widget->setObjectName(objectName);
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    return column;
}

QLabel* caption(const QString& text, QWidget* parent) {
    return styledLabel(text, TextStyle::titleSmall, parent);
}

QLineEdit* field(const QString& objectName, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setMinimumHeight(40);
    return edit;
}

} // namespace checkout_layout_detail

// Creates the widgets from top to bottom, leaving the figures empty for refresh(). The order
// matters beyond looks: buildCash() creates _amountField, which is null until then and is
// connected to the scan message further down.
void CheckoutSheet::buildLayout() {
    QLabel* title = styledLabel(looked("إتمام الدفع"), TextStyle::titleLarge, this, QColor(),
                                QStringLiteral("checkoutTitle"));
    title->setAlignment(Qt::AlignCenter);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    body()->addWidget(title);

    auto* due = new QFrame(this);
    due->setObjectName(QStringLiteral("amountDueBox"));
    due->setProperty("card", true);
    auto* dueColumn = new QVBoxLayout(due);
    dueColumn->setContentsMargins(16, 12, 16, 12);
    QLabel* dueCaption =
        styledLabel(looked("المبلغ المطلوب"), TextStyle::bodyMedium, due, mutedTextColor(this));
    dueCaption->setAlignment(Qt::AlignCenter);
    dueColumn->addWidget(dueCaption);
    _amountDueLabel = styledLabel(QString(), TextStyle::headlineMedium, due, primaryColor(this),
                                  QStringLiteral("amountDueLabel"));
    _amountDueLabel->setAlignment(Qt::AlignCenter);
    QFont big = _amountDueLabel->font();
    big.setBold(true);
    _amountDueLabel->setFont(big);
    dueColumn->addWidget(_amountDueLabel);
    body()->addWidget(due);

    body()->addWidget(buildInsurance());
    body()->addWidget(buildMethods());
    body()->addWidget(buildCash());
    // A scan during the payment: said under the amount, whatever the method.
    _scanNotAdded = styledLabel(QString(), TextStyle::bodyMedium, this, checkout_layout_detail::badColor(), QStringLiteral("scanNotAdded"));
    _scanNotAdded->setWordWrap(true);
    // refresh() does not touch this label, so it has to start hidden here. The connection below
    // uses textEdited, which fires for the user's own edits and not for setText(), so an amount
    // written by code does not dismiss the message through it.
    _scanNotAdded->hide();
    body()->addWidget(_scanNotAdded);
    // Said until the cashier types the amount again.
    connect(_amountField, &QLineEdit::textEdited, _scanNotAdded, &QWidget::hide);
    body()->addStretch(1);
    // This button goes into footer(), not into body() like the parts above it.
    buildCompleteButton();
}

// The section is built whether or not insurance can be used. refresh() hides all of it when
// insuranceAvailable() is false, and only the details while the switch is off.
QWidget* CheckoutSheet::buildInsurance() {
    using namespace checkout_layout_detail;
    QVBoxLayout* column = section(_insuranceSection, QStringLiteral("insuranceSection"), this);

    auto* switchRow = new QHBoxLayout();
    auto* texts = new QVBoxLayout();
    texts->setSpacing(0);
    texts->addWidget(caption(looked("تأمين صحي"), _insuranceSection));
    texts->addWidget(styledLabel(looked("تسجيل جزء من الفاتورة على شركة تأمين"), TextStyle::bodySmall,
                                 _insuranceSection, mutedTextColor(this)));
    switchRow->addLayout(texts, 1);
    _insuranceSwitch = new ToggleSwitch(_insuranceSection);
    _insuranceSwitch->setObjectName(QStringLiteral("insuranceSwitch"));
    _insuranceSwitch->setAccessibleName(looked("تأمين صحي"));
    // toggled also fires when code calls setChecked(), which is why refresh() blocks the switch's
    // signals while it sets the state.
    connect(_insuranceSwitch, &QAbstractButton::toggled, this, &CheckoutSheet::setInsuranceEnabled);
    switchRow->addWidget(_insuranceSwitch, 0, Qt::AlignVCenter);
    column->addLayout(switchRow);

    _insuranceDetails = new QWidget(_insuranceSection);
    _insuranceDetails->setObjectName(QStringLiteral("insuranceDetails"));
    auto* details = new QVBoxLayout(_insuranceDetails);
    details->setContentsMargins(0, 0, 0, 0);
    details->setSpacing(6);
    _insurers = new CheckoutInsurerSelector(_locale, _insuranceDetails);
    connect(_insurers, &CheckoutInsurerSelector::insurerTapped, this, &CheckoutSheet::tapInsurer);
    // The returned future is dropped: nothing here waits for the new insurer, and the signal
    // handler returns without a result.
    connect(_insurers, &CheckoutInsurerSelector::addRequested, this, [this] { _addInsurerQuickly(); });
    details->addWidget(_insurers);
    details->addWidget(caption(looked("نسبة التغطية %"), _insuranceDetails));
    _coverageField = field(QStringLiteral("coverageField"), _insuranceDetails);
    _coverageField->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // textEdited, not textChanged, so that a percentage written into the field by code does not
    // come back through coverageEdited() as if it had been typed.
    connect(_coverageField, &QLineEdit::textEdited, this, &CheckoutSheet::coverageEdited);
    details->addWidget(_coverageField);
    details->addWidget(caption(looked("مرجع المطالبة / الموافقة"), _insuranceDetails));
    // No signal is connected here, since the reference changes no figure on the sheet.
    _claimField = field(QStringLiteral("claimReferenceField"), _insuranceDetails);
    details->addWidget(_claimField);

    auto* split = new QFrame(_insuranceDetails);
    split->setObjectName(QStringLiteral("coverageBox"));
    split->setProperty("card", true);
    auto* rows = new QVBoxLayout(split);
    rows->setContentsMargins(14, 10, 14, 10);
    // Creates one caption and amount row and stores the amount label in the member passed by
    // reference. Capturing by reference is fine because the lambda is used only inside this
    // function.
    const auto addRow = [&](const char* text, QLabel*& amount, const QString& name) {
        auto* row = new QHBoxLayout();
        row->addWidget(styledLabel(looked(text), TextStyle::bodyMedium, split));
        row->addStretch(1);
        amount = styledLabel(QString(), TextStyle::titleSmall, split, QColor(), name);
        amount->setWordWrap(false);
        row->addWidget(amount);
        rows->addLayout(row);
    };
    addRow("تغطية التأمين", _coverageAmountLabel, QStringLiteral("coverageAmountLabel"));
    addRow("مساهمة المريض", _patientCopayLabel, QStringLiteral("patientCopayLabel"));
    details->addWidget(split);
    column->addWidget(_insuranceDetails);
    return _insuranceSection;
}

QWidget* CheckoutSheet::buildMethods() {
    using namespace checkout_layout_detail;
    QWidget* methods = nullptr;
    QVBoxLayout* column = section(methods, QStringLiteral("methodSection"), this);
    column->addWidget(caption(looked("طريقة الدفع"), methods));
    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    const Method ways[] = {
        {pos_payment::cash, "نقداً", AppIcon::payments, "cashChip"},
        {pos_payment::card, "بطاقة", AppIcon::creditCard, "cardChip"},
        {pos_payment::bankak, "بنكك", AppIcon::phoneAndroid, "bankakChip"},
        {pos_payment::credit, "آجل", AppIcon::schedule, "creditChip"},
    };
    for (const Method& m : ways) {
        auto* chip =
            new QPushButton(AppIcons::icon(m.icon, 18, primaryColor(this)), looked(m.label), methods);
        chip->setObjectName(QString::fromLatin1(m.objectName));
        chip->setProperty("variant", QStringLiteral("chip"));
        // refresh() reads this property back to find which chip matches _paymentMethod, so the
        // name must stay the same in both places.
        chip->setProperty("method", m.code);
        // A click flips a checkable button by itself, so tapping the chip already chosen would
        // leave it unchecked until refresh() sets the check again from _paymentMethod.
        chip->setCheckable(true);
        // Keeps a dialog from treating Enter as a tap on this chip.
        chip->setAutoDefault(false);
        chip->setMinimumHeight(44);
        chip->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // A copy for the lambda, which runs long after the table and the loop variable m are gone.
        // Capturing m by reference would leave it dangling.
        const QString code = m.code;
        connect(chip, &QPushButton::clicked, this, [this, code] { choosePaymentMethod(code); });
        _methodChips.push_back(chip);
        row->addWidget(chip, 1);
    }
    column->addLayout(row);
    return methods;
}

QWidget* CheckoutSheet::buildCash() {
    using namespace checkout_layout_detail;
    QVBoxLayout* column = section(_cashSection, QStringLiteral("cashSection"), this);
    column->addWidget(caption(looked("المبلغ المستلم"), _cashSection));

    // Digits read left to right in both languages, the code after the number.
    auto* entry = new QWidget(_cashSection);
    entry->setLayoutDirection(Qt::LeftToRight);
    auto* entryRow = new QHBoxLayout(entry);
    entryRow->setContentsMargins(0, 0, 0, 0);
    _amountField = field(QStringLiteral("amountField"), entry);
    _amountField->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    _amountField->setMinimumHeight(56);
    QFont digits = _amountField->font();
    digits.setPixelSize(26);
    digits.setBold(true);
    _amountField->setFont(digits);
    // textChanged, not textEdited: amounts filled in by a quick button or by the sheet must update
    // the change, the shortfall and the completion button just as typing does. refresh() never
    // writes this field, so the two cannot call each other endlessly.
    connect(_amountField, &QLineEdit::textChanged, this, [this] { refresh(); });
    entryRow->addWidget(_amountField, 1);
    _amountCurrency = styledLabel(QString(), TextStyle::titleMedium, entry, mutedTextColor(this),
                                  QStringLiteral("amountCurrency"));
    _amountCurrency->setWordWrap(false);
    entryRow->addWidget(_amountCurrency);
    column->addWidget(entry);

    _quickAmounts = new ChipGroup(ChipGroup::Mode::action, _cashSection);
    _quickAmounts->setObjectName(QStringLiteral("quickAmounts"));
    connect(_quickAmounts, &ChipGroup::chipActivated, this, [this](const QString& key) {
        // Finds the amount by the chip's key, not by its label, which is formatted for display.
        // The loop goes on after the fill, and the fill runs refresh() through textChanged, so
        // _quickAmountValues must not be rebuilt at that point. It is not, because a new received
        // amount changes neither the amount due nor the currency.
        for (const auto& [chipKey, amount] : _quickAmountValues)
            if (chipKey == key)
                fillAmountField(moneyInput(amount));
    });
    column->addWidget(_quickAmounts);

    // Both boxes and the message below them are created together; refresh() decides which of them
    // shows.
    _changeBox = amountBox(QStringLiteral("changeBox"), looked("الباقي للعميل"), goodColor(), _changeAmount,
                           QStringLiteral("changeAmount"), _cashSection);
    column->addWidget(_changeBox);
    _shortfallBox = amountBox(QStringLiteral("shortfallBox"), looked("المبلغ ناقص"), badColor(),
                              _shortfallAmount, QStringLiteral("shortfallAmount"), _cashSection);
    column->addWidget(_shortfallBox);
    _amountUnreadable = styledLabel(looked("أدخل مبلغاً صحيحاً"), TextStyle::bodyMedium, _cashSection, badColor(),
                                    QStringLiteral("amountUnreadable"));
    column->addWidget(_amountUnreadable);
    return _cashSection;
}

// The spinner, icon and text are child widgets laid out inside the button, whose own text stays
// empty. Its accessible name and the text's disabled color therefore have to be set by hand in
// refresh().
void CheckoutSheet::buildCompleteButton() {
    _completeButton = new QPushButton(this);
    _completeButton->setObjectName(QStringLiteral("completeSaleButton"));
    _completeButton->setProperty("variant", QStringLiteral("filled"));
    _completeButton->setAutoDefault(false);
    _completeButton->setFixedHeight(56);
    auto* row = new QHBoxLayout(_completeButton);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(8);
    row->addStretch(1);
    _completeSpinner = new BusySpinner(20, AppTheme::current().colors.onPrimary, _completeButton);
    // Clicks on the spinner pass through to the button beneath it; the icon and the text are
    // treated the same way.
    _completeSpinner->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(_completeSpinner);
    _completeIcon = iconLabel(AppIcon::check, 22, AppTheme::current().colors.onPrimary, _completeButton);
    _completeIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(_completeIcon);
    _completeText = styledLabel(QString(), TextStyle::titleMedium, _completeButton, QColor(),
                                QStringLiteral("completeSaleText"));
    _completeText->setWordWrap(false);
    _completeText->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(_completeText);
    row->addStretch(1);
    // Goes through completeIfReady(), which checks canComplete() again, so the sale does not
    // depend on the button's enabled state being up to date.
    connect(_completeButton, &QPushButton::clicked, this, [this] { completeIfReady(); });
    footer()->addWidget(_completeButton);
}

void CheckoutSheet::rebuildQuickAmounts() {
    const double due = requiredImmediateAmount();
    // Remembers what the chips are made for, so refresh() can tell when they are stale. The
    // initial -1.0 matches no real amount due, which forces the first build.
    _quickAmountsFor = due;
    _quickAmountsIn = _currency;
    _quickAmountValues = {{QStringLiteral("exact"), due}};
    std::vector<ChipItem> chips = {{.key = QStringLiteral("exact"),
                                    .label = looked("بالضبط"),
                                    .objectName = QStringLiteral("exactAmountButton")}};
    for (double value : quickCashAmounts(due)) {
        // The list already holds the exact amount, so its size starts at 1 and grows with each
        // value: three suggestions get the keys quick1, quick2 and quick3.
        const QString key = QStringLiteral("quick%1").arg(_quickAmountValues.size());
        _quickAmountValues.emplace_back(key, value);
        // All suggestions share one object name; only the key tells them apart.
        chips.push_back(
            {.key = key, .label = money(value), .objectName = QStringLiteral("quickAmountButton")});
    }
    _quickAmounts->setChips(std::move(chips));
}

// Brings the widgets in line with the sheet's state, changing no state but the quick amounts and
// what they were made for. It runs on every change of the amount text and uses the widget pointers
// unchecked, so the whole layout must exist first.
void CheckoutSheet::refresh() {
    // The headline figure is the whole cart, even when less is collected now. With a total of 1000
    // and a patient's share of 200 it shows 1000, while the quick amounts are made for 200.
    const double grand = _cart.grandTotal();
    _amountDueLabel->setText(moneyOnScreen(_locale, _currency, grand));

    _insuranceSection->setVisible(insuranceAvailable());
    {
        // Without this, setChecked() would emit toggled and call setInsuranceEnabled() from inside
        // the refresh.
        const QSignalBlocker quiet(_insuranceSwitch);
        _insuranceSwitch->setChecked(_insuranceEnabled);
    }
    _insuranceDetails->setVisible(_insuranceEnabled);
    _insurers->setSelected(_selectedInsurerId);
    _coverageAmountLabel->setText(moneyOnScreen(_locale, _currency, coverageAmount()));
    _patientCopayLabel->setText(moneyOnScreen(_locale, _currency, patientCopay()));

    for (QPushButton* chip : _methodChips) {
        const bool selected = chip->property("method").toString() == _paymentMethod;
        // No blocker is needed here: setChecked() emits toggled but not clicked, and the chips are
        // connected through clicked.
        chip->setChecked(selected);
        chip->setAccessibleDescription(selected ? QStringLiteral("selected") : QString());
    }

    _cashSection->setVisible(_paymentMethod == pos_payment::cash);
    _amountCurrency->setText(currencySymbolIn(_locale, _currency));
    // Comparing doubles exactly works because both come from the same calculation, so unchanged
    // input gives the same value. Skipping the rebuild spares the chips on every keystroke, and
    // keeps them from being replaced during the tap that led here.
    if (requiredImmediateAmount() != _quickAmountsFor || _quickAmountsIn != _currency)
        rebuildQuickAmounts();
    const double change = calculateChange();
    const double missing = shortfall();
    // At most one of the two boxes shows. A change of 250 shows the change box; no change and 250
    // missing shows the shortfall box; an exact payment, with both at 0, shows neither.
    _changeBox->setVisible(change > 0.0);
    _changeAmount->setText(moneyOnScreen(_locale, _currency, change));
    _shortfallBox->setVisible(change <= 0.0 && missing > 0.0);
    // The method is tested as well, since the field keeps its text while another way of paying
    // hides it.
    _amountUnreadable->setVisible(_paymentMethod == pos_payment::cash && amountUnreadable());
    _shortfallAmount->setText(moneyOnScreen(_locale, _currency, missing));

    const bool enabled = canComplete();
    _completeButton->setEnabled(enabled);
    // Follows _isProcessing alone, so the spinner does not turn while the sheet is still asking
    // about prices.
    _completeSpinner->setVisible(_isProcessing);
    _completeIcon->setVisible(!_isProcessing);
    // The key in brackets depends on where the focus is, so it is right as of the latest refresh.
    _completeText->setText(_isProcessing ? looked("جاري المعالجة...")
                                         : looked("إتمام البيع") + QStringLiteral("  (") + completeKeyHint() + u')');
    setTextColor(_completeText, enabled ? AppTheme::current().colors.onPrimary : mutedTextColor(this));
    _completeButton->setAccessibleName(_completeText->text());
}

} // namespace tamvoria::pos
