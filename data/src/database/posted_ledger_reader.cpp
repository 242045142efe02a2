// The full pass joins lines to entries in memory: entries first (id, company,
// date and whether posted), then every line in table order, each
// matched to its entry by id (see EntryCursor). No line costs a probe into an
// index by its text key.
#include "database/posted_ledger_reader.h"

#include "database/database_errors.h"
#include "database/exact_sum.h"
#include "database/ledger_statement.h"
#include "database/ledger_calendar.h"
#include "database/posted_totals_store.h"
#include "database/text_index.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>

namespace tamvoria {

namespace {

// The checks that every value read for the totals passes.
bool readLedgerText(sqlite3_stmt* s, int col, std::string_view& out) {
    if (sqlite3_column_type(s, col) != SQLITE_TEXT)
        return false;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
    out = {text, static_cast<size_t>(sqlite3_column_bytes(s, col))};
    return true;
}

bool readLedgerSecond(sqlite3_stmt* s, int col, qint64& out) {
    switch (sqlite3_column_type(s, col)) {
    case SQLITE_INTEGER:
        out = sqlite3_column_int64(s, col);
        return true;
    case SQLITE_FLOAT: {
        // A whole number stored as a real compares with second bounds as that second.
        const double v = sqlite3_column_double(s, col);
        if (!(std::fabs(v) < 9.0e15) || v != std::floor(v))
            return false;
        out = static_cast<qint64>(v);
        return true;
    }
    default:
        return false;
    }
}

bool readLedgerAmount(sqlite3_stmt* s, int col, double& out) {
    const int type = sqlite3_column_type(s, col);
    if (type != SQLITE_FLOAT && type != SQLITE_INTEGER)
        return false;
    if (type == SQLITE_INTEGER) {
        // SQL adds whole numbers exactly; so does the sum here below 2^40.
        const qint64 v = sqlite3_column_int64(s, col);
        out = static_cast<double>(v);
    } else {
        out = sqlite3_column_double(s, col);
    }
    return ExactSum::canHold(out);
}

QString ledgerQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Reads rows of (tenant, date, account, debit, credit) from columns 0..4.
bool readLedgerLineRow(sqlite3_stmt* s, PostedLineRow& row) {
    std::string_view tenant, account;
    if (!readLedgerText(s, 0, tenant) || !readLedgerSecond(s, 1, row.second) ||
        !readLedgerText(s, 2, account) || !readLedgerAmount(s, 3, row.debit) ||
        !readLedgerAmount(s, 4, row.credit))
        return false;
    row.tenant = ledgerQString(tenant);
    row.account = ledgerQString(account);
    return true;
}

} // namespace

qint64 readDataVersion(sqlite3* db) {
    LedgerStatement s(db, "SELECT (SELECT data_version FROM pragma_data_version()), "
                          "(SELECT schema_version FROM pragma_schema_version())");
    s.step();
    const auto data = static_cast<quint64>(sqlite3_column_int64(s.get(), 0));
    const auto schema = static_cast<quint64>(sqlite3_column_int64(s.get(), 1));
    return static_cast<qint64>((data << 32) ^ schema);
}

namespace {

// The entries of the ledger in table order, for joining lines to them. Lines
// are written right after their entry, so in table order they follow the
// entries: the next line's entry is almost always the one after the last.
// Only when that fails is an index by id built and used.
class EntryCursor {
  public:
    struct Entry {
        quint32 offset; // of the id in _ids
        quint32 size;
        int company; // -1 for an entry that is not posted
        qint64 day;
    };

    void reserve(size_t entries) {
        _entries.reserve(entries);
        _ids.reserve(entries * 36);
    }
    void add(std::string_view id, int company, qint64 day) {
        _entries.push_back(
            {static_cast<quint32>(_ids.size()), static_cast<quint32>(id.size()), company, day});
        _ids.insert(_ids.end(), id.begin(), id.end());
    }
    // The entry with this id, or nothing.
    const Entry* find(std::string_view id) {
        constexpr size_t kLookAhead = 4; // entries without lines are stepped over
        for (size_t k = 0; k < kLookAhead && _next + k < _entries.size(); ++k) {
            if (idOf(_next + k) == id) {
                _next += k + 1;
                return &_entries[_next - 1];
            }
        }
        if (!_index) {
            _index = std::make_unique<TextIndex>(_entries.size());
            for (size_t i = 0; i < _entries.size(); ++i)
                _index->intern(idOf(i));
        }
        const int at = _index->find(id);
        if (at < 0)
            return nullptr;
        _next = static_cast<size_t>(at) + 1;
        return &_entries[static_cast<size_t>(at)];
    }

