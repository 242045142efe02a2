// Capture through SQLITE_TRACE_STMT (called as a statement starts, with its
// values bound) and the bare replay of what was captured.
#include "statement_replay.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>

namespace tamvoria::bench {

namespace {

// The context is the WriteCapture that registered itself. For this event SQLite passes the
// statement and its SQL text, or for a trigger a comment starting with two dashes.
int traceWrites(unsigned kind, void* context, void* statement, void* text) {
    // Statements run by a trigger come as a comment naming it: the trigger runs
    // them again on its own when the statement that fired it is replayed.
    if (kind == SQLITE_TRACE_STMT && static_cast<const char*>(text)[0] != '-')
        static_cast<WriteCapture*>(context)->note(static_cast<sqlite3_stmt*>(statement));
    return 0;
}

// One SQL literal as sqlite3_expanded_sql writes a bound value.
bool readLiteral(const QByteArray& text, qsizetype& at, BoundValue& value) {
    // The caller makes sure that at lies inside the text. On success at stands just behind the
    // literal, where the comparison goes on.
    if (text.mid(at, 4) == "NULL") {
        value = std::monostate{};
        at += 4;
        return true;
    }
    if (text.at(at) == '\'') {
        QByteArray s;
        for (++at; at < text.size(); ++at) {
            if (text.at(at) == '\'') {
                // A doubled quote is one quote of the value: 'it''s' reads as it's. A single one
                // ends the literal.
                if (at + 1 < text.size() && text.at(at + 1) == '\'') {
                    s += '\'';
                    ++at;
                    continue;
                }
                ++at;
                value = s;
                return true;
            }
            s += text.at(at);
        }
        // The text ended before the closing quote.
        return false;
    }
    // Takes the whole run of number characters, which must convert as one number. A blob literal
    // starts with x, so the run is empty and the read fails.
    const qsizetype start = at;
    while (at < text.size() &&
           (std::isdigit(uchar(text.at(at))) || QByteArray("+-.eE").contains(text.at(at))))
        ++at;
    const QByteArray number = text.mid(start, at - start);
    bool ok = false;
    // A dot or exponent keeps the value a double, so 2.0 is bound again as a real and 2 as an
    // integer.
    if (number.contains('.') || number.contains('e') || number.contains('E'))
        value = number.toDouble(&ok);
    else
        value = qint64(number.toLongLong(&ok));
    return ok;
}

} // namespace

// Walks both texts in step: each ? takes a literal from the expanded text, and every other
// character must be equal. VALUES(?,'?') against VALUES(7,'?') gives the one value 7. Numbered or
// named parameters do not match and return false; values then holds what was read so far.
bool readBoundValues(const QByteArray& sql, const QByteArray& expanded, std::vector<BoundValue>& values) {
    values.clear();
    qsizetype j = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const char c = sql.at(i);
        if (!quoted && c == '?') {
            BoundValue value;
            if (j >= expanded.size() || !readLiteral(expanded, j, value))
                return false;
            values.push_back(std::move(value));
            continue;
        }
        // A doubled quote inside a literal flips this twice and so leaves it unchanged.
        if (c == '\'')
            quoted = !quoted;
        if (j >= expanded.size() || expanded.at(j) != c)
            return false;
        ++j;
    }
    return j == expanded.size();
}

// SQLite keeps this pointer, so the object must stay at its address while it captures. A
// connection has one trace callback, and registering replaces an earlier one.
WriteCapture::WriteCapture(sqlite3* db) : _db(db) {
    sqlite3_trace_v2(_db, SQLITE_TRACE_STMT, &traceWrites, this);
}

WriteCapture::~WriteCapture() {
    sqlite3_trace_v2(_db, 0, nullptr, nullptr);
}

// Does nothing until a transaction has been opened in _transactions; statements then join the last
// one in the order they start.
void WriteCapture::note(sqlite3_stmt* stmt) {
    // Only rows written stay; the replay brackets each transaction itself
    // (SQLite counts BEGIN IMMEDIATE as a writing statement).
    if (_transactions.empty() || sqlite3_stmt_readonly(stmt))
        return;
    WrittenStatement written{QByteArray(sqlite3_sql(stmt)), {}};
    for (const char* control : {"BEGIN", "COMMIT", "END", "ROLLBACK", "SAVEPOINT", "RELEASE"})
        if (written.sql.startsWith(control))
            return;
    // SQLite allocates this text, hence sqlite3_free, which accepts null. A null result counts as
    // a failure.
    char* expanded = sqlite3_expanded_sql(stmt);
    const bool ok = expanded && readBoundValues(written.sql, QByteArray(expanded), written.values);
    sqlite3_free(expanded);
    if (!ok) {
        // Counted and left out, so a statement is never kept with only part of its values.
        ++_failures;
        return;
    }
    _transactions.back().push_back(std::move(written));
}

StatementReplay::~StatementReplay() {
    for (auto& [sql, stmt] : _statements)
        sqlite3_finalize(stmt);
}

// Prepares each distinct text once and keeps it until the destructor, so the caller must not
// finalize it. A failed prepare returns null and is not stored.
sqlite3_stmt* StatementReplay::prepared(const QByteArray& sql) {
    const auto it =
        std::find_if(_statements.begin(), _statements.end(), [&](const auto& s) { return s.first == sql; });
    if (it != _statements.end())
        return it->second;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(_db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                           nullptr) != SQLITE_OK)
        return nullptr;
    _statements.emplace_back(sql, stmt);
    return stmt;
}

bool StatementReplay::run(const WrittenTransaction& transaction) {
    // Takes the write lock at once, so a busy database shows here and not halfway through the
    // statements.
    if (sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        _error = sqlite3_errmsg(_db);
        return false;
    }
    for (const WrittenStatement& written : transaction) {
        sqlite3_stmt* stmt = prepared(written.sql);
        if (!stmt) {
            // The message is copied before the rollback, which would overwrite it.
            _error = QByteArray(sqlite3_errmsg(_db)) + " in " + written.sql.left(120);
            sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
        // Parameters count from 1, in the order of the ? marks. Text is bound as SQLITE_STATIC,
        // without a copy, so the transaction must stay alive and unchanged while the statement
        // runs.
        for (std::size_t i = 0; i < written.values.size(); ++i) {
            const int at = int(i) + 1;
            const BoundValue& v = written.values[i];
            if (const auto* n = std::get_if<qint64>(&v))
                sqlite3_bind_int64(stmt, at, *n);
            else if (const auto* d = std::get_if<double>(&v))
                sqlite3_bind_double(stmt, at, *d);
            else if (const auto* s = std::get_if<QByteArray>(&v))
                sqlite3_bind_text(stmt, at, s->constData(), int(s->size()), SQLITE_STATIC);
            else
                sqlite3_bind_null(stmt, at);
        }
        int rc;
        // Rows, as from a RETURNING clause, are passed over until the statement is done or fails.
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        // Reset on success and failure alike, so the kept statement can be bound again and is not
        // still running at the commit or rollback.
        sqlite3_reset(stmt);
        if (rc != SQLITE_DONE) {
            _error = QByteArray(sqlite3_errmsg(_db)) + " in " + written.sql.left(120);
            sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
    }
    if (sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    _error = sqlite3_errmsg(_db);
    return false;
}

} // namespace tamvoria::bench
