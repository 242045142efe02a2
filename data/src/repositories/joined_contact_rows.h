// Rows of a table joined (LEFT OUTER) with their contacts under the alias "c".
// The contact is set only where the join found one: a dangling contact id
// leaves it empty rather than a row of nulls.
#pragma once

#include "connection/native/sqlite_connection.h"
#include "tables/contacts.h"

#include <QString>

#include <optional>
#include <vector>

namespace tamvoria {

// `record` is the item's own row, read under `alias`; the item's `contact`
// holds the joined contact; where `rowidColumn` is named, the item's `rowid`
// is read from that column.
template <class Item, class Record>
std::vector<Item> readJoinedWithContacts(const ResultRows& rows, Record Item::*record, const QString& alias,
                                         const QString& rowidColumn = {}) {
    std::vector<Item> out;
    if (rows.empty())
        return out;
    out.reserve(rows.size());
    const auto recordAt = Record::schema().resultIndices(rows.front().names(), alias);
    const auto contactAt = Contact::schema().resultIndices(rows.front().names(), QStringLiteral("c"));
    const int contactIdAt = rows.front().indexOf(QStringLiteral("c.id"));
    const int rowidAt = rowidColumn.isEmpty() ? -1 : rows.front().indexOf(rowidColumn);
    for (const auto& r : rows) {
        Item& item = out.emplace_back();
        if constexpr (requires { item.rowid; }) {
            if (rowidAt >= 0)
                item.rowid = r.at(rowidAt).toInt();
        }
        Record::schema().readInto(&(item.*record), r, recordAt);
        if (!r.at(contactIdAt).isNull())
            Contact::schema().readInto(&item.contact.emplace(), r, contactAt);
    }
    return out;
}

} // namespace tamvoria
