// The contacts one field of the invoice form may choose from (the customers,
// the suppliers or the insurers), prepared once per list for the ranked
// search: while typing the field offers the matching contacts in list order
// (by name); Enter takes the best-ranked one. Keys are positions in the list.
#pragma once

#include "search_text/ranked_search.h"
#include "tables/contacts.h"

#include <vector>

namespace tamvoria {

class InvoiceContactChoices {
  public:
    enum class Kind { customers, suppliers, insurers };

    InvoiceContactChoices() = default;
    // The contacts of `all` that the kind offers (customers: "customer" or
    // "both"; suppliers: "vendor" or "both"; insurers: "insurer"), in their
    // order, each id once.
    InvoiceContactChoices(const std::vector<Contact>& all, Kind kind);

    const std::vector<Contact>& contacts() const { return _contacts; }
    const Contact& at(qint64 key) const { return _contacts[size_t(key)]; }
    // The matching positions in list order; every position for a blank text.
    std::vector<qint64> options(const QString& text) const;
    // The best-ranked match; the first contact for a blank text.
    std::optional<qint64> best(const QString& text) const;
    // The first contact with that id.
    const Contact* find(const std::optional<QString>& id) const;

    static ContactSearchFields fieldsOf(const Contact& contact);
    static QString labelOf(const Contact& contact);
    // The Arabic name, else the name.
    static QString titleOf(const Contact& contact);

  private:
    std::vector<Contact> _contacts;
    RankedSearchIndex _index;
};

} // namespace tamvoria
