// SQL composition for the generic table writes. Values are always bound, never
// spliced into the text; names come from the declarations only.
#include "tables/table.h"

#include "database/app_database.h"

namespace tamvoria {

namespace {

// Composes the SQL text of a table's writes and selects and passes it with its bound values to the
// database handle. Insert, upsert, update and replace first go through checkIntegrity, which
// throws before any SQL runs; delete and select have no such step. Values must be collected in the
// order of their question marks: columns in declaration order, then whatever the WHERE clause
// needs. Plain inserts and updates take their text from a per-thread cache, while the other
// statements are composed on each call.
QString placeholders(size_t n) {
    QStringList marks;
    for (size_t i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

// The statement text of a write, by table, kind and the columns it names: a
// sale composes the same few dozen statements over and over. Per thread, so
// no lock is needed; the text depends on the declaration alone.
class WriteTextCache {
  public:
    // Runs compose only when the key is new. The returned reference points into the hash, so use
    // or copy it before another text is added on this thread.
    template <class Compose>
    const QString& text(const TableSchema* schema, char kind, const Entries& entries, Compose&& compose) {
        // The key is the schema's address, the kind and one digit per column. With three columns,
        // the first and last present, a plain insert ends in "0101": kind 0, then 101. The address
        // must stay valid and unique, which the static schemas ensure.
        QByteArray key(reinterpret_cast<const char*>(&schema), sizeof(schema));
        key.append(kind);
        for (const auto& e : entries)
            key.append(e ? '1' : '0');
        auto it = _texts.find(key);
        if (it == _texts.end())
            it = _texts.insert(key, compose());
        return *it;
    }

  private:
    QHash<QByteArray, QString> _texts;
};

WriteTextCache& writeTexts() {
    thread_local WriteTextCache cache;
    return cache;
}

} // namespace

qint64 TableBase::insertChangeSet(const ChangeSet& cs, InsertMode mode) const {
    // Passing true makes an absent required column fail. The text form is a lambda, so it is built
    // only for an error message.
    _schema->checkIntegrity(cs.entries(), true, [&] { return cs.toText(); });
    SqlArgs args;
    for (const auto& entry : cs.entries())
        if (entry)
            args.push_back(*entry);
    // Modes give the kinds '0' to '2', which cannot collide with the 'U' and 'R' of updates. The
    // table name needs no place in the key, since the schema address implies it.
    const QString& sql = writeTexts().text(_schema, char('0' + int(mode)), cs.entries(), [&] {
        QStringList names;
        for (size_t i = 0; i < _schema->columns.size(); ++i)
            if (cs.entries()[i])
                names << quotedIdentifier(_schema->columns[i].sqlName);
        QString verb = QStringLiteral("INSERT");
        if (mode == InsertMode::InsertOrIgnore)
            verb = QStringLiteral("INSERT OR IGNORE");
        if (mode == InsertMode::InsertOrReplace)
            verb = QStringLiteral("INSERT OR REPLACE");
        // SQL does not accept empty column and value lists, so a change set with no entries uses
        // DEFAULT VALUES.
        return names.isEmpty() ? verb + QStringLiteral(" INTO ") + quotedIdentifier(actualTableName()) +
                                     QStringLiteral(" DEFAULT VALUES")
                               : verb + QStringLiteral(" INTO ") + quotedIdentifier(actualTableName()) +
                                     QStringLiteral(" (") + names.join(QStringLiteral(", ")) +
                                     QStringLiteral(") VALUES (") + placeholders(args.size()) + u')';
    });
    return _db->insertReturningId(sql, args);
}

qint64 TableBase::upsertChangeSet(const ChangeSet& cs) const {
    // This is the insert check even if the row exists already, so required columns must be present
    // for an upsert too.
    _schema->checkIntegrity(cs.entries(), true, [&] { return cs.toText(); });
    QStringList names, updates, keys;
    SqlArgs args;
    for (size_t i = 0; i < _schema->columns.size(); ++i) {
        if (!cs.entries()[i])
            continue;
        const QString name = quotedIdentifier(_schema->columns[i].sqlName);
        names << name;
        // "excluded" is SQLite's name for the row that failed to insert. Key columns are set as
        // well, to the value they already have.
        updates << name + QStringLiteral(" = \"excluded\".") + name;
        args.push_back(*cs.entries()[i]);
    }
    for (int k : _schema->primaryKey)
        keys << quotedIdentifier(_schema->columns[static_cast<size_t>(k)].sqlName);
    // Only a conflict on the primary key turns into an update; one on another unique key still
    // fails. With id and notes present, the end reads ON CONFLICT("id") DO UPDATE SET "id" =
    // "excluded"."id", "notes" = "excluded"."notes".
    const QString sql = QStringLiteral("INSERT INTO ") + quotedIdentifier(actualTableName()) + QStringLiteral(" (") +
                        names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                        placeholders(args.size()) + QStringLiteral(") ON CONFLICT(") +
                        keys.join(QStringLiteral(", ")) + QStringLiteral(") DO UPDATE SET ") +
                        updates.join(QStringLiteral(", "));
    return _db->insertReturningId(sql, args);
}

int TableBase::updateChangeSet(const ChangeSet& cs, const QString& where, const SqlArgs& whereArgs) const {
    // Absent columns keep their stored value, so only the present entries are checked.
    _schema->checkIntegrity(cs.entries(), false, [&] { return cs.toText(); });
    SqlArgs args;
    for (const auto& entry : cs.entries())
        if (entry)
            args.push_back(*entry);
    // The rowid is bound after the columns, so columnsForWriting must list it last as well.
    if (cs.rowid())
        args.push_back(*cs.rowid());
    // Stops before an UPDATE with an empty SET list, which would be a syntax error.
    if (args.empty())
        return 0;
    // Taken as a copy, because the WHERE clause is appended below and must not end up in the
    // cached text.
    QString sql = writeTexts().text(_schema, cs.rowid() ? 'R' : 'U', cs.entries(), [&] {
        QStringList sets;
        for (const auto& [name, value] : cs.columnsForWriting())
            sets << quotedIdentifier(name) + QStringLiteral(" = ?");
        return QStringLiteral("UPDATE ") + quotedIdentifier(actualTableName()) + QStringLiteral(" SET ") +
               sets.join(QStringLiteral(", "));
    });
    // An empty condition updates every row of the table.
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    args.insert(args.end(), whereArgs.begin(), whereArgs.end());
    return _db->execute(sql, args);
}

bool TableBase::replaceRow(const void* row) const {
    const auto values = _schema->valuesOf(row);
    Entries entries(values.size());
    // A null in a nullable column counts as absent; a null in any other column stays present, so
    // the check reports it.
    for (size_t i = 0; i < values.size(); ++i)
        if (!(values[i].isNull() && _schema->columns[i].nullable))
            entries[i] = values[i];
    _schema->checkIntegrity(entries, true, [&] { return _schema->toText(row); });

    QStringList sets, keys;
    SqlArgs args, keyArgs;
    for (size_t i = 0; i < values.size(); ++i) {
        const QString name = quotedIdentifier(_schema->columns[i].sqlName);
        // Key columns only locate the row and are never rewritten. The SET list takes its values
        // from the row itself, so nulls are written too.
        if (std::find(_schema->primaryKey.begin(), _schema->primaryKey.end(), static_cast<int>(i)) !=
            _schema->primaryKey.end()) {
            keys << name + QStringLiteral(" = ?");
            keyArgs.push_back(values[i]);
        } else {
            sets << name + QStringLiteral(" = ?");
            args.push_back(values[i]);
        }
    }
    // The key values go last because WHERE follows SET: with key id, SET "a" = ?, "b" = ? WHERE
    // "id" = ? binds a, b, id.
    args.insert(args.end(), keyArgs.begin(), keyArgs.end());
    const QString sql = QStringLiteral("UPDATE ") + quotedIdentifier(actualTableName()) + QStringLiteral(" SET ") +
                        sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") +
                        keys.join(QStringLiteral(" AND "));
    // No matching row gives false; nothing is inserted in its place.
    return _db->execute(sql, args) > 0;
}

int TableBase::deleteWhere(const QString& where, const SqlArgs& args) const {
    QString sql = QStringLiteral("DELETE FROM ") + quotedIdentifier(actualTableName());
    // Without a condition the whole table is emptied.
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    return _db->execute(sql, args, {actualTableName()});
}

ResultRows TableBase::selectRows(const QString& clause, const SqlArgs& args) const {
    QString sql = QStringLiteral("SELECT * FROM ") + quotedIdentifier(actualTableName());
    // Once the table has an alias, SQLite no longer resolves its real name in the statement, so
    // the clause must qualify columns with the alias.
    if (!_alias.isEmpty())
        sql += QStringLiteral(" AS ") + quotedIdentifier(_alias);
    if (!clause.isEmpty())
        sql += u' ' + clause;
    return _db->select(sql, args);
}

} // namespace tamvoria
