// Which contacts a field offers, and their prepared search records.
#include "providers/invoices/invoice_contact_choices.h"

#include <QSet>

namespace tamvoria {

namespace invoice_contact_choices_detail {

// The comparison is exact and case-sensitive. "both" counts for customers and suppliers but not
// for insurers, and an unknown type is offered nowhere.
bool offers(InvoiceContactChoices::Kind kind, const QString& type) {
    switch (kind) {
    case InvoiceContactChoices::Kind::customers:
        return type == QStringLiteral("customer") || type == QStringLiteral("both");
    case InvoiceContactChoices::Kind::suppliers:
        return type == QStringLiteral("vendor") || type == QStringLiteral("both");
    case InvoiceContactChoices::Kind::insurers:
        return type == QStringLiteral("insurer");
    }
    return false;
}

} // namespace invoice_contact_choices_detail

// Keys count the kept contacts, not the positions in `all`. For customers, the list A (customer),
// B (vendor), A again, C (both) gives A key 0 and C key 1.
InvoiceContactChoices::InvoiceContactChoices(const std::vector<Contact>& all, Kind kind) {
    QSet<QString> seen;
    std::vector<std::pair<qint64, PreparedSearchRecord>> records;
    for (const Contact& c : all) {
        if (!invoice_contact_choices_detail::offers(kind, c.contactType) || seen.contains(c.id))
            continue;
        seen.insert(c.id);
        // Must come before the push_back: the size at this point is the position the contact is
        // about to take.
        records.emplace_back(qint64(_contacts.size()), prepareContactRecord(fieldsOf(c)));
        _contacts.push_back(c);
    }
    _index.reset(std::move(records));
}

std::vector<qint64> InvoiceContactChoices::options(const QString& text) const {
    const QString q = prepareRankedQuery(text);
    // A record without the query's characters and pairs is passed over unread.
    const SearchFeatures wanted = searchQueryFeatures(q);
    std::vector<qint64> out;
    out.reserve(_contacts.size());
    for (qint64 i = 0; i < qint64(_contacts.size()); ++i) {
        // The record is used without a null check because the constructor indexes one for each
        // position in _contacts.
        const PreparedSearchRecord* record = _index.find(i);
        if (q.isEmpty() || (record->features.covers(wanted) && record->matches(q)))
            out.push_back(i);
    }
    return out;
}

std::optional<qint64> InvoiceContactChoices::best(const QString& text) const {
    // Blank text has nothing to rank, so key 0 is taken, but only if the list has a contact for it
    // to point to.
    if (text.trimmed().isEmpty())
        return _contacts.empty() ? std::nullopt : std::optional<qint64>(0);
    return _index.best(text);
}

// The pointer leads into _contacts, so it is good only while this object lives and is not assigned
// anew. No id, or one this kind does not offer, gives nullptr.
const Contact* InvoiceContactChoices::find(const std::optional<QString>& id) const {
    if (!id)
        return nullptr;
    for (const Contact& c : _contacts)
        if (c.id == *id)
            return &c;
    return nullptr;
}

// Feeds both the search records and the labels, so a field added here reaches both.
ContactSearchFields InvoiceContactChoices::fieldsOf(const Contact& c) {
    return {.name = c.name,
            .nameAr = c.nameAr,
            .code = c.code,
            .phone = c.phone,
            .mobile = c.mobile,
            .email = c.email};
}

QString InvoiceContactChoices::labelOf(const Contact& contact) {
    return formatContactSearchLabel(fieldsOf(contact));
}

QString InvoiceContactChoices::titleOf(const Contact& contact) {
    // An empty Arabic name counts as missing, but one of spaces alone is still used.
    return contact.nameAr && !contact.nameAr->isEmpty() ? *contact.nameAr : contact.name;
}

} // namespace tamvoria
