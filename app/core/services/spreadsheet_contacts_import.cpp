// The contacts import: each row updates the contact of its code (or, without
// a code, of its name) or creates a customer, supplier or both. Contacts made
// by earlier rows are found by later rows of the same file.
#include "core/services/spreadsheet_import_service.h"

#include "repositories/contact_repository.h"

#include <cmath>

namespace tamvoria {

namespace spreadsheet_contacts_detail {

QString contactType(const std::optional<QString>& cell) {
    const QString value = trimSpreadsheetText(cell.value_or(QString())).toLower();
    if (value == u"vendor" || value == u"supplier" || value == u"مورد")
        return QStringLiteral("vendor");
    if (value == u"both" || value == u"الاثنين" || value == u"عميل ومورد")
        return QStringLiteral("both");
    return QStringLiteral("customer");
}

// Whole days, halves away from zero; a number too large for a count reads as none.
qint64 paymentTermDays(const std::optional<double>& days) {
    if (!days || std::fabs(*days) > 1e15)
        return 0;
    return static_cast<qint64>(std::round(*days));
}

// The cells of a row that a new contact takes defaults for when they are empty.
struct ContactTerms {
    std::optional<QString> type;
    std::optional<double> creditLimit;
    std::optional<double> paymentTermDays;
};

// Every value the row has; an empty cell leaves its field as it is, the type,
// credit limit and payment term included, so re-importing a list to update
// phone numbers never turns a supplier into a customer or zeroes its terms.
ContactChanges changesFrom(const NewContact& v, const ContactTerms& terms) {
    return {.name = v.name,
            .nameAr = v.nameAr,
            .contactType = terms.type ? std::optional(v.contactType) : std::nullopt,
            .code = v.code,
            .phone = v.phone,
            .mobile = v.mobile,
            .email = v.email,
            .address = v.address,
            .city = v.city,
            .country = v.country,
            .taxNumber = v.taxNumber,
            .creditLimit = terms.creditLimit,
            .paymentTermDays = terms.paymentTermDays ? std::optional(v.paymentTermDays) : std::nullopt,
            .notes = v.notes};
}

} // namespace spreadsheet_contacts_detail

SpreadsheetImportResult SpreadsheetImportService::_importContacts(const std::vector<SpreadsheetRow>& rows,
                                                                  const QString& tenantId) {
    using namespace spreadsheet_contacts_detail;
    const SpreadsheetColumnReader read(SpreadsheetImportTarget::contacts());
    const auto text = [&](const SpreadsheetRow& row, const char* column) {
        return read.trimmed(row, column);
    };
    ContactRepository& contacts = _services.contactRepository;
    QHash<QString, QString> idByCode;
    QHash<QString, QString> idByName;
    for (const Contact& c : contacts.getContacts(tenantId, {.includeInactive = true})) {
        if (c.code && !spreadsheetLookupKey(*c.code).isEmpty())
            idByCode.insert(spreadsheetLookupKey(*c.code), c.id);
        idByName.insert(spreadsheetLookupKey(c.name), c.id);
    }

    SpreadsheetImportResult result;
    _eachRowCommitted(SpreadsheetImportTarget::contacts(), rows.size(), &result, [&](size_t index) {
        const SpreadsheetRow& row = rows[index];
        const int rowNumber = static_cast<int>(index) + 2;
        const auto name = text(row, "name");
        if (!name) {
            result.messages << AppMessage{QStringLiteral("تم تخطي صف جهات الاتصال رقم %1 لعدم وجود اسم."),
                                          {QString::number(rowNumber)}};
            ++result.skipped;
            return;
        }
        const ContactTerms terms{.type = text(row, "type"),
                                 .creditLimit = read.number(row, "credit_limit"),
                                 .paymentTermDays = read.number(row, "payment_term_days")};
        const NewContact values{.tenantId = tenantId,
                                .name = *name,
                                .contactType = contactType(terms.type),
                                .code = text(row, "code"),
                                .nameAr = text(row, "name_ar"),
                                .phone = text(row, "phone"),
                                .mobile = text(row, "mobile"),
                                .email = text(row, "email"),
                                .address = text(row, "address"),
                                .city = text(row, "city"),
                                .country = text(row, "country"),
                                .taxNumber = text(row, "tax_number"),
                                .notes = text(row, "notes"),
                                .creditLimit = terms.creditLimit.value_or(0.0),
                                .paymentTermDays = paymentTermDays(terms.paymentTermDays)};

        // A row with a code is matched by its code alone, so a new code makes a new contact.
        const auto& table = values.code ? idByCode : idByName;
        if (const auto it = table.constFind(spreadsheetLookupKey(values.code ? *values.code : *name));
            it != table.constEnd()) {
            contacts.updateContact(*it, changesFrom(values, terms));
            ++result.updated;
            return;
        }
        const Contact created = contacts.createContact(values);
        if (created.code && !spreadsheetLookupKey(*created.code).isEmpty())
            idByCode.insert(spreadsheetLookupKey(*created.code), created.id);
        idByName.insert(spreadsheetLookupKey(created.name), created.id);
        ++result.created;
    });
    return result;
}

} // namespace tamvoria
