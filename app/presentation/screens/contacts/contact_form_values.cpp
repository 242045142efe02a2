// Reading and checking the contact form.
#include "presentation/screens/contacts/contact_form_values.h"

#include "core/config/currencies.h"
#include "core/localization/app_text.h"
#include "decimal_utils/amount_parse.h"
#include "decimal_utils/decimal_parse.h"

#include <cmath>

namespace tamvoria {

namespace {

// Turns the contact form's typed strings into checks and records, and a stored contact back into
// typed strings. checkContactForm has to run first: the builders replace an unreadable number with
// 0 or nothing instead of reporting it. After it finds nothing, newContactFrom or
// contactChangesFrom builds the record, both through fillTypedValues, and openingDebtFrom adds the
// debt of the previous-balance card. Texts are trimmed on the way and a blank one becomes nullopt,
// so spaces alone count as nothing typed. No function keeps state between calls.
std::optional<QString> typedText(const QString& text) {
    const QString t = text.trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

enum class NumberShape { any, whole, percent };

// None when fine (blank included); else the message.
std::optional<QString> numberProblem(const QString& text, NumberShape shape, const QLocale& l) {
    if (text.trimmed().isEmpty())
        return std::nullopt;
    // Unreadable and negative numbers share one message; 0 passes here.
    const auto value = tryParseAmount(text);
    if (!value || *value < 0)
        return AppText::of(l, QStringLiteral("رقم غير صالح"));
    // "30" equals its floor and passes; "30.5" floors to 30 and is refused.
    if (shape == NumberShape::whole && *value != std::floor(*value))
        return AppText::of(l, QStringLiteral("أدخل عدداً صحيحاً من الأيام"));
    // The upper bound is inclusive: 100 passes, 100.5 does not.
    if (shape == NumberShape::percent && *value > 100)
        return AppText::of(l, QStringLiteral("النسبة بين 0 و 100"));
    return std::nullopt;
}

// Set when the stored text is there and the field now is blank.
bool emptied(const std::optional<QString>& stored, const QString& typed) {
    // A field that was blank in the stored contact and still is does not count as emptied.
    return stored.has_value() && !stored->isEmpty() && typed.trimmed().isEmpty();
}

// The optional texts and the two numbers, alike in a new contact and an edit.
template <class Out> void fillTypedValues(Out& c, const ContactFormInput& in) {
    c.code = typedText(in.code);
    c.phone = typedText(in.phone);
    c.mobile = typedText(in.mobile);
    c.email = typedText(in.email);
    c.address = typedText(in.address);
    c.city = typedText(in.city);
    c.country = typedText(in.country);
    c.taxNumber = typedText(in.taxNumber);
    c.notes = typedText(in.notes);
    // Once the check has passed, only a blank field falls back to 0 here.
    c.creditLimit = tryParseAmount(in.creditLimit).value_or(0.0);
    // The cast drops any fraction, so the whole-number check has to come before it.
    c.paymentTermDays = qint64(tryParseDecimal(in.paymentTerms).value_or(0.0));
}

} // namespace

QString defaultOpeningDebtType(const QString& contactType) {
    return contactType == u"vendor" ? QStringLiteral("payable") : QStringLiteral("receivable");
}

ContactFormErrors checkContactForm(const ContactFormInput& in, const PreviousBalanceInput* balance,
                                   const QLocale& l) {
    ContactFormErrors e;
    // One name is enough, because both builders copy the Arabic name into an empty name.
    if (in.name.trimmed().isEmpty() && in.nameAr.trimmed().isEmpty())
        e.name = AppText::of(l, QStringLiteral("أدخل الاسم أو الاسم بالعربية"));
    e.creditLimit = numberProblem(in.creditLimit, NumberShape::any, l);
    e.paymentTerms = numberProblem(in.paymentTerms, NumberShape::whole, l);
    // Coverage is read for an insurer only, so text left in that field after switching to another
    // type must not block the save.
    if (in.contactType == u"insurer")
        e.coverage = numberProblem(in.coverage, NumberShape::percent, l);
    // A null balance means the form has no previous-balance card, and its amount goes unchecked.
    if (balance && balance->enabled) {
        if (balance->amount.trimmed().isEmpty()) {
            e.openingAmount = AppText::of(l, QStringLiteral("المبلغ مطلوب"));
        } else {
            const auto amount = tryParseAmount(balance->amount);
            // Zero is refused here, unlike in the credit limit: openingDebtFrom makes no debt from
            // it, and the user would save a switched-on card with no effect.
            if (!amount || *amount <= 0)
                e.openingAmount = AppText::of(l, QStringLiteral("أدخل مبلغاً صحيحاً"));
        }
    }
    return e;
}

NewContact newContactFrom(const ContactFormInput& in, const QString& tenantId) {
    NewContact c;
    c.tenantId = tenantId;
    c.nameAr = typedText(in.nameAr);
    // Needs nameAr set just above. Only when both names are blank does this give an empty string,
    // which the check has refused.
    c.name = typedText(in.name).value_or(c.nameAr.value_or(QString()));
    c.contactType = in.contactType;
    fillTypedValues(c, in);
    c.defaultCoveragePercent = in.contactType == u"insurer" ? tryParseDecimal(in.coverage) : std::nullopt;
    // A vendor is stored as "retail" whatever level the form still holds.
    c.priceLevel = in.contactType == u"vendor" ? QStringLiteral("retail") : in.priceLevel;
    return c;
}

ContactChanges contactChangesFrom(const ContactFormInput& in, const Contact& loaded) {
    ContactChanges c;
    c.nameAr = typedText(in.nameAr);
    c.name = typedText(in.name);
    if (!c.name)
        c.name = c.nameAr;
    c.contactType = in.contactType;
    fillTypedValues(c, in);
    // A nullopt alone can't tell "emptied" from "was never there". Stored phone "0912" with a
    // blank field gives nullopt and clear.phone true; no stored phone gives nullopt and false.
    c.clear = {.phone = emptied(loaded.phone, in.phone),
               .mobile = emptied(loaded.mobile, in.mobile),
               .email = emptied(loaded.email, in.email),
               .address = emptied(loaded.address, in.address),
               .city = emptied(loaded.city, in.city),
               .taxNumber = emptied(loaded.taxNumber, in.taxNumber),
               .notes = emptied(loaded.notes, in.notes)};
    // For other types the coverage stays unset in the changes.
    if (in.contactType == u"insurer")
        c.defaultCoveragePercent = tryParseDecimal(in.coverage);
    c.priceLevel = in.contactType == u"vendor" ? QStringLiteral("retail") : in.priceLevel;
    c.isActive = in.active;
    return c;
}

std::optional<OpeningDebtRequest> openingDebtFrom(const ContactFormInput& in, const PreviousBalanceInput& balance,
                                                  const QString& fallbackDescription) {
    if (!balance.enabled)
        return std::nullopt;
    const double amount = tryParseAmount(balance.amount).value_or(0.0);
    if (amount <= 0)
        return std::nullopt;
    return OpeningDebtRequest{
        .debtType = in.contactType == u"both" ? balance.debtType : defaultOpeningDebtType(in.contactType),
        .amount = amount,
        .description = typedText(balance.description).value_or(fallbackDescription),
        .debtDate = balance.openingDate,
        .dueDate = balance.dueDate};
}

ContactFormInput contactFormInputFrom(const Contact& c, const QString& currency) {
    ContactFormInput in;
    in.name = c.name;
    in.nameAr = c.nameAr.value_or(QString());
    in.code = c.code.value_or(QString());
    in.phone = c.phone.value_or(QString());
    in.mobile = c.mobile.value_or(QString());
    in.email = c.email.value_or(QString());
    in.address = c.address.value_or(QString());
    in.city = c.city.value_or(QString());
    in.country = c.country.value_or(QString());
    in.taxNumber = c.taxNumber.value_or(QString());
    in.notes = c.notes.value_or(QString());
    // A limit of 0 shows as blank, and fillTypedValues reads blank as 0 again, so an untouched
    // field keeps its meaning.
    in.creditLimit = c.creditLimit > 0 ? moneyAsTyped(currency, c.creditLimit) : QString();
    in.paymentTerms = c.paymentTermDays >= 1 ? QString::number(c.paymentTermDays) : QString();
    in.coverage = c.defaultCoveragePercent && *c.defaultCoveragePercent > 0
                      ? numberAsTyped(*c.defaultCoveragePercent)
                      : QString();
    in.contactType = c.contactType;
    in.priceLevel = c.priceLevel;
    in.active = c.isActive;
    return in;
}

} // namespace tamvoria
