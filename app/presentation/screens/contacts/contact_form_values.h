// The contact form's input as typed and what it turns into: the checks shown
// under the fields when a save is tried, the new contact, the edit (which
// writes only what was touched and empties what the user emptied), and the
// previous balance's opening debt. Numbers are read as people type them
// (Arabic-Indic digits, "," grouping); a blank number keeps its meaning
// (no limit, no term, no coverage), an unreadable one is refused, never 0.
#pragma once

#include "providers/contacts/contact_saving.h"
#include "repositories/contact_repository.h"

#include <QDateTime>
#include <QLocale>

#include <optional>

namespace tamvoria {

struct ContactFormInput {
    QString name, nameAr, code, phone, mobile, email, address, city, country, taxNumber, notes;
    QString creditLimit, paymentTerms, coverage;
    QString contactType = QStringLiteral("customer");
    QString priceLevel = QStringLiteral("retail");
    bool active = true;

    bool operator==(const ContactFormInput&) const = default;
};

// The previous-balance card of a new contact.
struct PreviousBalanceInput {
    bool enabled = false;
    QString debtType = QStringLiteral("receivable"); // the side chosen (used for "both")
    QString amount;
    QString description;
    QDateTime openingDate;
    std::optional<QDateTime> dueDate;

    bool operator==(const PreviousBalanceInput&) const = default;
};

// The messages under the fields; none where the field is fine.
struct ContactFormErrors {
    std::optional<QString> name, creditLimit, paymentTerms, coverage, openingAmount;
    bool any() const { return name || creditLimit || paymentTerms || coverage || openingAmount; }
};

// "payable" for a vendor, else "receivable".
QString defaultOpeningDebtType(const QString& contactType);

ContactFormErrors checkContactForm(const ContactFormInput& in, const PreviousBalanceInput* balance,
                                   const QLocale& locale);

// Call only after checkContactForm found nothing.
NewContact newContactFrom(const ContactFormInput& in, const QString& tenantId);
ContactChanges contactChangesFrom(const ContactFormInput& in, const Contact& loaded);
// None when the card is off. `fallbackDescription` is the looked-up "رصيد افتتاحي".
std::optional<OpeningDebtRequest> openingDebtFrom(const ContactFormInput& in, const PreviousBalanceInput& balance,
                                                  const QString& fallbackDescription);

// The form's texts of a stored contact, each as a person types it: a credit
// limit above 0 as money at `currency`'s decimals (the company's: "5000.000"
// in dinars), a coverage above 0 as the number ("80", "12.5"), a term of at
// least 1 day as the whole number, else empty.
ContactFormInput contactFormInputFrom(const Contact& contact, const QString& currency);

} // namespace tamvoria
