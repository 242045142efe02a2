// The statement's windowed queries. The count runs first in every read that
// follows a write, so it takes the head (opening balance, sums, line count)
// afresh and the windows of the same read start from it.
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

WindowedQueries<StatementRow> statementQueries(AppDatabase& db, const QString& tenantId,
                                            const QString& accountId, const DateBounds& bounds) {
    auto pages = std::make_shared<AccountStatementPages>(db);
    // Read and written on the worker only, one read at a time.
    auto head = std::make_shared<StatementHead>();
    const auto from = boundsFrom(bounds);
    const auto to = boundsTo(bounds);
    WindowedQueries<StatementRow> q;
    q.table = QStringLiteral("transactions");
    q.relatedTables = {QStringLiteral("transaction_lines"), QStringLiteral("accounts"),
                       QStringLiteral("account_types")};
    q.count = [pages, head, tenantId, accountId, from, to] {
        *head = pages->head(tenantId, accountId, from, to);
        return head->rowCount();
    };
    q.window = [pages, head](qint64 first, int count) { return pages->window(*head, first, count); };
    return q;
}

} // namespace tamvoria
