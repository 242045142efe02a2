// The statement's paged queries. The count runs first in every read of the
// list, so it takes the head (opening balance, sums, line count) afresh and
// the page of the same read continues from it.
#include "presentation/screens/accounts/account_statement_list.h"

namespace tamvoria {

std::optional<QDateTime> boundsFrom(const DateBounds& bounds) {
    if (!bounds.from)
        return std::nullopt;
    return bounds.from->startOfDay();
}

std::optional<QDateTime> boundsTo(const DateBounds& bounds) {
    if (!bounds.to)
        return std::nullopt;
    return QDateTime(*bounds.to, QTime(23, 59, 59, 999));
}

PagedQueries<StatementRow> statementQueries(AppDatabase& db, const QString& tenantId,
                                            const QString& accountId, const DateBounds& bounds) {
    auto pages = std::make_shared<AccountStatementPages>(db);
    // Read and written on the worker only, one read at a time.
    auto head = std::make_shared<StatementHead>();
    const auto from = boundsFrom(bounds);
    const auto to = boundsTo(bounds);
    PagedQueries<StatementRow> q;
    q.table = QStringLiteral("account_statement");
    q.relatedTables = {QStringLiteral("transactions"), QStringLiteral("transaction_lines"),
                       QStringLiteral("accounts"), QStringLiteral("account_types")};
    q.count = [pages, head, tenantId, accountId, from, to] {
        *head = pages->head(tenantId, accountId, from, to);
        return int(head->rowCount());
    };
    q.page = [pages, head](const std::optional<StatementRow>& after, int, int limit) {
        return pages->page(*head, after, limit);
    };
    q.readRows = [](const std::vector<qint64>&) { return std::vector<StatementRow>(); };
    q.rowidOf = [](const StatementRow& row) { return row.key; };
    return q;
}

} // namespace tamvoria
