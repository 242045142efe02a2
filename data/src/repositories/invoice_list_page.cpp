// The invoice list's reads: keyset pages over the (tenant, invoice date) index
// either way, a page from an offset for a jump, rows again by rowid, the
// counts, and the search through the records the global search keeps folded.
#include "repositories/invoice_list_page.h"

#include "database/app_database.h"
#include "services/global_search.h"
#include "tables/invoice_rules.h"

#include <QSet>

namespace tamvoria {

namespace {

// Covers the half-open range from `from` up to but not including `to`: for {4, 9, 12} with 0 and 2
// it gives "4,9". The values are integers, so they are written straight into the SQL text and take
// no placeholders.
QString rowidList(const std::vector<qint64>& rowids, size_t from, size_t to) {
    QString out;
    for (size_t i = from; i < to; ++i) {
        if (i > from)
            out += u',';
        out += QString::number(rowids[i]);
    }
    return out;
}

// The search's matches are checked against the filter this many at a time.
constexpr size_t kSearchChunk = 400;

} // namespace

bool isReturnInvoiceType(const QString& type) {
    return type == invoice_type::salesReturn;
}

// The in-memory counterpart of filterSql, for an invoice already loaded; a change to one must be
// made in the other. Company, deletion and search text are not looked at here. The sales kind lets
// returns through as well.
bool invoicePassesFilter(const Invoice& invoice, const InvoiceListFilter& filter) {
    if (filter.kind == InvoiceListKind::sales && !isSalesInvoiceType(invoice.invoiceType) &&
        !isReturnInvoiceType(invoice.invoiceType))
        return false;
    if (filter.kind == InvoiceListKind::purchases && invoice.invoiceType != invoice_type::purchase)
        return false;
    // The word "all" stands for no status condition, and the SQL side tests for the same word
    // before it adds a placeholder.
    if (filter.status != QStringLiteral("all") && invoice.status != filter.status)
        return false;
    return !filter.insuranceOnly || invoice.insurerContactId.has_value();
}

InvoiceListPage::InvoiceListPage(AppDatabase& db, QString tenantId, InvoiceListFilter filter)
    : _db(db), _tenantId(std::move(tenantId)), _filter(std::move(filter)) {}

int InvoiceListPage::countAll() const {
    // Neither the filter nor the search applies here: this is the company's total of undeleted
    // invoices.
    const auto rows =
        _db.select(QStringLiteral("SELECT COUNT(*) FROM invoices WHERE tenant_id = ? AND deleted_at IS NULL"),
                   {_tenantId});
    return rows.empty() ? 0 : int(rows.front().at(0).toInt());
}

bool InvoiceListPage::searching() const {
    // A search of blanks only counts as no search, so the list then takes the plain SQL path.
    return !_filter.search.trimmed().isEmpty();
}

int InvoiceListPage::count() const {
    // A search has no count of its own in SQL: the whole match list is built and measured, and
    // page does that work again for its slice.
    if (searching())
        return int(searchedRowids().size());
    // Values are bound by position: the company first, then the status, since filterSql puts its
    // placeholder after the company's.
    SqlArgs args{_tenantId};
    if (_filter.status != QStringLiteral("all"))
        args.push_back(_filter.status);
    const auto rows = _db.select(
        QStringLiteral("SELECT COUNT(*) FROM invoices i WHERE i.tenant_id = ? AND i.deleted_at IS NULL") +
            filterSql(),
        args);
    return rows.empty() ? 0 : int(rows.front().at(0).toInt());
}

// Gives conditions to append to a WHERE that names invoices as `i`. Whenever the status is not
// "all", the text holds one placeholder, and the caller must bind the status at that place, as
// count, select and searchedRowids do.
QString InvoiceListPage::filterSql() const {
    QString sql;
    if (_filter.kind == InvoiceListKind::sales)
        sql += QStringLiteral(" AND i.invoice_type IN ('sales', 'sale', 'sales_return')");
    else if (_filter.kind == InvoiceListKind::purchases)
        sql += QStringLiteral(" AND i.invoice_type = 'purchase'");
    if (_filter.status != QStringLiteral("all"))
        sql += QStringLiteral(" AND i.status = ?");
    if (_filter.insuranceOnly)
        sql += QStringLiteral(" AND i.insurer_contact_id IS NOT NULL");
    return sql;
}

// The condition passed in must start with the company's placeholder, hold %1 where the filter
// goes, and keep its own placeholders after that. With the status "paid", the values are the
// company, "paid", then `extra`; a placeholder of the caller's before %1 would receive the wrong
// value.
std::vector<InvoiceListRow> InvoiceListPage::select(const QString& where,
                                                    const std::vector<Value>& extra) const {
    SqlArgs args{_tenantId};
    if (_filter.status != QStringLiteral("all"))
        args.push_back(_filter.status);
    args.insert(args.end(), extra.begin(), extra.end());
    // Only what the list shows: a row is a few strings and figures, not the invoice and its contact.
    const auto rows = _db.select(
        QStringLiteral("SELECT i.rowid, i.id, i.invoice_number, i.invoice_type, i.status, i.currency, "
                       "i.invoice_date, i.total_amount, i.paid_amount, i.insurer_contact_id IS NOT NULL, "
                       "c.id IS NOT NULL, c.name FROM invoices i LEFT OUTER JOIN contacts c ON c.id = "
                       "i.contact_id WHERE ") +
            where.arg(filterSql()),
        args);
    std::vector<InvoiceListRow> out;
    out.reserve(rows.size());
    for (const auto& r : rows) {
        // Values are fetched by position, so the numbers below must change together with the
        // column list in the query above.
        InvoiceListRow& row = out.emplace_back();
        row.rowid = r.at(0).toInt();
        row.id = r.at(1).toText();
        row.invoiceNumber = r.at(2).toText();
        row.invoiceType = r.at(3).toText();
        row.status = r.at(4).toText();
        row.currency = r.at(5).toText();
        row.invoiceDate = r.at(6).toDateTime();
        row.totalAmount = r.at(7).toReal();
        row.paidAmount = r.at(8).toReal();
        row.insured = r.at(9).toBool();
        // The join leaves the contact's columns null when no contact matches. Testing its id and
        // not its name tells a missing contact from one found, and contactName is left untouched
        // for the former.
        if (r.at(10).toBool())
            row.contactName = r.at(11).toText();
    }
    return out;
}

namespace {
// Newest first, ties by rowid: the order the (tenant, date) index hands out.
const QString kListed = QStringLiteral("i.tenant_id = ? AND i.deleted_at IS NULL%1");
// The limit's placeholder comes last, so callers put the limit at the end of their values; only
// pageAt adds an offset after it.
const QString kNewestFirst = QStringLiteral(" ORDER BY i.invoice_date DESC, i.rowid DESC LIMIT ?");
// Both keys are turned round, not just the date. Otherwise invoices of the same date would come
// out in the wrong order once pageBefore reverses the rows.
const QString kOldestFirst = QStringLiteral(" ORDER BY i.invoice_date ASC, i.rowid ASC LIMIT ?");
} // namespace

std::vector<InvoiceListRow> InvoiceListPage::page(const std::optional<InvoiceListRow>& after,
                                                  int limit) const {
    if (searching()) {
        // Search results have no key to continue from in SQL, so each page builds the full match
        // list again and cuts its slice from it.
        const std::vector<qint64> found = searchedRowids();
        size_t from = 0;
        if (after) {
            const auto at = std::find(found.begin(), found.end(), after->rowid);
            // Starts just past the last row shown. With matches {8, 5, 3}, a last row of 5 and a
            // limit of 2, the slice runs from 2 to 3 and gives {3}. If that row no longer matches,
            // the start is the end of the list and the page is empty.
            from = at == found.end() ? found.size() : size_t(at - found.begin()) + 1;
        }
        const size_t to = std::min(found.size(), from + size_t(std::max(limit, 0)));
        return rowsInOrder(std::vector<qint64>(found.begin() + qsizetype(from), found.begin() + qsizetype(to)));
    }
    if (!after)
        return select(kListed + kNewestFirst, {limit});
    // Continues from the last row's date and rowid, so invoices added above it do not shift the
    // page as they would with an offset. After rowid 40 on some date come that date's rows with
    // smaller rowids, then earlier dates. The date is bound twice because it appears twice in the
    // condition.
    return select(kListed +
                      QStringLiteral(" AND (i.invoice_date < ? OR (i.invoice_date = ? AND i.rowid < ?))") +
                      kNewestFirst,
                  {after->invoiceDate, after->invoiceDate, after->rowid, limit});
}

std::vector<InvoiceListRow> InvoiceListPage::pageAt(int offset, int limit) const {
    offset = std::max(offset, 0);
    if (searching()) {
        const std::vector<qint64> found = searchedRowids();
        // An offset beyond the last match is pulled back to the end, which gives an empty page and
        // keeps the iterators below in range.
        const size_t from = std::min(found.size(), size_t(offset));
        const size_t to = std::min(found.size(), from + size_t(std::max(limit, 0)));
        return rowsInOrder(std::vector<qint64>(found.begin() + qsizetype(from), found.begin() + qsizetype(to)));
    }
    // OFFSET follows LIMIT in the text, so the limit is bound before the offset.
    return select(kListed + kNewestFirst + QStringLiteral(" OFFSET ?"), {limit, offset});
}

std::vector<InvoiceListRow> InvoiceListPage::pageBefore(const std::optional<InvoiceListRow>& before,
                                                        int limit) const {
    std::vector<InvoiceListRow> out;
    if (searching()) {
        const std::vector<qint64> found = searchedRowids();
        size_t to = found.size();
        if (before) {
            const auto at = std::find(found.begin(), found.end(), before->rowid);
            // Ends just before the given row, which is itself left out. If it no longer matches,
            // the end is 0 and the page is empty; with no row given, the slice is the last page.
            to = at == found.end() ? 0 : size_t(at - found.begin());
        }
        // The sizes are unsigned, so the step back is capped at `to`: an end of 10 with a limit of
        // 4 starts at 6, and an end of 3 with a limit of 5 starts at 0 where a plain subtraction
        // would wrap round.
        const size_t from = to - std::min(to, size_t(std::max(limit, 0)));
        return rowsInOrder(std::vector<qint64>(found.begin() + qsizetype(from), found.begin() + qsizetype(to)));
    }
    // The index read the other way, from the key back.
    if (!before)
        out = select(kListed + kOldestFirst, {limit});
    else
        out = select(kListed +
                         QStringLiteral(" AND (i.invoice_date > ? OR (i.invoice_date = ? AND i.rowid > ?))") +
                         kOldestFirst,
                     {before->invoiceDate, before->invoiceDate, before->rowid, limit});
    // Reading oldest first makes the limit keep the rows nearest the key; reading newest first
    // would keep those at the top of the list. The reversal then restores the list's own order.
    std::reverse(out.begin(), out.end());
    return out;
}

std::vector<qint64> InvoiceListPage::searchedRowids() const {
    const std::vector<qint64> found = GlobalSearchService(_db).matchingInvoiceRowids(_tenantId, _filter.search);
    // When the filter lets every kind and status through, the matches are returned as they are and
    // no further query is made.
    const bool narrowed = _filter.kind != InvoiceListKind::all || _filter.status != QStringLiteral("all") ||
                          _filter.insuranceOnly;
    if (!narrowed)
        return found;
    // The filter's say on each match, a chunk at a time, the search's order kept.
    QSet<qint64> passing;
    // With 900 matches, the queries cover 400, 400 and 100 rowids, which bounds the length of each
    // SQL text.
    for (size_t from = 0; from < found.size(); from += kSearchChunk) {
        const size_t to = std::min(found.size(), from + kSearchChunk);
        SqlArgs args{_tenantId};
        if (_filter.status != QStringLiteral("all"))
            args.push_back(_filter.status);
        const auto rows = _db.select(
            QStringLiteral("SELECT i.rowid FROM invoices i WHERE +i.tenant_id = ? AND i.deleted_at IS NULL") +
                filterSql() + QStringLiteral(" AND i.rowid IN (") + rowidList(found, from, to) + u')',
            args);
        for (const auto& r : rows)
            passing.insert(r.at(0).toInt());
    }
    std::vector<qint64> out;
    out.reserve(size_t(passing.size()));
    // The queries only say which rowids pass, in no promised order, so the result is built by
    // walking the search's own list.
    for (const qint64 id : found)
        if (passing.contains(id))
            out.push_back(id);
    return out;
}

std::vector<InvoiceListRow> InvoiceListPage::rows(const std::vector<qint64>& rowids) const {
    if (rowids.empty())
        return {};
    std::vector<qint64> wanted = rowids;
    if (searching()) {
        const std::vector<qint64> found =
            GlobalSearchService(_db).matchingInvoiceRowids(_tenantId, _filter.search);
        // Only the search is checked here, since the filter is applied by the query inside
        // rowsInOrder. This is why the raw matches will do and the chunked check of searchedRowids
        // is not needed.
        const QSet<qint64> matching(found.begin(), found.end());
        std::erase_if(wanted, [&](qint64 id) { return !matching.contains(id); });
    }
    return rowsInOrder(wanted);
}

// The result may be shorter than the list asked for: rows that are deleted, belong to another
// company or fail the filter are dropped without notice, so callers must match rows by rowid and
// not by position.
std::vector<InvoiceListRow> InvoiceListPage::rowsInOrder(const std::vector<qint64>& wanted) const {
    if (wanted.empty())
        return {};
    // The unary + keeps the planner on the rowids rather than the company's index.
    auto found = select(QStringLiteral("+i.tenant_id = ? AND i.deleted_at IS NULL%1 AND i.rowid IN (") +
                            rowidList(wanted, 0, wanted.size()) + u')',
                        {});
    // In the order asked for.
    QHash<qint64, size_t> place;
    // A rowid given twice keeps its last position, and the query returns its row once: {7, 3, 7}
    // comes back as 3, 7.
    for (size_t i = 0; i < wanted.size(); ++i)
        place.insert(wanted[i], i);
    // SQL gives no order for an IN list, hence the sort. Every row found was asked for by rowid,
    // so each lookup hits an existing entry.
    std::sort(found.begin(), found.end(), [&](const InvoiceListRow& a, const InvoiceListRow& b) {
        return place[a.rowid] < place[b.rowid];
    });
    return found;
}

} // namespace tamvoria
