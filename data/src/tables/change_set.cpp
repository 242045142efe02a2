// Text form and write columns of a change set.
#include "tables/row_support.h"

namespace tamvoria {

// Reports on a partial row: whether anything in it is set, how it reads as text, and which columns
// are to be written. Entry i belongs to column i of the schema, so both lists must keep the same
// order and length. An empty entry means the column was not given; the rowid is held apart because
// it is not among the schema's columns.
bool ChangeSet::hasPresent() const {
    for (const auto& e : _entries)
        if (e)
            return true;
    return _rowid.has_value();
}

QString ChangeSet::toText() const {
    QStringList parts;
    const auto entryText = [](const std::optional<Value>& e, ColumnKind kind) {
        return e ? QStringLiteral("Value(") + valueText(*e, kind) + u')' : QStringLiteral("Value.absent()");
    };
    // Absent columns are printed too, as Value.absent(), so the text shows every column of the
    // schema.
    for (size_t i = 0; i < _entries.size(); ++i)
        parts << _schema->columns[i].fieldName + QStringLiteral(": ") +
                     entryText(_entries[i], _schema->columns[i].kind);
    // Whether the rowid appears depends on the schema, not on whether one was set.
    if (_schema->hasRowId())
        parts << QStringLiteral("rowid: ") + entryText(_rowid, ColumnKind::Integer);
    return _schema->companionName + u'(' + parts.join(QStringLiteral(", ")) + u')';
}

// Leaves absent columns out, so a write built from the result doesn't touch them. Pairs come in
// schema order, with the rowid last; the list is empty exactly when hasPresent is false.
std::vector<std::pair<QString, Value>> ChangeSet::columnsForWriting() const {
    std::vector<std::pair<QString, Value>> out;
    for (size_t i = 0; i < _entries.size(); ++i)
        if (_entries[i])
            out.emplace_back(_schema->columns[i].sqlName, *_entries[i]);
    if (_rowid)
        out.emplace_back(QStringLiteral("rowid"), *_rowid);
    return out;
}

} // namespace tamvoria
