// The advance and settlement dialogs.
#include "presentation/screens/employees/employee_dialogs.h"

#include "decimal_utils/amount_parse.h"
#include "decimal_utils/decimal_parse.h"
#include "decimal_utils/display_number.h"
#include "presentation/screens/employees/employee_screen_parts.h"
#include "presentation/screens/employees/payroll_presentation.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/chip_group.h"
#include "presentation/widgets/common/dialog_backdrop.h"
#include "presentation/widgets/common/form_field.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/common/typed_record_watch.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tamvoria {

namespace {

const QColor kKeptBackOrange{0xFF, 0x98, 0x00};

// The keys "cash" and "bank" are what the dialogs return as payment method; the labels are only
// for display. Cash is chosen at the start, so a method is there even if the user touches nothing.
ChipGroup* methodChoice(QWidget* parent, const QLocale& locale, const QString& bankLabel) {
    auto* group = new ChipGroup(ChipGroup::Mode::single, parent);
    group->setObjectName(QStringLiteral("paymentMethodChoice"));
    group->setChips(
        {{QStringLiteral("cash"), employeesText(locale, QStringLiteral(u"نقداً")), AppIcon::payments},
         {QStringLiteral("bank"), employeesText(locale, bankLabel), AppIcon::accountBalance}});
    group->setSelectedKey(QStringLiteral("cash"));
    return group;
}

// The primary button: it answers only once `valid` says the fields read, and
// leaves the dialog open with the fields' errors otherwise.
void addCheckedAnswer(AppDialog* dialog, const QString& text, const QString& name, int answer,
                      std::function<bool()> valid) {
    dialog->addActionButton(
        text, name,
        [dialog, answer, valid = std::move(valid)] {
            // The check does more than test: it also sets the error texts and stores the answer.
            // The dialog closes with the code only after it returned true.
            if (valid())
                dialog->done(answer);
        },
        true);
}

// The dialog belongs to the window of the calling widget and takes its reading direction; without
// a widget it has no parent and runs right to left.
AppDialog* moneyDialog(QWidget* over, const QString& name, const QString& title) {
    auto* dialog = new AppDialog(over ? over->window() : nullptr, name, title, QString());
    dialog->setLayoutDirection(over ? over->layoutDirection() : Qt::RightToLeft);
    dialog->setMinimumWidth(380);
    attachDialogBackdrop(dialog);
    return dialog;
}

} // namespace

// The caller decides what blank means. Spaces with a blank value of 0.0 give 0, spaces with none
// give none, and "12.5" gives 12.5 either way.
std::optional<double> readDialogAmount(const QString& text, std::optional<double> blank) {
    if (text.trimmed().isEmpty())
        return blank;
    return tryParseAmount(text);
}

QFuture<std::optional<NewAdvance>> askNewAdvance(QWidget* over, const QLocale& locale) {
    const auto t = [&](const char16_t* s) { return employeesText(locale, QString::fromUtf16(s)); };
    AppDialog* dialog = moneyDialog(over, QStringLiteral("newAdvanceDialog"), t(u"سلفة جديدة"));
    auto* amount = new FormField(t(u"مبلغ السلفة"), QStringLiteral("advanceAmount"), dialog);
    amount->setNumeric(true);
    auto* instalment = new FormField(t(u"القسط الشهري (فارغ = خصم كامل الرصيد)"),
                                     QStringLiteral("advanceInstallment"), dialog);
    instalment->setNumeric(true);
    ChipGroup* method = methodChoice(dialog, locale, QStringLiteral(u"بنك"));
    dialog->body()->addWidget(amount);
    dialog->body()->addWidget(instalment);
    dialog->body()->addWidget(method);
    dialog->addButton(t(u"إلغاء"), 0, QStringLiteral("cancelButton"));
    // This function returns while the dialog is still open, so the answer is shared: the button's
    // check writes it and the continuation at the end reads it.
    auto answer = std::make_shared<NewAdvance>();
    // The text is made now because t holds the caller's locale by reference, and that may be gone
    // when the button is pressed.
    const QString invalid = t(u"رقم غير صالح");
    addCheckedAnswer(dialog, t(u"صرف السلفة"), QStringLiteral("payAdvanceButton"), 1, [=] {
        // Blank reads as 0 in both fields, so only text that is not a number is stopped here.
        const auto a = readDialogAmount(amount->text(), 0.0);
        const auto i = readDialogAmount(instalment->text(), 0.0);
        // Both fields are marked before the check returns, so two errors show together and a
        // corrected field loses its own.
        amount->setErrorText(a ? QString() : invalid);
        instalment->setErrorText(i ? QString() : invalid);
        // These test whether a number was read, not whether it is zero. With "abc" as amount and a
        // blank instalment, a is empty and i is 0: only the amount shows an error and the dialog
        // stays open.
        if (!a || !i)
            return false;
        *answer = {.paymentMethod = method->selectedKey().value_or(QStringLiteral("cash")),
                   .amount = *a,
                   .monthlyInstallment = *i};
        return true;
    });
    // The focus is set from the event loop, after the code that builds the dialog has finished.
    // With the box as context, the call is dropped if the box is deleted first.
    QTimer::singleShot(0, amount->lineEdit(), [edit = amount->lineEdit()] { edit->setFocus(); });
    (new TypedRecordWatch(dialog, locale, [=] {
        // One value holds everything the user can change here, so a new field of this dialog
        // belongs in this list too.
        return QVariant(QVariantList{amount->text(), instalment->text(), method->selectedKey().value_or(QString())});
    }))->takeAsStored();
    return dialogAnswer(dialog).then([answer](int a) -> std::optional<NewAdvance> {
        // Code 1 comes only from the checked button, so the answer has been filled by then. Cancel
        // gives 0, and any other way of closing counts as no answer as well.
        if (a != 1)
            return std::nullopt;
        return *answer;
    });
}

