// The invoice list's reads: keyset pages over the (tenant, invoice date) index,
// rows again by rowid, the count of the whole list, and the search through the
// records the global search keeps folded.
#include "repositories/invoice_list_page.h"

#include "database/app_database.h"
#include "repositories/joined_contact_rows.h"
#include "services/global_search.h"
#include "tables/invoice_rules.h"

#include <QSet>

namespace tamvoria {

namespace {

QString rowidList(const std::vector<qint64>& rowids, size_t from, size_t to) {
    QString out;
    for (size_t i = from; i < to; ++i) {
        if (i > from)
            out += u',';
        out += QString::number(rowids[i]);
    }
    return out;
}

// Rows of the matching list from `from`, in its order, until `limit` pass.
constexpr size_t kSearchChunk = 400;

} // namespace

bool isReturnInvoiceType(const QString& type) {
    return type == invoice_type::salesReturn;
}

bool invoicePassesFilter(const Invoice& invoice, const InvoiceListFilter& filter) {
    if (filter.kind == InvoiceListKind::sales && !isSalesInvoiceType(invoice.invoiceType) &&
        !isReturnInvoiceType(invoice.invoiceType))
        return false;
    if (filter.kind == InvoiceListKind::purchases && invoice.invoiceType != invoice_type::purchase)
        return false;
    if (filter.status != QStringLiteral("all") && invoice.status != filter.status)
        return false;
    return !filter.insuranceOnly || invoice.insurerContactId.has_value();
}

InvoiceListPage::InvoiceListPage(AppDatabase& db, QString tenantId, InvoiceListFilter filter)
    : _db(db), _tenantId(std::move(tenantId)), _filter(std::move(filter)) {}

int InvoiceListPage::countAll() const {
    const auto rows =
        _db.select(QStringLiteral("SELECT COUNT(*) FROM invoices WHERE tenant_id = ? AND deleted_at IS NULL"),
                   {_tenantId});
    return rows.empty() ? 0 : int(rows.front().at(0).toInt());
}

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

std::vector<InvoiceListRow> InvoiceListPage::select(const QString& where,
                                                    const std::vector<Value>& extra) const {
    SqlArgs args{_tenantId};
    if (_filter.status != QStringLiteral("all"))
        args.push_back(_filter.status);
    args.insert(args.end(), extra.begin(), extra.end());
    const auto rows = _db.select(
        QStringLiteral("SELECT i.rowid AS list_rowid, ") + Invoice::schema().selectList(QStringLiteral("i")) +
            QStringLiteral(", ") + Contact::schema().selectList(QStringLiteral("c")) +
            QStringLiteral(" FROM invoices i LEFT OUTER JOIN contacts c ON c.id = "
                           "i.contact_id WHERE ") +
            where.arg(filterSql()),
        args);
    return readJoinedWithContacts(rows, &InvoiceListRow::invoice, QStringLiteral("i"),
                                  QStringLiteral("list_rowid"));
}

std::vector<InvoiceListRow> InvoiceListPage::page(const std::optional<InvoiceListRow>& after,
                                                  int limit) const {
    if (_filter.search.trimmed().isEmpty()) {
        // Newest first, ties by rowid: the order the (tenant, date) index hands out.
        const QString base = QStringLiteral("i.tenant_id = ? AND i.deleted_at IS NULL%1");
        if (!after)
            return select(base + QStringLiteral(" ORDER BY i.invoice_date DESC, i.rowid DESC LIMIT ?"),
                          {limit});
        return select(base +
                          QStringLiteral(" AND (i.invoice_date < ? OR (i.invoice_date = ? AND i.rowid < ?)) "
                                         "ORDER BY i.invoice_date DESC, i.rowid DESC LIMIT ?"),
                      {after->invoice.invoiceDate, after->invoice.invoiceDate, after->rowid, limit});
    }
    const std::vector<qint64> found =
        GlobalSearchService(_db).matchingInvoiceRowids(_tenantId, _filter.search);
    size_t from = 0;
    if (after) {
        const auto at = std::find(found.begin(), found.end(), after->rowid);
        from = at == found.end() ? found.size() : size_t(at - found.begin()) + 1;
    }
    std::vector<InvoiceListRow> out;
    while (from < found.size() && out.size() < size_t(limit)) {
        const size_t to = std::min(found.size(), from + kSearchChunk);
        std::vector<qint64> chunk(found.begin() + qsizetype(from), found.begin() + qsizetype(to));
        for (auto& row : rows(chunk)) {
            if (out.size() == size_t(limit))
                break;
            out.push_back(std::move(row));
        }
        from = to;
    }
    return out;
}

std::vector<InvoiceListRow> InvoiceListPage::rows(const std::vector<qint64>& rowids) const {
    if (rowids.empty())
        return {};
    std::vector<qint64> wanted = rowids;
    if (!_filter.search.trimmed().isEmpty()) {
        const std::vector<qint64> found =
            GlobalSearchService(_db).matchingInvoiceRowids(_tenantId, _filter.search);
        const QSet<qint64> matching(found.begin(), found.end());
        std::erase_if(wanted, [&](qint64 id) { return !matching.contains(id); });
        if (wanted.empty())
            return {};
    }
    // The unary + keeps the planner on the rowids rather than the company's index.
    auto found = select(QStringLiteral("+i.tenant_id = ? AND i.deleted_at IS NULL%1 AND i.rowid IN (") +
                            rowidList(wanted, 0, wanted.size()) + u')',
                        {});
    // In the order asked for.
    QHash<qint64, size_t> place;
    for (size_t i = 0; i < wanted.size(); ++i)
        place.insert(wanted[i], i);
    std::sort(found.begin(), found.end(), [&](const InvoiceListRow& a, const InvoiceListRow& b) {
        return place[a.rowid] < place[b.rowid];
    });
    return found;
}

} // namespace tamvoria