  private:
    std::string_view idOf(size_t i) const { return {_ids.data() + _entries[i].offset, _entries[i].size}; }

    std::vector<Entry> _entries;
    std::vector<char> _ids;
    std::unique_ptr<TextIndex> _index; // numbers match positions: ids are unique
    size_t _next = 0;
};

qint64 largestLedgerRowId(sqlite3* db, const char* sql) {
    LedgerStatement s(db, sql);
    return s.step() ? sqlite3_column_int64(s.get(), 0) : 0;
}

} // namespace

bool scanPostedLedger(sqlite3* db, PostedTotalsBuilder& builder, LedgerCalendar& calendar) {
    EntryCursor entries;
    entries.reserve(static_cast<size_t>(
        std::clamp<qint64>(largestLedgerRowId(db, "SELECT max(rowid) FROM transactions"), 0, 50'000'000)));
    {
        LedgerStatement s(db, "SELECT id, status = 'posted', tenant_id, transaction_date FROM transactions");
        while (s.step()) {
            std::string_view id, tenant;
            qint64 second = 0;
            if (!readLedgerText(s.get(), 0, id) || !readLedgerText(s.get(), 2, tenant) ||
                !readLedgerSecond(s.get(), 3, second))
                return false;
            if (sqlite3_column_int(s.get(), 1) == 0)
                entries.add(id, -1, 0);
            else
                entries.add(id, builder.company(tenant), calendar.dayOf(second));
        }
    }
    LedgerStatement s(db, "SELECT transaction_id, account_id, debit, credit FROM transaction_lines");
    std::string last;
    const EntryCursor::Entry* entry = nullptr;
    while (s.step()) {
        std::string_view id, account;
        if (!readLedgerText(s.get(), 0, id))
            return false;
        double debit = 0, credit = 0;
        if (!readLedgerText(s.get(), 1, account) || !readLedgerAmount(s.get(), 2, debit) ||
            !readLedgerAmount(s.get(), 3, credit))
            return false;
        if (id != last) {
            last.assign(id);
            entry = entries.find(id);
        }
        if (!entry || entry->company < 0)
            continue; // a line of a draft or voided entry, or of none
        builder.add(builder.series(entry->company, account), entry->day, debit, credit);
    }
    return true;
}

std::optional<std::vector<PostedLineRow>> readPostedLinesBetween(sqlite3* db, const QString& tenant,
                                                                 const std::optional<QString>& account,
                                                                 qint64 from, qint64 to) {
    std::vector<PostedLineRow> rows;
    // The entries of the stretch come from the company's date index; their lines
    // from the entry's lines. The "+" keeps the planner off the account index,
    // which it would otherwise walk whole for each entry (153,000 cash lines).
    LedgerStatement s(
        db, account ? "SELECT t.tenant_id, t.transaction_date, l.account_id, l.debit, l.credit "
                      "FROM transactions t CROSS JOIN transaction_lines l ON l.transaction_id = t.id "
                      "WHERE t.tenant_id = ?1 AND t.status = 'posted' AND t.transaction_date >= ?2 "
                      "AND t.transaction_date <= ?3 AND +l.account_id = ?4"
                    : "SELECT t.tenant_id, t.transaction_date, l.account_id, l.debit, l.credit "
                      "FROM transactions t CROSS JOIN transaction_lines l ON l.transaction_id = t.id "
                      "WHERE t.tenant_id = ?1 AND t.status = 'posted' AND t.transaction_date >= ?2 "
                      "AND t.transaction_date <= ?3");
    s.bind(1, tenant);
    s.bind(2, from);
    s.bind(3, to);
    if (account)
        s.bind(4, *account);
    while (s.step()) {
        if (!readLedgerLineRow(s.get(), rows.emplace_back()))
            return std::nullopt;
    }
    return rows;
}

} // namespace tamvoria