QFuture<std::optional<EndOfServicePayout>> askEndOfServicePayout(QWidget* over, const QLocale& locale,
                                                                 const SettlementFigures& figures) {
    const auto t = [&](const char16_t* s) { return employeesText(locale, QString::fromUtf16(s)); };
    // Captures the figures by reference, so it may be used only while the dialog is being built,
    // not in the button's check.
    const auto money = [&](double x) { return employeeMoneyText(locale, figures.currency, x); };
    AppDialog* dialog =
        moneyDialog(over, QStringLiteral("endOfServiceDialog"), t(u"صرف مكافأة نهاية الخدمة"));
    dialog->body()->addWidget(styledLabel(t(u"الاستحقاق الكامل:") + u' ' + money(figures.entitlement),
                                          TextStyle::bodyMedium, dialog, QColor(),
                                          QStringLiteral("settlementEntitlement")));
    dialog->body()->addWidget(styledLabel(t(u"المخصص المكوَّن:") + u' ' + money(figures.provision),
                                          TextStyle::bodyMedium, dialog, QColor(),
                                          QStringLiteral("settlementProvision")));
    // The line appears only when something is owed. It informs the user and does not change the
    // amount offered below.
    if (figures.outstandingAdvances > 0)
        dialog->body()->addWidget(styledLabel(
            t(u"تُخصم السلف المتبقية:") + u' ' + money(figures.outstandingAdvances), TextStyle::bodyMedium,
            dialog, kKeptBackOrange, QStringLiteral("settlementAdvances")));
    auto* amount = new FormField(t(u"المبلغ المصروف"), QStringLiteral("settlementAmount"), dialog);
    amount->setNumeric(true);
    amount->setHelpText(t(u"يمكن تخفيضه في حالة الاستقالة حسب القانون"));
    // An entitlement of 850 opens the field as 850.000, whatever advances are outstanding. The
    // text is read back on payment, so what counts is what the field then holds.
    amount->setText(formatFixedNumber(figures.entitlement, 3));
    ChipGroup* method = methodChoice(dialog, locale, QStringLiteral(u"بنك"));
    dialog->body()->addWidget(amount);
    dialog->body()->addWidget(method);
    focusFilledAmount(amount->lineEdit());
    dialog->addButton(t(u"إلغاء"), 0, QStringLiteral("cancelButton"));
    auto answer = std::make_shared<EndOfServicePayout>();
    const QString required = t(u"مطلوب");
    const QString invalid = t(u"رقم غير صالح");
    // A blank or unreadable amount would be paid as 0, and a gratuity paid
    // once is never offered again: it is asked for again instead.
    addCheckedAnswer(dialog, t(u"صرف"), QStringLiteral("paySettlementButton"), 1, [=] {
        // Here blank gives none, unlike in the advance dialog. A typed 0 gives an optional that
        // holds 0.0, which passes the test below because that asks for presence, not value.
        const auto a = readDialogAmount(amount->text(), std::nullopt);
        // Blank and unreadable text both come back as none, so the text is looked at again to
        // choose the message. A readable amount clears it.
        amount->setErrorText(a ? QString() : (amount->text().trimmed().isEmpty() ? required : invalid));
        if (!a)
            return false;
        *answer = {.paymentMethod = method->selectedKey().value_or(QStringLiteral("cash")), .amount = *a};
        return true;
    });
    (new TypedRecordWatch(dialog, locale, [=] {
        return QVariant(QVariantList{amount->text(), method->selectedKey().value_or(QString())});
    }))->takeAsStored();
    return dialogAnswer(dialog).then([answer](int a) -> std::optional<EndOfServicePayout> {
        // As with the advance, only the checked button ends with 1, so a cancelled dialog never
        // returns the default payout.
        if (a != 1)
            return std::nullopt;
        return *answer;
    });
}

} // namespace tamvoria
